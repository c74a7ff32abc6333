/*
 * Writes items off in full or in part, one from the screen or many from a calling routine, with
 * the same checks and the same writes. A request (Pedido) says what is asked; an Origem gathers
 * what is stored about the item and, later, what was worked out for it. LerOrigens reads, Validar
 * checks and may turn a partial request into a total one, and Gravar writes, with Lote holding the
 * company's turn and the transaction around the last two. A partial write-off closes the old row
 * and carries the rest on in a new row, whose code ends up in FNovos. The vectors of requests and
 * origins run in parallel, so their order must not change along the way.
 */
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EncargoAteData.h"
#include "legacy/movements/MovimentosComum.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Baixar Item");

// Gravar writes the values of a write-off row one after another without naming them, so this list
// and the chain of calls there must keep the same order and length.
const QStringList kColunasBaixa{QStringLiteral("CODIGOEMPRESA"),
                                QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                QStringLiteral("SEQ"),
                                QStringLiteral("TIPOBAIXA"),
                                QStringLiteral("DATABAIXA"),
                                QStringLiteral("QUANTIDADE"),
                                QStringLiteral("VALORPATRIMONIO"),
                                QStringLiteral("SUMARIABAIXA"),
                                QStringLiteral("CODIGOUSUARIO"),
                                QStringLiteral("DATAHORAUSUARIO"),
                                QStringLiteral("ORIGEMDADO"),
                                QStringLiteral("QUANTIDADEBAIXA"),
                                QStringLiteral("VALORBAIXA"),
                                QStringLiteral("BAIXA"),
                                QStringLiteral("CODIGOESTAB"),
                                QStringLiteral("CONTACTB")};

// The item rows with what their checks and the write need.
const QString kSqlOrigens = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.QUANTIDADE ,P.VALORPATRIMONIO ,P.DATALCTORUK ,P.BAIXADO ,P.CODIGOPATRIMONIOOBJ ,P.CODIGOESTAB "
    ",P.CONTACTB ,P.NUMEROITEM ,P.NUMEROADICAO ,P.CODIGOPESSOA ,P.NUMERONF ,P.PERCENTENCARGO ,P.VALORENCARGOACUM ,P.DATAINICIALCRED "
    ",P.DATAFINALCRED ,P.DACONBASECALCULO from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = :pCodigoEmpresa and %1");
// Used just when descriptions are asked for. The %1 is left for the condition on the keys, as in
// the other two queries.
const QString kSqlDescricoes = QStringLiteral(
    "select O.CODIGOPATRIMONIOOBJ ,O.DESCRPATRIMONIO from PATRIMONIOOBJ O where O.CODIGOEMPRESA = :pCodigoEmpresa and %1");

// Their write-off rows summed as "Total - Baixados" sums them.
const QString kSqlBaixas = QStringLiteral(
    "select B.CODIGOPATRIMONIOOBJCTB ,sum(B.QUANTIDADEBAIXA) ,ROUND(CAST(sum(B.VALORBAIXA) AS NUMERIC), 2) ,max(B.SEQ) ,max(B.DATABAIXA) "
    ",count(*) ,sum(case when B.BAIXA = 2 then 1 else 0 end) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = :pCodigoEmpresa and %1 "
    "group by B.CODIGOPATRIMONIOOBJCTB");

// The working codes tell total from partial, the stored ones don't: 1 and 2 are stored as 1, 3 and
// 4 as 2, then 5 as 3 and 6 as 4. The difference isn't lost, since the BAIXA column keeps it
// separately.
int TipoBaixaGravado(int codigo) {
    switch (codigo) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return codigo;
    }
}

// Codes 2 and 4 are the partial forms of 1 and 3. Validar relies on that neighbourhood when it
// subtracts 1 to make a partial request total.
bool Total(int codigo) { return codigo == 1 || codigo == 3 || codigo == 5 || codigo == 6; }

}  // namespace

