#include "legacy/movements/nRukDPTransfRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EncargoAteData.h"
#include "legacy/movements/MovimentosComum.h"
#include "legacy/movements/nRukDMTransfMultCtb.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <QSet>
#include <cmath>
#include <memory>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Transferir Item por Conta Contábil");
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

const QString kSqlItem = QStringLiteral(
    "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOPATRIMONIOOBJ ,CODIGOESTAB ,CONTACTB ,NUMEROITEM ,NUMEROADICAO "
    ",DATALCTORUK ,CODIGOPESSOA ,NUMERONF ,QUANTIDADE ,VALORPATRIMONIO ,PERCENTENCARGO ,VALORENCARGOACUM ,CODIGOUSUARIO ,DATAHORAUSUARIO "
    ",ORIGEMDADO ,CODIGOPATRIMONIOOBJCTBORI ,BAIXADO ,TIPOENTRADA ,DATAINICIALCRED ,DATAFINALCRED) values (:pCODIGOEMPRESA "
    ",:pCODIGOPATRIMONIOOBJCTB ,:pCODIGOPATRIMONIOOBJ ,:pCODIGOESTAB ,:pCONTACTB ,:pNUMEROITEM ,:pNUMEROADICAO ,:pDATALCTORUK ,:pCODIGOPESSOA "
    ",:pNUMERONF ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pPERCENTENCARGO ,:pVALORENCARGOACUM ,:pCODIGOUSUARIO ,:pDATAHORAUSUARIO ,:pORIGEMDADO "
    ",:pCODIGOPATRIMONIOOBJCTBORI ,:pBAIXADO ,:pTIPOENTRADA ,:pDATAINICIALCRED ,:pDATAFINALCRED) ");

// Origin columns, by position.
enum { oObj, oEstab, oConta, oNumItem, oNumAdicao, oPessoa, oNF, oPerc, oAcum, oIniCred, oFimCred };

QVariant copia(const QVariant& v, QMetaType::Type tipo) { return v.isNull() ? QVariant(QMetaType(tipo)) : v; }

}  // namespace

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

qint64 TnRukDPTransfRukObjCtb::Origem() const { return std::llround(FCodigoPatrimonioObjCtb); }

bool TnRukDPTransfRukObjCtb::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void TnRukDPTransfRukObjCtb::CarregarValoresDisponiveis() {
    const ObjCtb::Disponivel d = ObjCtb::TotalMenosBaixados(conexao(), FCodigoEmpresa, Origem());
    FQuantidadeDisponivel = d.quantidade;
    FValorPatrimonioDisponivel = d.valor;
}

void TnRukDPTransfRukObjCtb::ChecarDestino(double conta, const QString& alias) const {
    const qint64 c = std::llround(conta);
    if (c == std::llround(FContaOrigem) && FEstabOrigem == FCodigoEstab)
        throw EnParam(alias, QStringLiteral("A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!"));
    if (ControleContaCtb().AsInteger(FCodigoEmpresa, std::llround(FContaOrigem), QStringLiteral("TipoEncargo")) != 1
        && ControleContaCtb().AsInteger(FCodigoEmpresa, c, QStringLiteral("TipoEncargo")) == 1)
        throw EnParam(alias, QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!"));
    const QVariantList r = conexao()
                               .PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                                {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(c)}})
                               .toList();
    if (r.value(0).isNull() || r.value(0).toInt() == 0)
        throw EnParam(alias, QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
    if (r.value(1).isNull() || r.value(1).toInt() == 1)
        throw EnParam(alias, QStringLiteral("A conta contábil não deve ser sintética!"));
}

void TnRukDPTransfRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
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
    FValorPatrimonio = RoundValor(Param(QStringLiteral("pValorPatrimonio")).AsFloat(), 2);
    CarregarValoresDisponiveis();

    if (FValorPatrimonioDisponivel == 0)
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Este item já foi baixado completamente!"));
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Origem())}};
    const QVariantList o =
        c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATALCTORUK,CONTACTB,CODIGOESTAB"), kCondItem, chave).toList();
    FContaOrigem = o.value(1).toDouble();
    FEstabOrigem = o.value(2).toInt();
    if (o.value(0).toDate() > FDataTransf)
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("A data de transferência não pode ser menor do que a data de lançamento do item!"));
    if (FTipoTransf != 3) {
        ChecarDestino(FContaCtb, QStringLiteral("pContaCtb"));
    } else if (ControleContaCtb().AsInteger(FCodigoEmpresa, std::llround(FContaOrigem), QStringLiteral("TipoEncargo")) != 1
               && !Param(QStringLiteral("pContaCtb")).Vazio()
               && ControleContaCtb().AsInteger(FCodigoEmpresa, std::llround(FContaCtb), QStringLiteral("TipoEncargo")) == 1) {
        throw EnParam(QStringLiteral("pContaCtb"),
                      QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!"));
    }
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataTransf, FDataTransf, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data de transferência inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    const Configuracao cfg = Ler(FCodigoEmpresa);
    if ((cfg.inicioExercicio.isValid() && cfg.inicioExercicio > FDataTransf) || (cfg.fimExercicio.isValid() && cfg.fimExercicio < FDataTransf))
        throw EnParam(QStringLiteral("pDataTransf"), QStringLiteral("Data de transferência fora do exercício social da empresa!"));
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataTransf, true))
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item"));
    SqlParams comData = chave;
    comData.set(QStringLiteral("pData"), Data(FDataTransf));
    if (UltimaBaixa(c, FCodigoEmpresa, Origem()) >= FDataTransf)
        throw EnParam(QStringLiteral("pDataTransf"),
                      QStringLiteral("Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!"));
    if (FTipoTransf == 2) {
        if (FQuantidade < 1)
            throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("A quantidade deve ser maior do que zero!"));
        if (FValorPatrimonio <= 0)
            throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("O Valor do Item deve ser maior do que zero!"));
        if (FQuantidade > FQuantidadeDisponivel)
            throw EnParam(
                QStringLiteral("pQuantidade"),
                QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\nQuantidade máxima "
                               "permitida (Total - Baixados) = ")
                    + QString::number(FQuantidadeDisponivel));
        if (FValorPatrimonio > FValorPatrimonioDisponivel)
            throw EnParam(QStringLiteral("pValorPatrimonio"),
                          QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\n"
                                         "Valor máximo permitido (Total - Baixados) = ")
                              + Valor(FValorPatrimonioDisponivel));
        if (FQuantidade == FQuantidadeDisponivel || FValorPatrimonio == FValorPatrimonioDisponivel) {
            if (!Perguntar(QStringLiteral("Com a quantidade e valor de item informados a transferência do item não será parcial e sim total! "
                                          "Quantidade disponível: ")
                           + QString::number(FQuantidadeDisponivel) + QStringLiteral(" Valor Disponível: ") + Valor(FValorPatrimonioDisponivel)
                           + QStringLiteral(" Continuar?")))
                throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("Processo cancelado pelo usuário!"));
            FTipoTransf = 1;
        }
    }
}

void TnRukDPTransfRukObjCtb::Executar() {
    ControleContaCtb().Refresh();
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Origem())}};
    const QVariant objeto = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem, chave);
    const QString descricao = c.PegarValorCampo(
                                   QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                   QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                   {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), copia(objeto, QMetaType::LongLong)}})
                                  .toString();
    FNodeItem = MsgTree(TipoMsg::Informacao,
                        QStringLiteral("Item baixado e transferido: ") + Codigo(FCodigoPatrimonioObjCtb) + QStringLiteral(" - ") + descricao);
    std::vector<Parte> partes;
    try {
        if (FTipoTransf == 1) {
            partes.push_back({true, FContaCtb, FQuantidadeDisponivel, FValorPatrimonioDisponivel, 0});
        } else if (FTipoTransf == 2) {
            partes.push_back({true, FContaCtb, FQuantidade, FValorPatrimonio, 0});
            partes.push_back(
                {false, FContaOrigem, FQuantidadeDisponivel - FQuantidade, RoundValor(FValorPatrimonioDisponivel - FValorPatrimonio, 2), 0});
        } else {
            // The targets first, asked before anything is written.
            std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDMTransfMultCtb")));
            auto* dlg = qobject_cast<TnRukDMTransfMultCtb*>(dm.get());
            if (!dlg)
                throw nException(QStringLiteral("TnRukDMTransfMultCtb não disponível."));
            dlg->SetCodigoEmpresa(FCodigoEmpresa);
            dlg->SetCodigoPatrimonioObjCtb(FCodigoPatrimonioObjCtb);
            dlg->CarregarCabecalho();
            dlg->SetQuantidade(FQuantidadeDisponivel);
            dlg->SetValorPatrimonio(FValorPatrimonioDisponivel);
            dlg->Recalcular();
            if (dlg->ExibirModal() != 1 || dlg->nClientDataSet().IsEmpty())
                throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Processo cancelado pelo usuário!"));
            QSet<qint64> vistas;
            for (const TnRukDMTransfMultCtb::Linha& l : dlg->Linhas()) {
                ChecarDestino(l.conta, QStringLiteral("pCodigoPatrimonioObjCtb"));
                if (vistas.contains(std::llround(l.conta)))
                    throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                                  QStringLiteral("A conta contábil %1 foi informada mais de uma vez!").arg(FloatToStr(l.conta)));
                vistas.insert(std::llround(l.conta));
                partes.push_back({true, l.conta, l.quantidade, RoundValor(l.valor, 2), 0});
            }
            const int q = dlg->QuantidadeRestante();
            const double v = dlg->ValorRestante();
            if (q != 0 && v != 0)
                partes.push_back({false, FContaOrigem, q, v, 0});
        }
        Transferir(std::move(partes));
    } catch (const nException& e) {
        if (auto lista = GetMsgTreeLista())
            lista->Limpar();
        RelancarComPrefixo(e);
    }
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto",
                               "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

