/*
 * Shows the write-offs of the asset given in pCodigoBem, read from the database into an in-memory
 * dataset. The constructor builds that dataset once, and each Executar empties and refills it,
 * then opens the result form, or gives a message when there is nothing to list. DepoisConfigurar
 * joins the dataset to the grid that the form class creates, finding both by name, so those names
 * must stay the same on both sides.
 */
#include "assets/nRukDPConsultaBaixasBem.h"

#include "base/CodigosBem.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {
const QString kDataSet = QStringLiteral("cdsBaixasContaContabil");
}

TnRukDPConsultaBaixasBem::TnRukDPConsultaBaixasBem(QObject* owner)
    : TnRukDPConsultaBem(QStringLiteral("Consulta de Baixas por Bem"), 10, owner) {
    auto* ds = new TnClientDataSet;
    TnFieldDefs& d = ds->FieldDefs();
    d.Add(QStringLiteral("DataBaixa"), TnFieldType::Date);
    d.Add(QStringLiteral("DescrTipoBaixa"), TnFieldType::String, 20);
    d.Add(QStringLiteral("Quantidade"), TnFieldType::Float);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    d.Add(QStringLiteral("TipoBaixa"), TnFieldType::Integer);
    // As long as the stored note, so that no note is cut.
    d.Add(QStringLiteral("SumariaBaixa"), TnFieldType::String, 100);
    ds->CreateDataSet();
    // The rows are only shown and never written back, so no change log is kept.
    ds->SetLogChanges(false);
    ds->FieldByName(QStringLiteral("DataBaixa")).SetDisplayLabel(QStringLiteral("Data Baixa"));
    ds->FieldByName(QStringLiteral("DescrTipoBaixa")).SetDisplayLabel(QStringLiteral("Tipo Baixa"));
    ds->FieldByName(QStringLiteral("DescrTipoBaixa")).SetDisplayWidth(20);
    ds->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    // The code stays in the row but hidden; the person sees its text in DescrTipoBaixa.
    ds->FieldByName(QStringLiteral("TipoBaixa")).SetVisible(false);
    ds->FieldByName(QStringLiteral("SumariaBaixa")).SetDisplayLabel(QStringLiteral("Sumária"));
    ds->FieldByName(QStringLiteral("SumariaBaixa")).SetDisplayWidth(40);
    AddDataSet(ds, kDataSet);
}

qint64 TnRukDPConsultaBaixasBem::CodigoBem() const { return StrToInt64Def(Param(QStringLiteral("pCodigoBem")).AsString().trimmed(), 0); }

void TnRukDPConsultaBaixasBem::SetCodigoBem(qint64 v) { Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(v)); }

QString TnRukDPConsultaBaixasBem::DescrisaoTipoBaixa(int tipo) {
    // The write-off types are the charge types of what they write off.
    using namespace TiposEncargo;
    switch (tipo) {
    case BaixaPerda: return QStringLiteral("Baixa por Perda");
    case BaixaVenda: return QStringLiteral("Baixa por Venda");
    case BaixaDevolucao: return QStringLiteral("Baixa por Devolução");
    // A type without a text stops the whole query here, whereas TipoEncargoBem::Texto answers an
    // unknown type with an empty text.
    default: throw nException(QStringLiteral("TnRukDPConsultaBaixasBem.DescrisaoTipoBaixa - Tipo da Baixa não suportado"));
    }
}

void TnRukDPConsultaBaixasBem::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDPConsultaBem::DepoisConfigurar(form);
    // A form of another kind, or none, fails the cast and is left as it is.
    if (auto* f = qobject_cast<TnFrmResultado*>(form))
        if (TnGradeResultado* g = f->grade(QStringLiteral("nDBGridContaContabil")))
            g->dataSet = DataSetAs<TnClientDataSet>(kDataSet);
}

void TnRukDPConsultaBaixasBem::Executar() {
    TnRukDPConsultaBem::Executar();
    PrepararForm();
    TnClientDataSet& baixas = *DataSetAs<TnClientDataSet>(kDataSet);
    baixas.EmptyDataSet();
    // Write-offs belong to an allocation row and not directly to the asset, hence the join. The
    // key as second sort field gives write-offs of the same day a fixed order.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("SELECT B.DATABAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, B.SUMARIABAIXA FROM RUKBAIXABEMCONTACONTABIL B "
                       "JOIN RUKBEMCONTACONTABIL C ON B.CODIGOBEMCONTACONTABIL = C.CODIGOBEMCONTACONTABIL "
                       "WHERE C.CODIGOBEM = :pCodigoBem ORDER BY B.DATABAIXA, B.CODIGOBAIXABEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(CodigoBem())}});
    TnField& bDataBaixa = baixas.FieldByName(QStringLiteral("DataBaixa"));
    TnField& bDescrTipoBaixa = baixas.FieldByName(QStringLiteral("DescrTipoBaixa"));
    TnField& bQuantidade = baixas.FieldByName(QStringLiteral("Quantidade"));
    TnField& bSumariaBaixa = baixas.FieldByName(QStringLiteral("SumariaBaixa"));
    TnField& bTipoBaixa = baixas.FieldByName(QStringLiteral("TipoBaixa"));
    TnField& bValor = baixas.FieldByName(QStringLiteral("Valor"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Values are read by their position in the SELECT, which differs from the dataset's field
        // order: 2 is the value, 3 the type and 4 the note. A column added in the middle shifts
        // them.
        const int tipo = ds->Value(3).toInt();
        baixas.Append();
        bDataBaixa.SetAsVariant(ds->Value(0));
        bDescrTipoBaixa.SetAsString(DescrisaoTipoBaixa(tipo));
        bQuantidade.SetAsVariant(ds->Value(1));
        bSumariaBaixa.SetAsVariant(ds->Value(4));
        bTipoBaixa.SetAsInteger(tipo);
        bValor.SetAsVariant(ds->Value(2));
        baixas.Post();
    }
    baixas.First();
    if (baixas.IsEmpty()) {
        sessao().dialogs().nShowMessage(QStringLiteral("O bem não possui baixas"));
        return;
    }
    MostrarForm();
}

static const nClassRegistrar<TnRukDPConsultaBaixasBem> reg("TnRukDPConsultaBaixasBem");

// DepoisConfigurar looks for this grid by its name; if the name changes on one side only, the
// lookup finds nothing and the grid gets no data.
TnRukFMConsultaBaixasBem::TnRukFMConsultaBaixasBem(QObject* owner) : TnFrmResultado(owner) {
    CriarAba(QStringLiteral("TabSheetBaixa"), QStringLiteral("Baixa"))
        .CriarGrade(QStringLiteral("nDBGridContaContabil"), QStringLiteral("DSContaContabil"));
}

// Must be the name that GetFormClass returns.
static const nFormRegistrar<TnRukFMConsultaBaixasBem> regForm("TnRukFMConsultaBaixasBem");
