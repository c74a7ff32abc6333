/*
 * Moves what is left of an item row to new allocation rows in the table the variant names. The
 * variant's constructor declares the screen items; ValidarDado then reads them into the F fields,
 * loads the available amounts and the code in force before the date, and refuses dates or targets
 * that break a rule. Executar works from those fields and reads only supplier and invoice from the
 * screen again, so it needs a ValidarDado that passed. It writes one row or one per dialog line,
 * in the same transaction that removes the rows already dated that day.
 */
#include "legacy/movements/nRukDPTransfRukObjBase.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/MovimentosComum.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>

using namespace MovimentosComum;

namespace {
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
}  // namespace

// No screen items are added here: the kind comes from pure virtual methods, which cannot be called
// while the base is being constructed. A variant has to call Declarar from its own constructor.
TnRukDPTransfRukObjBase::TnRukDPTransfRukObjBase(QObject* owner) : TnDMPowerParam(owner) {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

// Each item takes the next position, so the call order is the screen order: company 0, kind 1,
// item 2, date 3, target 4, supplier 5, invoice 6. `alvo` must be the alias AliasAlvo returns for
// the variant's kind, because later reads look the target up by that name.
void TnRukDPTransfRukObjBase::Declarar(const QString& caption, const char* alvo, const char* dicionarioAlvo) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    int posicao = 0;
    auto item = [&p, &posicao](const char* alias, const QString& cap, const char* dicionario, bool requerido) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), cap);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.posicao = posicao++;
        return i;
    };
    AddParamEmpresa(p).posicao = posicao++;
    TnkxParamItem& tipo = item("pTipoTransf", QStringLiteral("Transferência"), "", true);
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Total=1;Parcial Múltiplos=2");
    tipo.padrao = QStringLiteral("1");
    tipo.SetAsString(tipo.padrao);
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", true);
    item("pDataTransf", QStringLiteral("Data Transferência"), "DICDATA", true).controle = TnkxControle::Data;
    item(alvo, {}, dicionarioAlvo, true);
    item("pCodigoPessoa", QStringLiteral("Fornecedor"), "", false);
    item("pNumeroNF", QStringLiteral("Número NF"), "DICNUMERICO", false);
}

void TnRukDPTransfRukObjBase::Gerar(const QString& classe, const QString& caption, TnActionList& actions, const ActionHandler& handler,
                                    const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, classe, actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\05 Transferências\)"), caption, 1, true);
}

QString TnRukDPTransfRukObjBase::AliasAlvo() const {
    return GetTipoLocal() == 1 ? QStringLiteral("pCodigoLocalFisico") : QStringLiteral("pCodigoCentroCusto");
}

// Keeps the target item in step with the kind. Under Total (key 1) one target is enabled and
// required; under Parcial Múltiplos (key 2) it is switched off, because the targets are typed in
// the dialog TransfMult opens.
void TnRukDPTransfRukObjBase::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamChange(sender, item);
    if (item.alias().compare(QLatin1String("pTipoTransf"), Qt::CaseInsensitive) != 0)
        return;
    const bool total = item.TextoControle().trimmed() == QLatin1String("1");
    TnkxParamItem& alvo = Param(AliasAlvo());
    alvo.SetHabilitado(total);
    alvo.SetRequerido(total);
}