void TnRukDPTransfRukObjCtb::Transferir(std::vector<Parte> partes) {
    Connection& c = conexao();
    Transacao t(c);
    auto o = c.ExecutarSQL(
        QStringLiteral("select CODIGOPATRIMONIOOBJ ,CODIGOESTAB ,CONTACTB ,NUMEROITEM ,NUMEROADICAO ,CODIGOPESSOA ,NUMERONF "
                       ",PERCENTENCARGO ,VALORENCARGOACUM ,DATAINICIALCRED ,DATAFINALCRED from PATRIMONIOOBJCTB where ")
            + kCondItem,
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Origem())}});
    QVariantList origem;
    for (int i = 0; i <= oFimCred; ++i)
        origem << o->Value(i);
    // The accumulated charge of the origin up to the transfer, shared by value; the last part takes
    // what the others left, so the parts add up to it to the cent.
    const double total = RoundValor(origem[oAcum].toDouble()
                                        + EncargoAteData::Calcular(c, FCodigoEmpresa, Origem(), FDataTransf, FValorPatrimonioDisponivel,
                                                                   EncargoAteData::Corte::Transferencia),
                                    2);
    double repartido = 0;
    for (size_t i = 0; i < partes.size(); ++i) {
        partes[i].acumulado = i + 1 == partes.size() ? RoundValor(total - repartido, 2)
                                                     : RoundValor(total * Dividir(partes[i].valor, FValorPatrimonioDisponivel), 2);
        repartido = RoundValor(repartido + partes[i].acumulado, 2);
    }
    const Configuracao cfg = Ler(FCodigoEmpresa);
    for (const Parte& p : partes) {
        const qint64 novo = InserirItem(c, p, origem);
        MensagemObjInserido(novo, p.conta, p.quantidade, p.valor);
        if (cfg.usaCentroCusto)
            AlocarObj(2, novo, p.quantidade, p.valor);
        if (cfg.usaLocalFisico)
            AlocarObj(1, novo, p.quantidade, p.valor);
    }

    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
    auto* baixa = qobject_cast<TnDMPowerParam*>(dm.get());
    if (!baixa)
        throw nException(QStringLiteral("TnRukDPBaixarRukObjCtb não disponível."));
    baixa->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(FCodigoEmpresa));
    baixa->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(Codigo(FCodigoPatrimonioObjCtb));
    baixa->Param(QStringLiteral("pTipoBaixa")).SetAsString(QStringLiteral("5"));
    baixa->Param(QStringLiteral("pDataBaixa")).SetAsDate(FDataTransf);
    baixa->Param(QStringLiteral("pSumariaBaixa")).SetAsString(QStringLiteral("Baixa realizada por transferência de conta contábil."));
    baixa->Executar();
    t.commit();
}

