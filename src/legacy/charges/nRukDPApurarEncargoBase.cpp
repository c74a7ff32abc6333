/*
 * Holds what the charge calculations share: reading parameters, the in-memory rows of cdsEncargo,
 * merging days into periods, charging each period and storing the result. A subclass's Executar
 * calls the one here first, which fills the F fields and clears the rows, and then adds rows,
 * merges them with AgruparDados if they are daily, and charges them. The F fields and cdsEncargo
 * are the state these steps pass along. Storing goes through ExcluirEncargoBD and InserirEncargos,
 * which subclasses extend with their own tables.
 */
#include "legacy/charges/nRukDPApurarEncargoBase.h"

#include "db/Connection.h"
#include "legacy/charges/EncargoItem.h"
#include "process/PowerParam.h"
#include "suite/ControleEstab.h"

#include <cmath>
#include <vector>

namespace {

// Finds percentages in force on the first day and those starting within the month. For February, a
// period from 10 January to 20 February matches the first condition and one starting on 10
// February the second.
const QString kSqlPercentual = QStringLiteral(
    "select DATAINICIAL ,DATAFINAL ,PERCENTUAL from PATRIMONIOOBJPERC where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and (:pDataInicial between DATAINICIAL and DATAFINAL or "
    "DATAINICIAL between :pDataInicial and :pDataFinal) ");

// A parameter that was not declared reads as empty text, the same as one left blank, so the
// defaults in lerParametros cover both.
QString texto(const TnDMPowerParam& p, const char* alias) {
    const TnkxParamItem* i = p.nkxPowerParam()->FindParam(QString::fromLatin1(alias));
    return i ? i->AsString().trimmed() : QString();
}

qint64 inteiro(const QString& t, qint64 padrao) {
    qint64 v = 0;
    return nConversao::paraInt64(t, &v) ? v : padrao;
}

double numero(const QString& t) {
    double v = 0;
    return nConversao::paraDouble(t, &v) ? v : 0.0;
}

QDate data(const QString& t) {
    QDate d;
    return nConversao::paraData(t, &d) ? d : QDate();
}

Currency valor(const QString& t) { return Currency::fromDouble(numero(t)); }

QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Two nulls are the same code, but null and a number are not. This keeps the rows of an item
// without allocations together as one group.
bool mesmoCodigo(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

// Going through Currency before comparing stops tiny differences between doubles from splitting a
// period.
Currency a4(const TnField& f) { return Currency::fromDouble(f.AsFloat()); }

}  // namespace

// Encargo stays null until CalcularEncargo runs. Codigo tells allocations apart and is null in
// rows that belong to the item as a whole. The set is registered by name so that callers can fetch
// the result.
TnRukDPApurarEncargoBase::TnRukDPApurarEncargoBase(QObject* owner) : TnDMPowerParam(owner) {
    m_cdsEncargo = new TnClientDataSet;
    TnFieldDefs& f = m_cdsEncargo->FieldDefs();
    f.Add(QStringLiteral("Dia"), TnFieldType::SmallInt);
    f.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::SmallInt);
    f.Add(QStringLiteral("CodigoPatrimonioObjCtb"), TnFieldType::Float);
    f.Add(QStringLiteral("Codigo"), TnFieldType::Float);
    f.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
    f.Add(QStringLiteral("DataInicial"), TnFieldType::Date);
    f.Add(QStringLiteral("DataFinal"), TnFieldType::Date);
    f.Add(QStringLiteral("ValorPatrimonio"), TnFieldType::Float);
    f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
    f.Add(QStringLiteral("TaxaMensal"), TnFieldType::Float);
    f.Add(QStringLiteral("Percentual"), TnFieldType::Float);
    f.Add(QStringLiteral("Encargo"), TnFieldType::Float);
    m_cdsEncargo->CreateDataSet();
    m_cdsEncargo->SetLogChanges(false);
    AddDataSet(m_cdsEncargo, QStringLiteral("cdsEncargo"));
}

TnRukDPApurarEncargoBase::~TnRukDPApurarEncargoBase() = default;

