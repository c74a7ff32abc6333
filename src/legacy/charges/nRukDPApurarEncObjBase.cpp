/*
 * Splits an item's account charges for a month over the allocations it had on each day. Executar
 * validates the item, has EstruturarCalculo lay out a row per day and allocation and group them,
 * has CalcularEncargo share out the charges to the cent, and stores the result when asked. The
 * account charges must be in m_encCtb before the rows are laid out, because days without one are
 * left out. The daily value sums and row counts gathered with the rows are the weights the sharing
 * uses afterwards. The GetSQL_ methods supply the allocation, insert and delete statements.
 */
#include "legacy/charges/nRukDPApurarEncObjBase.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "legacy/charges/EncargoItem.h"

#include <algorithm>
#include <cmath>

namespace {

// CarregarEncargosCtb reads these columns by position, so their order is fixed. A period is picked
// by its start date: one that starts before :pDataInicial is not read even if it reaches into the
// month.
const QString kSqlEncargosCtb = QStringLiteral(
    "select P.DATAINICIAL ,P.DATAFINAL ,P.VALORENCARGO ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.CONTACTB from PATRIMONIOENCCTB P "
    "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATAINICIAL between "
    ":pDataInicial and :pDataFinal ");

// An invalid date is sent as a null that still carries the date type.
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant inteiro64(double v) { return QVariant::fromValue<qlonglong>(std::llround(v)); }

// "NOME=valor; …" of a statement's parameters, for the message of a failed insert.
QString nomesValores(const SqlParams& p) {
    QStringList r;
    const QStringList nomes = p.names();
    const QVariantList valores = p.values();
    for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
        r << nomes.at(i) + QLatin1Char('=') + (valores.at(i).isNull() ? QStringLiteral("NULL") : valores.at(i).toString());
    return r.join(QStringLiteral("; "));
}

}  // namespace

TnRukDPApurarEncObjBase::TnRukDPApurarEncObjBase(QObject* owner) : TnRukDPApurarEncargoBase(owner) {}

TnRukDPApurarEncObjBase::~TnRukDPApurarEncObjBase() = default;

// The texts are fetched once and kept. An empty insert or delete text is allowed and makes the
// step that would run it do nothing.
void TnRukDPApurarEncObjBase::PrepararSQLs() {
    TnRukDPApurarEncargoBase::PrepararSQLs();
    m_sqlInsert = GetSQL_Insert();
    m_sqlDelete = GetSQL_Delete();
    m_curAlocacao.SetSQL(GetSQL_Alocacao());
    m_curAlocacaoAnt.SetSQL(GetSQL_AlocacaoAnterior());
    m_encargosCtb.SetSQL(kSqlEncargosCtb);
}

void TnRukDPApurarEncObjBase::Executar() {
    TnRukDPApurarEncargoBase::Executar();
    if (!ValidarObjeto())
        return;
    EstruturarCalculo();
    CalcularEncargo();
    if (FGravarEncargo)
        GravarEncargoBD();
}

// Pass comFinal for statements that contain :pDataFinal, as the account charge query does; the
// delete gets the start date alone.
SqlParams TnRukDPApurarEncObjBase::parametrosItem(bool comFinal) const {
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pCodigoPatrimonioObjCtb"), inteiro64(FCodigoObjRukCtb)},
                {QStringLiteral("pDataInicial"), dataOuNulo(FDataInicial)}};
    if (comFinal)
        p.set(QStringLiteral("pDataFinal"), dataOuNulo(FDataFinal));
    return p;
}

void TnRukDPApurarEncObjBase::ExcluirEncargoBD() {
    TnRukDPApurarEncargoBase::ExcluirEncargoBD();
    if (!m_sqlDelete.isEmpty())
        conexao().ExecutarSQLDireto(m_sqlDelete, parametrosItem(false));
}

void TnRukDPApurarEncObjBase::CarregarEncargosCtb() {
    SQLDataSet& ds = m_encargosCtb.Abrir(conexao(), parametrosItem(true));
    m_encCtb.clear();
    // Columns 5 and 4 are read in that order because EncCtb holds the account before the quantity.
    for (ds.First(); !ds.Eof(); ds.Next())
        m_encCtb.push_back({ds.Value(0).toDate(), ds.Value(1).toDate(), ds.Value(2).toDouble(), ds.Value(3).toDouble(), ds.Value(5).toDouble(),
                            ds.Value(4).toInt()});
    // The statement has no order by, so the periods are put in date order here.
    std::sort(m_encCtb.begin(), m_encCtb.end(), [](const EncCtb& a, const EncCtb& b) { return a.inicial < b.inicial; });
    m_encCtbCarregados = true;
}

