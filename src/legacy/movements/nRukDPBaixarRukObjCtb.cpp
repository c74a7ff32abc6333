#include "legacy/movements/nRukDPBaixarRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EncargoAteData.h"
#include "legacy/movements/MovimentosComum.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Baixar Item");

const QString kSqlBaixa = QStringLiteral(
    "insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,SEQ ,TIPOBAIXA ,DATABAIXA ,QUANTIDADE ,VALORPATRIMONIO "
    ",SUMARIABAIXA "
    ",CODIGOUSUARIO ,DATAHORAUSUARIO ,ORIGEMDADO ,QUANTIDADEBAIXA ,VALORBAIXA ,BAIXA ,CODIGOESTAB ,CONTACTB) values (:pCODIGOEMPRESA "
    ",:pCODIGOPATRIMONIOOBJCTB ,:pSEQ ,:pTIPOBAIXA ,:pDATABAIXA ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pSUMARIABAIXA ,:pCODIGOUSUARIO "
    ",:pDATAHORAUSUARIO ,:pORIGEMDADO ,:pQUANTIDADEBAIXA ,:pVALORBAIXA ,:pBAIXA ,:pCODIGOESTAB ,:pCONTACTB)");

const QString kSqlItem = QStringLiteral(
    "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOPATRIMONIOOBJ ,CODIGOESTAB ,CONTACTB ,NUMEROITEM ,NUMEROADICAO "
    ",DATALCTORUK ,CODIGOPESSOA ,NUMERONF ,QUANTIDADE ,VALORPATRIMONIO ,PERCENTENCARGO ,VALORENCARGOACUM ,CODIGOUSUARIO ,DATAHORAUSUARIO "
    ",ORIGEMDADO ,CODIGOPATRIMONIOOBJCTBORI ,BAIXADO ,TIPOENTRADA ,DATAINICIALCRED ,DATAFINALCRED ,DACONBASECALCULO) values (:pCODIGOEMPRESA "
    ",:pCODIGOPATRIMONIOOBJCTB ,:pCODIGOPATRIMONIOOBJ ,:pCODIGOESTAB ,:pCONTACTB ,:pNUMEROITEM ,:pNUMEROADICAO ,:pDATALCTORUK ,:pCODIGOPESSOA "
    ",:pNUMERONF ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pPERCENTENCARGO ,:pVALORENCARGOACUM ,:pCODIGOUSUARIO ,:pDATAHORAUSUARIO ,:pORIGEMDADO "
    ",:pCODIGOPATRIMONIOOBJCTBORI ,:pBAIXADO ,:pTIPOENTRADA ,:pDATAINICIALCRED ,:pDATAFINALCRED ,:pDACONBASECALCULO)");

const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

// A column read as it is (NULL stays NULL), for copying into the new row.
QVariant copia(const QVariant& v, QMetaType::Type tipo) { return v.isNull() ? QVariant(QMetaType(tipo)) : v; }

}  // namespace

TnRukDPBaixarRukObjCtb::TnRukDPBaixarRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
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
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", true);
    TnkxParamItem& tipo = item("pTipoBaixa", QStringLiteral("Tipo Baixa"), "", true);
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Venda=1;Perda=2;");
    tipo.padrao = QStringLiteral("1");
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
    valor.SetHabilitado(false);
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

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

void TnRukDPBaixarRukObjCtb::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamChange(sender, item);
    if (item.alias().compare(QLatin1String("pBaixa"), Qt::CaseInsensitive) != 0)
        return;
    const QString k = item.TextoControle().trimmed();
    TnkxParamItem& q = Param(QStringLiteral("pQuantidade"));
    TnkxParamItem& v = Param(QStringLiteral("pValorPatrimonio"));
    const bool porQuantidade = k == QLatin1String("2");
    const bool porValor = k == QLatin1String("3");
    q.SetHabilitado(porQuantidade);
    q.SetRequerido(porQuantidade);
    v.SetHabilitado(porValor);
    v.SetRequerido(porValor);
    if (!porQuantidade)
        q.Limpar();
    if (!porValor)
        v.Limpar();
}

qint64 TnRukDPBaixarRukObjCtb::Item() const { return std::llround(FCodigoPatrimonioObjCtb); }

