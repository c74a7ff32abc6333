/*
 * Turns one accounting event into debit and credit entries in a group. Executar fills the event
 * fields from the parameters and Lancar fills them from an Evento; both then go through
 * LancarAtual, which picks the mode, has GerarLcto look up the table row and append the entries,
 * and runs Checar where the mode asks for tests. The methods share the current event through the F
 * fields, and lookups stay cached until Reiniciar. A sale or loss must be posted before the
 * write-off of its charges, because that write-off takes over the transaction number the sale or
 * loss left behind.
 */
#include "legacy/posting/nRukDPContabiliza.h"

#include "base/ChaveOrigem.h"
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "core/Exceptions.h"
#include "core/Valores.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMListaErro.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// The posting-table row of (company, account, establishment): the events this builder posts.
struct TnRukDPContabiliza::Tabela {
    // One posting rule of the row: the account, the history code and the history text, which may
    // hold placeholders for Substituir. An account of 0 means none is set and does not pass
    // ContaValida.
    struct Evento {
        qint64 conta = 0;
        int historico = 0;
        QString complemento;
    };
    // The charge takes two rules, one per side. The account of credEnc is used a second time, as
    // the debit of a charge write-off.
    Evento debEnc, credEnc, reav, venda, perda, baixaEnc;
};

namespace {

const QString kSimNao = QStringLiteral("DICSIMNAO");

}  // namespace

TnRukDPContabiliza::TnRukDPContabiliza(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Contabilização Individual");
    const struct {
        const char* alias;
        const char* caption;
        int posicao;
        bool requerido;
        bool simNao;
        const char* hint;
    } itens[] = {
        {"pCodigoEmpresa", "Empresa", 0, false, false, "Informe uma empresa de cada vez"},
        {"pCodigoEstab", "Filial", 1, false, false, "Informe a filial dos lançamentos contábeis"},
        {"pOrigem", "Origem", 2, false, false, "Informe as consts com as origens"},
        {"pCodigoPatrimonioObjCtb", "Objeto", 3, false, false, "Informe o objeto"},
        {"pContaCtb", "Conta Contábil", 4, false, false, "Conta contábil do objeto"},
        {"pIndividual", "Individual", 6, true, true, "Informe se o processamento é individual (cadastro)"},
        {"pGravarLctoCtb", "Gravar Lançamento Contábil", 7, true, true, "Informe se deseja gravar os lançamentos contábeis na Ctb"},
        {"pDataLctoRuk", "Data NF", 14, false, false, nullptr},
        {"pObserv", "Observações NF", 15, false, false, nullptr},
        {"pValor", "Valor", 17, false, false, nullptr},
        {"pCorrecaoErro", "Correção de erro", 18, true, true, "Informe se é correção de erro"},
        {"pConferencia", "Conferência", 19, true, true, "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil"},
        {"pContabilizaItem", "Contabiliza Por Item", 20, true, true, "Informe sim se deseja conabilizar pelas contas contábeis dos itens"},
        {"pOndeEstou", "Onde Estou", 21, false, false, "Usar esse parâmetro para saber se esta na Venda/Perda"},
    };
    for (const auto& i : itens) {
        // Captions and hints hold accented letters and need UTF-8 decoding; the aliases are plain
        // ASCII, so Latin-1 is enough.
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), QString::fromUtf8(i.caption));
        item.posicao = i.posicao;
        item.requerido = i.requerido;
        // LerParametros takes the value 1 of these parameters as yes and anything else as no.
        if (i.simNao)
            item.dicionario = kSimNao;
        if (i.hint)
            item.hint = QString::fromUtf8(i.hint);
    }
    Param(QStringLiteral("pDataLctoRuk")).dicionario = QStringLiteral("DICDATA");
    // The driver hands the item's charge account it has read already (empty: read here).
    TnkxParamItem& encargo = p.Add(QStringLiteral("pContaCtbEncargo"), QString());
    encargo.kind = nkxptHidden;
    encargo.posicao = 22;
    // The builder's own group and error list are the fallback targets, so m_grupo and m_erros
    // point to something even when no caller sets them.
    m_proprio = std::make_unique<TGrupoLancamento>();
    m_grupo = m_proprio.get();
    m_erroProprio = std::make_unique<TnDMListaErro>();
    m_erros = m_erroProprio.get();
    SetProcessoGravacao(true);
}