// Loading is part of the job: this call fills m_encCtb for the later steps. False means no account
// charge starts in the period, so there is nothing to split.
bool TnRukDPApurarEncObjBase::ValidarEncCtb() {
    CarregarEncargosCtb();
    return !m_encCtb.empty();
}

// Both ends of a period count, and the first period holding the day wins. A day outside them all
// gives an empty result, which InserirDia recognises by its account being 0.
TnRukDPApurarEncObjBase::ValoresEncCtb TnRukDPApurarEncObjBase::PegarValoresEncCtb(const QDate& dia) const {
    if (!m_encCtbCarregados)
        return {};
    for (const EncCtb& e : m_encCtb)
        if (e.inicial <= dia && dia <= e.final_)
            return {e.encargo, e.valor, e.conta, e.quantidade};
    return {};
}

void TnRukDPApurarEncObjBase::CarregarAlocacao() { m_curAlocacao.Abrir(conexao(), parametrosItem(true)); }

void TnRukDPApurarEncObjBase::CarregarAlocacaoAnterior() { m_curAlocacaoAnt.Abrir(conexao(), parametrosItem(false)); }

// Reads by position, so the month's query and the earlier one must return their first four columns
// in the same order. EstruturarCalculo's binary searches need the date order made here.
std::vector<TnRukDPApurarEncObjBase::Alocacao> TnRukDPApurarEncObjBase::lerAlocacoes(SQLDataSet& ds) {
    std::vector<Alocacao> r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ds.Value(0).toDate(), ds.Value(1).toDouble(), ds.Value(2).toDouble(), ds.Value(3).toInt()});
    // "DataLctoRuk;CodigoAlocacao"
    std::sort(r.begin(), r.end(), [](const Alocacao& a, const Alocacao& b) { return a.data != b.data ? a.data < b.data : a.codigo < b.codigo; });
    return r;
}

// No value means that no period covers the day. That differs from a period with a percentage of 0,
// which does replace the item's rate.
std::optional<double> TnRukDPApurarEncObjBase::ProcurarPercentual(const QDate& dia) const {
    for (const Percentual& p : m_percentuais)
        if (p.inicial <= dia && dia <= p.final_)
            return p.percentual;
    return std::nullopt;
}

void TnRukDPApurarEncObjBase::InserirDia(const QDate& dia, const std::vector<Alocacao>& linhas, std::size_t de, std::size_t ate) {
    const ValoresEncCtb enc = PegarValoresEncCtb(dia);
    if (enc.contaCtb == 0)
        return;  // a day the account computation did not charge
    const std::optional<double> percentual = ProcurarPercentual(dia);
    // Just one of the two is filled: a period's percentage if there is one, else the item's rate.
    // Either is divided by 12 and cut to six decimals, so 20 gives 1.666666.
    const QVariant taxa = percentual ? QVariant() : QVariant(TruncateValor(FPercentEncargo.toDouble() / 12.0, 6));
    const QVariant perc = percentual ? QVariant(TruncateValor(*percentual / 12.0, 6)) : QVariant();
    for (std::size_t i = de; i < ate; ++i) {
        const double valor = RoundValor(linhas[i].valor, 2);
        AdicionarLinha(dia.day(), dia, FDataFinal, linhas[i].codigo, enc.contaCtb, valor, linhas[i].quantidade, taxa, perc);
        // Adds the rounded value, the one given to the row, because CalcularEncargo divides row
        // values by this total.
        m_somaDia[dia.day()] += valor;
        ++m_linhasDia[dia.day()];
    }
}

