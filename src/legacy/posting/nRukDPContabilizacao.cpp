/*
 * Reads charges, revaluations, sales and losses of assets from the database and turns the rows
 * into events for the entry builder held in m_construtor. Executar loads the parameters and picks
 * a path: individual or non-writing runs go straight through GerarEventos, while a batch writing
 * run clears earlier entries, collects the new ones in a local group and writes that group in one
 * transaction. Another process may call GerarEventos directly, but has to set the mode with
 * SetModo first, since NovoEvento copies those flags into the events. Two things are cached on the
 * way: the company's per-item setting, dropped by each Executar, and the item query, dropped by
 * each GerarEventos.
 */
#include "legacy/posting/nRukDPContabilizacao.h"

#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMListaErro.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/posting/nRukDPConsultaItem.h"
#include "legacy/posting/nRukDPContabiliza.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"

#include <QSet>
#include <tuple>

namespace {

// The origin letters filtroAntigo accepts. Their order has no meaning here, as they are only
// tested with contains.
const QString kLetrasAntigas = QStringLiteral("REVPB");

// Day-first text, the form in which EncargosBaixados hands dates to the item query's parameters.
QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The condition on the older model's entries of the letters; patterns and origin code bound.
QString filtroAntigo(const QString& letras, SqlParams& p) {
    // Builds one LIKE term per distinct letter, joined with "or", and adds the matching bindings
    // to `p`. The caller must therefore call this before it executes the statement with `p`.
    QStringList partes;
    QSet<QChar> vistas;
    for (const QChar l : letras) {
        // A letter ends up inside a LIKE pattern, where "%" or "_" would act as a wildcard and
        // match other origins, so anything outside the fixed set raises.
        if (!kLetrasAntigas.contains(l))
            throw nException(QStringLiteral("Origem de contabilização inválida: \"%1\".").arg(l));
        // A repeated letter adds nothing to the condition and is skipped.
        if (vistas.contains(l))
            continue;
        vistas.insert(l);
        // Numbered by the terms accepted so far, so the names stay consecutive when duplicates are
        // skipped: "VVP" gives pOrigem0 for V and pOrigem1 for P.
        const QString nome = QStringLiteral("pOrigem%1").arg(partes.size());
        // Each underscore matches exactly one character, so the letter is compared at one fixed
        // position after RUK and the rest of the key is free.
        p.set(nome, QStringLiteral("RUK________") + l + QLatin1Char('%'));
        partes << QStringLiteral("CHAVEORIGEM like :") + nome;
    }
    // Without any term the condition would end in "and ()", which is not valid SQL; an empty
    // selection raises instead of matching everything.
    if (partes.isEmpty())
        throw nException(QStringLiteral("Nenhuma origem de contabilização foi informada."));
    // The origin code is required in addition to the letter pattern, which keeps entries of other
    // origins with a similar key out of the result.
    p.set(QStringLiteral("pCodigoOrigem"), CodigoOrigemModeloAntigo());
    return QStringLiteral(" and CODIGOORIGEM = :pCodigoOrigem and (") + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The bindings kDaFaixa names. filtroAntigo adds its own to the same set, so the two must not
// share a name.
SqlParams faixa(int empresa, int estab, const QDate& inicial, const QDate& final_) {
    return {{QStringLiteral("pCodigoEmpresa"), empresa},
            {QStringLiteral("pCodigoEstab"), estab},
            {QStringLiteral("pDataInicial"), inicial},
            {QStringLiteral("pDataFinal"), final_}};
}

// Shared by the existence check and the removal, so that the question asked of the user and the
// rows deleted follow the same range. "between" includes both end dates.
const QString kDaFaixa = QStringLiteral(
    "from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab "
    "and DATALCTOCTB between :pDataInicial and :pDataFinal");

}  // namespace

// Builds the letters in a fixed order. Sales and losses both bring the charge write-off B, which
// is added once: a sale alone gives "VB", sale and loss give "VPB", all four events give "REVPB".
// No event gives an empty string, which filtroAntigo rejects.
QString TnEventosContabilizacao::letras() const {
    QString l;
    if (reavaliacao)
        l += QLatin1Char('R');
    if (encargo)
        l += QLatin1Char('E');
    if (venda)
        l += QLatin1Char('V');
    if (perda)
        l += QLatin1Char('P');
    if (venda || perda)
        l += QLatin1Char('B');
    return l;
}

// Selects a constant instead of columns, since only the presence of a first row matters.
bool ExistemLancamentosModeloAntigo(int empresa, int estab, const QDate& inicial, const QDate& final_, const QString& letras) {
    SqlParams p = faixa(empresa, estab, inicial, final_);
    const QString f = filtroAntigo(letras, p);
    auto ds = ConexaoSessao().ExecutarSQL(QStringLiteral("select 1 ") + kDaFaixa + f, p);
    return !ds->Eof();
}

// Collects the keys first and deletes by key afterwards, because the shares in LCTOGER are reached
// only through CHAVELCTOCTB. The batch runs call it inside their own transaction, so that a later
// failure also brings back what was removed here.
int LimparLancamentosModeloAntigo(int empresa, int estab, const QDate& inicial, const QDate& final_, const QString& letras) {
    Connection& c = ConexaoSessao();
    SqlParams p = faixa(empresa, estab, inicial, final_);
    const QString f = filtroAntigo(letras, p);
    QList<qint64> chaves;
    for (auto ds = c.ExecutarSQL(QStringLiteral("select CHAVELCTOCTB ") + kDaFaixa + f, p); !ds->Eof(); ds->Next())
        chaves << ds->Value(0).toLongLong();
    // With nothing to remove, no transaction is opened and the count is 0.
    if (chaves.isEmpty())
        return 0;
    Transacao t(c);
    const SqlParams pe{{QStringLiteral("pEmpresa"), empresa}};
    // The key lists are always combined with the company, so a key is never deleted for another
    // company.
    const QString daEmpresa = QStringLiteral("CODIGOEMPRESA = :pEmpresa");
    // The shares go before the entries they refer to; the other way round they would be left, for
    // a moment, pointing at entries that no longer exist.
    ExcluirPorChaves(c, QStringLiteral("LCTOGER"), QStringLiteral("CHAVELCTOCTB"), chaves, daEmpresa, pe);
    // Only the entries are counted in the result, not their shares.
    const int n = ExcluirPorChaves(c, QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB"), chaves, daEmpresa, pe);
    t.commit();
    return n;
}

// Declares the parameters that LerParametros, ValidarDado and Executar later read back by these
// exact names. Renaming one here means changing it there as well.
TnRukDPContabilizacao::TnRukDPContabilizacao(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Contabilização dos Patrimônios");
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"));
    empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
    empresa.hint = QStringLiteral("Informe o código da empresa que deseja fazer o processamento");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.posicao = 1;
    estab.hint = QStringLiteral("Informe as filiais para filtrar o movimento");
    TnkxParamItem& item = p.Add(QStringLiteral("pCodigoPatrimonioObjCtb"));
    item.posicao = 2;
    item.hint = QStringLiteral("Informe o código do objeto que deseja fazer o processamento");
    // Both dates are required and differ only in alias, caption and position; the position also
    // picks the word in the hint, 3 giving "inicial" and 4 "final".
    for (const auto& [alias, caption, pos] : {std::tuple{"pDataInicial", "Data Inicial", 3}, std::tuple{"pDataFinal", "Data Final", 4}}) {
        TnkxParamItem& d = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        d.dicionario = QStringLiteral("DICDATA");
        d.requerido = true;
        d.posicao = pos;
        d.hint =
            QStringLiteral("Informe a data %1 para filtro do movimento").arg(pos == 3 ? QStringLiteral("inicial") : QStringLiteral("final"));
    }
    // Yes/no parameters. The four events are not required one by one, because ValidarDado asks for
    // at least one of them; a null hint leaves the hint unset.
    const struct {
        const char* alias;
        const char* caption;
        int posicao;
        bool requerido;
        const char* hint;
    } flags[] = {
        {"pEncargo", "Encargos", 7, false, nullptr},
        {"pReavaliacao", "Reavaliações", 8, false, nullptr},
        {"pVenda", "Vendas", 9, false, nullptr},
        {"pPerda", "Perdas", 10, false, nullptr},
        {"pIndividual", "Individual", 20, true, "Informe se o processamento é individual (cadastro)"},
        {"pGravarLctoCtb", "Gravar Lctos", 21, true, "Informe se deseja gravar a contabilização"},
        {"pExibirProgresso", "Exibir Progresso", 22, false, "Informe se deseja exibir o progresso durante a geração dos cálculos dos encargos"},
        {"pConferencia", "Conferência", 23, true, "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil"},
    };
    for (const auto& f : flags) {
        TnkxParamItem& i = p.Add(QString::fromLatin1(f.alias), QString::fromUtf8(f.caption));
        i.dicionario = QStringLiteral("DICSIMNAO");
        i.posicao = f.posicao;
        i.requerido = f.requerido;
        if (f.hint)
            i.hint = QString::fromUtf8(f.hint);
    }
    // The default has to be in place before AplicarPadroes runs on the next line.
    Param(QStringLiteral("pExibirProgresso")).padrao = QStringLiteral("0");
    p.AplicarPadroes();
    // Created here and kept for the object's life, as Construtor and ListaErro dereference it
    // without a check.
    m_construtor = std::make_unique<TnRukDPContabiliza>();
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

// Defined here, where TnRukDPConsultaItem is a complete type; the header only forward-declares it,
// and the unique_ptr member could not delete it there.
TnRukDPContabilizacao::~TnRukDPContabilizacao() = default;

void TnRukDPContabilizacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPContabilizacao"), actions, handler, modulos, QStringLiteral("Processos"),
                           QStringLiteral("Contabilização dos Patrimônios"), 10, false);
    // The action stays registered but gets no menu entry of its own. Find may give null, in which
    // case there is nothing to switch off.
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPContabilizacao"), Modulo::Patrimonio))
        a->SetCriarMenu(false);
}

// The builder's own list, not a copy: clearing it here clears what the builder has collected.
TnDMListaErro& TnRukDPContabilizacao::ListaErro() const { return m_construtor->ListaErro(); }

// Sets the same three flags as SetModo, so a call of Executar or ValidarDado replaces a mode set
// from outside. Values other than 1, such as an empty parameter, count as off.
void TnRukDPContabilizacao::LerParametros() {
    FIndividual = Param(QStringLiteral("pIndividual")).AsInteger() == 1;
    FGravar = Param(QStringLiteral("pGravarLctoCtb")).AsInteger() == 1;
    FConferencia = Param(QStringLiteral("pConferencia")).AsInteger() == 1;
}

// The base class checks come first, then the rule that no single parameter can express: at least
// one of the four events must be marked.
void TnRukDPContabilizacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    LerParametros();
    const auto marcado = [this](const char* a) { return Param(QString::fromLatin1(a)).AsString().trimmed() == u"1"; };
    if (!(marcado("pEncargo") || marcado("pReavaliacao") || marcado("pVenda") || marcado("pPerda")))
        throw nException(QStringLiteral("Nenhum evento foi selecionado para contabilização (Encargos, Reavaliações, Vendas ou Perdas)."));
}