// Without a screen the answer is yes, so an unattended run replaces the rows of the same date
// without asking. With one, only button 0, Sim, counts as yes.
bool TnRukDPTransfRukObjBase::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Needs company, item and date already read. FCodigoAnterior becomes the lowest code of the latest
// allocation date before the transfer: with codes 7 and 4 on day 3 and code 9 on day 10, a
// transfer on day 10 gives 4. With no earlier row it is 0.
void TnRukDPTransfRukObjBase::CarregarValoresDisponiveis() {
    const ObjCtb::Disponivel d = ObjCtb::TotalMenosBaixados(conexao(), FCodigoEmpresa, Item());
    FQuantidadeDisponivel = d.quantidade;
    FValorPatrimonioDisponivel = d.valor;
    // The code in force before the date: rows of the same date are replaced, never pointed at.
    auto ds = conexao().ExecutarSQL(
        QStringLiteral(
            "select %2 from %1 where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and DATALCTORUK = "
            "(select max(B.DATALCTORUK) from %1 B where B.CODIGOEMPRESA = :pCodigoEmpresa and B.CODIGOPATRIMONIOOBJCTB = "
            ":pCodigoPatrimonioObjCtb and B.DATALCTORUK < :pData) order by 1")
            .arg(GetNomeTabela(), GetNomeCampoCodigo()),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
         {QStringLiteral("pData"), Data(FDataTransf)}});
    const QVariant anterior = ds->Eof() ? QVariant() : ds->Value(0);
    FCodigoAnterior = anterior.isNull() ? 0 : anterior.toLongLong();
}

void TnRukDPTransfRukObjBase::ChecarAlvo(qint64 codigo, const QString& alias) const {
    const bool cc = GetTipoLocal() == 2;
    const QVariant tipo = conexao().PegarValorCampo(cc ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"),
                                                    cc ? QStringLiteral("TIPOCENTROCUSTO") : QStringLiteral("TIPOLOCALFISICO"),
                                                    cc ? QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC")
                                                       : QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                                                    {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(codigo)}});
    // A code that does not exist fails like a synthetic one.
    if (tipo.isNull() || tipo.toInt() == 1)
        throw EnParam(
            alias, cc ? QStringLiteral("O Centro de Custo não pode ser Sintético!") : QStringLiteral("O Local Físico não pode ser Sintético!"));
}

// The fields are read first, and CarregarValoresDisponiveis, which needs three of them, comes
// right after. The first broken rule throws, and nothing is written here.
void TnRukDPTransfRukObjBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto inteiro = [this](const QString& alias, qint64 padrao) {
        qint64 v = 0;
        // Text that is not a whole number falls back to the default: an unreadable kind counts as
        // Total, an unreadable code as 0.
        return nConversao::paraInt64(Param(alias).GetAsString().trimmed(), &v) ? v : padrao;
    };
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    FTipoTransf = int(inteiro(QStringLiteral("pTipoTransf"), 1));
    FCodigoPatrimonioObjCtb = inteiro(QStringLiteral("pCodigoPatrimonioObjCtb"), 0);
    FDataTransf = Param(QStringLiteral("pDataTransf")).AsDate();
    FCodigoAlvo = inteiro(AliasAlvo(), 0);
    CarregarValoresDisponiveis();

    // The value decides, not the quantity: an item with units left but no value left is treated as
    // fully written off.
    if (FValorPatrimonioDisponivel == 0)
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Este item já foi baixado completamente!"));
    Connection& c = conexao();
    SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                    {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                    {QStringLiteral("pData"), Data(FDataTransf)}};
    // An invalid QDate sorts before any valid one, so an item without an entry date passes this
    // test. The entry day itself is allowed.
    if (c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATALCTORUK"), kCondItem, chave).toDate() > FDataTransf)
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("A data de transferência não pode ser menor do que a data de lançamento do item!"));
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataTransf, FDataTransf, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data de transferência inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    const Configuracao cfg = Ler(FCodigoEmpresa);
    // Both ends of the fiscal year are included, and an end that is not set does not limit the
    // date.
    if ((cfg.inicioExercicio.isValid() && cfg.inicioExercicio > FDataTransf) || (cfg.fimExercicio.isValid() && cfg.fimExercicio < FDataTransf))
        throw EnParam(QStringLiteral("pDataTransf"), QStringLiteral("Data de transferência fora do exercício social da empresa!"));
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataTransf, true))
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item"));
    // The available amounts are read without a date, so they already count a later write-off; an
    // earlier transfer would put the reduced amounts before it.
    if (UltimaBaixa(c, FCodigoEmpresa, Item()) >= FDataTransf)
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!"));
    // clang-format off
    const QString semCC = QStringLiteral("A empresa não está configurada para utilizar o centro de custo! Não é possível realizar o processo!");
    const QString semLF = QStringLiteral("A empresa não está configurada para utilizar o local físico! Não é possível realizar o processo!");
    const QString depoisCC = QStringLiteral("Este item contém uma transferência de centro de custo com data posterior a esta data! As transferências  devem ser sempre feitas sequêncialmente em ordem cronológica!");
    const QString depoisLF = QStringLiteral("Este item contém uma transferência de local físico com data posterior a esta data! As transferências  devem ser sempre feitas sequêncialmente em ordem cronológica!");
    // clang-format on
    for (const auto& [tipo, usa, tabela, semUso, depois] :
         {std::tuple{2, cfg.usaCentroCusto, QStringLiteral("PATRIMONIOOBJCCUSTO"), semCC, depoisCC},
          std::tuple{1, cfg.usaLocalFisico, QStringLiteral("PATRIMONIOOBJLFISICO"), semLF, depoisLF}}) {
        // Each kind the company uses is checked, not just the variant's own: a later cost centre
        // row also stops a location transfer. A kind the company does not use is skipped, unless
        // it is the one being transferred, which is refused.
        if (!usa) {
            if (GetTipoLocal() == tipo)
                throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), semUso);
            continue;
        }
        // Only strictly later rows count: rows of the same day pass, since Executar offers to
        // replace them.
        if (c.PegarTemRegistro(tabela, QStringLiteral("DATALCTORUK"), kCondItem + QStringLiteral(" and DATALCTORUK > :pData"), chave))
            throw EnParam(QStringLiteral("pDataTransf"), depois);
    }
    if (FTipoTransf == 1)
        ChecarAlvo(FCodigoAlvo, AliasAlvo());
    // Supplier and invoice must read as numbers before anything is written.
    InteiroOpcional(Param(QStringLiteral("pCodigoPessoa")));
    InteiroOpcional(Param(QStringLiteral("pNumeroNF")));
}