// PrepararSQLs is virtual and would not reach the subclass from this constructor, so it waits for
// the first reading of parameters and then runs once per object.
void TnRukDPApurarEncargoBase::preparar() {
    if (m_preparado)
        return;
    m_preparado = true;
    PrepararSQLs();
}

void TnRukDPApurarEncargoBase::lerParametros() {
    preparar();
    // Storing deletes the item's later months: only an explicit 1 stores.
    FGravarEncargo = inteiro(texto(*this, "pGravarEncargo"), 0) == 1;
    // A missing pIndividual means an individual run, while a missing pGravarEncargo means nothing
    // is stored.
    FIndividual = inteiro(texto(*this, "pIndividual"), 1) == 1;
    FCodigoObjRukCtb = numero(texto(*this, "pCodigoPatrimonioObjCtb"));
    FCodigoEmpresa = int(inteiro(texto(*this, "pCodigoEmpresa"), 0));
    FDataInicial = data(texto(*this, "pDataInicial"));
    FDataFinal = data(texto(*this, "pDataFinal"));
    FContaCtb = valor(texto(*this, "pContaCtb"));
    FQuantidade = int(inteiro(texto(*this, "pQuantidade"), 0));
    FQuantidadeBaixas = int(inteiro(texto(*this, "pQuantidadeBaixas"), 0));
    FDataAquisicao = data(texto(*this, "pDataAquisicao"));
    // An account without a limit limits nothing.
    const QString limite = texto(*this, "pLimiteEncargo");
    FLimiteEncargo = limite.isEmpty() ? Currency(100) : valor(limite);
    FValorPatrimonio = valor(texto(*this, "pValorPatrimonio"));
    FValorBaixaTotal = valor(texto(*this, "pValorBaixaTotal"));
    FValorEncargoAcum = valor(texto(*this, "pValorEncargoAcum"));
    FValorEncTotal = valor(texto(*this, "pValorEncargoTotal"));
    FPercentEncargo = valor(texto(*this, "pPercentEncargo"));
}

void TnRukDPApurarEncargoBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    lerParametros();
}

void TnRukDPApurarEncargoBase::Executar() {
    TnDMPowerParam::Executar();
    // Read again even after ValidarDado, because a caller may run Executar directly or change the
    // parameters between two runs.
    lerParametros();
    LimparCDSEncargo();
}

// Inside a caller's transaction the caller decides whether the work is kept. The deletion must
// come first: it covers the month being stored, so in the other order it would remove the rows
// just inserted.
void TnRukDPApurarEncargoBase::GravarEncargoBD() {
    Connection& c = conexao();
    if (c.InTransaction()) {
        ExcluirEncargoBD();
        InserirEncargos();
        return;
    }
    // Alone, the deletion and the inserts still go together.
    Transacao t(c);
    ExcluirEncargoBD();
    InserirEncargos();
    t.commit();
}

void TnRukDPApurarEncargoBase::LimparCDSEncargo() { LimparCDS(*m_cdsEncargo); }

void TnRukDPApurarEncargoBase::CarregarPercentual() {
    Connection& c = conexao();
    const SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                      {QStringLiteral("pCodigoPatrimonioObjCtb"), QVariant::fromValue<qlonglong>(std::llround(FCodigoObjRukCtb))},
                      {QStringLiteral("pDataInicial"), dataOuNulo(FDataInicial)},
                      {QStringLiteral("pDataFinal"), dataOuNulo(FDataFinal)}};
    // The query is opened once per connection. For a further item only its parameters change and
    // the rows are fetched again, which saves a new statement per item in a long run.
    if (!m_curPercentual || m_conexaoPercentual != &c) {
        m_curPercentual = std::make_unique<TnClientDataSet>();
        m_curPercentual->AbrirSQL(c, kSqlPercentual, p);
        m_conexaoPercentual = &c;
        return;
    }
    // A filter set for the previous item would otherwise hide rows of this one.
    m_curPercentual->SetFiltered(false);
    m_curPercentual->SetFilter({});
    m_curPercentual->SetParams(p);
    m_curPercentual->Refresh();
}

