/*
 * Moves item rows to other ledger accounts by creating new rows in PATRIMONIOOBJCTB and writing
 * the origins off. The screen path checks one Pedido in ValidarDado, and Executar passes it to
 * TransferirLote, which also takes a batch. There, under the company's turn and in one
 * transaction, Validar reads and checks the origins, Partes splits each into the rows to create,
 * and Gravar writes rows, allocations and write-offs. FLidas holds the origins as read and the
 * Origem records point into it, so it has to stay unchanged from Validar until Gravar returns.
 */
#include "legacy/movements/nRukDPTransfRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukDMTransfMult.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EncargoAteData.h"
#include "legacy/movements/MovimentosComum.h"
#include "legacy/movements/nRukDMTransfMultCtb.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <QMap>
#include <QSet>
#include <cmath>
#include <memory>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Transferir Item por Conta Contábil");
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

// The origins' columns as the write-off reads them, with the description.
using enum TnRukDPBaixarRukObjCtb::ColunaOrigem;

}  // namespace

// What a row of the batch found of its origin.
struct TnRukDPTransfRukObjCtb::Origem {
    bool existe = false;
    QVariantList coluna;  // ColunaOrigem, with the description
    int quantidadeDisponivel = 0;
    // Stays 0 when the origin was not found, and Validar refuses 0, so a missing item ends with
    // the same error as one fully written off.
    double valorDisponivel = 0;
    QDate ultimaBaixa;
    // Borrowed from FLidas, which owns it: valid until that container is cleared or filled again.
    // Gravar takes the allocations in force through it.
    const TnRukDPBaixarRukObjCtb::Origem* lida = nullptr;
};

// Each item takes the next position, so the order of these calls is the order on the screen.
// Quantity and value start disabled because the initial kind is Total, which needs neither.
TnRukDPTransfRukObjCtb::TnRukDPTransfRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    int posicao = 0;
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.posicao = posicao++;
        return i;
    };
    AddParamEmpresa(p).posicao = posicao++;
    TnkxParamItem& tipo = item("pTipoTransf", QStringLiteral("Transferência"), "", true);
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Total=1;Parcial=2;Parcial Múltiplos=3");
    tipo.padrao = QStringLiteral("1");
    tipo.SetAsString(tipo.padrao);
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", true);
    item("pDataTransf", QStringLiteral("Data Transferência"), "DICDATA", true).controle = TnkxControle::Data;
    item("pCodigoEstab", {}, "CODIGOESTAB", true);
    item("pContaCtb", {}, "CONTACTB", true);
    TnkxParamItem& q = item("pQuantidade", QStringLiteral("Quantidade"), "DICINTEIRO6", false);
    q.controle = TnkxControle::Inteiro;
    q.SetHabilitado(false);
    TnkxParamItem& v = item("pValorPatrimonio", QStringLiteral("Valor Item"), "DICVALOR", false);
    v.controle = TnkxControle::Valor;
    v.SetHabilitado(false);
    item("pCodigoPessoa", QStringLiteral("Fornecedor"), "", false);
    item("pNumeroNF", QStringLiteral("Número NF"), "DICNUMERICO", false);
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPTransfRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPTransfRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\05 Transferências\)"),
                           QStringLiteral("Item por Conta Contábil"), 1, true);
}

// Kinds 1 and 2 have one target account, typed here; kind 3 gets its accounts from the dialog in
// Partes. Quantity and value serve kind 2 alone, since Total takes all that is available. The
// establishment is left as it is: it applies to the target rows of each kind.
void TnRukDPTransfRukObjCtb::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamChange(sender, item);
    if (item.alias().compare(QLatin1String("pTipoTransf"), Qt::CaseInsensitive) != 0)
        return;
    const QString k = item.TextoControle().trimmed();
    TnkxParamItem& conta = Param(QStringLiteral("pContaCtb"));
    TnkxParamItem& q = Param(QStringLiteral("pQuantidade"));
    TnkxParamItem& v = Param(QStringLiteral("pValorPatrimonio"));
    const bool umaConta = k == QLatin1String("1") || k == QLatin1String("2");
    const bool parcial = k == QLatin1String("2");
    conta.SetHabilitado(umaConta);
    conta.SetRequerido(umaConta);
    q.SetHabilitado(parcial);
    q.SetRequerido(parcial);
    v.SetHabilitado(parcial);
    v.SetRequerido(parcial);
}