void TnRukDPTransfRukObjBase::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                          {QStringLiteral("pData"), Data(FDataTransf)}};
    try {
        // Asked before the transaction opens: nobody waits on an open question.
        if (c.PegarTemRegistro(GetNomeTabela(), QStringLiteral("DATALCTORUK"), kCondItem + QStringLiteral(" and DATALCTORUK = :pData"), chave)
            && !Perguntar(QStringLiteral("Já houve uma transferência para este item nesta data. Deseja excluir estes registros e gerar novos?")))
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Processo cancelado pelo usuário!"));
        if (FTipoTransf == 1)
            TransfTotal();
        else
            TransfMult();
    } catch (const nException& e) {
        // The tree lines are added while rows are written, so after an error they would report
        // transfers that were not kept.
        if (auto lista = GetMsgTreeLista())
            lista->Limpar();
        RelancarComPrefixo(e);
    }
    for (const char* classe :
         {"TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto", "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

// Opens no transaction of its own: it has to run inside the caller's and before the inserts, as
// the new rows carry the same date and would be deleted with the old ones. Without it a second
// transfer on one day would allocate the item twice. Earlier dates stay, since the allocation in
// force is found by the latest date.
void TnRukDPTransfRukObjBase::SubstituirMesmaData() {
    conexao().ExecutarSQLDireto(
        QStringLiteral("delete from %1 where ").arg(GetNomeTabela()) + kCondItem + QStringLiteral(" and DATALCTORUK = :pData"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
         {QStringLiteral("pData"), Data(FDataTransf)}});
}

// One row takes the full available amounts. If 10 units worth 1.000,00 have 3 units and 300,00
// written off, the row gets 7 units and 700,00.
void TnRukDPTransfRukObjBase::TransfTotal() {
    Connection& c = conexao();
    NovaAlocacao a{FCodigoEmpresa,
                   Item(),
                   FDataTransf,
                   InteiroOpcional(Param(QStringLiteral("pCodigoPessoa"))),
                   InteiroOpcional(Param(QStringLiteral("pNumeroNF"))),
                   FQuantidadeDisponivel,
                   FValorPatrimonioDisponivel};
    Transacao t(c);
    SubstituirMesmaData();
    InserirAlocacao(c, GetTipoLocal(), a, FCodigoAlvo, FQuantidadeDisponivel, FValorPatrimonioDisponivel, ValorGrande(FCodigoAnterior));
    MensagemObjInserido(FCodigoAlvo, FQuantidadeDisponivel, FValorPatrimonioDisponivel);
    t.commit();
}

// Gives the dialog the amounts to share and the earlier allocation, then writes a row for each
// line it returns. FCodigoAnterior is the same on each row: if the item was split over codes 4 and
// 7, they all keep 4.
void TnRukDPTransfRukObjBase::TransfMult() {
    Connection& c = conexao();
    NovaAlocacao a{FCodigoEmpresa,
                   Item(),
                   FDataTransf,
                   InteiroOpcional(Param(QStringLiteral("pCodigoPessoa"))),
                   InteiroOpcional(Param(QStringLiteral("pNumeroNF"))),
                   FQuantidadeDisponivel,
                   FValorPatrimonioDisponivel};
    // The allocation in force before the date: rows of the date itself are being replaced.
    std::vector<LinhaAlocacao> antes;
    // Each literal gets its own arg before the pieces are joined, so %1 is the code column in the
    // first and the table in the second.
    auto ds = c.ExecutarSQL(QStringLiteral("select %1 ,QUANTIDADE ,VALORPATRIMONIO from %2 where ").arg(GetNomeCampoCodigo(), GetNomeTabela())
                                + kCondItem + QStringLiteral(" and DATALCTORUK = (select max(DATALCTORUK) from %1 where ").arg(GetNomeTabela())
                                + kCondItem + QStringLiteral(" and DATALCTORUK < :pData) order by 1"),
                            {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                             {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                             {QStringLiteral("pData"), Data(FDataTransf)}});
    for (; !ds->Eof(); ds->Next())
        antes.push_back({ds->Value(0).toLongLong(), ds->Value(1).toInt(), ds->Value(2).toDouble()});
    // The dialog closes before the transaction opens, so no lock is held while the user types. An
    // item with no earlier allocation reaches it with an empty `antes`.
    const std::vector<Distribuida> linhas = DividirNoDialogo(GetTipoLocal(), a, antes, QStringLiteral("pCodigoPatrimonioObjCtb"));
    Transacao t(c);
    SubstituirMesmaData();
    for (const Distribuida& d : linhas) {
        InserirAlocacao(c, GetTipoLocal(), a, d.codigo, d.quantidade, d.valor, ValorGrande(FCodigoAnterior));
        MensagemObjInserido(d.codigo, d.quantidade, d.valor);
    }
    t.commit();
}

// Adds one parent line and two children under it. A code without a row in its table gives an empty
// description, not an error.
void TnRukDPTransfRukObjBase::MensagemObjInserido(qint64 codigo, int quantidade, double valor) {
    const bool cc = GetTipoLocal() == 2;
    const QString descricao = conexao()
                                  .PegarValorCampo(cc ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"),
                                                   cc ? QStringLiteral("DESCRCENTROCUSTO") : QStringLiteral("DESCRLOCALFISICO"),
                                                   cc ? QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC")
                                                      : QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                                                   {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(codigo)}})
                                  .toString();
    TnMsgNode* n = MsgTree(TipoMsg::Informacao,
                           (cc ? QStringLiteral("Transferido para Centro de Custo: ") : QStringLiteral("Transferido para Local Físico: "))
                               + QString::number(codigo) + QStringLiteral(" - ") + descricao);
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade: ") + QString::number(quantidade), n);
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Valor do Item: ") + Valor(valor), n);
}