// Blanks the parameters by index after the base class has done its part, so newly added ones are
// covered without a change here.
void TnRukDPContabilizacao::LimparParamsINI() {
    TnDMPowerParam::LimparParamsINI();
    for (int i = 0; i < nkxPowerParam()->Count(); ++i)
        nkxPowerParam()->Item(i).SetAsString(QString());
}

// Tells whether the company posts charges item by item. The answer is cached for the last company
// asked, since NovoEvento calls this for each event it makes; a different company causes a new
// read.
bool TnRukDPContabilizacao::PorItem(int empresa) {
    if (empresa != FEmpresaPorItem) {
        FEmpresaPorItem = empresa;
        const QVariant v = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("TIPOCONTABILIZACAO"),
                                                     QStringLiteral("CODIGOEMPRESA = :pE"), {{QStringLiteral("pE"), empresa}});
        // A missing or blank setting counts as 1, and only 2 means per item: null gives false, "1"
        // gives false, "2" gives true.
        FPorItem = (v.isNull() || v.toString().trimmed().isEmpty() ? 1 : v.toInt()) == 2;
    }
    return FPorItem;
}

// Fills in what is common to a run: company, origin letter, mode flags and the per-item setting.
// Item, account, value, date and establishment are left to the caller.
TnRukDPContabiliza::Evento TnRukDPContabilizacao::NovoEvento(int empresa, const QString& origem) {
    TnRukDPContabiliza::Evento e;
    e.empresa = empresa;
    e.origem = origem;
    e.individual = FIndividual;
    e.gravar = FGravar;
    e.porItem = PorItem(empresa);
    return e;
}