void TnRukDPApurarEncObjBase::EstruturarCalculo() {
    // The totals are indexed by day of the month and would otherwise carry over from the item
    // computed before.
    std::fill(std::begin(m_somaDia), std::end(m_somaDia), 0.0);
    std::fill(std::begin(m_linhasDia), std::end(m_linhasDia), 0);
    CarregarPercentual();
    m_percentuais.clear();
    if (TnClientDataSet* perc = curPercentual())
        for (perc->First(); !perc->Eof(); perc->Next())
            m_percentuais.push_back({perc->FieldByName(QStringLiteral("DATAINICIAL")).AsDate(),
                                     perc->FieldByName(QStringLiteral("DATAFINAL")).AsDate(),
                                     perc->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat()});
    CarregarAlocacao();
    const std::vector<Alocacao> doMes = lerAlocacoes(*curAlocacao());
    std::vector<Alocacao> anteriores;
    // Earlier allocations matter only if the month opens uncovered: with the first one dated day
    // 10, days 1 to 9 need what was in force before. One dated on FDataInicial itself leaves no
    // gap.
    if (doMes.empty() || doMes.front().data > FDataInicial) {
        CarregarAlocacaoAnterior();
        anteriores = lerAlocacoes(*curAlocacaoAnt());
    }
    if (doMes.empty() && anteriores.empty())
        return;

    // Takes the latest of the three dates: an item acquired on day 12 gets its first row on day
    // 12.
    QDate inicio = FDataInicial;
    for (const QDate& d : {FDataAquisicao, PegarDataValidaCfg()})
        if (d.isValid() && d > inicio)
            inicio = d;
    if (!inicio.isValid() || !FDataFinal.isValid() || inicio.year() != FDataInicial.year() || inicio.month() != FDataInicial.month())
        return;  // nothing of the month is charged
    // Runs to the end of the month whatever the day of FDataFinal; InserirDia drops the days no
    // account charge covers.
    const int ultimo = FDataFinal.daysInMonth();
    for (int n = inicio.day(); n <= ultimo; ++n) {
        const QDate dia(FDataInicial.year(), FDataInicial.month(), n);
        if (!dia.isValid())
            break;
        // The allocation dated last on or before the day holds; before any, the one in force before the month.
        const auto fim = std::upper_bound(doMes.begin(), doMes.end(), dia, [](const QDate& d, const Alocacao& a) { return d < a.data; });
        if (fim != doMes.begin()) {
            // Allocations sharing a date hold together. With dates 5, 5 and 20, day 12 gives fim
            // at the 20 and vigente 5, so the range passed on is both rows dated 5.
            const QDate vigente = std::prev(fim)->data;
            const auto ini = std::lower_bound(doMes.begin(), fim, vigente, [](const Alocacao& a, const QDate& d) { return a.data < d; });
            InserirDia(dia, doMes, std::size_t(ini - doMes.begin()), std::size_t(fim - doMes.begin()));
        } else {
            // Every row of the earlier query counts for the day, so that query must return just
            // the allocations in force before the month.
            InserirDia(dia, anteriores, 0, anteriores.size());
        }
    }
    AgruparDados();
}

// Cuts each grouped row at the bounds of the account periods, works out each piece's exact share,
// settles the cents per account period and then rebuilds the data set from the pieces.
void TnRukDPApurarEncObjBase::CalcularEncargo() {
    TnClientDataSet& ds = cdsEncargo();
    ds.SetIndexFieldNames(IndiceAgrupamento());
    const int iInicial = ds.FieldByName(QStringLiteral("DataInicial")).Index();
    const int iFinal = ds.FieldByName(QStringLiteral("DataFinal")).Index();
    const int iConta = ds.FieldByName(QStringLiteral("ContaCtb")).Index();
    const int iEncargo = ds.FieldByName(QStringLiteral("Encargo")).Index();
    const int iValor = ds.FieldByName(QStringLiteral("ValorPatrimonio")).Index();

    struct Peca {
        QVariantList linha;
        QDate inicial, final_;
        double exato = 0;
        qint64 centavos = 0;
    };
    // The pieces of the allocation periods, per account period they fall in.
    std::vector<std::vector<Peca>> porConta(m_encCtb.size());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // The whole row is copied because the data set is emptied before the pieces are written
        // back. A row that spans two account periods becomes two, and one that meets none
        // disappears.
        QVariantList linha;
        for (int i = 0; i < ds.FieldCount(); ++i)
            linha << ds.Fields(i).AsVariant();
        const QDate pi = ds.Fields(iInicial).AsDate();
        const QDate pf = ds.Fields(iFinal).AsDate();
        const double valor = ds.Fields(iValor).AsFloat();
        for (std::size_t k = 0; k < m_encCtb.size(); ++k) {
            const EncCtb& a = m_encCtb[k];
            const QDate ini = std::max(pi, a.inicial);
            const QDate fim = std::min(pf, a.final_);
            if (!ini.isValid() || !fim.isValid() || ini > fim)
                continue;
            // The account charge spread over its days as its proration counts them (the last day of a
            // short February counts the days up to 30), each day's share split by the allocations' values.
            const int diasConta = EncargoItem::DiasDoPeriodo(a.inicial, a.final_);
            Peca p{linha, ini, fim};
            double dias = 0;  // the piece's days, each weighted by the allocation's part of that day
            for (QDate t = ini; t <= fim; t = t.addDays(1)) {
                const int n = m_linhasDia[t.day()];
                if (n == 0)
                    continue;
                // When the day's values add up to zero there is nothing to weigh by, so its rows
                // share it equally, a third each for three rows.
                const double soma = m_somaDia[t.day()];
                dias += EncargoItem::DiasDoPeriodo(t, t) * (soma > 0 ? valor / soma : 1.0 / n);
            }
            // Take a charge of 300.00 over 30 counted days and an allocation worth 600 of 1000 for
            // 10 of them: 10 x 0.6 is 6 weighted days, and 300 x 6 / 30 gives 60.00.
            p.exato = diasConta > 0 ? a.encargo * dias / diasConta : 0.0;
            porConta[k].push_back(std::move(p));
        }
    }

    // Each account period's total to the cent; the cents that rounding each piece loses or gains go
    // to the pieces whose rounding moved them most.
    for (std::vector<Peca>& pecas : porConta) {
        double soma = 0;
        qint64 somaCentavos = 0;
        for (Peca& p : pecas) {
            soma += p.exato;
            p.centavos = CentavosArredondados(p.exato);
            somaCentavos += p.centavos;
        }
        // Three equal pieces of 100.00 round to 3333 cents each, 9999 together, so the difference
        // is 1 and one piece ends at 33.34.
        qint64 diferenca = CentavosArredondados(soma) - somaCentavos;
        while (diferenca != 0 && !pecas.empty()) {
            const int passo = diferenca > 0 ? 1 : -1;
            // Worked out afresh for each cent: a piece that has just received one falls from about
            // 0.33 to -0.67, so the next cent goes to another.
            auto resto = [](const Peca& p) { return p.exato * 100.0 - double(p.centavos); };
            auto escolhida = std::max_element(
                pecas.begin(), pecas.end(), [&](const Peca& a, const Peca& b) { return passo > 0 ? resto(a) < resto(b) : resto(a) > resto(b); });
            escolhida->centavos += passo;
            diferenca -= passo;
        }
    }

    LimparCDS(ds);
    for (std::size_t k = 0; k < porConta.size(); ++k)
        for (const Peca& p : porConta[k]) {
            ds.Append();
            for (int i = 0; i < p.linha.size(); ++i)
                ds.Fields(i).SetAsVariant(p.linha.at(i));
            ds.Fields(iInicial).SetAsDate(p.inicial);
            ds.Fields(iFinal).SetAsDate(p.final_);
            // porConta and m_encCtb share the index k, so a piece takes the account of the period
            // it was cut from.
            ds.Fields(iConta).SetAsFloat(m_encCtb[k].conta);
            ds.Fields(iEncargo).SetAsFloat(double(p.centavos) / 100.0);
            ds.Post();
        }
    ds.SetIndexFieldNames(IndiceAgrupamento());
    ds.First();
}