qint64 TnRukDPTransfRukObjCtb::InserirItem(Connection& c, const Parte& p, const QVariantList& o) {
    const qint64 novo = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                             QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                             {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    QVariant estab, numeroItem, numeroAdicao, pessoa, nf, perc, iniCred, fimCred;
    const QDate iniOrigem = o[oIniCred].toDate();
    const QDate fimOrigem = o[oFimCred].toDate();
    if (p.destino) {
        estab = FCodigoEstab;
        numeroItem = ValorGrande(c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROITEM"),
                                                      QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC"), 0, 1,
                                                      {{QStringLiteral("pE"), FCodigoEmpresa},
                                                       {QStringLiteral("pS"), FCodigoEstab},
                                                       {QStringLiteral("pC"), ValorGrande(std::llround(p.conta))}}));
        numeroAdicao = 0;
        pessoa = InteiroOpcional(Param(QStringLiteral("pCodigoPessoa")));
        nf = InteiroOpcional(Param(QStringLiteral("pNumeroNF")));
        perc = ControleContaCtb().AsFloat(FCodigoEmpresa, std::llround(p.conta), QStringLiteral("TaxaEncargo"));
    } else {
        estab = copia(o[oEstab], QMetaType::Int);
        numeroItem = copia(o[oNumItem], QMetaType::LongLong);
        numeroAdicao = copia(o[oNumAdicao], QMetaType::Int);
        pessoa = copia(o[oPessoa], QMetaType::Int);
        nf = copia(o[oNF], QMetaType::Int);
        perc = copia(o[oPerc], QMetaType::Double);
    }
    if (FTipoTransf == 1) {
        // an empty credit start stays empty
        iniCred = Data(iniOrigem.isValid() && FDataTransf < iniOrigem ? FDataTransf : iniOrigem);
        fimCred = Data(fimOrigem.isValid() ? fimOrigem : FDataTransf);
    } else {
        iniCred = Data(FDataTransf);
        fimCred = Data(fimOrigem);
    }
    c.ExecutarSQLDireto(kSqlItem, {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                                   {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(novo)},
                                   {QStringLiteral("pCODIGOPATRIMONIOOBJ"), copia(o[oObj], QMetaType::LongLong)},
                                   {QStringLiteral("pCODIGOESTAB"), estab},
                                   {QStringLiteral("pCONTACTB"), ValorGrande(std::llround(p.conta))},
                                   {QStringLiteral("pNUMEROITEM"), numeroItem},
                                   {QStringLiteral("pNUMEROADICAO"), numeroAdicao},
                                   {QStringLiteral("pDATALCTORUK"), Data(FDataTransf)},
                                   {QStringLiteral("pCODIGOPESSOA"), pessoa},
                                   {QStringLiteral("pNUMERONF"), nf},
                                   {QStringLiteral("pQUANTIDADE"), p.quantidade},
                                   {QStringLiteral("pVALORPATRIMONIO"), RoundValor(p.valor, 2)},
                                   {QStringLiteral("pPERCENTENCARGO"), perc},
                                   {QStringLiteral("pVALORENCARGOACUM"), p.acumulado},
                                   {QStringLiteral("pCODIGOUSUARIO"), c.codigoUsuario()},
                                   {QStringLiteral("pDATAHORAUSUARIO"), QDateTime::currentDateTime()},
                                   {QStringLiteral("pORIGEMDADO"), 1},
                                   {QStringLiteral("pCODIGOPATRIMONIOOBJCTBORI"), ValorGrande(Origem())},
                                   {QStringLiteral("pBAIXADO"), QStringLiteral("0")},
                                   {QStringLiteral("pTIPOENTRADA"), 3},
                                   {QStringLiteral("pDATAINICIALCRED"), iniCred},
                                   {QStringLiteral("pDATAFINALCRED"), fimCred}});
    return novo;
}

void TnRukDPTransfRukObjCtb::AlocarObj(int tipo, qint64 novo, int quantidade, double valor) {
    Connection& c = conexao();
    NovaAlocacao a{FCodigoEmpresa,
                   novo,
                   FDataTransf,
                   InteiroOpcional(Param(QStringLiteral("pCodigoPessoa"))),
                   InteiroOpcional(Param(QStringLiteral("pNumeroNF"))),
                   quantidade,
                   valor};
    const std::vector<LinhaAlocacao> atual = AlocacaoAtual(c, FCodigoEmpresa, Origem(), tipo);
    for (const Distribuida& d : DividirNoDialogo(tipo, a, atual, QStringLiteral("pCodigoPatrimonioObjCtb")))
        InserirAlocacao(c, tipo, a, d.codigo, d.quantidade, d.valor);
}

void TnRukDPTransfRukObjCtb::MensagemObjInserido(qint64 novo, double conta, int quantidade, double valor) {
    Connection& c = conexao();
    const QString descricao =
        c.PegarValorCampo(
             QStringLiteral("PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = "
                            "P.CODIGOPATRIMONIOOBJ"),
             QStringLiteral("O.DESCRPATRIMONIO"), QStringLiteral("P.CODIGOEMPRESA = :pE and P.CODIGOPATRIMONIOOBJCTB = :pI"),
             {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pI"), ValorGrande(novo)}})
            .toString();
    const QString descrConta = c.PegarValorCampo(
                                    QStringLiteral("PLANOESPEC"), QStringLiteral("DESCRCONTA"),
                                    QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                    {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(std::llround(conta))}})
                                   .toString();
    TnMsgNode* n = MsgTree(TipoMsg::Sucesso, QStringLiteral("Item criado:") + QString::number(novo) + QStringLiteral(" - ") + descricao,
                           FNodeItem);
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Conta Contábil: ") + FloatToStr(conta) + QStringLiteral(" - ") + descrConta, n);
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade: ") + QString::number(quantidade), n);
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Valor do Item: ") + Valor(valor), n);
}

static const nClassRegistrar<TnRukDPTransfRukObjCtb> reg("TnRukDPTransfRukObjCtb");
