/*
 * Writes off one asset, in whole or in part, as a loss, sale or return. ValidarDado checks that
 * the asset belongs to the company, loads its current value and quantity into the two member
 * fields, derives the quantity and value to write off, and stores both in hidden parameters.
 * Executar builds the write-off data from the parameters and applies it in one transaction, so
 * validation has to come first. The write-off is total by default; a partial one depends on the
 * hidden pBaixa and pQuantidade being set.
 */
#include "movements/nRukDPBaixarRukBem.h"

#include "base/RukServicos.h"
#include "base/RukServicosBaixa.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/TabelaCtbComum.h"
#include "process/Dialogos.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPBaixarRukBem::TnRukDPBaixarRukBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Baixar Bem");
    AddParamEmpresa(p);
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"), QString());
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    bem.hint = QStringLiteral("Informe qual bem deve ser baixado");
    // Only assets still in stock can be picked.
    bem.lookup = {QStringLiteral("nRukDCRUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"),
                  QStringLiteral("SITUACAO <> 1 AND SITUACAO <> 2 AND SITUACAO <> 3 AND SITUACAO <> 7")};
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoBaixa"), QStringLiteral("Tipo Baixa"));
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Perda=2;Venda=3;Devolução=7;");
    tipo.requerido = true;
    tipo.hint = QStringLiteral("Informe qual o tipo da baixa do bem");
    TnkxParamItem& forma = p.Add(QStringLiteral("pBaixa"), QStringLiteral("Baixa"), nkxptHidden);
    forma.controle = TnkxControle::ComboBox;
    forma.nomeValor = QStringLiteral("Total=1;Parcial Quantidade=2");
    forma.padrao = QStringLiteral("1");
    forma.requerido = true;
    forma.hint = QStringLiteral("Informe qual a forma de baixa do bem");
    // AplicarPadroes is not called in this constructor, so the default is set as the value by
    // hand.
    forma.SetAsString(forma.padrao);
    TnkxParamItem& data = p.Add(QStringLiteral("pDataBaixa"), QStringLiteral("Data Baixa"));
    data.dicionario = QStringLiteral("DICDATA");
    data.controle = TnkxControle::Data;
    data.requerido = true;
    data.hint = QStringLiteral("Informe a data em que o bem deve ser baixado");
    TnkxParamItem& quantidade = p.Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade"), nkxptHidden);
    quantidade.controle = TnkxControle::Inteiro;
    quantidade.tamanhoMaximo = 6;
    quantidade.hint = QStringLiteral("Informe a quantidade do bem a ser baixada");
    TnkxParamItem& sumaria = p.Add(QStringLiteral("pSumaria"), QStringLiteral("Sumária"));
    sumaria.controle = TnkxControle::Memo;
    sumaria.requerido = true;
    sumaria.hint = QStringLiteral("Informe a sumária da baixa");
    p.Add(QStringLiteral("pValor"), QString(), nkxptHidden);
    TnkxParamItem& chave = p.Add(QStringLiteral("pChaveLctoFisSai"), QStringLiteral("Chave do lancamento fiscal de saída"), nkxptHidden);
    chave.hint = QStringLiteral("Utilize-se desta caso queira vincular automaticamente a baixa do bem a uma nota fiscal de saída do fiscal");
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPBaixarRukBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"01 Movimentos\\07 Baixas\\", "Baixar Bem", 10, true, true}, {12, 4});
}

void TnRukDPBaixarRukBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The desktop memo stops at the column's size; elsewhere the write-off refuses a longer text.
    if (form && !Sessao::atual().nDMPersonalizacao().EhCloud())
        Param(QStringLiteral("pSumaria")).tamanhoMaximo = 100;
}

bool TnRukDPBaixarRukBem::BaixaTotal() const {
    qint64 forma = 0;
    // Total unless the parameter holds a number other than 1: blank or non-numeric text counts as
    // total, 1 is total, 2 is partial.
    return !nConversao::paraInt64(Param(QStringLiteral("pBaixa")).AsString().trimmed(), &forma) || forma == 1;
}