// With no screen the answer is yes, so a partial request that matches an available amount turns
// into a total one without a question. Sim is button 0.
bool TnRukDPTransfRukObjCtb::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Reads the screen into the F fields and into the Pedido that the checks and the write work from.
// Codes read as floating point are rounded to the nearest integer, so 1234 held as 1233.9999 still
// gives 1234.
TnRukDPTransfRukObjCtb::Pedido TnRukDPTransfRukObjCtb::LerParametros() {
    auto inteiro = [this](const char* alias, int padrao) {
        qint64 v = 0;
        return nConversao::paraInt64(Param(QString::fromLatin1(alias)).GetAsString().trimmed(), &v) ? int(v) : padrao;
    };
    FTipoTransf = inteiro("pTipoTransf", 1);
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    FCodigoPatrimonioObjCtb = Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat();
    FCodigoEstab = inteiro("pCodigoEstab", 0);
    FContaCtb = Param(QStringLiteral("pContaCtb")).AsFloat();
    FDataTransf = Param(QStringLiteral("pDataTransf")).AsDate();
    FQuantidade = Param(QStringLiteral("pQuantidade")).AsInteger();
    // Rounded to cents so that Validar can compare it by equality with the available value, itself
    // rounded to two places.
    FValorPatrimonio = RoundValor(Param(QStringLiteral("pValorPatrimonio")).AsFloat(), 2);
    Pedido p;
    p.item = std::llround(FCodigoPatrimonioObjCtb);
    p.tipoTransf = FTipoTransf;
    p.data = FDataTransf;
    p.codigoEstab = FCodigoEstab;
    p.conta = std::llround(FContaCtb);
    // Records whether the account was filled in at all: under kind 3 it is optional, and Validar
    // checks it only then.
    p.contaInformada = !Param(QStringLiteral("pContaCtb")).Vazio();
    p.quantidade = FQuantidade;
    p.valor = FValorPatrimonio;
    p.pessoa = InteiroOpcional(Param(QStringLiteral("pCodigoPessoa")));
    p.notaFiscal = InteiroOpcional(Param(QStringLiteral("pNumeroNF")));
    return p;
}

// The cache key is the account without the company, so it must be emptied before another company
// is handled; Validar does so at its start.
int TnRukDPTransfRukObjCtb::TipoEncargo(int empresa, qint64 conta) const {
    auto it = FTipoEncargo.constFind(conta);
    if (it == FTipoEncargo.constEnd())
        it = FTipoEncargo.insert(conta, ControleContaCtb().AsInteger(empresa, conta, QStringLiteral("TipoEncargo")));
    return *it;
}

