/*
 * Lets the user give an asset a new residual value, and new life or production estimates, from a
 * chosen month on. PegarTipoDepreciacaoSocietaria reads the asset's depreciation method and opens
 * the matching estimates on screen. ValidarDado then checks the request and leaves the figures in
 * member fields, which Executar and its three steps consume, so Executar depends on a ValidarDado
 * that passed. The steps open a new configuration, record the revaluation against the old one and
 * revalue the allocations in one transaction. A second transaction then rebuilds the charges.
 */
#include "movements/nRukDPCustoAtribuido.h"

#include "base/CodigosBem.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukFactoryGerador.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/nRukDPCustoAtribuidoComum.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

TnRukDPCustoAtribuido::TnRukDPCustoAtribuido(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Alterar Valor Residual");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    // Entered as a month; ValidarDado turns whatever day it holds into the first of that month.
    TnkxParamItem& data = p.Add(QStringLiteral("pDataReavaliacao"), QStringLiteral("Competência"));
    data.dicionario = QStringLiteral("DICDATAMESANO");
    data.requerido = true;
    TnkxParamItem& residual = p.Add(QStringLiteral("pValorResidual"), QStringLiteral("Valor Residual"));
    residual.dicionario = QStringLiteral("DICVALOR");
    residual.requerido = true;
    // Neither this item nor the two production items is marked required here, because which of
    // them applies depends on the asset's method. PegarTipoDepreciacaoSocietaria sets that flag
    // together with the enabled one.
    TnkxParamItem& vida = p.Add(QStringLiteral("pVidaUtil"), QStringLiteral("Vida Útil"));
    vida.dicionario = QStringLiteral("dicinteiro6");
    vida.hint = QStringLiteral("Informe a nova vida útil do bem para a reavaliação");
    TnkxParamItem& mensal = p.Add(QStringLiteral("pProducaoMensal"), QStringLiteral("Produção Mensal(Unidades)"));
    mensal.dicionario = QStringLiteral("dicinteiro6");
    mensal.hint = QStringLiteral("Informe qual a produção mensal estimada, em unidades");
    TnkxParamItem& total = p.Add(QStringLiteral("pProducaoTotal"), QStringLiteral("Produção Total(Unidades)"));
    total.dicionario = QStringLiteral("dicinteiro6");
    total.hint = QStringLiteral("Informe qual a produção total estimada, em unidades");
    // No asset read yet: the three estimates wait for the corporate method.
    for (TnkxParamItem* i : {&vida, &mensal, &total})
        i->SetHabilitado(false);
    SetProcessoGravacao(true);
    SetMsgTreeExibir(true);
}

void TnRukDPCustoAtribuido::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CustoAtribuido::GerarAcao(*this, actions, handler, modulos, QStringLiteral("Alterar Valor Residual"));
}

// The first reading happens here because it takes the asset code from the control's text, so the
// items match an asset that is already filled in when the form opens.
void TnRukDPCustoAtribuido::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    SetProcessoGravacao(true);
    PegarTipoDepreciacaoSocietaria();
}

// Leaving the asset or the month rereads the method, so the enabled estimates follow the asset now
// on screen. The alias comparison ignores case.
void TnRukDPCustoAtribuido::nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamExit(sender, item);
    if (item.alias().compare(QLatin1String("pCodigoBem"), Qt::CaseInsensitive) == 0
        || item.alias().compare(QLatin1String("pDataReavaliacao"), Qt::CaseInsensitive) == 0)
        PegarTipoDepreciacaoSocietaria();
}

