/*
 * Reads the transfers of one asset from the database, copies them into an in-memory dataset and
 * shows that dataset in a grid. The constructor defines the columns once, DepoisConfigurar ties
 * the form's grid to the dataset, and Executar empties and refills it on each run. An asset
 * without transfers gets a message instead of the form. The process and the form find each other's
 * parts by name, so the dataset key, the grid name and the tab name must agree on both sides.
 */
#include "assets/nRukDPConsultaTransferenciasBem.h"

#include "core/Dialogs.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "fields/Dicionario.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <cmath>

namespace {
const QString kDataSet = QStringLiteral("cdsContaContabil");

// Falls back to the entry name when the dictionary has no such entry or its label is empty, so a
// column is not left with a blank heading.
QString rotuloDicionario(const QString& entrada) {
    const auto d = TnDicionario::Entrada(entrada);
    return d && !d->label.isEmpty() ? d->label : entrada;
}
}  // namespace

TnRukDPConsultaTransferenciasBem::TnRukDPConsultaTransferenciasBem(QObject* owner)
    : TnRukDPConsultaBem(QStringLiteral("Consulta de Transferências por Bem"), 20, owner) {
    auto* ds = new TnClientDataSet;
    TnFieldDefs& d = ds->FieldDefs();
    d.Add(QStringLiteral("DataTransf"), TnFieldType::Date);
    d.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
    d.Add(QStringLiteral("CodigoCentroCusto"), TnFieldType::Float);
    d.Add(QStringLiteral("CodigoLocalFisico"), TnFieldType::Float);
    d.Add(QStringLiteral("Quantidade"), TnFieldType::Float);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    ds->CreateDataSet();
    // The rows are display copies that this class does not write back, so no change log is kept
    // for them.
    ds->SetLogChanges(false);
    ds->FieldByName(QStringLiteral("DataTransf")).SetDisplayLabel(QStringLiteral("Data da Transferência"));
    for (const char* campo : {"ContaCtb", "CodigoCentroCusto", "CodigoLocalFisico"})
        ds->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(rotuloDicionario(QString::fromLatin1(campo)));
    ds->FieldByName(QStringLiteral("Quantidade")).SetDisplayLabel(QStringLiteral("Quantidade Transferida"));
    ds->FieldByName(QStringLiteral("Valor")).SetDisplayLabel(QStringLiteral("Valor Transferido"));
    ds->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    AddDataSet(ds, kDataSet);
}

void TnRukDPConsultaTransferenciasBem::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDPConsultaBem::DepoisConfigurar(form);
    // A form of another class, or one without this grid, is passed over silently.
    if (auto* f = qobject_cast<TnFrmResultado*>(form))
        if (TnGradeResultado* g = f->grade(QStringLiteral("nDBGridContaContabil")))
            g->dataSet = DataSetAs<TnClientDataSet>(kDataSet);
}

void TnRukDPConsultaTransferenciasBem::Executar() {
    TnRukDPConsultaBem::Executar();
    PrepararForm();
    // Drops the map on every way out, exceptions included: its pointers lead into fields of the
    // local resultado and would dangle after the return.
    struct Liberar {
        std::unique_ptr<TMapTransf>& m;
        ~Liberar() { m.reset(); }
    } liberar{FTransferencia};
    TnClientDataSet resultado;
    // An asset code that is not a number becomes 0. The transfer code in the ordering settles the
    // order of transfers made on the same day.
    resultado.AbrirSQL(
        conexao(),
        QStringLiteral("SELECT T.CONTACTB, T.CODIGOCENTROCUSTO, T.CODIGOLOCALFISICO, T.DATATRANSF, T.QUANTIDADE, T.VALOR, C.CODIGOEMPRESA "
                       "FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL C ON C.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                       "WHERE C.CODIGOBEM = :pCodigoBem ORDER BY T.DATATRANSF, T.CODIGOTRANSFBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"),
          QVariant::fromValue<qlonglong>(StrToInt64Def(Param(QStringLiteral("pCodigobem")).AsString().trimmed(), 0))}});
    TnClientDataSet& transf = *DataSetAs<TnClientDataSet>(kDataSet);
    // Without this a second run would add its rows to those of the first.
    transf.EmptyDataSet();
    if (!resultado.IsEmpty()) {
        FTransferencia = std::make_unique<TMapTransf>();
        TMapTransf& m = *FTransferencia;
        FieldMapper::MapearFields(
            resultado, {RUK_CAMPO(m, CONTACTB), RUK_CAMPO(m, CODIGOCENTROCUSTO), RUK_CAMPO(m, CODIGOLOCALFISICO), RUK_CAMPO(m, DATATRANSF),
                        RUK_CAMPO(m, QUANTIDADE), RUK_CAMPO(m, VALOR), RUK_CAMPO(m, CODIGOEMPRESA)});
        TnField& tContaCtb = transf.FieldByName(QStringLiteral("ContaCtb"));
        TnField& tCodigoCentroCusto = transf.FieldByName(QStringLiteral("CodigoCentroCusto"));
        TnField& tCodigoLocalFisico = transf.FieldByName(QStringLiteral("CodigoLocalFisico"));
        TnField& tDataTransf = transf.FieldByName(QStringLiteral("DataTransf"));
        TnField& tQuantidade = transf.FieldByName(QStringLiteral("Quantidade"));
        TnField& tValor = transf.FieldByName(QStringLiteral("Valor"));
        for (resultado.First(); !resultado.Eof(); resultado.Next()) {
            transf.Append();
            tContaCtb.SetAsVariant(m.CONTACTB->AsVariant());
            tCodigoCentroCusto.SetAsVariant(m.CODIGOCENTROCUSTO->AsVariant());
            tCodigoLocalFisico.SetAsVariant(m.CODIGOLOCALFISICO->AsVariant());
            tDataTransf.SetAsVariant(m.DATATRANSF->AsVariant());
            // The quantity moved is a whole number of items.
            tQuantidade.SetAsFloat(std::round(m.QUANTIDADE->AsFloat()));
            tValor.SetAsVariant(m.VALOR->AsVariant());
            transf.Post();
        }
        // The appends leave the cursor on the last row; the grid should open on the oldest
        // transfer.
        transf.First();
    }
    if (auto* form = qobject_cast<TnRukFMConsultaTransferenciasBem*>(Form()))
        form->aba(QStringLiteral("TabSheetContaContabil"))->visivel = !transf.IsEmpty();
    // Returns before MostrarForm, so an empty result shows the message alone.
    if (transf.IsEmpty()) {
        sessao().dialogs().nShowMessage(QStringLiteral("O bem não possui transferências"));
        return;
    }
    MostrarForm();
}

static const nClassRegistrar<TnRukDPConsultaTransferenciasBem> reg("TnRukDPConsultaTransferenciasBem");

// The tab and grid names are the keys that Executar and DepoisConfigurar look up; rename them in
// both places.
TnRukFMConsultaTransferenciasBem::TnRukFMConsultaTransferenciasBem(QObject* owner) : TnFrmResultado(owner) {
    maximizado = true;
    CriarAba(QStringLiteral("TabSheetContaContabil"), QStringLiteral("Transferências"))
        .CriarGrade(QStringLiteral("nDBGridContaContabil"), QStringLiteral("DSContaContabil"));
}

// The registered name is the text that GetFormClass returns.
static const nFormRegistrar<TnRukFMConsultaTransferenciasBem> regForm("TnRukFMConsultaTransferenciasBem");