int TnRukDPBaixarRukObjCtb::TipoBaixaGravado() const {
    switch (FTipoBaixa) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return FTipoBaixa;
    }
}

bool TnRukDPBaixarRukObjCtb::Perguntar(const QString& texto) {
    // Without a screen (the job runner, a caller by name) the rule answers: go on.
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void TnRukDPBaixarRukObjCtb::CarregarValoresDisponiveis() {
    const ObjCtb::Disponivel d = ObjCtb::TotalMenosBaixados(conexao(), FCodigoEmpresa, Item());
    SetQuantidadeDisponivel(d.quantidade);
    SetValorPatrimonioDisponivel(d.valor);
}

void TnRukDPBaixarRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const TnkxPowerParam& p = *nkxPowerParam();
    auto inteiro = [&p](const char* alias, int padrao) {
        qint64 v = 0;
        return nConversao::paraInt64(p.ParamByName(QString::fromLatin1(alias)).GetAsString().trimmed(), &v) ? int(v) : padrao;
    };
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetCodigoPatrimonioObjCtb(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    int codigo = inteiro("pTipoBaixa", 1);
    FBaixa = inteiro("pBaixa", 1);
    if (codigo == 1)
        codigo = FBaixa == 1 ? 1 : 2;
    else if (codigo == 2)
        codigo = FBaixa == 1 ? 3 : 4;
    SetTipoBaixa(codigo);
    SetDataBaixa(Param(QStringLiteral("pDataBaixa")).AsDate());
    SetQuantidade(Param(QStringLiteral("pQuantidade")).AsInteger());
    SetValorPatrimonio(Param(QStringLiteral("pValorPatrimonio")).AsFloat());
    SetSumaria(Param(QStringLiteral("pSumariaBaixa")).GetAsString().trimmed());
    FCodigoNovo = 0;
    FValidado = false;

    CarregarValoresDisponiveis();
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    const QString itemTexto = Codigo(FCodigoPatrimonioObjCtb);
    const QVariant linha = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATALCTORUK,BAIXADO"), kCondItem, chave);
    if (linha.isNull())
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Item não cadastrado! Número do lançamento: ") + itemTexto);
    const QVariantList l = linha.toList();
    if (l.value(0).toDate() > FDataBaixa)
        throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("A data de baixa não pode ser menor do que a data de lançamento do item!"));
    // A closed row's rest lives on in another row: it is never written off again.
    if (l.value(1).toString().trimmed() == QLatin1String("1"))
        throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("Este item já possui baixa!"));
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataBaixa, true))
        throw EnParam(QStringLiteral("pDataBaixa"),
                      QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder baixar o item"));
    if (FValorPatrimonioDisponivel == 0)
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                      QStringLiteral("Este item já foi baixado completamente! Número do lançamento: ") + itemTexto);
    SqlParams comData = chave;
    comData.set(QStringLiteral("pData"), Data(FDataBaixa));
    if (UltimaBaixa(c, FCodigoEmpresa, Item()) >= FDataBaixa)
        throw EnParam(QStringLiteral("pDataBaixa"),
                      // clang-format off
                      QStringLiteral("Este item contém uma baixa posterior ou igual a esta data! As baixas devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ") + itemTexto);
    // clang-format on
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataBaixa, FDataBaixa, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data de baixa inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    const Configuracao cfg = Ler(FCodigoEmpresa);
    if ((cfg.inicioExercicio.isValid() && cfg.inicioExercicio > FDataBaixa) || (cfg.fimExercicio.isValid() && cfg.fimExercicio < FDataBaixa))
        throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("Data de baixa fora do exercício social da empresa!"));

    if (FTipoBaixa == 2 || FTipoBaixa == 4) {
        if (FBaixa == 2) {
            if (FQuantidade < 0)
                throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("A quantidade não pode ser menor que zero!"));
            if (FQuantidade > FQuantidadeDisponivel)
                throw EnParam(QStringLiteral("pQuantidade"),
                              QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\n"
                                             "Quantidade máxima permitida (Total - Baixados) = ")
                                  + QString::number(FQuantidadeDisponivel));
            if (FQuantidade == FQuantidadeDisponivel) {
                if (!Perguntar(QStringLiteral(
                                   "Com a quantidade do item informado a baixa do item não será parcial e sim total! Quantidade disponível: ")
                               + QString::number(FQuantidadeDisponivel) + QStringLiteral("! Deseja continuar?")))
                    throw EnParam(QStringLiteral("pQuantidade"), QStringLiteral("Processo cancelado pelo usuário!"));
                SetTipoBaixa(FTipoBaixa - 1);
            }
        } else {
            if (FValorPatrimonio < 0)
                throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("O Valor do Item não pode ser menor que zero!"));
            if (RoundValor(FValorPatrimonio, 2) > FValorPatrimonioDisponivel)
                throw EnParam(
                    QStringLiteral("pValorPatrimonio"),
                    QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\n"
                                   "Valor máximo permitido (Total - Baixados) = ")
                        + Valor(FValorPatrimonioDisponivel));
            if (RoundValor(FValorPatrimonio, 2) == FValorPatrimonioDisponivel) {
                if (!Perguntar(QStringLiteral("Com o valor do item informado a baixa do item não será parcial e sim total! Valor Disponível: ")
                               + Valor(FValorPatrimonioDisponivel) + QStringLiteral("! Deseja continuar?")))
                    throw EnParam(QStringLiteral("pValorPatrimonio"), QStringLiteral("Processo cancelado pelo usuário!"));
                SetTipoBaixa(FTipoBaixa - 1);
            }
        }
    }
    // clang-format off
    const QString depoisCC = QStringLiteral("Este item contém uma transferência de centro de custo com data posterior a data da baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ");
    const QString depoisLF = QStringLiteral("Este item contém uma transferência de local físico com data posterior a data da baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: ");
    // clang-format on
    for (const auto& [usa, tabela, texto] : {std::tuple{cfg.usaCentroCusto, QStringLiteral("PATRIMONIOOBJCCUSTO"), depoisCC},
                                             std::tuple{cfg.usaLocalFisico, QStringLiteral("PATRIMONIOOBJLFISICO"), depoisLF}}) {
        if (usa && c.PegarTemRegistro(tabela, QStringLiteral("DATALCTORUK"), kCondItem + QStringLiteral(" and DATALCTORUK > :pData"), comData))
            throw EnParam(QStringLiteral("pDataBaixa"), texto + itemTexto);
    }
    FValidado = true;
}

void TnRukDPBaixarRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    // A caller by name runs Executar alone: every check of the screen applies first.
    if (!FValidado)
        ValidarDado();
    FValidado = false;
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    const QVariant objeto = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem, chave);
    const QString descricao = c.PegarValorCampo(
                                   QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                   QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                   {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), copia(objeto, QMetaType::LongLong)}})
                                  .toString();
    if (TemTela() && !Perguntar(QStringLiteral("Deseja realmente realizar a baixa do item: ") + descricao))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Baixa cancelada pelo usuário!"));
    if (FTipoBaixa == 1 || FTipoBaixa == 3 || FTipoBaixa == 5 || FTipoBaixa == 6)
        BaixarTotal();
    else
        BaixarParcial();
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjLFisico",
                               "TnRukDCPatrimonioObjLFisico", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

void TnRukDPBaixarRukObjCtb::InserirBaixa(qint64 estab, qint64 conta, int quantidadeBaixa, double valorBaixa, int baixa) {
    Connection& c = conexao();
    const qint64 seq = c.PegarProximoCodigo(
        QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("SEQ"), kCondItem, 0, 1,
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
    c.ExecutarSQLDireto(kSqlBaixa, {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                                    {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(Item())},
                                    {QStringLiteral("pSEQ"), int(seq)},
                                    {QStringLiteral("pTIPOBAIXA"), TipoBaixaGravado()},
                                    {QStringLiteral("pDATABAIXA"), Data(FDataBaixa)},
                                    {QStringLiteral("pQUANTIDADE"), FQuantidadeDisponivel},
                                    {QStringLiteral("pVALORPATRIMONIO"), FValorPatrimonioDisponivel},
                                    {QStringLiteral("pSUMARIABAIXA"), FSumaria.left(100)},
                                    {QStringLiteral("pCODIGOUSUARIO"), c.codigoUsuario()},
                                    {QStringLiteral("pDATAHORAUSUARIO"), QDateTime::currentDateTime()},
                                    {QStringLiteral("pORIGEMDADO"), 1},
                                    {QStringLiteral("pQUANTIDADEBAIXA"), quantidadeBaixa},
                                    {QStringLiteral("pVALORBAIXA"), RoundValor(valorBaixa, 2)},
                                    {QStringLiteral("pBAIXA"), baixa},
                                    {QStringLiteral("pCODIGOESTAB"), ValorGrande(estab)},
                                    {QStringLiteral("pCONTACTB"), ValorGrande(conta)}});
}

void TnRukDPBaixarRukObjCtb::AtualizaItemProporcionalBaixa() {
    conexao().ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJCTB set DATAFINALCRED = :pData where ") + kCondItem,
                                {{QStringLiteral("pData"), Data(FDataBaixa)},
                                 {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                 {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
}

void TnRukDPBaixarRukObjCtb::BaixarTotal() {
    Connection& c = conexao();
    const QVariantList l = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOESTAB,CONTACTB"), kCondItem,
                                             {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                              {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}})
                               .toList();
    try {
        Transacao t(c);
        InserirBaixa(l.value(0).toLongLong(), l.value(1).toLongLong(), FQuantidadeDisponivel, FValorPatrimonioDisponivel, 1);
        AtualizaBaixaObjCtb(c, FCodigoEmpresa, Item());
        if (FBaixa == 1)
            AtualizaItemProporcionalBaixa();
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
    Msg(TipoMsg::Sucesso,
        QStringLiteral("Item número lançamento: ") + Codigo(FCodigoPatrimonioObjCtb) + QStringLiteral(" - Baixado com sucesso!"));
}

void TnRukDPBaixarRukObjCtb::BaixarParcial() {
    double valorBaixa = 0;
    const int quantidadeBaixa = FBaixa == 2 ? FQuantidade : 0;
    if (FBaixa == 2) {
        const double unitario = RoundValor(Dividir(FValorPatrimonioDisponivel, FQuantidadeDisponivel), 2);
        valorBaixa = RoundValor(unitario * FQuantidade, 2);
    } else {
        valorBaixa = RoundValor(FValorPatrimonio, 2);
    }
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    try {
        Transacao t(c);
        auto o = c.ExecutarSQL(
            QStringLiteral("select CODIGOPATRIMONIOOBJ ,CODIGOESTAB ,CONTACTB ,NUMEROITEM ,NUMEROADICAO ,CODIGOPESSOA ,NUMERONF "
                           ",PERCENTENCARGO ,VALORENCARGOACUM ,CODIGOPATRIMONIOOBJCTBORI ,DATAINICIALCRED ,DATAFINALCRED "
                           ",DACONBASECALCULO from PATRIMONIOOBJCTB where ")
                + kCondItem,
            chave);
        const QDate inicialCred = o->Value(10).toDate();
        const QDate finalCred = o->Value(11).toDate();
        const qint64 novo = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                                 QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                                 {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
        const double base = o->Value(12).toDouble();
        const double dacon = !o->Value(12).isNull() && base > 0 ? RoundValor(base - valorBaixa * Dividir(base, FValorPatrimonioDisponivel), 2)
                                                                : 0;
        const double encargo = EncargoAteData::Calcular(c, FCodigoEmpresa, Item(), FDataBaixa, FValorPatrimonioDisponivel,
                                                        EncargoAteData::Corte::Baixa);
        const double acumulado = RoundValor((o->Value(8).toDouble() + encargo) * (1.0 - Dividir(valorBaixa, FValorPatrimonioDisponivel)), 2);
        const int quantidadeResto = FQuantidadeDisponivel - quantidadeBaixa;
        const double valorResto = RoundValor(FValorPatrimonioDisponivel - valorBaixa, 2);
        c.ExecutarSQLDireto(
            kSqlItem, {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                       {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(novo)},
                       {QStringLiteral("pCODIGOPATRIMONIOOBJ"), copia(o->Value(0), QMetaType::LongLong)},
                       {QStringLiteral("pCODIGOESTAB"), copia(o->Value(1), QMetaType::Int)},
                       {QStringLiteral("pCONTACTB"), copia(o->Value(2), QMetaType::LongLong)},
                       {QStringLiteral("pNUMEROITEM"), copia(o->Value(3), QMetaType::LongLong)},
                       {QStringLiteral("pNUMEROADICAO"), copia(o->Value(4), QMetaType::Int)},
                       {QStringLiteral("pDATALCTORUK"), Data(FDataBaixa)},
                       {QStringLiteral("pCODIGOPESSOA"), copia(o->Value(5), QMetaType::Int)},
                       {QStringLiteral("pNUMERONF"), copia(o->Value(6), QMetaType::Int)},
                       {QStringLiteral("pQUANTIDADE"), quantidadeResto},
                       {QStringLiteral("pVALORPATRIMONIO"), valorResto},
                       {QStringLiteral("pPERCENTENCARGO"), copia(o->Value(7), QMetaType::Double)},
                       {QStringLiteral("pVALORENCARGOACUM"), acumulado},
                       {QStringLiteral("pCODIGOUSUARIO"), c.codigoUsuario()},
                       {QStringLiteral("pDATAHORAUSUARIO"), QDateTime::currentDateTime()},
                       {QStringLiteral("pORIGEMDADO"), 1},
                       {QStringLiteral("pCODIGOPATRIMONIOOBJCTBORI"), ValorGrande(Item())},
                       {QStringLiteral("pBAIXADO"), QStringLiteral("0")},
                       {QStringLiteral("pTIPOENTRADA"), 2},
                       // an empty credit date stays empty
                       {QStringLiteral("pDATAINICIALCRED"), Data(finalCred.isValid() && finalCred > FDataBaixa ? FDataBaixa : inicialCred)},
                       {QStringLiteral("pDATAFINALCRED"), Data(finalCred)},
                       {QStringLiteral("pDACONBASECALCULO"), dacon}});
        FCodigoNovo = double(novo);

        const Configuracao cfg = Ler(FCodigoEmpresa);
        NovaAlocacao nova{FCodigoEmpresa, novo, FDataBaixa, InteiroNulo(), InteiroNulo(), quantidadeResto, valorResto};
        for (int tipo : {2, 1}) {
            if (!(tipo == 2 ? cfg.usaCentroCusto : cfg.usaLocalFisico))
                continue;
            const std::vector<LinhaAlocacao> atual = AlocacaoAtual(c, FCodigoEmpresa, Item(), tipo);
            if (atual.size() == 1) {
                InserirAlocacao(c, tipo, nova, atual[0].codigo, atual[0].quantidade - quantidadeBaixa, atual[0].valor - valorBaixa);
                continue;
            }
            for (const Distribuida& d : DividirNoDialogo(tipo, nova, atual, QStringLiteral("pCodigoPatrimonioObjCtb")))
                InserirAlocacao(c, tipo, nova, d.codigo, d.quantidade, d.valor);
        }

        InserirBaixa(o->Value(1).toLongLong(), o->Value(2).toLongLong(), quantidadeBaixa, valorBaixa, 2);
        c.ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJCTB set BAIXADO = :pBaixado where CODIGOEMPRESA = :pCodigoEmpresa and "
                                           "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb "),
                            {{QStringLiteral("pBaixado"), QStringLiteral("1")},
                             {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                             {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
        if (FBaixa == 3 && finalCred.isValid() && finalCred > FDataBaixa)
            AtualizaItemProporcionalBaixa();
        t.commit();
        Msg(TipoMsg::Sucesso,
            QStringLiteral("Item número lançamento: ") + Codigo(FCodigoPatrimonioObjCtb) + QStringLiteral(" - Baixado com sucesso!"));
        Msg(TipoMsg::Sucesso, QStringLiteral("Item número lançamento: ") + Codigo(double(novo)) + QStringLiteral(" - Criado com sucesso!"));
    } catch (const nException& e) {
        FCodigoNovo = 0;
        Msg(TipoMsg::Erro, QStringLiteral("Processo de baixa cancelado"));
        RelancarComPrefixo(e);
    }
}

static const nClassRegistrar<TnRukDPBaixarRukObjCtb> reg("TnRukDPBaixarRukObjCtb");