// Adds a row of a single day, the form AgruparDados expects, on the item's own account.
void TnRukDPApurarEncargoBase::AdicionarDia(const QDate& dia, const QVariant& codigo, double valorPatrimonio, int quantidade,
                                            const QVariant& taxaMensal, const QVariant& percentual) {
    AdicionarLinha(dia.day(), dia, dia, codigo, FContaCtb.toDouble(), valorPatrimonio, quantidade, taxaMensal, percentual);
}

void TnRukDPApurarEncargoBase::AdicionarLinha(int numeroDia, const QDate& dia, const QDate& dataFinal, const QVariant& codigo, double contaCtb,
                                              double valorPatrimonio, int quantidade, const QVariant& taxaMensal, const QVariant& percentual) {
    TnClientDataSet& ds = *m_cdsEncargo;
    ds.Append();
    ds.FieldByName(QStringLiteral("Dia")).SetAsInteger(numeroDia);
    ds.FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    ds.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(FCodigoObjRukCtb);
    ds.FieldByName(QStringLiteral("Codigo")).SetAsVariant(codigo);
    ds.FieldByName(QStringLiteral("ContaCtb")).SetAsFloat(contaCtb);
    ds.FieldByName(QStringLiteral("DataInicial")).SetAsDate(dia);
    ds.FieldByName(QStringLiteral("DataFinal")).SetAsDate(dataFinal);
    ds.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valorPatrimonio);
    ds.FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    ds.FieldByName(QStringLiteral("TaxaMensal")).SetAsVariant(taxaMensal);
    ds.FieldByName(QStringLiteral("Percentual")).SetAsVariant(percentual);
    ds.Post();
}

// Joins neighbouring daily rows with the same value, code, quantity and percentage into periods.
// With 1000.00 on days 1 to 10 and 800.00 on days 11 to 30, thirty rows become two. Account and
// monthly rate are not compared; a period keeps those of its first day.
void TnRukDPApurarEncargoBase::AgruparDados() {
    TnClientDataSet& ds = *m_cdsEncargo;
    // Each row is compared only with the period still open, so equal days are joined only if the
    // index places them next to each other.
    ds.SetIndexFieldNames(IndiceAgrupamento());
    std::unique_ptr<TnClientDataSet> copia(CloneCDS(ds));
    copia->SetIndexFieldNames(IndiceAgrupamento());
    // The rows now live in the copy, and the periods are written back into the emptied set that
    // callers hold.
    LimparCDS(ds);

    const int nCampos = copia->FieldCount();
    const int iValor = copia->FieldByName(QStringLiteral("ValorPatrimonio")).Index();
    const int iCodigo = copia->FieldByName(QStringLiteral("Codigo")).Index();
    const int iQuantidade = copia->FieldByName(QStringLiteral("Quantidade")).Index();
    const int iPercentual = copia->FieldByName(QStringLiteral("Percentual")).Index();
    const int iInicial = copia->FieldByName(QStringLiteral("DataInicial")).Index();
    const int iFinal = copia->FieldByName(QStringLiteral("DataFinal")).Index();

    std::vector<QVariantList> periodos;
    QVariantList aberto;
    QDate ultimoDia;
    auto fechar = [&]() {
        if (aberto.isEmpty())
            return;
        // The open period is a full copy of its first row, so it keeps that day's number and start
        // date; just the end is replaced.
        aberto[iFinal] = ultimoDia;
        periodos.push_back(aberto);
    };
    for (copia->First(); !copia->Eof(); copia->Next()) {
        const bool continua = !aberto.isEmpty() && a4(copia->Fields(iValor)) == Currency::fromDouble(aberto[iValor].toDouble())
                              && mesmoCodigo(copia->Fields(iCodigo).AsVariant(), aberto[iCodigo])
                              && copia->Fields(iQuantidade).AsInteger() == aberto[iQuantidade].toInt()
                              && a4(copia->Fields(iPercentual)) == Currency::fromDouble(aberto[iPercentual].toDouble());
        if (continua) {
            // The end is taken from DataInicial, which is right only for rows of one day.
            ultimoDia = copia->Fields(iInicial).AsDate();
            continue;
        }
        fechar();
        aberto.clear();
        for (int i = 0; i < nCampos; ++i)
            aberto << copia->Fields(i).AsVariant();
        ultimoDia = copia->Fields(iInicial).AsDate();
    }
    // The last period has no differing row after it to close it.
    fechar();

    for (const QVariantList& p : periodos) {
        ds.Append();
        for (int i = 0; i < nCampos; ++i)
            ds.Fields(i).SetAsVariant(p[i]);
        ds.Post();
    }
}