// Declares the parameters in screen order and starts them in the state of a total write-off, the
// one nkxPowerParamParamChange would also produce for that choice.
TnRukDPBaixarRukObjCtb::TnRukDPBaixarRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    int posicao = 0;
    // Adds a parameter and gives it the next position, so the order of these calls is the order on
    // the screen. The counter is captured by reference and shared with the company parameter,
    // which is added without this helper.
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.posicao = posicao++;
        return i;
    };
    AddParamEmpresa(p).posicao = posicao++;
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", true);
    TnkxParamItem& tipo = item("pTipoBaixa", QStringLiteral("Tipo Baixa"), "", true);
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Venda=1;Perda=2;");
    tipo.padrao = QStringLiteral("1");
    // Besides the default the current value is set as well, so the parameter already reads 1
    // before someone touches it.
    tipo.SetAsString(tipo.padrao);
    TnkxParamItem& baixa = item("pBaixa", QStringLiteral("Baixa"), "", true);
    baixa.controle = TnkxControle::ComboBox;
    baixa.nomeValor = QStringLiteral("Total=1;Parcial Quantidade=2;Parcial Valor=3;");
    baixa.padrao = QStringLiteral("1");
    baixa.SetAsString(baixa.padrao);
    TnkxParamItem& data = item("pDataBaixa", QStringLiteral("Data Baixa"), "DICDATA", true);
    data.controle = TnkxControle::Data;
    TnkxParamItem& quantidade = item("pQuantidade", QStringLiteral("Quantidade"), "DICINTEIRO6", false);
    quantidade.controle = TnkxControle::Inteiro;
    quantidade.tamanhoMaximo = 6;
    TnkxParamItem& valor = item("pValorPatrimonio", QStringLiteral("Valor do Item"), "DICVALOR", false);
    valor.controle = TnkxControle::Valor;
    item("pSumariaBaixa", QStringLiteral("Sumaria"), "DICTEXTO", false);
    // Total by default: no quantity or value to type.
    quantidade.SetHabilitado(false);
    // Disabled here by hand because no change event has run yet; from then on
    // nkxPowerParamParamChange switches both fields.
    valor.SetHabilitado(false);
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

// The action can appear twice, once through the helper for the asset menu and once under the
// fiscal module. Both entries carry the same name and handler, so they start the same process.
void TnRukDPBaixarRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPBaixarRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\07 Baixas\)"), kCaption, 0, true);
    if (modulos.contains(Modulo::Fiscal)) {
        TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPBaixarRukObjCtb"));
        a.category = QStringLiteral(R"(02 Movimentos\20 Saídas\01 Baixar Item)");
        a.caption = kCaption;
        a.SetControlaDireito(true);
        a.selecao = PegarVerificaSelecao();
        a.modulo = Modulo::Fiscal;
        a.onExecute = handler;
    }
}

// Keeps quantity and value in step with the kind of write-off: 2 opens and requires the quantity,
// 3 the value, and 1 neither. Changes to other parameters go to the base class alone.
void TnRukDPBaixarRukObjCtb::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamChange(sender, item);
    if (item.alias().compare(QLatin1String("pBaixa"), Qt::CaseInsensitive) != 0)
        return;
    // The text of the control is read here and compared with the codes of the list.
    const QString k = item.TextoControle().trimmed();
    TnkxParamItem& q = Param(QStringLiteral("pQuantidade"));
    TnkxParamItem& v = Param(QStringLiteral("pValorPatrimonio"));
    const bool porQuantidade = k == QLatin1String("2");
    const bool porValor = k == QLatin1String("3");
    q.SetHabilitado(porQuantidade);
    q.SetRequerido(porQuantidade);
    v.SetHabilitado(porValor);
    v.SetRequerido(porValor);
    // A field that no longer applies is emptied, so that a quantity typed before switching to a
    // value doesn't travel along in the request.
    if (!porQuantidade)
        q.Limpar();
    if (!porValor)
        v.Limpar();
}