void TnRukDPBaixarRukBem::CarregarDadosAtuaisBem(qint64 codigoBem) {
    // Zeroed first, so an asset without a current row yields 0 and 0 and not the figures of the
    // asset read before.
    FValorAtualBem = 0;
    FQuantidadeAtualBem = 0;
    // A row is current when its end date is null or 1899-12-30, the zero of Delphi dates. Should
    // several qualify, the one with the earliest start date is taken, and the row's code settles
    // ties.
    auto ds = Sessao::atual().nDMConexao().ExecutarSQL(
        QStringLiteral("select VALOR, QUANTIDADE  from RUKBEMCONTACONTABIL  where CODIGOBEM = :pCODIGOBEM  and (DATAFINAL is null or DATAFINAL "
                       "= :pDataZero) "
                       "order by DATAINICIAL, CODIGOBEMCONTACONTABIL"),
        {{QStringLiteral("pCODIGOBEM"), ValorGrande(codigoBem)}, {QStringLiteral("pDataZero"), QDate(1899, 12, 30)}});
    if (ds->IsEmpty())
        return;
    ds->First();
    FValorAtualBem = ds->Value(0).toDouble();
    FQuantidadeAtualBem = int(ds->Value(1).toDouble());
}

int TnRukDPBaixarRukBem::QuantidadeBaixa() const {
    return BaixaTotal() ? FQuantidadeAtualBem : Param(QStringLiteral("pQuantidade")).AsInteger();
}

double TnRukDPBaixarRukBem::ValorBaixa(int quantidade) const {
    // A total write-off takes the stored value as it is, with no division that could leave a
    // rounding difference. A partial one is proportional and rounds only at the end: an asset of
    // 900 with 3 units gives 300 each, so 2 units are worth 600.
    return BaixaTotal() ? FValorAtualBem : RoundValor(Dividir(FValorAtualBem, FQuantidadeAtualBem) * quantidade);
}

void TnRukDPBaixarRukBem::ValidarReavaliacao(qint64 codigoBem) {
    // Only strictly later dates block: with a write-off on 10 March, a revaluation dated 10 March
    // passes and one dated 11 March is refused.
    auto ds = Sessao::atual().nDMConexao().ExecutarSQL(
        QStringLiteral("select R.DATA from rukreavaliacao R join rukcfgbem C on R.CODIGOCFGBEM = C.CODIGOCFGBEM "
                       "where C.CODIGOBEM = :pCODIGOBEM and R.DATA > :pData"),
        {{QStringLiteral("pCODIGOBEM"), ValorGrande(codigoBem)}, {QStringLiteral("pData"), Param(QStringLiteral("pDataBaixa")).AsDate()}});
    if (!ds->IsEmpty())
        throw nException(QStringLiteral("Não é possível realizar a baixa pois existem custos atribuídos em datas posteriores a informada!"));
}

void TnRukDPBaixarRukBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const qint64 bem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro());
    // Must precede QuantidadeBaixa and ValorBaixa, which read the fields it fills.
    CarregarDadosAtuaisBem(bem);
    const int quantidade = QuantidadeBaixa();
    // The results go back into the parameters because Executar hands those, not the fields, to the
    // factory. For a total write-off this replaces any quantity given with the asset's own.
    Param(QStringLiteral("pQuantidade")).SetAsInteger(quantidade);
    Param(QStringLiteral("pValor")).SetAsFloat(ValorBaixa(quantidade));
    ValidarReavaliacao(bem);
}

void TnRukDPBaixarRukBem::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = Sessao::atual().nDMConexao();
    try {
        // Declared inside the try, so the transaction object is gone before the handler runs, and
        // a write-off that throws never reaches the commit.
        Transacao t(c);
        const std::unique_ptr<IBaixaInfo> info = TBaixaFactory::nkxPowerParamToBaixaInfo(*nkxPowerParam());
        TnRukServicosBaixa::EfetuarBaixa(Param(QStringLiteral("pCodigoBem")).AsInt64(), *info,
                                         Param(QStringLiteral("pChaveLctoFisSai")).AsInt64());
        t.commit();
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Baixa realizada com sucesso!"));
    } catch (const nException& e) {
        // Only an nException becomes an error message here; other exceptions leave the method.
        MsgErro(QStringLiteral("Ocorreu um erro ao executar a baixa: "), e);
    }
    if (TemTela())
        AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
}

static const nClassRegistrar<TnRukDPBaixarRukBem> reg("TnRukDPBaixarRukBem");