// Sets FTipoDepreciacaoSocietaria from the asset's configurations and switches the estimates to
// suit: useful life for the straight-line and the two balance methods, the two production figures
// for units produced. Closed configurations count too, since the query does not look at DATAFINAL;
// ValidarDado tests separately that an open one exists.
void TnRukDPCustoAtribuido::PegarTipoDepreciacaoSocietaria() {
    qint64 bem = 0;
    // Text that is not a number, such as an empty control, becomes code 0 instead of an error,
    // because this also runs while the user is still filling in the screen.
    if (!nConversao::paraInt64(Param(QStringLiteral("pCodigoBem")).TextoControle().trimmed(), &bem))
        bem = 0;
    const QVariant tipo = conexao().PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("MIN(TIPODEPRECIACAO)"),
                                                    QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = 1"),
                                                    {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
    // MIN over no rows yields null, which becomes 0. ValidarDado reads that 0 as an asset without
    // corporate configuration and refuses it; here it disables the three estimates.
    FTipoDepreciacaoSocietaria = tipo.isNull() ? 0 : tipo.toInt();
    // A method above 7 keeps its value in the field but leaves the items enabled or disabled as
    // they were.
    if (FTipoDepreciacaoSocietaria > 7)
        return;
    using namespace TiposDepreciacao;
    const bool vida = FTipoDepreciacaoSocietaria == LinhaReta || FTipoDepreciacaoSocietaria == SaldosDecrescentes
                      || FTipoDepreciacaoSocietaria == SaldosCrescentes;
    const bool producao = FTipoDepreciacaoSocietaria == UnidadesProduzidas;
    TnkxParamItem& vidaUtil = Param(QStringLiteral("pVidaUtil"));
    vidaUtil.SetHabilitado(vida);
    // Required moves with enabled, so an item the user cannot fill in is not demanded.
    vidaUtil.SetRequerido(vida);
    for (const char* alias : {"pProducaoMensal", "pProducaoTotal"}) {
        TnkxParamItem& i = Param(QString::fromLatin1(alias));
        i.SetHabilitado(producao);
        i.SetRequerido(producao);
    }
}

// Throws at the first rule broken, so the order decides which message the user sees. Besides
// checking, it fills the fields the run works from: asset, first day of the month, residual value,
// estimates, corporate value and charges to date. A new rule that uses one of these must come
// after the step that sets it.
void TnRukDPCustoAtribuido::ValidarDado() {
    // The method is read again here, so that items filled without leaving them are judged on the asset they name.
    PegarTipoDepreciacaoSocietaria();
    TnDMPowerParam::ValidarDado();
    Connection& c = conexao();
    // 2
    const qint64 bem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, empresa);
    // 3: the new configuration starts on the first day of the month given.
    FCodigoBem = bem;
    FBem = TnRukRepositorioBem::BemPeloCodigo(bem);
    if (!FBem)
        throw nException(QStringLiteral("O bem %1 não foi encontrado.").arg(bem));
    const QDate data = Param(QStringLiteral("pDataReavaliacao")).AsDateOuErro();
    // Step 4 compares against this first day. For an asset acquired on 10 March, March becomes 1
    // March and is refused, while April becomes 1 April and passes. An acquisition on 1 March also
    // refuses March, because equality counts.
    FData = QDate(data.year(), data.month(), 1);
    // Step 10 caps this at corporate value less charges, compared in cents so that floating-point
    // residue does not decide. With 10000.00 and charges of 4000.00, a residual of 6000.00 passes
    // and 6000.01 is refused.
    FValorResidual = Param(QStringLiteral("pValorResidual")).AsFloatOuErro();
    // The estimates are read without the strict variant because some do not apply to the asset's
    // method. The checks at the end of this method judge the ones that do.
    FVidaUtil = Param(QStringLiteral("pVidaUtil")).AsInteger();
    FProducaoMensal = Param(QStringLiteral("pProducaoMensal")).AsInteger();
    FProducaoTotal = Param(QStringLiteral("pProducaoTotal")).AsInteger();
    // 4
    if (FBem->DataAquisicao().isValid() && FBem->DataAquisicao() >= FData)
        throw nException(QStringLiteral("Não é possível realizar a operação em data inferior ou igual a data de aquisição do bem!"));
    // 5
    if (FBem->Situacao() != SituacoesBem::Ativo)
        throw nException(QStringLiteral("O bem selecionado já está totalmente baixado!"));
    // 6
    if (FTipoDepreciacaoSocietaria == 0)
        throw nException(QStringLiteral("O bem selecionado não possúi configuração societária!"));
    // 7
    FValorSocietario = 0;
    // Both amounts are cleared first, so figures from an earlier validation cannot survive when
    // the loop finds no matching configuration. In that case the limit in step 10 is zero and a
    // positive residual is refused.
    FEncargosAteData = 0;
    const QList<TConfiguracaoPtr>& cfgs = FBem->Configuracoes();
    // Walks from the end of the list and stops at the first non-fiscal configuration of the
    // useful-life kind, so the last match supplies both the charges and the corporate value.
    for (qsizetype i = cfgs.size() - 1; i >= 0; --i) {
        const TConfiguracao& cfg = *cfgs[i];
        if (cfg.Fiscal() || cfg.TipoConfiguracao != TiposConfiguracao::VidaUtil)
            continue;
        // Charges of this configuration up to the new start date. They reduce the limit in step
        // 10, are stored in the revaluation record and are deducted again from the amount passed
        // to the allocations.
        FEncargosAteData = FBem->EncargosConfiguracaoAte(cfg, FData);
        FValorSocietario = c.PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("VALORSOCIETARIO"),
                                             QStringLiteral("CODIGOCFGBEM = :pCodigoCfgBem"),
                                             {{QStringLiteral("pCodigoCfgBem"), ValorGrande(cfg.CodigoCfgBem)}})
                               .toDouble();
        break;
    }
    // 8
    if (c.PegarTemRegistro(QStringLiteral("RUKREAVALIACAO R JOIN RUKCFGBEM C ON C.CODIGOCFGBEM = R.CODIGOCFGBEM"),
                           QStringLiteral("R.CODIGOREAVALIACAO"),
                           QStringLiteral("C.CODIGOBEM = :pCodigoBem AND C.TIPOCONFIGURACAO = 1 AND R.DATA >= :pData"),
                           {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}, {QStringLiteral("pData"), FData}}))
        throw nException(QStringLiteral("Já existe um custo atribuído para o bem na Data Informada ou em Data Posterior a informada!"));
    // 9
    if (TnRukServicos::PossuiMovimentoAposData(bem, FData))
        throw nException(
            QStringLiteral("Não é possível gerar um custo atribuído ao bem pois o mesmo possúi movimentação após a data informada!"));
    // 10
    if (CentavosArredondados(FValorResidual) > CentavosArredondados(FValorSocietario - FEncargosAteData))
        throw nException(QStringLiteral("O Bem não possúi valor residual suficiente para realizar a operação"));
    // 11
    ControleContabilizacaoRuk().SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    // One affected establishment with posted periods after the date is enough to refuse the whole
    // operation.
    for (int estab : CustoAtribuido::EstabelecimentosAfetados(bem, FData))
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, FData))
            throw nException(QStringLiteral("Não é possível realizar a operação pois existem perídos apurados após a mesma!"));
    // What the run needs and the screen does not ensure.
    if (!c.PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOCFGBEM"),
                            QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPOCONFIGURACAO = 1 AND TIPODEPRECIACAO <> 1 AND DATAFINAL IS NULL"),
                            {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}}))
        throw nException(QStringLiteral("O bem selecionado não possui configuração societária em aberto!"));
    // Tested in cents after rounding: -0.001 counts as zero and passes, -0.01 is refused.
    if (CentavosArredondados(FValorResidual) < 0)
        throw nException(QStringLiteral("O valor residual não pode ser negativo!"));
    if (FTipoDepreciacaoSocietaria == TiposDepreciacao::UnidadesProduzidas) {
        if (FProducaoTotal <= 0)
            throw nException(QStringLiteral("A produção total deve ser maior que zero!"));
        // A monthly production of zero is accepted; the total must be positive.
        if (FProducaoMensal < 0)
            throw nException(QStringLiteral("A produção mensal não pode ser negativa!"));
    } else if (FVidaUtil <= 0) {
        throw nException(QStringLiteral("A vida útil deve ser maior que zero!"));
    }
}