// True means go on. Buttons are counted from 0, so only Sim gives true; another answer counts as a
// refusal.
bool TnRukDPBaixarRukObjCtb::Perguntar(const QString& texto) {
    // Without a screen (the job runner, a caller by name) the rule answers: go on.
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Turns the screen's two choices into one request and leaves the same values in the object's
// fields. It checks nothing; that is left to Validar.
TnRukDPBaixarRukObjCtb::Pedido TnRukDPBaixarRukObjCtb::LerParametros() {
    const TnkxPowerParam& p = *nkxPowerParam();
    auto inteiro = [&p](const char* alias, int padrao) {
        qint64 v = 0;
        // Text that is no whole number, or empty text, gives the default passed in, so both
        // choices fall back to 1.
        return nConversao::paraInt64(p.ParamByName(QString::fromLatin1(alias)).GetAsString().trimmed(), &v) ? int(v) : padrao;
    };
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetCodigoPatrimonioObjCtb(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    int codigo = inteiro("pTipoBaixa", 1);
    FBaixa = inteiro("pBaixa", 1);
    // Sale and loss are each split by the second choice: sale gives 1 in full and 2 in part, loss
    // 3 and 4. Loss (2) with a partial value (3) thus becomes 4. Another code passes unchanged.
    if (codigo == 1)
        codigo = FBaixa == 1 ? 1 : 2;
    else if (codigo == 2)
        codigo = FBaixa == 1 ? 3 : 4;
    SetTipoBaixa(codigo);
    SetDataBaixa(Param(QStringLiteral("pDataBaixa")).AsDate());
    SetQuantidade(Param(QStringLiteral("pQuantidade")).AsInteger());
    SetValorPatrimonio(Param(QStringLiteral("pValorPatrimonio")).AsFloat());
    SetSumaria(Param(QStringLiteral("pSumariaBaixa")).GetAsString().trimmed());
    // Forgets the row created by an earlier run, so that the field can't report an old code if
    // this one fails.
    FCodigoNovo = 0;
    return {std::llround(FCodigoPatrimonioObjCtb), FTipoBaixa, FBaixa, FDataBaixa, FQuantidade, FValorPatrimonio, FSumaria};
}

// Checks the screen's request ahead of the write and shows what is still available. Its answer
// isn't final, as Lote checks again under the company's turn.
void TnRukDPBaixarRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Lowered first, so a check that throws leaves the flag down and Executar won't take an older
    // request for a checked one.
    FValidado = false;
    std::vector<Pedido> um{LerParametros()};
    const std::vector<Origem> o = Validar(conexao(), FCodigoEmpresa, um);
    // Validar may have made the request total after asking. The changed request is kept, so the
    // second check in Lote finds a total one and doesn't ask the same question again.
    FPedido = um.front();
    SetTipoBaixa(FPedido.tipoBaixa);
    SetQuantidadeDisponivel(o.front().quantidadeDisponivel);
    SetValorPatrimonioDisponivel(o.front().valorDisponivel);
    FValidado = true;
}

// Runs from the screen after ValidarDado, or alone when called by name. In both cases one request
// goes through the batch.
void TnRukDPBaixarRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    // A caller by name runs Executar alone: the batch applies every check of the screen first.
    if (!FValidado) {
        TnDMPowerParam::ValidarDado();
        FPedido = LerParametros();
    }
    // The check is good for one run. A second call without ValidarDado reads the parameters anew.
    FValidado = false;
    if (TemTela()) {
        Connection& c = conexao();
        const QString descricao = c.PegarValorCampo(
                                       QStringLiteral("PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                                                      "O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ"),
                                       QStringLiteral("O.DESCRPATRIMONIO"),
                                       QStringLiteral("P.CODIGOEMPRESA = :pE and P.CODIGOPATRIMONIOOBJCTB = :pI"),
                                       {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pI"), ValorGrande(FPedido.item)}})
                                      .toString();
        // Asked before the turn and the transaction are taken in Lote, so others don't wait while
        // the person makes up their mind.
        if (!Perguntar(QStringLiteral("Deseja realmente realizar a baixa do item: ") + descricao))
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Baixa cancelada pelo usuário!"));
    }
    BaixarLote(FCodigoEmpresa, {FPedido});
    // The code of the row that holds the rest, or 0 for a total write-off, which creates none.
    FCodigoNovo = double(FNovos.front());
}

// The requests are taken by value, since Validar may change them; the caller's own list stays as
// it was.
void TnRukDPBaixarRukObjCtb::BaixarLote(int codigoEmpresa, std::vector<Pedido> pedidos) { Lote(codigoEmpresa, pedidos, nullptr); }

// For a caller that has already read the items with LerOrigens. The rows are then not read again,
// so they must be current and cover the items requested.
void TnRukDPBaixarRukObjCtb::BaixarLote(int codigoEmpresa, std::vector<Pedido> pedidos, const Lidas& lidas) {
    Lote(codigoEmpresa, pedidos, &lidas);
}

// The common end of both overloads; a null lidas makes Validar read the items itself. Checks,
// writes and commit happen in that order, and messages follow only after success.
void TnRukDPBaixarRukObjCtb::Lote(int codigoEmpresa, std::vector<Pedido>& pedidos, const Lidas* lidas) {
    // One place per request, at 0 until the commit. An empty batch leaves an empty list and takes
    // neither the turn nor a transaction.
    FNovos.assign(pedidos.size(), 0);
    if (pedidos.empty())
        return;
    Connection& c = conexao();
    // Read, checked and written under the company's turn: nothing changes between the checks and the write.
    GravacaoDaEmpresa trava(c, codigoEmpresa);
    Transacao t(c);
    // Outside the try block on purpose of the result: a refused check reaches the caller with its
    // own parameter and text, without the prefix added to write errors below.
    std::vector<Origem> origens = Validar(c, codigoEmpresa, pedidos, lidas);
    // Worked out after the checks, because a partial request may have become total in them.
    const bool parcial = std::any_of(pedidos.begin(), pedidos.end(), [](const Pedido& p) { return !Total(p.tipoBaixa); });
    try {
        Gravar(c, codigoEmpresa, pedidos, origens);
        t.commit();
    } catch (const nException& e) {
        if (parcial)
            Msg(TipoMsg::Erro, QStringLiteral("Processo de baixa cancelado"));
        RelancarComPrefixo(e);
    }
    for (size_t i = 0; i < pedidos.size(); ++i) {
        // The new codes are handed out only after the commit, so FNovos names no row that was
        // rolled back.
        FNovos[i] = origens[i].novo;
        Msg(TipoMsg::Sucesso,
            QStringLiteral("Item número lançamento: ") + Codigo(double(pedidos[i].item)) + QStringLiteral(" - Baixado com sucesso!"));
        if (origens[i].novo)
            Msg(TipoMsg::Sucesso,
                QStringLiteral("Item número lançamento: ") + Codigo(double(origens[i].novo)) + QStringLiteral(" - Criado com sucesso!"));
    }
    // These modules are updated after the commit, when the closed items, the new ones and their
    // allocations are final.
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjLFisico",
                               "TnRukDCPatrimonioObjLFisico", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto"})
        AtualizarDM(QString::fromLatin1(classe), {}, codigoEmpresa);
}

// Gathers in a few reads by key what the checks and the write need about many items. Items not
// found get no entry, which Validar later reports. The result can be given to BaixarLote to spare
// a second reading.
TnRukDPBaixarRukObjCtb::Lidas TnRukDPBaixarRukObjCtb::LerOrigens(Connection& c, int empresa, const QList<qint64>& chaves, bool comDescricao) {
    Lidas lidas;
    lidas.reserve(chaves.size());
    LerPorChaves(c, kSqlOrigens, QStringLiteral("P.CODIGOPATRIMONIOOBJCTB"), empresa, chaves, [&lidas](const QVariantList& l) {
        // The index operator creates the entry, so this first read decides which items exist in
        // the result; the later ones just add to entries found.
        Origem& o = lidas[l[oItem].toLongLong()];
        o.existe = true;
        o.coluna = l;
    });
    if (comDescricao) {
        // Read apart by the items' own keys: a join would leave the plan to the figures the server
        // has of the item table, which a company just loaded lacks.
        QList<qint64> objetos;
        objetos.reserve(lidas.size());
        for (const Origem& o : std::as_const(lidas))
            objetos.append(o.coluna[oObj].toLongLong());
        QHash<qint64, QVariant> descricoes;
        descricoes.reserve(objetos.size());
        LerPorChaves(c, kSqlDescricoes, QStringLiteral("O.CODIGOPATRIMONIOOBJ"), empresa, objetos,
                     [&descricoes](const QVariantList& l) { descricoes.insert(l[0].toLongLong(), l[1]); });
        // The description goes to the end of the row, behind the columns counted by the o...
        // indexes, which keep their meaning. Each entry gets one, a null text if there is no
        // object or no description, so the rows have equal length.
        for (Origem& o : lidas)
            o.coluna.append(o.coluna[oObj].isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                    : descricoes.value(o.coluna[oObj].toLongLong(), QVariant(QMetaType(QMetaType::QString))));
    }
    // Items without write-offs have no group in this query, so this callback doesn't run for them.
    LerPorChaves(c, kSqlBaixas, QStringLiteral("B.CODIGOPATRIMONIOOBJCTB"), empresa, chaves, [&lidas](const QVariantList& l) {
        auto it = lidas.find(l[0].toLongLong());
        if (it == lidas.end())
            return;
        Origem& o = *it;
        // Only half of the sum: the quantity written off is stored as a negative and Validar adds
        // the item's own. With 10 units and 3 written off this holds -3, and 7 after that.
        o.quantidadeDisponivel = -int(std::llround(l[1].toDouble()));
        o.somaValorBaixas = l[2].toDouble();
        o.seq = l[3].toInt();
        o.ultimaBaixa = l[4].toDate();
        o.baixas = l[5].toInt();
        o.parciais = l[6].toInt();
    });
    const Configuracao cfg = Ler(empresa);
    // The same two numbers index the arrays alocacao and alocadoAte: 2 stands for cost centre and
    // 1 for location. A kind the company doesn't use is neither read nor filled.
    for (int tipo : {2, 1}) {
        if (!(tipo == 2 ? cfg.usaCentroCusto : cfg.usaLocalFisico))
            continue;
        const QHash<qint64, AlocacaoEmVigor> a = AlocacoesAtuais(c, empresa, chaves, tipo);
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            auto o = lidas.find(it.key());
            if (o == lidas.end())
                continue;
            o->alocacao[tipo] = it->linhas;
            o->alocadoAte[tipo] = it->data;
        }
    }
    return lidas;
}

// Applies the checks to each request in turn and throws at the first that fails, so the result is
// complete or absent. It returns one Origem per request in the same order. It may also change a
// request, from partial to total, after asking.
std::vector<TnRukDPBaixarRukObjCtb::Origem> TnRukDPBaixarRukObjCtb::Validar(Connection& c, int empresa, std::vector<Pedido>& pedidos,
                                                                            const Lidas* dadas) {
    const QList<qint64> chaves = MovimentosComum::ItensDoLote(pedidos);
    Lidas lidasAqui;
    if (!dadas)
        lidasAqui = LerOrigens(c, empresa, chaves);
    // Points to the caller's rows or to those just read. lidasAqui is declared outside the
    // condition so that the reference stays valid to the end.
    const Lidas& lidas = dadas ? *dadas : lidasAqui;
    const Configuracao cfg = Ler(empresa);

    // The answers that depend on the date alone, asked once per date.
    QHash<QDate, bool> apurado;
    QHash<QDate, QString> limites;
    // clang-format off
    const QString depoisCC = QStringLiteral("Este item contém uma transferência de centro de custo com data posterior a data da baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ");
    const QString depoisLF = QStringLiteral("Este item contém uma transferência de local físico com data posterior a data da baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ");
    // clang-format on
    std::vector<Origem> origens;
    origens.reserve(pedidos.size());
    for (Pedido& p : pedidos) {
        // A copy, completed below with the amounts available. The shared rows stay untouched, so
        // adding the quantity can't happen twice when they are used for more than one check. An
        // unknown item gives a default entry.
        Origem o = lidas.value(p.item);
        if (o.existe) {
            o.quantidadeDisponivel += int(std::llround(o.coluna[oQuantidade].toDouble()));
            o.valorDisponivel = RoundValor(o.coluna[oValor].toDouble() - o.somaValorBaixas, 2);
        }
        // only a refusal names the row
        const auto itemTexto = [&p] { return Codigo(double(p.item)); };
        if (!o.existe)
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                          QStringLiteral("Item não cadastrado! Número do lançamento: ") + itemTexto());
        // A write-off on the very day the item was entered is allowed.
        if (o.coluna[oData].toDate() > p.data)
            throw EnParam(QStringLiteral("pDataBaixa"),
                          QStringLiteral("A data de baixa não pode ser menor do que a data de lançamento do item!"));
        // A closed row's rest lives on in another row: it is never written off again.
        if (o.coluna[oBaixado].toString().trimmed() == QLatin1String("1"))
            throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("Este item já possui baixa!"));
        // A batch usually repeats its dates, so the answer is looked up first and asked for just
        // once per date.
        auto ap = apurado.find(p.data);
        if (ap == apurado.end())
            ap = apurado.insert(p.data, ControleApuracao().ProcurarApuracao(empresa, p.data, true));
        if (*ap)
            throw EnParam(QStringLiteral("pDataBaixa"),
                          QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder baixar o item"));
        // Nothing left to write off. Later steps divide by this value, so zero has to be stopped
        // here.
        if (o.valorDisponivel == 0)
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                          QStringLiteral("Este item já foi baixado completamente! Número do lançamento: ") + itemTexto());
        // Write-offs go strictly forward in time: a second one on the same day is refused too.
        // With no earlier write-off the date is invalid, sorts before a valid one and lets the
        // request through.
        if (o.ultimaBaixa >= p.data)
            throw EnParam(QStringLiteral("pDataBaixa"),
                          // clang-format off
                          QStringLiteral("Este item contém uma baixa posterior ou igual a esta data! As baixas devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ") + itemTexto());
        // clang-format on
        auto li = limites.find(p.data);
        if (li == limites.end())
            li = limites.insert(p.data, ControleUsuario().VerificarLimiteUsuarioLctoRuk(empresa, 1, p.data, p.data, false));
        // The text is both answer and message: empty means the user may write on this date,
        // otherwise it is appended to the refusal.
        if (!li->isEmpty())
            throw nException(QStringLiteral("Data de baixa inválida pois este usuário é limitado no módulo Patrimônio.") + *li);
        // Both ends of the year belong to it, and an end that isn't set puts no limit on its side.
        if ((cfg.inicioExercicio.isValid() && cfg.inicioExercicio > p.data) || (cfg.fimExercicio.isValid() && cfg.fimExercicio < p.data))
            throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("Data de baixa fora do exercício social da empresa!"));

        // Only the partial types have an amount to compare. Which one counts depends on baixa: 2
        // the quantity, otherwise the value.
        if (p.tipoBaixa == 2 || p.tipoBaixa == 4) {
            if (p.baixa == 2) {
                if (p.quantidade < 0)
                    throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("A quantidade não pode ser menor que zero!"));
                if (p.quantidade > o.quantidadeDisponivel)
                    throw EnParam(QStringLiteral("pQuantidade"),
                                  QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\n"
                                                 "Quantidade máxima permitida (Total - Baixados) = ")
                                      + QString::number(o.quantidadeDisponivel));
                // Writing off the whole remaining quantity isn't partial any more. The person has
                // to agree to that; without a screen Perguntar agrees.
                if (p.quantidade == o.quantidadeDisponivel) {
                    if (!Perguntar(
                            QStringLiteral(
                                "Com a quantidade do item informado a baixa do item não será parcial e sim total! Quantidade disponível: ")
                            + QString::number(o.quantidadeDisponivel) + QStringLiteral("! Deseja continuar?")))
                        throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("Processo cancelado pelo usuário!"));
                    // From 2 to 1 or from 4 to 3. The field baixa keeps its 2, so Gravar can still
                    // tell this request from one made as total from the start.
                    p.tipoBaixa -= 1;
                }
            } else {
                if (p.valor < 0)
                    throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("O Valor do Item não pode ser menor que zero!"));
                // Rounded to cents before both comparisons. With 100.00 available, 100.004 counts
                // as exactly 100.00 and so as a total write-off, not as too much.
                if (RoundValor(p.valor, 2) > o.valorDisponivel)
                    throw EnParam(
                        QStringLiteral("pValorPatrimonio"),
                        QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\n"
                                       "Valor máximo permitido (Total - Baixados) = ")
                            + Valor(o.valorDisponivel));
                if (RoundValor(p.valor, 2) == o.valorDisponivel) {
                    if (!Perguntar(
                            QStringLiteral("Com o valor do item informado a baixa do item não será parcial e sim total! Valor Disponível: ")
                            + Valor(o.valorDisponivel) + QStringLiteral("! Deseja continuar?")))
                        throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("Processo cancelado pelo usuário!"));
                    p.tipoBaixa -= 1;
                }
            }
        }
        for (const auto& [usa, tipo, texto] : {std::tuple{cfg.usaCentroCusto, 2, depoisCC}, std::tuple{cfg.usaLocalFisico, 1, depoisLF}}) {
            // An allocation dated on the day of the write-off passes; a later one is refused,
            // since the rest is split from the allocation in force.
            if (usa && o.alocadoAte[tipo].isValid() && o.alocadoAte[tipo] > p.data)
                throw EnParam(QStringLiteral("pDataBaixa"), texto + itemTexto());
        }
        origens.push_back(std::move(o));
    }
    return origens;
}