// Charges the periods in index order and writes the result into Encargo. The item's figures are
// the same for all of them; the dates, value, rate and percentage come from each row.
void TnRukDPApurarEncargoBase::CalcularEncargo() {
    TnClientDataSet& ds = *m_cdsEncargo;
    EncargoItem::Item item;
    item.percentEncargo = FPercentEncargo;
    item.valorPatrimonio = FValorPatrimonio;
    item.valorBaixaTotal = FValorBaixaTotal;
    item.valorEncargoAcum = FValorEncargoAcum;
    item.valorEncTotal = FValorEncTotal;
    item.limiteEncargo = FLimiteEncargo;
    item.dataAquisicao = FDataAquisicao;
    item.controleEncargo = ControleEstab().AsInteger(FCodigoEmpresa, 0, QStringLiteral("CONTROLEENCARGO"));

    ds.SetIndexFieldNames(IndiceAgrupamento());
    ds.First();
    // The item's end date is worked out once, using the percentage of the first period, and then
    // applies to the whole run.
    const double percentualPrimeiro = ds.Eof() ? 0.0 : ds.FieldByName(QStringLiteral("Percentual")).AsFloat();
    const QDate limite = EncargoItem::DataDepreciacaoTotal(item.dataAquisicao,
                                                           EncargoItem::MesesDepreciacao(item.percentEncargo, percentualPrimeiro));

    TnField& inicial = ds.FieldByName(QStringLiteral("DataInicial"));
    TnField& final_ = ds.FieldByName(QStringLiteral("DataFinal"));
    TnField& valorPatrimonio = ds.FieldByName(QStringLiteral("ValorPatrimonio"));
    TnField& taxa = ds.FieldByName(QStringLiteral("TaxaMensal"));
    TnField& percentual = ds.FieldByName(QStringLiteral("Percentual"));
    TnField& encargo = ds.FieldByName(QStringLiteral("Encargo"));
    // Periods of one allocation follow each other in the index; each allocation's month is capped on its own.
    TnField& codigo = ds.FieldByName(QStringLiteral("Codigo"));
    // Carried from one period to the next within an allocation, so that two periods of the same
    // month are not treated as separate months. It starts afresh when the code changes.
    EncargoItem::Mes mes;
    QVariant codigoMes;
    while (!ds.Eof()) {
        if (!mesmoCodigo(codigo.AsVariant(), codigoMes)) {
            mes = {};
            codigoMes = codigo.AsVariant();
        }
        EncargoItem::Periodo p;
        p.dataInicial = inicial.AsDate();
        p.dataFinal = final_.AsDate();
        p.valorPatrimonio = a4(valorPatrimonio);
        if (!taxa.IsNull())
            p.taxaMensal = taxa.AsFloat();
        p.percentual = percentual.AsFloat();
        const std::optional<double> r = EncargoItem::Calcular(item, limite, p, mes);
        // A period without a result is removed, so it is neither read by callers nor inserted.
        if (!r) {
            ds.Delete();  // the cursor moves on to the next period
            continue;
        }
        ds.Edit();
        // The calculation can change the end of the period, and the row must show the dates its
        // charge stands for.
        if (p.dataFinal != final_.AsDate())
            final_.SetAsDate(p.dataFinal);
        encargo.SetAsFloat(*r);
        ds.Post();
        ds.Next();
    }
    // Leaves the cursor on the first period for whoever reads the result next.
    ds.First();
}