// The caller names the placeholder that receives the allocation's code, which lets different
// insert statements share this loop. The inherited insertion runs first, even when there is no
// insert text here.
void TnRukDPApurarEncObjBase::InserirEncargosAlocacao(const QString& parametroCodigo) {
    TnRukDPApurarEncargoBase::InserirEncargos();
    if (m_sqlInsert.isEmpty())
        return;
    TnClientDataSet& ds = cdsEncargo();
    ds.SetIndexFieldNames(IndiceAgrupamento());
    Connection& c = conexao();
    TnField& empresa = ds.FieldByName(QStringLiteral("CodigoEmpresa"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Rows with a null, blank or zero company are passed over instead of being sent to the
        // database.
        if (empresa.IsNull() || empresa.AsString().trimmed().isEmpty() || empresa.AsInteger() == 0)
            continue;
        SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa.AsInteger()},
                    {QStringLiteral("pCodigoPatrimonioObjCtb"), inteiro64(ds.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat())},
                    {parametroCodigo, inteiro64(ds.FieldByName(QStringLiteral("Codigo")).AsFloat())},
                    {QStringLiteral("pDataInicial"), ds.FieldByName(QStringLiteral("DataInicial")).AsDate()},
                    {QStringLiteral("pDataFinal"), ds.FieldByName(QStringLiteral("DataFinal")).AsDate()},
                    {QStringLiteral("pContaCtb"), inteiro64(ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat())},
                    {QStringLiteral("pValorEncargo"), ds.FieldByName(QStringLiteral("Encargo")).AsFloat()}};
        // The error thrown again keeps the native code, class and SQL of the first one, so callers
        // can still tell failures apart. It also ends the loop at the first row that fails.
        try {
            c.ExecutarSQLDireto(m_sqlInsert, p);
        } catch (const EDatabaseError& e) {
            // What was being inserted, for whoever reads the error.
            throw EDatabaseError(e.message() + QStringLiteral("\n") + m_sqlInsert + QStringLiteral("\n") + nomesValores(p), e.nativeCode(),
                                 e.classe(), e.sql());
        }
    }
}