// Writes in this order: new rows for the rests, their allocations, the write-off rows, and last
// the flags on the old rows. It relies on Validar for its limits and neither opens nor commits a
// transaction.
void TnRukDPBaixarRukObjCtb::Gravar(Connection& c, int empresa, const std::vector<Pedido>& pedidos, std::vector<Origem>& origens) {
    // Taken once, so the rows of one batch share the same time and user.
    const QDateTime agora = QDateTime::currentDateTime();
    const int usuario = c.codigoUsuario();
    const Configuracao cfg = Ler(empresa);

    // The partial ones: what is written off, the charge up to the date and the new row's code.
    std::vector<EncargoAteData::Pedido> encargos;
    // Holds positions in pedidos, not items. It grows together with encargos, so the k-th charge
    // calculated belongs to the request at parciais[k].
    std::vector<size_t> parciais;
    for (size_t i = 0; i < pedidos.size(); ++i) {
        const Pedido& p = pedidos[i];
        Origem& o = origens[i];
        if (Total(p.tipoBaixa)) {
            // A total write-off takes what is still available, not the original amounts, as
            // earlier partial rows have had their share.
            o.quantidadeBaixa = o.quantidadeDisponivel;
            o.valorBaixa = o.valorDisponivel;
            continue;
        }
        // Written off by value, the item loses no units: the new row keeps the full available
        // quantity with a smaller value.
        o.quantidadeBaixa = p.baixa == 2 ? p.quantidade : 0;
        // The unit value is rounded to cents before multiplying. With 100.00 for 3 units, writing
        // off 2 takes 33.33 x 2 = 66.66 and leaves 33.34, so the rounding difference stays with
        // the rest.
        o.valorBaixa = p.baixa == 2 ? RoundValor(RoundValor(Dividir(o.valorDisponivel, o.quantidadeDisponivel), 2) * p.quantidade, 2)
                                    : RoundValor(p.valor, 2);
        parciais.push_back(i);
        encargos.push_back({p.item, p.data, o.valorDisponivel});
    }
    std::vector<double> encargo;
    qint64 proximo = 0;
    // A batch of total write-offs needs neither charges nor new codes, so both are skipped.
    if (!parciais.empty()) {
        encargo = EncargoAteData::Calcular(c, empresa, encargos, EncargoAteData::Corte::Baixa);
        // One number is fetched and then counted up here, one for each partial request. That holds
        // because the company's turn is kept until the end.
        proximo = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                       QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1, {{QStringLiteral("pCodigoEmpresa"), empresa}});
    }

    {
        BulkWriter itens(c, QStringLiteral("PATRIMONIOOBJCTB"), ColunasItemComDacon());
        for (size_t k = 0; k < parciais.size(); ++k) {
            const Pedido& p = pedidos[parciais[k]];
            Origem& o = origens[parciais[k]];
            const QVariantList& l = o.coluna;
            // Remembered in the origin as well, where the allocations and the final messages take
            // it from. For total requests it is never set here.
            o.novo = proximo++;
            const QDate inicialCred = l[oIniCred].toDate();
            const QDate finalCred = l[oFimCred].toDate();
            const double base = l[oDacon].toDouble();
            // The base shrinks in proportion to the value written off. With a base of 1200, 1000
            // available and 250 written off, 1200 - 250 x 1.2 leaves 900. An empty base, or one
            // not above zero, gives 0.
            const double dacon = !l[oDacon].isNull() && base > 0 ? RoundValor(base - o.valorBaixa * Dividir(base, o.valorDisponivel), 2) : 0;
            // The charge up to the date is added to what had accumulated, and the rest takes its
            // share. With 200 before, 50 added and a quarter written off, (200 + 50) x 0.75 gives
            // 187.50.
            const double acumulado = RoundValor((l[oAcum].toDouble() + encargo[k]) * (1.0 - Dividir(o.valorBaixa, o.valorDisponivel)), 2);
            // The values follow the column order of ColunasItemComDacon. What describes the item
            // is copied from the old row, while date, quantity, value and charge are those of the
            // rest.
            itens.inteiro(empresa)
                .inteiro(o.novo)
                .valor(l[oObj])
                .valor(l[oEstab])
                .valor(l[oConta])
                .valor(l[oNumItem])
                .valor(l[oNumAdicao])
                .data(p.data)
                .valor(l[oPessoa])
                .valor(l[oNF])
                .inteiro(o.quantidadeDisponivel - o.quantidadeBaixa)
                .numero(RoundValor(o.valorDisponivel - o.valorBaixa, 2))
                .valor(l[oPerc])
                .numero(acumulado)
                .inteiro(usuario)
                .dataHora(agora)
                .inteiro(1)
                .inteiro(p.item)
                .texto(QStringLiteral("0"))
                .inteiro(2)
                // an empty credit date stays empty
                .data(finalCred.isValid() && finalCred > p.data ? p.data : inicialCred)
                .data(finalCred)
                .numero(dacon)
                .fimLinha();
        }
        // Sent before the allocations, which refer to the codes just created.
        itens.flush();
    }

    // The rest's allocation: the one in force copied less what left, or split in the dialog.
    for (int tipo : {2, 1}) {
        // A total write-off leaves no rest to allocate, and an unused kind has no table to fill.
        if (parciais.empty() || !(tipo == 2 ? cfg.usaCentroCusto : cfg.usaLocalFisico))
            continue;
        std::unique_ptr<BulkWriter> w = EscritorAlocacao(c, tipo);
        for (size_t i : parciais) {
            const Pedido& p = pedidos[i];
            const Origem& o = origens[i];
            // Describes the new row's allocation: its code, its date and the quantity and value
            // that the parts must cover.
            const NovaAlocacao nova{empresa,
                                    o.novo,
                                    p.data,
                                    InteiroNulo(),
                                    InteiroNulo(),
                                    o.quantidadeDisponivel - o.quantidadeBaixa,
                                    RoundValor(o.valorDisponivel - o.valorBaixa, 2)};
            const std::vector<LinhaAlocacao>& atual = o.alocacao[tipo];
            if (atual.size() == 1) {
                // With a single allocation there is no choice to make: it keeps its code and loses
                // exactly what was written off.
                EscreverAlocacao(*w, nova, atual[0].codigo, atual[0].quantidade - o.quantidadeBaixa, atual[0].valor - o.valorBaixa, usuario,
                                 agora);
                continue;
            }
            // With several allocations, or none, the split can't be derived, so it comes from the
            // dialog. This happens within the open transaction, and an error raised there ends the
            // batch.
            for (const Distribuida& d : DividirNoDialogo(tipo, nova, atual, QStringLiteral("pCodigoPatrimonioObjCtb")))
                EscreverAlocacao(*w, nova, d.codigo, d.quantidade, d.valor, usuario, agora);
        }
        w->flush();
    }

    {
        BulkWriter baixas(c, QStringLiteral("PATRIMONIOOBJBAIXA"), kColunasBaixa);
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const Pedido& p = pedidos[i];
            const Origem& o = origens[i];
            // The number follows the highest one of the item, and an item without write-offs
            // starts after its initial seq. QUANTIDADE and VALORPATRIMONIO take what was available
            // before this write-off, and the two columns with BAIXA in their names what it
            // removes. The text is cut to 100 characters.
            baixas.inteiro(empresa)
                .inteiro(p.item)
                .inteiro(o.seq + 1)
                .inteiro(TipoBaixaGravado(p.tipoBaixa))
                .data(p.data)
                .inteiro(o.quantidadeDisponivel)
                .numero(o.valorDisponivel)
                .texto(p.sumaria.left(100))
                .inteiro(usuario)
                .dataHora(agora)
                .inteiro(1)
                .inteiro(o.quantidadeBaixa)
                .numero(RoundValor(o.valorBaixa, 2))
                .inteiro(Total(p.tipoBaixa) ? 1 : 2)
                .inteiro(o.coluna[oEstab].toLongLong())
                .inteiro(o.coluna[oConta].toLongLong())
                .fimLinha();
        }
        baixas.flush();
    }

    // BAIXADO as its write-off rows now say (AtualizaBaixaObjCtb); a partial one closes the row. The
    // credit ends on the date for a total write-off asked as such, and for a partial one by value
    // whose credit ran past it. Rows closed alike are one statement per key list, both columns at once.
    QMap<std::pair<bool, QDate>, QList<qint64>> fechamentos;
    // Sorts the items by the two things their update depends on, the flag and the new credit end.
    // An invalid date in the key means that the credit end isn't touched.
    for (size_t i = 0; i < pedidos.size(); ++i) {
        const Pedido& p = pedidos[i];
        const Origem& o = origens[i];
        const QDate finalCred = o.coluna[oFimCred].toDate();
        bool fecha = true;
        QDate fimCredito;
        if (Total(p.tipoBaixa)) {
            // What is left of the original value after earlier write-offs and this one: 1000 with
            // 600 before and 400 now gives 0.
            const double resto = RoundValor(o.coluna[oValor].toDouble() - RoundValor(o.somaValorBaixas + RoundValor(o.valorBaixa, 2), 2), 2);
            // One earlier partial row is enough to close the item, even if this sum leaves
            // something; without any, it closes when nothing remains.
            fecha = o.parciais > 0 || resto <= 0;
            // A request that became total through its amount still has baixa 2 or 3, so the credit
            // end stays as it was for those.
            if (p.baixa == 1)
                fimCredito = p.data;
        } else if (p.baixa == 3 && finalCred.isValid() && finalCred > p.data) {
            fimCredito = p.data;
        }
        // Three items closing without a date and two closing on the same date make two lists, and
        // so two keys to update by.
        fechamentos[{fecha, fimCredito}].append(p.item);
    }
    // A row that already reads as the flag keeps what it holds (an empty one stays empty).
    const QString baixado = QStringLiteral("BAIXADO = case when coalesce(BAIXADO, '0') = :pBaixado then BAIXADO else :pBaixado end");
    for (auto it = fechamentos.cbegin(); it != fechamentos.cend(); ++it) {
        const QDate& fim = it.key().second;
        SqlParams params{{QStringLiteral("pBaixado"), it.key().first ? QStringLiteral("1") : QStringLiteral("0")},
                         {QStringLiteral("pCodigoEmpresa"), empresa}};
        // The parameter is added only when the statement below names the column that uses it.
        if (fim.isValid())
            params.set(QStringLiteral("pData"), fim);
        AtualizarPorChaves(c, QStringLiteral("PATRIMONIOOBJCTB"), fim.isValid() ? baixado + QStringLiteral(" ,DATAFINALCRED = :pData") : baixado,
                           QStringLiteral("CODIGOPATRIMONIOOBJCTB"), it.value(), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), params);
    }
}

// Makes the class known under its text name at program start, the way other code can reach
// Executar without the screen.
static const nClassRegistrar<TnRukDPBaixarRukObjCtb> reg("TnRukDPBaixarRukObjCtb");