// Opens the new configuration as a successor of the one in force: depreciation method, kind and
// charge account are copied from it, while the start date, values and estimates come from
// ValidarDado. Runs first in the transaction because it sets FCodigoCfgAberta and
// FValorSocietarioCfgAberta, which GerarRegistroReavaliacao writes.
void TnRukDPCustoAtribuido::GerarConfiguracao(int codigoEmpresa) {
    Connection& c = conexao();
    // Read before the insert, so the row found is the old configuration and not the new one. If
    // several are open, the latest start date wins, then the highest code.
    auto aberta = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOCFGBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, CONTACTBENCARGO, VALORSOCIETARIO FROM RUKCFGBEM "
                       "WHERE CODIGOBEM = :pCodigoBem AND TIPOCONFIGURACAO = 1 AND TIPODEPRECIACAO <> 1 AND DATAFINAL IS NULL "
                       "ORDER BY DATAINICIAL DESC, CODIGOCFGBEM DESC"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
    // ValidarDado already asked this, but outside the transaction; the state is tested again where
    // the row is used.
    if (aberta->IsEmpty())
        throw nException(QStringLiteral("O bem selecionado não possui configuração societária em aberto!"));
    FCodigoCfgAberta = aberta->Value(QStringLiteral("CODIGOCFGBEM")).toLongLong();
    FValorSocietarioCfgAberta = aberta->Value(QStringLiteral("VALORSOCIETARIO")).toDouble();
    InsertRukCFGBem nova;
    nova.SetCodigoEmpresa(codigoEmpresa)
        .SetDataInicial(FData)
        .SetCodigoBem(FCodigoBem)
        .SetTipoDepreciacao(aberta->Value(QStringLiteral("TIPODEPRECIACAO")).toInt())
        .SetTipoConfiguracao(aberta->Value(QStringLiteral("TIPOCONFIGURACAO")).toInt())
        .SetContaCtbEncargo(aberta->Value(QStringLiteral("CONTACTBENCARGO")).toLongLong())
        .SetValorSocietario(FValorSocietario)
        .SetValorResidual(FValorResidual);
    // The estimates that do not belong to the method are written as zero, whatever the screen
    // held.
    if (FTipoDepreciacaoSocietaria == TiposDepreciacao::UnidadesProduzidas)
        nova.SetVidaUtil(0).SetProducaoMensalUnidades(FProducaoMensal).SetProducaoTotalUnidades(FProducaoTotal);
    else
        nova.SetVidaUtil(FVidaUtil).SetProducaoMensalUnidades(0).SetProducaoTotalUnidades(0);
    nova.ExecSQL();
    FCodigoCfgNova = nova.GetCODIGOCFGBEM();
    // Comes after the insert so that the end dates are worked out with the new configuration
    // already in place.
    TnRukServicos::AtualizarDataFinalCFGs(FCodigoBem);
}