// Runs the selected events in a fixed order for one establishment. It neither opens a transaction
// nor clears earlier entries; both belong to the caller.
void TnRukDPContabilizacao::GerarEventos(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item,
                                         const TnEventosContabilizacao& eventos) {
    // Dropped so that this call starts with a new item query; EncargosBaixados creates it again
    // when the first write-off needs it.
    m_consulta.reset();
    // Does nothing without a progress display, which is the case when another process calls
    // GerarEventos and m_progresso is null. Within this method it hides the date function of the
    // same name.
    const auto texto = [this](const char* t) {
        if (m_progresso)
            m_progresso->SetTextoTotal(QString::fromUtf8(t));
    };
    if (eventos.encargo)
        texto("Processando encargos...");
    if (eventos.encargo)
        Encargos(empresa, estab, inicial, final_, item);
    if (eventos.reavaliacao)
        texto("Processando reavaliações...");
    if (eventos.reavaliacao)
        Reavaliacoes(empresa, estab, inicial, final_, item);
    if (eventos.venda)
        texto("Processando vendas...");
    // The first argument is both the TIPOBAIXA value to select and the choice of origin letter: 1
    // posts as V, 2 as P.
    if (eventos.venda)
        Baixas(1, empresa, estab, inicial, final_, item);
    if (eventos.perda)
        texto("Processando perdas...");
    if (eventos.perda)
        Baixas(2, empresa, estab, inicial, final_, item);
}