// Defaulted here because the header only forward-declares the group and error list types, and
// unique_ptr needs the complete types to delete them.
TnRukDPContabiliza::~TnRukDPContabiliza() = default;

void TnRukDPContabiliza::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPContabiliza"), actions, handler, modulos, QStringLiteral("Processos"),
                           QStringLiteral("Contabilização Individual"), 10, false);
    // Find may return null, so the menu flag is changed only when the action is there.
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPContabiliza"), Modulo::Patrimonio))
        a->SetCriarMenu(false);
}

// Null goes back to the builder's own group. A group passed in is only pointed to, so the caller
// keeps ownership and must keep it alive while the builder uses it; the same goes for the error
// list below.
void TnRukDPContabiliza::SetGrupo(TGrupoLancamento* grupo) { m_grupo = grupo ? grupo : m_proprio.get(); }
void TnRukDPContabiliza::SetListaErro(TnDMListaErro* lista) { m_erros = lista ? lista : m_erroProprio.get(); }

// Also forgets the last sale and loss numbers, so a charge write-off in the new run cannot join a
// transaction of the previous one. FProximaTransacao keeps counting, so new local numbers do not
// repeat those handed out before. Pointers returned by ProcurarTabelaCtb end here, FTabela
// included; GerarLcto sets it again before reading it.
void TnRukDPContabiliza::Reiniciar() {
    m_tabelas.clear();
    m_contas.clear();
    m_historicos.clear();
    m_descrObj.clear();
    m_descrConta.clear();
    m_contaEncargo.clear();
    m_usoCentroCusto.clear();
    FTransacaoVenda = FTransacaoPerda = 0;
}