// Refuses a target that is where the item already is, that stops the charge, that is not an asset
// account or that is synthetic. Kinds 1 and 2 come here from Validar, kind 3 from Partes for each
// dialog line; `alias` names the screen item the error belongs to.
void TnRukDPTransfRukObjCtb::ChecarDestino(int empresa, const Origem& o, const Pedido& p, double conta, const QString& alias) const {
    const qint64 c = std::llround(conta);
    const qint64 contaOrigem = o.coluna.value(oConta).toLongLong();
    // Both account and establishment must match to be the same place: account 120 in establishment
    // 1 may move to account 120 in establishment 2.
    if (c == contaOrigem && o.coluna.value(oEstab).toInt() == p.codigoEstab)
        throw EnParam(alias, QStringLiteral("A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!"));
    // Type 1 is an account without charge. Only the move from a charging account to one of type 1
    // is refused; the opposite way, or between two of type 1, passes.
    if (TipoEncargo(empresa, contaOrigem) != 1 && TipoEncargo(empresa, c) == 1)
        throw EnParam(alias, QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!"));
    auto it = FPlano.find(c);
    if (it == FPlano.end())
        it = FPlano.insert(c, conexao()
                                  .PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA,DESCRCONTA"),
                                                   QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                                   {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ValorGrande(c)}})
                                  .toList());
    const QVariantList& r = *it;
    // An account that does not exist gives an empty list, whose missing values read as null, so it
    // fails here and not as synthetic.
    if (r.value(0).isNull() || r.value(0).toInt() == 0)
        throw EnParam(alias, QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
    if (r.value(1).isNull() || r.value(1).toInt() == 1)
        throw EnParam(alias, QStringLiteral("A conta contábil não deve ser sintética!"));
}

// Checks the screen's request before the run. The flag is lowered first, so a check that throws
// leaves Executar without a confirmed request.
void TnRukDPTransfRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FValidado = false;
    std::vector<Pedido> um{LerParametros()};
    const std::vector<Origem> o = Validar(conexao(), FCodigoEmpresa, um);
    // Taken back after the checks because Validar may have turned a partial request into a total
    // one.
    FPedido = um.front();
    FTipoTransf = FPedido.tipoTransf;
    FQuantidadeDisponivel = o.front().quantidadeDisponivel;
    FValorPatrimonioDisponivel = o.front().valorDisponivel;
    FValidado = true;
}