// Sums the charges per period and account and posts one event per sum. Two items with 100 and 50
// on the same account in one month give two events when posting per item, and a single event of
// 150 otherwise.
void TnRukDPContabilizacao::Encargos(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item) {
    const bool porItem = PorItem(empresa);
    QString sql;
    // An individual run needs the item on its event whatever the company's setting is, so it takes
    // the per-item query too. It filters by the item code instead of the establishment.
    if (FIndividual || porItem) {
        // One event per item and account of the month (an item whose rows carry two accounts posts each once).
        sql = QStringLiteral(
                  "select E.CODIGOPATRIMONIOOBJCTB ,E.CONTACTB ,O.CODIGOESTAB ,O.CONTACTBENCARGO ,sum(E.VALORENCARGO) VALOR "
                  "from PATRIMONIOENCCTB E join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = E.CODIGOEMPRESA "
                  "and O.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = :pCodigoEmpresa and ")
              + (FIndividual ? QStringLiteral("E.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb")
                             : QStringLiteral("O.CODIGOESTAB = :pCodigoEstab"))
              + QStringLiteral(
                  " and E.DATAINICIAL between :pDataInicial and :pDataFinal group by E.CODIGOPATRIMONIOOBJCTB ,E.CONTACTB "
                  ",O.CODIGOESTAB ,O.CONTACTBENCARGO order by E.CODIGOPATRIMONIOOBJCTB ,E.CONTACTB");
    } else {
        // The two constant zeros stand where the other query has the item and the charge account,
        // so the loop below can read both results by the same column positions.
        sql = QStringLiteral(
            "select 0 CODIGOPATRIMONIOOBJCTB ,E.CONTACTB ,O.CODIGOESTAB ,0 CONTACTBENCARGO ,sum(E.VALORENCARGO) VALOR "
            "from PATRIMONIOENCCTB E join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = E.CODIGOEMPRESA "
            "and O.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = :pCodigoEmpresa "
            "and O.CODIGOESTAB = :pCodigoEstab and E.DATAINICIAL between :pDataInicial and :pDataFinal "
            "group by O.CODIGOESTAB ,E.CONTACTB order by E.CONTACTB");
    }
    TnRukDPContabiliza& b = *m_construtor;
    // The query runs once per period rather than once for the whole range, because the sums must
    // not mix months.
    for (const PeriodoData& mes : GerarDataPeriodo(inicial, final_, 3)) {
        // Both the establishment and the item are bound, although each form of the statement names
        // only one of them.
        auto ds = conexao().ExecutarSQL(sql, {{QStringLiteral("pCodigoEmpresa"), empresa},
                                              {QStringLiteral("pCodigoEstab"), estab},
                                              {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)},
                                              {QStringLiteral("pDataInicial"), mes.DataInicial},
                                              {QStringLiteral("pDataFinal"), mes.DataFinal}});
        if (ds->Eof())
            continue;
        TnRukDPContabiliza::Evento ev = NovoEvento(empresa, QStringLiteral("E"));
        // The event takes the period's end date, not the dates of the charge rows summed into it.
        ev.data = mes.DataFinal;
        for (; !ds->Eof(); ds->Next()) {
            // Rounded before the test, so a sum of 0.004 becomes 0.00 and is skipped along with
            // negative sums.
            const double v = RoundValor(ds->Value(4).toDouble(), 2);
            if (v <= 0)
                continue;
            // `ev` is reused for the rows of a period. Each field that depends on the row is
            // assigned again before Lancar, so nothing carries over from the row before.
            ev.item = ds->Value(0).toLongLong();
            ev.conta = ds->Value(1).toLongLong();
            ev.valor = v;
            ev.estab = ds->Value(2).toInt();
            ev.contaEncargo = ds->Value(3).toLongLong();
            b.Lancar(ev);
        }
    }
}