// The record hangs on the configuration that was open before the run, not on the new one. The old
// value comes from that row and the new value from the corporate value ValidarDado found.
void TnRukDPCustoAtribuido::GerarRegistroReavaliacao() {
    Connection& c = conexao();
    const qint64 codigo = c.PegarProximoCodigo(QStringLiteral("RUKREAVALIACAO"), QStringLiteral("CODIGOREAVALIACAO"), QString());
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                       "VALUES (:pCodigo, :pCodigoCfgBem, :pData, :pValorAntigo, :pValorNovo, :pValorResidualEncargo)"),
        {{QStringLiteral("pCodigo"), ValorGrande(codigo)},
         {QStringLiteral("pCodigoCfgBem"), ValorGrande(FCodigoCfgAberta)},
         {QStringLiteral("pData"), FData},
         {QStringLiteral("pValorAntigo"), FValorSocietarioCfgAberta},
         {QStringLiteral("pValorNovo"), FValorSocietario},
         {QStringLiteral("pValorResidualEncargo"), FEncargosAteData}});
}

// Hands the generator the amount left to depreciate after the residual. With a corporate value of
// 10000.00, a residual of 1500.00 and charges of 4000.00, it passes 4500.00.
void TnRukDPCustoAtribuido::GerarReavaliacaoAlocacoes() {
    try {
        std::unique_ptr<IGeradorReavaliacao> gerador = TnRukFactoryGerador::GerarorReavaliacao();
        // Loaded again because the copy from ValidarDado predates the configuration just inserted.
        FBem = TnRukRepositorioBem::BemPeloCodigo(FCodigoBem);
        if (!FBem)
            throw nException(QStringLiteral("O bem %1 não foi encontrado.").arg(FCodigoBem));
        gerador->GerarReavaliacao(*FBem, FData, RoundValor(FValorSocietario - FValorResidual - FEncargosAteData));
    } catch (const nException& e) {
        // Rethrown with a prefix instead of being handled here, so Executar's handler still sees
        // the failure and the commit is skipped.
        throw nException(QStringLiteral("Erro ao Gerar reavaliação:") + e.message());
    }
}

// An error in the first transaction shows the message and stops before the rebuild. An error in
// the second shows the message and skips the last refresh and the success line, with the new
// configuration already committed.
void TnRukDPCustoAtribuido::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    try {
        Transacao t(c);
        // These three calls depend on their order: the record needs the code of the old
        // configuration, and the allocations need the asset reloaded with the new one.
        GerarConfiguracao(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
        GerarRegistroReavaliacao();
        GerarReavaliacaoAlocacoes();
        t.commit();
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Erro: "), e);
        return;
    }
    // Refreshed before the rebuild, because the configuration is already committed and must show
    // even if the charges fail.
    AtualizarDM(QStringLiteral("TnRukDMRUKCFGBEM"));
    // The change stays even when the rebuild fails; the recalculation can redo the charges.
    try {
        Transacao t(c);
        // Rebuilds from the start of the new configuration, the same date up to which the old
        // charges were summed.
        TnRukServicos::RegerarEncargos(FCodigoBem, FData);
        t.commit();
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Erro: "), e);
        return;
    }
    AtualizarDM(QStringLiteral("TnRukDMRUKBEM"));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Operação realizada com Sucesso"));
}

static const nClassRegistrar<TnRukDPCustoAtribuido> reg("TnRukDPCustoAtribuido");