// Returns one Origem for each request, at the same index; the first failure throws and ends the
// batch. It edits its input: a partial request that covers everything is set to total.
// TransferirLote calls it again under the company's turn, so that second reading is the one the
// write uses.
std::vector<TnRukDPTransfRukObjCtb::Origem> TnRukDPTransfRukObjCtb::Validar(Connection& c, int empresa, std::vector<Pedido>& pedidos) {
    FTipoEncargo.clear();
    const QList<qint64> chaves = MovimentosComum::ItensDoLote(pedidos);
    // Read as the write-off reads them, which gets them at the end.
    FLidas = TnRukDPBaixarRukObjCtb::LerOrigens(c, empresa, chaves, true);
    const Configuracao cfg = Ler(empresa);
    // Within a company these answers depend on the date alone, so a batch of 200 items on one date
    // asks for each once.
    QHash<QDate, bool> apurado;
    QHash<QDate, QString> limites;
    std::vector<Origem> origens;
    origens.reserve(pedidos.size());
    for (Pedido& p : pedidos) {
        Origem o;
        if (const auto it = FLidas.constFind(p.item); it != FLidas.constEnd()) {
            o.existe = true;
            o.coluna = it->coluna;
            o.quantidadeDisponivel = int(std::llround(it->coluna[oQuantidade].toDouble())) + it->quantidadeDisponivel;
            o.valorDisponivel = RoundValor(it->coluna[oValor].toDouble() - it->somaValorBaixas, 2);
            o.ultimaBaixa = it->ultimaBaixa;
            o.lida = &*it;
        }
        if (o.valorDisponivel == 0)
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Este item já foi baixado completamente!"));
        if (o.coluna.value(oData).toDate() > p.data)
            throw EnParam(QStringLiteral("pDataTransf"),
                          QStringLiteral("A data de transferência não pode ser menor do que a data de lançamento do item!"));
        const qint64 contaOrigem = o.coluna.value(oConta).toLongLong();
        // Kind 3 has no target yet, as its dialog opens later in Partes. An account typed anyway
        // is only tested for stopping the charge.
        if (p.tipoTransf != 3) {
            ChecarDestino(empresa, o, p, double(p.conta), QStringLiteral("pContaCtb"));
        } else if (TipoEncargo(empresa, contaOrigem) != 1 && p.contaInformada && TipoEncargo(empresa, p.conta) == 1) {
            throw EnParam(QStringLiteral("pContaCtb"),
                          QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!"));
        }
        auto li = limites.find(p.data);
        if (li == limites.end())
            li = limites.insert(p.data, ControleUsuario().VerificarLimiteUsuarioLctoRuk(empresa, 1, p.data, p.data, false));
        if (!li->isEmpty())
            throw nException(QStringLiteral("Data de transferência inválida pois este usuário é limitado no módulo Patrimônio.") + *li);
        if ((cfg.inicioExercicio.isValid() && cfg.inicioExercicio > p.data) || (cfg.fimExercicio.isValid() && cfg.fimExercicio < p.data))
            throw EnParam(QStringLiteral("pDataTransf"), QStringLiteral("Data de transferência fora do exercício social da empresa!"));
        auto ap = apurado.find(p.data);
        if (ap == apurado.end())
            ap = apurado.insert(p.data, ControleApuracao().ProcurarApuracao(empresa, p.data, true));
        if (*ap)
            throw EnParam(QStringLiteral("pDataTransf"),
                          QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item"));
        // An invalid QDate sorts before any valid one, so an origin with no write-off date passes.
        // A write-off on the transfer day itself already blocks it.
        if (o.ultimaBaixa >= p.data)
            throw EnParam(QStringLiteral("pDataTransf"),
                          QStringLiteral("Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!"));
        if (p.tipoTransf == 2) {
            if (p.quantidade < 1)
                throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("A quantidade deve ser maior do que zero!"));
            if (p.valor <= 0)
                throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("O Valor do Item deve ser maior do que zero!"));
            if (p.quantidade > o.quantidadeDisponivel)
                throw EnParam(
                    QStringLiteral("pQuantidade"),
                    QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\nQuantidade máxima "
                                   "permitida (Total - Baixados) = ")
                        + QString::number(o.quantidadeDisponivel));
            if (p.valor > o.valorDisponivel)
                throw EnParam(
                    QStringLiteral("pValorPatrimonio"),
                    QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\n"
                                   "Valor máximo permitido (Total - Baixados) = ")
                        + Valor(o.valorDisponivel));
            // Either amount alone is enough. With 10 units and 1.000,00 available, a request for 4
            // units at 1.000,00 would leave 6 units worth nothing, so after a yes it becomes total
            // and moves all 10 units.
            if (p.quantidade == o.quantidadeDisponivel || p.valor == o.valorDisponivel) {
                if (!Perguntar(
                        QStringLiteral("Com a quantidade e valor de item informados a transferência do item não será parcial e sim total! "
                                       "Quantidade disponível: ")
                        + QString::number(o.quantidadeDisponivel) + QStringLiteral(" Valor Disponível: ") + Valor(o.valorDisponivel)
                        + QStringLiteral(" Continuar?")))
                    throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("Processo cancelado pelo usuário!"));
                // The kind stays 1 in the request, so the second check in TransferirLote does not
                // ask again.
                p.tipoTransf = 1;
            }
        }
        origens.push_back(std::move(o));
    }
    return origens;
}

// A request already checked is used as stored, with the user's yes to a total transfer. Without
// one the screen is read again and only the inherited checks run here, since TransferirLote runs
// Validar itself. The flag serves one run.
void TnRukDPTransfRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    if (!FValidado) {
        TnDMPowerParam::ValidarDado();
        FPedido = LerParametros();
    }
    FValidado = false;
    TransferirLote(FCodigoEmpresa, {FPedido});
}