// Posts one event per revalued item, with the item's whole VALORPATRIMONIO and its own
// DATALCTORUK. No sum is involved, so a single query covers the range without a split into months.
void TnRukDPContabilizacao::Reavaliacoes(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item) {
    const QString sql =
        QStringLiteral(
            "select C.CODIGOPATRIMONIOOBJCTB ,C.CONTACTB ,C.CODIGOESTAB ,C.VALORPATRIMONIO ,C.DATALCTORUK from PATRIMONIOOBJCTB C "
            "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ "
            "where O.TIPOPATRIMONIO = 2 and C.CODIGOEMPRESA = :pCodigoEmpresa and ")
        + (FIndividual ? QStringLiteral("C.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb") : QStringLiteral("C.CODIGOESTAB = :pCodigoEstab"))
        + QStringLiteral(" and C.DATALCTORUK between :pDataInicial and :pDataFinal order by C.CODIGOPATRIMONIOOBJCTB");
    auto ds = conexao().ExecutarSQL(sql, {{QStringLiteral("pCodigoEmpresa"), empresa},
                                          {QStringLiteral("pCodigoEstab"), estab},
                                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)},
                                          {QStringLiteral("pDataInicial"), inicial},
                                          {QStringLiteral("pDataFinal"), final_}});
    TnRukDPContabiliza& b = *m_construtor;
    TnRukDPContabiliza::Evento ev = NovoEvento(empresa, QStringLiteral("R"));
    for (; !ds->Eof(); ds->Next()) {
        // The columns are read by position in the select list: the establishment is 2 and the
        // value 3, so a change to the list has to be followed here.
        ev.item = ds->Value(0).toLongLong();
        ev.conta = ds->Value(1).toLongLong();
        ev.valor = RoundValor(ds->Value(3).toDouble(), 2);
        ev.data = ds->Value(4).toDate();
        ev.estab = ds->Value(2).toInt();
        b.Lancar(ev);
    }
}