void TnRukDPContabiliza::LerParametros() {
    FEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FEstab = Param(QStringLiteral("pCodigoEstab")).AsInteger();
    FOrigem = Param(QStringLiteral("pOrigem")).AsString().trimmed().toUpper();
    // Item and account codes pass through a double, which holds whole numbers exactly up to 2^53.
    FItem = qint64(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    FConta = qint64(Param(QStringLiteral("pContaCtb")).AsFloat());
    FData = Param(QStringLiteral("pDataLctoRuk")).AsDate();
    FValor = Param(QStringLiteral("pValor")).AsFloat();
    FIndividual = Param(QStringLiteral("pIndividual")).AsInteger() == 1;
    FGravar = Param(QStringLiteral("pGravarLctoCtb")).AsInteger() == 1;
    FPorItem = Param(QStringLiteral("pContabilizaItem")).AsInteger() == 1;
    FOndeEstou = Param(QStringLiteral("pOndeEstou")).AsString().trimmed().toUpper();
    const QString informada = Param(QStringLiteral("pContaCtbEncargo")).AsString().trimmed();
    // Empty becomes -1, which makes GerarLcto read the account itself. A given 0 stays 0 and means
    // the item has no charge account, so no query is made.
    FContaEncargo = informada.isEmpty() ? -1 : informada.toLongLong();
}

// Copies the event as it stands. LerParametros trims and upper-cases the origin and ondeEstou, but
// here the caller must pass the exact capital letters: an origin of "e" would reach the exception
// at the end of GerarLcto.
void TnRukDPContabiliza::Lancar(const Evento& e) {
    FEmpresa = e.empresa;
    FEstab = e.estab;
    FOrigem = e.origem;
    FItem = e.item;
    FConta = e.conta;
    FData = e.data;
    FValor = e.valor;
    FIndividual = e.individual;
    FGravar = e.gravar;
    FPorItem = e.porItem;
    FOndeEstou = e.ondeEstou;
    FContaEncargo = e.contaEncargo;
    LancarAtual();
}

// Returns null when the table has no row for the key. The result belongs to m_tabelas.
const TnRukDPContabiliza::Tabela* TnRukDPContabiliza::ProcurarTabelaCtb(int empresa, qint64 conta, int estab) {
    const auto chave = std::tuple{empresa, conta, estab};
    const auto it = m_tabelas.find(chave);
    if (it != m_tabelas.end())
        return it->second.get();
    // The column order matters: account, history code and text for each event, in the order of the
    // eventos array below.
    auto ds = conexao().ExecutarSQL(
        QStringLiteral(
            "select CONTACTBDEBENC ,CODIGOHISTCTBDEBENC ,COMPLHISTCTBDEBENC ,CONTACTBCREDENC ,CODIGOHISTCTBCREDENC ,COMPLHISTCTBCREDENC "
            ",CONTACTBREAVCUSTO ,CODIGOHISTCTBREAVCUSTO ,COMPLHISTCTBREAVCUSTO ,CONTACTBVENDACUSTO ,CODIGOHISTCTBVENDACUSTO "
            ",COMPLHISTCTBVENDACUSTO ,CONTACTBPERDACUSTO ,CODIGOHISTCTBPERDACUSTO ,COMPLHISTCTBPERDACUSTO ,CONTACTBBAIXAENC "
            ",CODIGOHISTCTBBAIXAENC ,COMPLHISTCTBBAIXAENC from TABELACTBRUK where CODIGOEMPRESA = :pCodigoEmpresa "
            "and CONTACTB = :pContaCtb and CODIGOESTAB = :pCodigoEstab"),
        {{QStringLiteral("pCodigoEmpresa"), empresa},
         {QStringLiteral("pContaCtb"), ValorGrande(conta)},
         {QStringLiteral("pCodigoEstab"), estab}});
    std::shared_ptr<Tabela> t;
    if (!ds->Eof()) {
        t = std::make_shared<Tabela>();
        // Event i reads columns 3i to 3i+2; venda, at index 3, takes columns 9, 10 and 11. A new
        // event needs its three columns and its array entry at the same position.
        Tabela::Evento* eventos[] = {&t->debEnc, &t->credEnc, &t->reav, &t->venda, &t->perda, &t->baixaEnc};
        for (int i = 0; i < 6; ++i) {
            eventos[i]->conta = ds->Value(i * 3).toLongLong();
            eventos[i]->historico = ds->Value(i * 3 + 1).toInt();
            eventos[i]->complemento = ds->Value(i * 3 + 2).toString();
        }
    }
    // A missing row is stored as a null pointer too, so further events on the same key do not
    // query again.
    m_tabelas.emplace(chave, t);
    return t.get();
}

// Fills the placeholders of a history text from the current event. With a date of 31/03/2024,
// "Encargo [COMPET]" becomes "Encargo 03/2024". Text without a bracket returns at once, with no
// formatting or query.
QString TnRukDPContabiliza::Substituir(QString c) const {
    if (!c.contains(QLatin1Char('[')))
        return c;
    // The value comes as a function so that it is worked out only if its marker occurs; the two
    // description markers may cost a query each.
    const auto trocar = [&c](const QString& marca, const std::function<QString()>& valor) {
        if (c.contains(marca, Qt::CaseInsensitive))
            c.replace(marca, valor(), Qt::CaseInsensitive);
    };
    // Runs of events often share a date, so its two texts are formatted again only when the date
    // changes.
    if (m_dataTextos != FData) {
        m_dataTextos = FData;
        m_textoData = FData.toString(QStringLiteral("dd/MM/yyyy"));
        m_textoCompet = FData.toString(QStringLiteral("MM/yyyy"));
    }
    trocar(QStringLiteral("[DATA]"), [this] { return m_textoData; });
    trocar(QStringLiteral("[COMPET]"), [this] { return m_textoCompet; });
    trocar(QStringLiteral("[DESCRBEM]"), [this] {
        auto it = m_descrObj.constFind(FItem);
        if (it != m_descrObj.constEnd())
            return it.value();
        auto ds = conexao().ExecutarSQL(
            QStringLiteral("select O.DESCRPATRIMONIO from PATRIMONIOOBJCTB C join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA "
                           "and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ where C.CODIGOEMPRESA = :pE and C.CODIGOPATRIMONIOOBJCTB = :pI"),
            {{QStringLiteral("pE"), FEmpresa}, {QStringLiteral("pI"), ValorGrande(FItem)}});
        // An item without a description row yields an empty text, which is cached like any other.
        const QString d = ds->Eof() ? QString() : ds->Value(0).toString();
        m_descrObj.insert(FItem, d);
        return d;
    });
    // Describes FConta, the account of the event, which is not always the account the entry debits
    // or credits.
    trocar(QStringLiteral("[DESCRCONTACTB]"), [this] {
        auto it = m_descrConta.constFind(FConta);
        if (it != m_descrConta.constEnd())
            return it.value();
        auto ds = conexao().ExecutarSQL(QStringLiteral("select DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                        {{QStringLiteral("pE"), FEmpresa}, {QStringLiteral("pC"), ValorGrande(FConta)}});
        const QString d = ds->Eof() ? QString() : ds->Value(0).toString();
        m_descrConta.insert(FConta, d);
        return d;
    });
    return c;
}

// Appends one entry to the group and fills it from the current event. An account of 0 leaves that
// side unused, as in the two halves of a charge. The cost-centre shares are not filled here;
// GerarLcto adds them afterwards.
TnRukLancamento& TnRukDPContabiliza::NovoLancamento(qint64 debito, qint64 credito, int historico, const QString& complemento, qint64 transacao) {
    TnRukLancamento& l = m_grupo->NovoLancamento();
    l.CodigoEmpresa = FEmpresa;
    l.CodigoEstab = FEstab;
    l.Data = FData;
    // The origin key depends on origin, date and item alone, so it is rebuilt only when one of
    // them differs from the previous entry's.
    const auto de = std::tuple{FOrigem, FData, FItem};
    if (m_chave.isEmpty() || de != m_chaveDe) {
        m_chave = PegarChaveOrigem(FOrigem, FData, FItem);
        m_chaveDe = de;
    }
    l.ChaveOrigem = m_chave;
    l.CodigoOrigem = CodigoOrigemModeloAntigo();
    l.ContaDebito = debito;
    l.ContaCredito = credito;
    l.CodigoHistorico = historico;
    l.Historico = Substituir(complemento);
    // Rounded to cents here, before Checar compares the sides and before GerarLctoGer applies the
    // allocation rates to it.
    l.Valor = RoundValor(FValor, 2);
    l.Transacao = transacao;
    return l;
}

// Returns false only when the table has no row, and then the group is untouched. Otherwise it
// appends two entries for a charge and one for the other origins. An unknown origin throws.
bool TnRukDPContabiliza::GerarLcto(QString& motivo) {
    FTabela = ProcurarTabelaCtb(FEmpresa, FConta, FEstab);
    if (!FTabela) {
        motivo = QStringLiteral("A conta contábil %1 do item %2 não possui contabilização cadastrada para a filial %3 (Tabela: TABELACTBRUK).")
                     .arg(FConta)
                     .arg(FItem)
                     .arg(FEstab);
        return false;
    }
    const Tabela& t = *FTabela;
    // Packs company and establishment into one key, the company in the upper 32 bits: company 1
    // and establishment 2 give 4294967298. The cast to quint32 keeps a negative establishment from
    // spilling into the company's half.
    const qint64 chaveUso = (qint64(FEmpresa) << 32) | quint32(FEstab);
    auto uso = m_usoCentroCusto.constFind(chaveUso);
    if (uso == m_usoCentroCusto.constEnd())
        uso = m_usoCentroCusto.insert(chaveUso, {ControleEstab().AsBoolean(FEmpresa, FEstab, QStringLiteral("UtilCentroCusto")),
                                                 ControleEstab().AsDate(FEmpresa, FEstab, QStringLiteral("InicioUtilCentroCusto"))});
    // Without a valid start date the use of cost centres applies to every date; with one, entries
    // dated on or after that day get shares.
    const bool rateio = uso->usa && (!uso->inicio.isValid() || FData >= uso->inicio);
    if (FOrigem == u"E") {
        // The table's debit account is the default. When posting by item, the item's own charge
        // account replaces it unless that account is 0.
        qint64 debito = t.debEnc.conta;
        if (FPorItem && FItem > 0) {
            qint64 contaItem = 0;
            if (FContaEncargo >= 0) {
                contaItem = FContaEncargo;
            } else {
                auto it = m_contaEncargo.constFind(FItem);
                if (it == m_contaEncargo.constEnd()) {
                    auto ds = conexao().ExecutarSQL(
                        QStringLiteral(
                            "select CONTACTBENCARGO from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI"),
                        {{QStringLiteral("pE"), FEmpresa}, {QStringLiteral("pI"), ValorGrande(FItem)}});
                    // An item that is not found is cached as 0, which keeps the table's account
                    // and saves a second query.
                    it = m_contaEncargo.insert(FItem, ds->Eof() ? 0 : ds->Value(0).toLongLong());
                }
                contaItem = it.value();
            }
            if (contaItem != 0)
                debito = contaItem;
        }
        // A charge is two one-sided entries tied by a single transaction number. The debit must
        // come first, since Checar tells the sides apart by position.
        const qint64 transacao = ++FProximaTransacao;
        TnRukLancamento& d = NovoLancamento(debito, 0, t.debEnc.historico, t.debEnc.complemento, transacao);
        if (rateio)
            GerarLctoGer(d, 1);
        TnRukLancamento& c = NovoLancamento(0, t.credEnc.conta, t.credEnc.historico, t.credEnc.complemento, transacao);
        if (rateio)
            GerarLctoGer(c, -1);
    } else if (FOrigem == u"R") {
        // Debits the event's own account against the revaluation account of the table; the shares
        // follow the debit side.
        TnRukLancamento& l = NovoLancamento(FConta, t.reav.conta, t.reav.historico, t.reav.complemento, ++FProximaTransacao);
        if (rateio)
            GerarLctoGer(l, 1);
    } else if (FOrigem == u"V" || FOrigem == u"P") {
        // Sale and loss differ only in the rule they take. The event's account is credited, so the
        // shares go to the credit side.
        const Tabela::Evento& e = FOrigem == u"V" ? t.venda : t.perda;
        const qint64 transacao = ++FProximaTransacao;
        (FOrigem == u"V" ? FTransacaoVenda : FTransacaoPerda) = transacao;
        TnRukLancamento& l = NovoLancamento(e.conta, FConta, e.historico, e.complemento, transacao);
        if (rateio)
            GerarLctoGer(l, -1);
    } else if (FOrigem == u"B") {
        // Anything other than "P" joins the last sale. When no sale or loss has been posted since
        // Reiniciar the number is 0, and the entry opens a transaction of its own.
        const qint64 transacao = FOndeEstou == u"P" ? FTransacaoPerda : FTransacaoVenda;
        // Debits the account that the monthly charges credited, which takes the accumulated
        // charges off it.
        TnRukLancamento& l = NovoLancamento(t.credEnc.conta, t.baixaEnc.conta, t.baixaEnc.historico, t.baixaEnc.complemento,
                                            transacao != 0 ? transacao : ++FProximaTransacao);
        if (rateio)
            GerarLctoGer(l, 1);
    } else {
        throw nException(QStringLiteral("Origem de contabilização inválida: \"%1\".").arg(FOrigem));
    }
    return true;
}

// Attaches the cost-centre shares to an entry; lado is 1 for the debit side and -1 for the credit
// side. Charges use stored amounts per centre, revaluations and charge write-offs split the
// entry's value by allocation, and sales and losses use the fall in the allocated value.
void TnRukDPContabiliza::GerarLctoGer(TnRukLancamento& l, int lado) {
    const SqlParams base{{QStringLiteral("pCodigoEmpresa"), FEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(FItem)}};
    const auto parte = [&](qint64 centro, double valor) {
        // Shares of zero or less are dropped, which also leaves out centres whose allocation did
        // not fall in a sale or loss.
        if (valor <= 0)
            return;
        l.Rateios.append({centro, lado, RoundValor(valor, 2)});
    };
    // The allocation rows of the item on a day, or the latest before it.
    const auto alocacao = [&](const QDate& data, bool antes) {
        // With antes the rows come from the latest date strictly before the given day; without it,
        // from that day alone. No rows give an empty hash and so no shares.
        SqlParams p = base;
        p.set(QStringLiteral("pData"), data);
        QHash<qint64, double> r;
        auto ds = conexao().ExecutarSQL(
            QStringLiteral("select P.CODIGOCENTROCUSTO ,P.VALORPATRIMONIO from PATRIMONIOOBJCCUSTO P where P.CODIGOEMPRESA = :pCodigoEmpresa "
                           "and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATALCTORUK = ")
                + (antes ? QStringLiteral("(select max(PC.DATALCTORUK) from PATRIMONIOOBJCCUSTO PC where PC.CODIGOEMPRESA = P.CODIGOEMPRESA "
                                          "and PC.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and PC.DATALCTORUK < :pData)")
                         : QStringLiteral(":pData")),
            p);
        // Several rows of one centre on the same date are added up.
        for (; !ds->Eof(); ds->Next())
            r[ds->Value(0).toLongLong()] += ds->Value(1).toDouble();
        return r;
    };
    if (FOrigem == u"E") {
        SqlParams p = base;
        p.set(QStringLiteral("pDataInicial"), InicioDoMes(FData));
        p.set(QStringLiteral("pDataFinal"), FData);
        std::unique_ptr<SQLDataSet> ds;
        // By item, the sums cover that item alone; otherwise they cover the items of the
        // establishment charged under the event's account. Either way the amounts come from the
        // charge table and are not a split of the entry's value.
        if (FPorItem) {
            ds = conexao().ExecutarSQL(
                QStringLiteral(
                    "select C.CODIGOCENTROCUSTO ,sum(C.VALORENCARGO) from PATRIMONIOENCCCUSTO C where C.CODIGOEMPRESA = :pCodigoEmpresa "
                    "and C.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and C.DATAINICIAL between :pDataInicial and :pDataFinal "
                    "group by C.CODIGOCENTROCUSTO order by C.CODIGOCENTROCUSTO"),
                p);
        } else {
            p.set(QStringLiteral("pContaCtb"), ValorGrande(FConta));
            p.set(QStringLiteral("pCodigoEstab"), FEstab);
            ds = conexao().ExecutarSQL(
                QStringLiteral("select C.CODIGOCENTROCUSTO ,sum(C.VALORENCARGO) from PATRIMONIOENCCCUSTO C join PATRIMONIOOBJCTB O "
                               "on O.CODIGOEMPRESA = C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB "
                               "where C.CODIGOEMPRESA = :pCodigoEmpresa and C.DATAINICIAL between :pDataInicial and :pDataFinal "
                               "and C.CONTACTB = :pContaCtb and O.CODIGOESTAB = :pCodigoEstab group by C.CODIGOCENTROCUSTO "
                               "order by C.CODIGOCENTROCUSTO"),
                p);
        }
        for (; !ds->Eof(); ds->Next())
            parte(ds->Value(0).toLongLong(), ds->Value(1).toDouble());
    } else if (FOrigem == u"R" || FOrigem == u"B") {
        // The share of each cost centre in the allocation (at the revaluation's date, or the last one
        // before the write-off), over the allocated total; the rate is rounded as the rule says.
        const QHash<qint64, double> al = alocacao(FData, FOrigem == u"B");
        double total = 0;
        for (double v : al)
            total += v;
        // A QHash has no fixed order, so the centres are sorted to give the shares the same order
        // on every run.
        QList<qint64> centros = al.keys();
        std::sort(centros.begin(), centros.end());
        // For a value of 1000.00 and allocations of 100 and 200, the rates are 0.33 and 0.67 and
        // the shares 330.00 and 670.00.
        for (qint64 c : centros)
            parte(c, l.Valor * RoundValor(Dividir(al.value(c), total), 2));
    } else {
        // Compares the allocation on the day of the sale or loss with the latest one before it. A
        // centre that goes from 5000 to 3000 gets a share of 2000. The centre needs a row on both
        // dates to be compared.
        const QHash<qint64, double> agora = alocacao(FData, false);
        const QHash<qint64, double> antes = alocacao(FData, true);
        QList<qint64> centros = agora.keys();
        std::sort(centros.begin(), centros.end());
        for (qint64 c : centros)
            if (antes.contains(c))
                parte(c, antes.value(c) - agora.value(c));
    }
}

// Valid means the account exists in the chart with TIPOCONTA "2". Account 0 fails without a query,
// and failures are cached as well as successes.
bool TnRukDPContabiliza::ContaValida(qint64 conta) const {
    if (conta == 0)
        return false;
    auto it = m_contas.constFind(conta);
    if (it == m_contas.constEnd()) {
        auto ds = conexao().ExecutarSQL(QStringLiteral("select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                        {{QStringLiteral("pE"), FEmpresa}, {QStringLiteral("pC"), ValorGrande(conta)}});
        it = m_contas.insert(conta, !ds->Eof() && ds->Value(0).toString().trimmed() == u"2");
    }
    return it.value();
}

bool TnRukDPContabiliza::HistoricoValido(int historico) const {
    // Code 0 stands for an entry without a history code and passes; other codes must exist in the
    // company's table.
    if (historico == 0)
        return true;
    auto it = m_historicos.constFind(historico);
    if (it == m_historicos.constEnd()) {
        auto ds = conexao().ExecutarSQL(QStringLiteral("select 1 from HISTORICOCTB where CODIGOEMPRESA = :pE and CODIGOHISTCTB = :pH"),
                                        {{QStringLiteral("pE"), FEmpresa}, {QStringLiteral("pH"), historico}});
        it = m_historicos.insert(historico, !ds->Eof());
    }
    return it.value();
}

// The three tests of an event's entries, in their order; empty when they pass.
QString TnRukDPContabiliza::Checar(int desde) const {
    // Totals are kept in whole cents, so the comparison is free of floating-point residue. Only
    // sides with an account count, so an entry with one account missing fails here before the
    // account test: a sale of 500.00 without a debit account totals 0 against 50000 and returns
    // "diferenca".
    qint64 debito = 0, credito = 0;
    for (int i = desde; i < m_grupo->Count(); ++i) {
        const TnRukLancamento& l = m_grupo->Item(i);
        if (l.ContaDebito != 0)
            debito += Centavos(l.Valor);
        if (l.ContaCredito != 0)
            credito += Centavos(l.Valor);
    }
    if (debito != credito)
        return QStringLiteral("diferenca");
    // Each side the event posts must be an analytic account of the company's chart.
    for (int i = desde; i < m_grupo->Count(); ++i) {
        const TnRukLancamento& l = m_grupo->Item(i);
        // Charges come in pairs: even offsets from desde carry the debit, odd ones the credit, so
        // desde must be the first entry of the event. Other origins need both accounts on each
        // entry.
        const bool doisLados = FOrigem != u"E";
        const bool debitoUsado = doisLados || (i - desde) % 2 == 0;
        const bool creditoUsado = doisLados || (i - desde) % 2 == 1;
        if ((debitoUsado && !ContaValida(l.ContaDebito)) || (creditoUsado && !ContaValida(l.ContaCredito)))
            return QStringLiteral("contas");
    }
    for (int i = desde; i < m_grupo->Count(); ++i)
        if (!HistoricoValido(m_grupo->Item(i).CodigoHistorico))
            return QStringLiteral("historicos");
    return {};
}

// Maps each distinct local number to a real one and rewrites the entries; those numbered 0 stay as
// they are. Local numbers 5, 5 and 7 take two real numbers, and the pair still shares one. The
// method cannot tell real numbers from local ones, so entries already numbered must stay out of
// the range through desde.
void TnRukDPContabiliza::NumerarTransacoes(TGrupoLancamento& grupo, int desde) {
    QHash<qint64, qint64> numeros;
    for (int i = desde; i < grupo.Count(); ++i)
        if (grupo.Item(i).Transacao != 0)
            numeros.insert(grupo.Item(i).Transacao, 0);
    // With nothing to number, it leaves before taking any number from the generator.
    if (numeros.isEmpty())
        return;
    BlocoDeChaves bloco(ConexaoSessao(), QStringLiteral("GEN_TRANSCTBRUK"), int(std::min<qsizetype>(numeros.size(), 10000)));
    QList<qint64> locais = numeros.keys();
    // Sorted so that the real numbers are handed out in the order in which the transactions were
    // created.
    std::sort(locais.begin(), locais.end());
    for (qint64 n : locais)
        numeros[n] = bloco.proxima();
    for (int i = desde; i < grupo.Count(); ++i)
        if (grupo.Item(i).Transacao != 0)
            grupo.Item(i).Transacao = numeros.value(grupo.Item(i).Transacao);
}

void TnRukDPContabiliza::Executar() {
    TnDMPowerParam::Executar();
    LerParametros();
    LancarAtual();
}

void TnRukDPContabiliza::LancarAtual() {
    // Marks where this event's entries begin, so that the tests and a possible removal leave
    // earlier events alone.
    const int desde = m_grupo->Count();
    QString motivo;
    if (FIndividual) {
        // One event alone: its entries replace whatever the builder held.
        m_grupo->Limpar();
        // In this mode failures reach the caller as exceptions and the error list is not used.
        if (!GerarLcto(motivo))
            throw nException(motivo);
        const QString falha = Checar(0);
        if (falha == u"diferenca")
            throw nException(QStringLiteral("Contabilização Cancelada! Existem diferenças nos lançamentos contábeis."));
        if (falha == u"contas")
            throw nException(
                QStringLiteral("Contabilização Cancelada! Lançamentos com contas contábeis de tipo inválido ou contas inexistentes."));
        if (falha == u"historicos")
            throw nException(QStringLiteral("Contabilização Cancelada! Lançamentos com históricos contábeis inexistentes."));
        if (FGravar) {
            // A transaction of its own when the caller has none (a savepoint inside the caller's).
            Transacao t(conexao());
            // The local numbers must be replaced before the group is written. The commit comes
            // last, so an exception in either step skips it.
            NumerarTransacoes(*m_grupo);
            TnRukRespositorioContabilizacao::GravarGrupoLancamentos(*m_grupo);
            t.commit();
        }
        return;
    }
    // Generation mode: a missing table row is still listed, but the entries are kept without going
    // through Checar.
    if (!FGravar) {
        if (!GerarLcto(motivo))
            m_erros->RegistrarErro(QString(), motivo);
        return;
    }
    if (!GerarLcto(motivo)) {
        // No entry was built, so there is no origin key to list with the reason.
        m_erros->RegistrarErro(QString(), motivo);
        return;
    }
    const QString falha = Checar(desde);
    if (falha.isEmpty())
        return;
    // The key must be read before Truncar removes the entries that hold it. Item(desde) exists
    // because GerarLcto returned true, which means it appended at least one entry.
    const QString chave = m_grupo->Item(desde).ChaveOrigem;
    m_erros->RegistrarErro(chave, falha == u"diferenca" ? QStringLiteral("Lançamentos com diferenças entre débito e crédito.")
                                  : falha == u"contas"
                                      ? QStringLiteral("Lançamentos com contas contábeis de tipo inválido ou contas inexistentes.")
                                      : QStringLiteral("Lançamentos com históricos contábeis inexistentes."));
    // Drops all entries of the failed event, since keeping part of them could leave debit and
    // credit unequal; events before desde stay in the group.
    m_grupo->Truncar(desde);
}

// This object exists for the effect of its constructor, which registers the class under the given
// string during static initialisation.
static const nClassRegistrar<TnRukDPContabiliza> reg("TnRukDPContabiliza");