// Transfers all the requests or none: one transaction covers the writes, and an error leaves
// before the commit. The list is taken by value because Validar edits it. An empty list returns
// before the company's turn is taken.
void TnRukDPTransfRukObjCtb::TransferirLote(int empresa, std::vector<Pedido> pedidos) {
    if (pedidos.empty())
        return;
    ControleContaCtb().Refresh();
    // Both caches are keyed by account alone, so what an earlier run or another company left in
    // them must go before the checks read them.
    FPlano.clear();
    FTipoEncargo.clear();
    Connection& c = conexao();
    // Read, checked and written under the company's turn: nothing changes between the checks and the write.
    GravacaoDaEmpresa trava(c, empresa);
    // Declared after `trava`, so it is destroyed first: on an error the transaction ends before
    // the company's turn is given up.
    Transacao t(c);
    std::vector<Origem> origens = Validar(c, empresa, pedidos);
    try {
        std::vector<std::vector<Parte>> partes;
        partes.reserve(pedidos.size());
        for (size_t i = 0; i < pedidos.size(); ++i)
            partes.push_back(Partes(empresa, pedidos[i], origens[i]));
        Gravar(c, empresa, pedidos, origens, partes);
        // The `lida` pointers in `origens` lead nowhere from here on, so this must stay after
        // Gravar.
        FLidas.clear();
        t.commit();
    } catch (const nException& e) {
        if (auto lista = GetMsgTreeLista())
            lista->Limpar();
        RelancarComPrefixo(e);
    }
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto",
                               "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, empresa);
}

// Splits what is available into the rows to create, including one for what stays in the origin
// account, because the origin row itself is written off. The 0 at the end of each Parte is the
// accumulated charge, which Gravar fills in. The origin must have passed Validar: its columns are
// read by index without a test.
std::vector<TnRukDPTransfRukObjCtb::Parte> TnRukDPTransfRukObjCtb::Partes(int empresa, const Pedido& p, const Origem& o) {
    const double contaOrigem = o.coluna[oConta].toDouble();
    if (p.tipoTransf == 1)
        return {{true, double(p.conta), o.quantidadeDisponivel, o.valorDisponivel, 0}};
    // With 10 units and 1.000,00 available, a request for 4 units at 400,00 gives a target row of
    // 4 and 400,00 and a remainder row of 6 and 600,00. Both remainders are above zero, as Validar
    // turned the equal cases into kind 1.
    if (p.tipoTransf == 2)
        return {{true, double(p.conta), p.quantidade, p.valor, 0},
                {false, contaOrigem, o.quantidadeDisponivel - p.quantidade, RoundValor(o.valorDisponivel - p.valor, 2), 0}};
    // The targets typed in the dialog, checked as kinds 1 and 2 check theirs.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDMTransfMultCtb")));
    auto* dlg = qobject_cast<TnRukDMTransfMultCtb*>(dm.get());
    if (!dlg)
        throw nException(QStringLiteral("TnRukDMTransfMultCtb não disponível."));
    dlg->SetCodigoEmpresa(empresa);
    dlg->SetCodigoPatrimonioObjCtb(double(p.item));
    dlg->CarregarCabecalho();
    dlg->SetQuantidade(o.quantidadeDisponivel);
    dlg->SetValorPatrimonio(o.valorDisponivel);
    dlg->Recalcular();
    // Closing the dialog with any result but 1, or confirming it without lines, counts as
    // cancelling.
    if (dlg->ExibirModal() != 1 || dlg->nClientDataSet().IsEmpty())
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Processo cancelado pelo usuário!"));
    std::vector<Parte> partes;
    QSet<qint64> vistas;
    // The establishment is one for the whole request, so two lines with the same account would be
    // the same target; they are refused, not added together.
    for (const TnRukDMTransfMultCtb::Linha& l : dlg->Linhas()) {
        ChecarDestino(empresa, o, p, l.conta, QStringLiteral("pCodigoPatrimonioObjCtb"));
        if (vistas.contains(std::llround(l.conta)))
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                          QStringLiteral("A conta contábil %1 foi informada mais de uma vez!").arg(FloatToStr(l.conta)));
        vistas.insert(std::llround(l.conta));
        partes.push_back({true, l.conta, l.quantidade, RoundValor(l.valor, 2), 0});
    }
    const int q = dlg->QuantidadeRestante();
    const double v = dlg->ValorRestante();
    if (q != 0 && v != 0)
        partes.push_back({false, contaOrigem, q, v, 0});
    return partes;
}