// The charges that leave the books with the item's write-offs up to the date, from the item query
// run for that day (the written-off share of the charges accumulated up to it).
double TnRukDPContabilizacao::EncargosBaixados(int empresa, int estab, qint64 conta, qint64 item, const QDate& data) {
    // Created on first use and kept for the later write-offs of the same GerarEventos call, as a
    // run may ask many times.
    if (!m_consulta) {
        // Asks for the query by its registered name. If the object that comes back is not a
        // TnRukDPConsultaItem, `novo` deletes it and the class is built directly.
        std::unique_ptr<TnDM> novo(CriarDMNovo(QStringLiteral("TnRukDPConsultaItem")));
        if (auto* q = qobject_cast<TnRukDPConsultaItem*>(novo.get())) {
            // Ownership moves only after the cast has succeeded; without the release both pointers
            // would delete the same object.
            novo.release();
            m_consulta.reset(q);
        } else {
            m_consulta = std::make_unique<TnRukDPConsultaItem>();
        }
    }
    TnRukDPConsultaItem& q = *m_consulta;
    // The object keeps its parameters from the previous call, so those that vary are set again
    // before each Executar.
    q.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(empresa));
    q.Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::number(estab));
    q.Param(QStringLiteral("pItem")).SetAsString(QStringLiteral("2"));
    // Start and end are the same day; Baixas gets the amount for one write-off day by subtracting
    // two such results.
    q.Param(QStringLiteral("pDataInicial")).SetAsString(texto(data));
    q.Param(QStringLiteral("pDataFinal")).SetAsString(texto(data));
    q.Param(QStringLiteral("pContaCtb")).SetAsString(QString::number(conta));
    q.Executar();
    TnClientDataSet& r = q.Itens();
    TnField& rCodigoPatrimonioObjCtb = r.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
    TnField& rEncargos = r.FieldByName(QStringLiteral("Encargos"));
    // The query is narrowed by account, not by item, so the item is searched for in its rows. The
    // code is read as a floating-point number, which holds whole numbers exactly up to 2^53.
    for (r.First(); !r.Eof(); r.Next())
        if (qint64(rCodigoPatrimonioObjCtb.AsFloat()) == item)
            return rEncargos.AsFloat();
    // An item that does not appear has no charges to write off, and Baixas then posts no B event
    // for it.
    return 0;
}

// Posts each sale (tipo 1) or loss (tipo 2) and, where due, a second event for the charges that
// leave with it.
void TnRukDPContabilizacao::Baixas(int tipo, int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item) {
    // ANTERIOR is the item's latest write-off date before this one, and PRIMEIRA the lowest SEQ on
    // the same day. Neither subselect looks at TIPOBAIXA or at the range, so a loss counts as the
    // write-off before a sale, and so does one dated before pDataInicial.
    const QString sql = QStringLiteral(
                            "select B.CODIGOPATRIMONIOOBJCTB ,B.SEQ ,B.DATABAIXA ,B.VALORBAIXA ,O.CONTACTB ,O.CODIGOESTAB "
                            ",(select max(A.DATABAIXA) from PATRIMONIOOBJBAIXA A where A.CODIGOEMPRESA = B.CODIGOEMPRESA "
                            "and A.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB and A.DATABAIXA < B.DATABAIXA) ANTERIOR "
                            ",(select min(A.SEQ) from PATRIMONIOOBJBAIXA A where A.CODIGOEMPRESA = B.CODIGOEMPRESA "
                            "and A.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB and A.DATABAIXA = B.DATABAIXA) PRIMEIRA "
                            "from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = B.CODIGOEMPRESA "
                            "and O.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB where B.TIPOBAIXA = :pTipoBaixa "
                            "and B.CODIGOEMPRESA = :pCodigoEmpresa and ")
                        + (FIndividual ? QStringLiteral("B.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb")
                                       : QStringLiteral("O.CODIGOESTAB = :pCodigoEstab"))
                        + QStringLiteral(" and B.DATABAIXA between :pDataInicial and :pDataFinal order by B.CODIGOPATRIMONIOOBJCTB ,B.SEQ");
    auto ds = conexao().ExecutarSQL(sql, {{QStringLiteral("pTipoBaixa"), tipo},
                                          {QStringLiteral("pCodigoEmpresa"), empresa},
                                          {QStringLiteral("pCodigoEstab"), estab},
                                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)},
                                          {QStringLiteral("pDataInicial"), inicial},
                                          {QStringLiteral("pDataFinal"), final_}});
    TnRukDPContabiliza& b = *m_construtor;
    const QString letra = tipo == 1 ? QStringLiteral("V") : QStringLiteral("P");
    for (; !ds->Eof(); ds->Next()) {
        const qint64 codigo = ds->Value(0).toLongLong();
        const QDate data = ds->Value(2).toDate();
        const qint64 conta = ds->Value(4).toLongLong();
        const int estabItem = ds->Value(5).toInt();
        // A new event for each row, because the end of the loop changes origin, value and
        // ondeEstou for the B event and the next row must not inherit them.
        TnRukDPContabiliza::Evento ev = NovoEvento(empresa, letra);
        ev.item = codigo;
        ev.conta = conta;
        ev.valor = RoundValor(ds->Value(3).toDouble(), 2);
        ev.data = data;
        ev.estab = estabItem;
        b.Lancar(ev);
        // The charges leave once per item and write-off day, with the first write-off of that day:
        // what the item query shows for the day less what it showed at the item's write-off before.
        if (ds->Value(1).toInt() != ds->Value(7).toInt())
            continue;
        // Write-offs on 10 March and 20 May for which the query shows 300 and 500 post 300 in
        // March and 500 - 300 = 200 in May.
        double encargos = EncargosBaixados(empresa, estabItem, conta, codigo, data);
        const QDate anterior = ds->Value(6).toDate();
        // ANTERIOR is null for an item's first write-off, which gives an invalid date; the full
        // amount is then used.
        if (anterior.isValid())
            encargos -= EncargosBaixados(empresa, estabItem, conta, codigo, anterior);
        // The difference is rounded again, since subtracting two floating-point amounts can leave
        // a tiny remainder that would pass the test below.
        encargos = RoundValor(encargos, 2);
        if (encargos <= 0)
            continue;
        // Item, account, date and establishment stay as they were for the write-off just posted.
        ev.origem = QStringLiteral("B");
        ev.valor = encargos;
        // With the origin now B, this field is what still tells whether a sale or a loss caused
        // the entry.
        ev.ondeEstou = letra;
        b.Lancar(ev);
    }
}