// The order of the steps matters: charges are shared first because they go into the item rows, the
// rows are flushed before the allocations that carry their codes, and the origins are written off
// last, from the state Validar read.
void TnRukDPTransfRukObjCtb::Gravar(Connection& c, int empresa, const std::vector<Pedido>& pedidos, std::vector<Origem>& origens,
                                    std::vector<std::vector<Parte>>& partes) {
    const QDateTime agora = QDateTime::currentDateTime();
    const int usuario = c.codigoUsuario();
    const Configuracao cfg = Ler(empresa);
    // The accumulated charge of each origin up to the transfer, shared by value; the last part takes
    // what the others left, so the parts add up to it to the cent.
    std::vector<EncargoAteData::Pedido> encargos;
    encargos.reserve(pedidos.size());
    for (size_t i = 0; i < pedidos.size(); ++i)
        encargos.push_back({pedidos[i].item, pedidos[i].data, origens[i].valorDisponivel});
    const std::vector<double> encargo = EncargoAteData::Calcular(c, empresa, encargos, EncargoAteData::Corte::Transferencia);
    for (size_t i = 0; i < pedidos.size(); ++i) {
        const double total = RoundValor(origens[i].coluna[oAcum].toDouble() + encargo[i], 2);
        double repartido = 0;
        std::vector<Parte>& ps = partes[i];
        for (size_t k = 0; k < ps.size(); ++k) {
            // With 100,00 to share over three parts of equal value, the first two get 33,33 and
            // the last gets 100,00 - 66,66 = 33,34. Rounding each share alone would lose a cent. A
            // single part takes the total as it is.
            ps[k].acumulado = k + 1 == ps.size() ? RoundValor(total - repartido, 2)
                                                 : RoundValor(total * Dividir(ps[k].valor, origens[i].valorDisponivel), 2);
            repartido = RoundValor(repartido + ps[k].acumulado, 2);
        }
    }

    // Codes: the company's next item rows in order, and per establishment and account the next item number.
    qint64 proximo = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                          QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                          {{QStringLiteral("pCodigoEmpresa"), empresa}});
    // Item numbers handed out in this run. The database is asked only at the first use of a pair;
    // rows still waiting in the writer would not show up there, so later ones count on from here:
    // 15, then 16, then 17.
    QMap<std::pair<int, qint64>, qint64> numeros;
    QHash<qint64, QVariant> taxas;
    struct Nova {
        size_t pedido;
        // Points into `partes`, whose vectors must not change size while `novas` is in use.
        const Parte* parte;
        qint64 codigo;
    };
    std::vector<Nova> novas;
    {
        // Values go in by position. The two branches below have to write the same ten columns in
        // the same order, matching ColunasItem, or the values after them shift.
        BulkWriter itens(c, QStringLiteral("PATRIMONIOOBJCTB"), ColunasItem());
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const Pedido& p = pedidos[i];
            const QVariantList& o = origens[i].coluna;
            const QDate iniOrigem = o[oIniCred].toDate();
            const QDate fimOrigem = o[oFimCred].toDate();
            for (const Parte& pt : partes[i]) {
                const qint64 novo = proximo++;
                const qint64 conta = std::llround(pt.conta);
                itens.inteiro(empresa).inteiro(novo).valor(o[oObj]);
                // A target row takes the request's establishment, supplier and invoice, a number
                // of its own and the account's rate. A remainder row carries the origin on: in the
                // columns written here only the date and the amounts are new.
                if (pt.destino) {
                    auto n = numeros.find({p.codigoEstab, conta});
                    if (n == numeros.end())
                        n = numeros.insert(
                            {p.codigoEstab, conta},
                            c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROITEM"),
                                                 QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC"), 0, 1,
                                                 {{QStringLiteral("pE"), empresa},
                                                  {QStringLiteral("pS"), p.codigoEstab},
                                                  {QStringLiteral("pC"), ValorGrande(conta)}}));
                    else
                        ++*n;
                    auto tx = taxas.find(conta);
                    if (tx == taxas.end())
                        tx = taxas.insert(conta, ControleContaCtb().AsFloat(empresa, conta, QStringLiteral("TaxaEncargo")));
                    itens.inteiro(p.codigoEstab).inteiro(conta).inteiro(*n).inteiro(0);
                    itens.data(p.data).valor(p.pessoa).valor(p.notaFiscal);
                    itens.inteiro(pt.quantidade).numero(RoundValor(pt.valor, 2)).valor(*tx);
                } else {
                    itens.valor(o[oEstab]).inteiro(conta).valor(o[oNumItem]).valor(o[oNumAdicao]);
                    itens.data(p.data).valor(o[oPessoa]).valor(o[oNF]);
                    itens.inteiro(pt.quantidade).numero(RoundValor(pt.valor, 2)).valor(o[oPerc]);
                }
                itens.numero(pt.acumulado).inteiro(usuario).dataHora(agora).inteiro(1).inteiro(p.item).texto(QStringLiteral("0")).inteiro(3);
                // For a total transfer the credit starts on the earlier of the two dates: a start
                // on day 20 becomes day 5 for a transfer on day 5 and stays 20 for one on day 25.
                // A missing end is filled with the transfer date. In the other kinds the start is
                // the transfer date and a missing end stays empty.
                if (p.tipoTransf == 1)
                    // an empty credit start stays empty
                    itens.data(iniOrigem.isValid() && p.data < iniOrigem ? p.data : iniOrigem).data(fimOrigem.isValid() ? fimOrigem : p.data);
                else
                    itens.data(p.data).data(fimOrigem);
                itens.fimLinha();
                novas.push_back({i, &pt, novo});
            }
        }
        itens.flush();
    }

    // Each new row's allocation: the origin's in force, split in the dialog. Without anyone to show
    // it, the dialog takes the one code in force offered whole when that passes its checks, and
    // cancels otherwise: that is decided here without building it.
    const bool semTela = !TnRukDMTransfMult::TemExibidor();
    for (int tipo : {2, 1}) {
        if (!(tipo == 2 ? cfg.usaCentroCusto : cfg.usaLocalFisico))
            continue;
        // Renewed for each kind: code 12 as a cost centre says nothing about code 12 as a
        // location.
        QHash<qint64, bool> analitico;
        std::unique_ptr<BulkWriter> w = EscritorAlocacao(c, tipo);
        for (const Nova& n : novas) {
            const Pedido& p = pedidos[n.pedido];
            const NovaAlocacao a{empresa, n.codigo, p.data, p.pessoa, p.notaFiscal, n.parte->quantidade, n.parte->valor};
            const std::vector<LinhaAlocacao>& atual = origens[n.pedido].lida->alocacao[tipo];
            if (semTela) {
                // One code in force is the only case with nothing to decide. With two codes, or
                // none, the split needs a person, and the error stops the whole batch.
                bool aceita = atual.size() == 1 && a.quantidade >= 0 && RoundValor(a.valor, 2) > 0;
                if (aceita) {
                    const qint64 codigo = atual[0].codigo;
                    auto an = analitico.find(codigo);
                    if (an == analitico.end()) {
                        const QVariant tipoCodigo = c.PegarValorCampo(
                            tipo == 2 ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"),
                            tipo == 2 ? QStringLiteral("TIPOCENTROCUSTO") : QStringLiteral("TIPOLOCALFISICO"),
                            tipo == 2 ? QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC")
                                      : QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                            {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ValorGrande(codigo)}});
                        an = analitico.insert(codigo, !tipoCodigo.isNull() && tipoCodigo.toInt() != 1);
                    }
                    aceita = *an;
                }
                if (!aceita)
                    throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), SemTelaParaDividir(tipo));
                EscreverAlocacao(*w, a, atual[0].codigo, a.quantidade, a.valor, usuario, agora);
                continue;
            }
            // A split is asked for once per new row and kind: a partial transfer in a company that
            // uses both kinds asks four times.
            for (const Distribuida& d : DividirNoDialogo(tipo, a, atual, QStringLiteral("pCodigoPatrimonioObjCtb")))
                EscreverAlocacao(*w, a, d.codigo, d.quantidade, d.valor, usuario, agora);
        }
        w->flush();
    }

    // The origins written off by transfer, one batch of the write-off.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
    auto* baixa = qobject_cast<TnRukDPBaixarRukObjCtb*>(dm.get());
    if (!baixa)
        throw nException(QStringLiteral("TnRukDPBaixarRukObjCtb não disponível."));
    // One write-off per request, dated the transfer. For kinds 1 and 2 the rows written above
    // already add up to all the origin had available, remainder included.
    std::vector<TnRukDPBaixarRukObjCtb::Pedido> baixas;
    baixas.reserve(pedidos.size());
    for (const Pedido& p : pedidos)
        baixas.push_back({p.item, 5, 1, p.data, 0, 0, QStringLiteral("Baixa realizada por transferência de conta contábil.")});
    baixa->BaixarLote(empresa, std::move(baixas), FLidas);

    // The run's tree: each origin and the rows it gave. The texts of an account and of a value repeat
    // over a batch: each is formatted once.
    QHash<qint64, QString> textoConta;
    QHash<double, QString> textoValor;
    // `k` is not reset: `novas` follows the order of the requests, so the inner loop takes up
    // where the previous request ended and each row is visited once.
    for (size_t i = 0, k = 0; i < pedidos.size(); ++i) {
        const QString descricao = origens[i].coluna[oDescr].toString();
        TnMsgNode* no = MsgTree(TipoMsg::Informacao, QStringLiteral("Item baixado e transferido: ") + Codigo(double(pedidos[i].item))
                                                         + QStringLiteral(" - ") + descricao);
        for (; k < novas.size() && novas[k].pedido == i; ++k) {
            const Parte& pt = *novas[k].parte;
            const qint64 conta = std::llround(pt.conta);
            auto tc = textoConta.find(conta);
            if (tc == textoConta.end()) {
                // The account of a remainder row did not go through ChecarDestino as a target, so
                // its plan row may not be loaded yet. The same three columns are read, as both
                // places share the cache.
                auto pl = FPlano.find(conta);
                if (pl == FPlano.end())
                    pl = FPlano.insert(conta, c.PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA,DESCRCONTA"),
                                                                QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                                                {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ValorGrande(conta)}})
                                                  .toList());
                tc = textoConta.insert(
                    conta, QStringLiteral("Conta Contábil: ") + FloatToStr(pt.conta) + QStringLiteral(" - ") + pl->value(2).toString());
            }
            auto tv = textoValor.find(pt.valor);
            if (tv == textoValor.end())
                tv = textoValor.insert(pt.valor, QStringLiteral("Valor do Item: ") + Valor(pt.valor));
            TnMsgNode* n = MsgTree(TipoMsg::Sucesso,
                                   QStringLiteral("Item criado:") + QString::number(novas[k].codigo) + QStringLiteral(" - ") + descricao, no);
            MsgTree(TipoMsg::Sucesso, *tc, n);
            MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade: ") + QString::number(pt.quantidade), n);
            MsgTree(TipoMsg::Sucesso, *tv, n);
        }
    }
}

static const nClassRegistrar<TnRukDPTransfRukObjCtb> reg("TnRukDPTransfRukObjCtb");