// Runs from the object's own parameters. The event check is repeated here because Executar does
// not rely on ValidarDado having been called.
void TnRukDPContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    LerParametros();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    const int estab = Param(QStringLiteral("pCodigoEstab")).AsInteger();
    const QDate inicial = Param(QStringLiteral("pDataInicial")).AsDate();
    const QDate final_ = Param(QStringLiteral("pDataFinal")).AsDate();
    const qint64 item = qint64(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    TnEventosContabilizacao ev;
    ev.encargo = Param(QStringLiteral("pEncargo")).AsString().trimmed() == u"1";
    ev.reavaliacao = Param(QStringLiteral("pReavaliacao")).AsString().trimmed() == u"1";
    ev.venda = Param(QStringLiteral("pVenda")).AsString().trimmed() == u"1";
    ev.perda = Param(QStringLiteral("pPerda")).AsString().trimmed() == u"1";
    if (!ev.algum())
        throw nException(QStringLiteral("Nenhum evento foi selecionado para contabilização (Encargos, Reavaliações, Vendas ou Perdas)."));
    // No company has this code in the cache, so PorItem reads the setting again and a change made
    // since the last run takes effect.
    FEmpresaPorItem = -1;
    m_construtor->Reiniciar();
    std::unique_ptr<TnFraProgresso> progresso;
    if (Param(QStringLiteral("pExibirProgresso")).AsInteger() == 1) {
        progresso.reset(CriarProgresso());
        progresso->MostrarSimples();
    }
    // A plain pointer for GerarEventos; the local unique_ptr remains the owner.
    m_progresso = progresso.get();
    // Declared after `progresso` and so destroyed before it: m_progresso is null again by the time
    // the display is deleted, on an exception as well.
    struct SemProgresso {
        TnFraProgresso*& p;
        ~SemProgresso() { p = nullptr; }
    } semProgresso{m_progresso};
    // Only a batch run that writes goes past this block; the transaction, the clearing and the
    // final write below do not apply to the others.
    if (!FGravar || FIndividual) {
        // Individual: each event raises or writes itself; generation: the entries stay in the builder.
        if (!FGravar)
            m_construtor->Grupo().Limpar();
        GerarEventos(empresa, estab, inicial, final_, item, ev);
        return;
    }
    // Collects the entries of the whole run, so that nothing is written until every event has been
    // tried.
    TGrupoLancamento grupo;
    m_construtor->SetGrupo(&grupo);
    m_construtor->ListaErro().Limpar();
    // Takes the local group away from the builder on every way out. It is declared after `grupo`,
    // so it runs while the group still exists and leaves no pointer to a destroyed object.
    struct Volta {
        TnRukDPContabiliza& b;
        ~Volta() { b.SetGrupo(nullptr); }
    } volta{*m_construtor};
    // Opened before the clearing, so that the removal and the new entries are committed together
    // or not at all.
    Transacao t(conexao());
    // Re-posting replaces what earlier runs posted for these events, never another model's entries.
    LimparLancamentosModeloAntigo(empresa, estab, inicial, final_, ev.letras());
    GerarEventos(empresa, estab, inicial, final_, item, ev);
    // Failures are gathered in the list rather than stopping at the first, so the user sees them
    // all in one run.
    if (m_construtor->ListaErro().PossuiRegistros()) {
        TnClientDataSet& erros = m_construtor->ListaErro().nClientDataSet();
        for (erros.First(); !erros.Eof(); erros.Next())
            MsgTree(TipoMsg::Erro, erros.FieldByName(TnDMListaErro::CampoMensagem()).AsString());
        MsgTree(TipoMsg::Erro, QStringLiteral("Contabilização cancelada. Foram cancelados todos os lançamentos contábeis."));
        // `t` rolls everything back when it goes out of scope.
        sessao().dialogs().nMessageDlg(QStringLiteral("Foram encontrados problemas na contabilização."), TipoDialogo::Erro,
                                       {QStringLiteral(" Ver lista de erros "), QStringLiteral("Cancelar")}, 1);
        return;
    }
    // The commit is needed even without new entries: it keeps the clearing, for instance when the
    // charges behind earlier entries have since been deleted.
    if (grupo.IsEmpty()) {
        t.commit();
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhum lançamento contábil foi gerado para os eventos e o período informados."));
        return;
    }
    // Done once the group is complete and before it is written, because the numbers go out with
    // the entries.
    TnRukDPContabiliza::NumerarTransacoes(grupo);
    TnRukRespositorioContabilizacao::GravarGrupoLancamentos(grupo);
    // Success is reported only after the commit has gone through.
    t.commit();
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Contabilização com sucesso."));
}

// Makes the class available under its name. Being static, `reg` does not clash with the variable
// of the same name in other source files.
static const nClassRegistrar<TnRukDPContabilizacao> reg("TnRukDPContabilizacao");
