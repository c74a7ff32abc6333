/*
 * Cancels the latest deemed cost of an asset. ValidarDado ties the chosen change to the asset,
 * refuses if a later change, configuration, movement or posting depends on it, and leaves the
 * asset, the change and its date in fields. Executar works from those fields in one transaction:
 * it deletes the configurations that start on or after the date, corrects the final dates of the
 * others, has the generator undo the revaluation, deletes the change record and has the charges
 * rebuilt. The order matters, as the later steps work on the configurations that remain.
 */
#include "movements/nRukDPCancelarCustoAtribuido.h"

#include "base/ControleContabilizacaoRuk.h"
#include "base/Encargos.h"
#include "base/RukFactoryGerador.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "movements/nRukDPCustoAtribuidoComum.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

TnRukDPCancelarCustoAtribuido::TnRukDPCancelarCustoAtribuido(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Cancelar Alteração Valor Residual");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    TnkxParamItem& reavaliacao = p.Add(QStringLiteral("pCodigoReavaliacao"), QStringLiteral("Custo Atribuído"));
    reavaliacao.requerido = true;
    reavaliacao.controle = TnkxControle::LinkEdit;
    // The lookup is written out here, while the asset field above takes its own from the
    // dictionary.
    reavaliacao.lookup = {QStringLiteral("nRukDCRukReavaliacao"), QStringLiteral("CODIGOREAVALIACAO"), QStringLiteral("CODIGOREAVALIACAO"),
                          QString()};
    SetProcessoGravacao(true);
    SetMsgTreeExibir(true);
}

void TnRukDPCancelarCustoAtribuido::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CustoAtribuido::GerarAcao(*this, actions, handler, modulos, QStringLiteral("Cancelar Alteraração Valor Residual"));
}

void TnRukDPCancelarCustoAtribuido::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Connection& c = conexao();
    // 2
    const qint64 bem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, empresa);
    // Executar uses this field without testing it, so ValidarDado must have passed first.
    FCodigoBem = bem;
    // 3
    FDataReavaliacao = QDate();
    FCodigoReavaliacao = Param(QStringLiteral("pCodigoReavaliacao")).AsInt64OuErro();
    // Two columns are asked for, so the value is read as a list: position 0 is the date and
    // position 1 the asset. The change names a configuration and not the asset, hence the join. An
    // empty list is taken as a change that does not exist.
    const QVariantList escolhida = c.PegarValorCampo(QStringLiteral("RUKREAVALIACAO R JOIN RUKCFGBEM C ON C.CODIGOCFGBEM = R.CODIGOCFGBEM"),
                                                     QStringLiteral("R.DATA, C.CODIGOBEM"),
                                                     QStringLiteral("R.CODIGOREAVALIACAO = :pCodigoReavaliacao"),
                                                     {{QStringLiteral("pCodigoReavaliacao"), ValorGrande(FCodigoReavaliacao)}})
                                       .toList();
    if (escolhida.isEmpty())
        throw nException(QStringLiteral("Custo atribuído %1 não encontrado!").arg(FCodigoReavaliacao));
    // Another asset's change would have this asset's configurations deleted and the other's record lost.
    if (escolhida.value(1).toLongLong() != bem)
        throw nException(QStringLiteral("O custo atribuído informado não pertence ao bem selecionado!"));
    // The date is taken from the stored record, not from the user. It bounds the checks below and
    // also decides which configurations Executar deletes.
    FDataReavaliacao = escolhida.value(0).toDate();
    // One set of parameters serves both queries below. The first compares codes, not dates: if the
    // asset has changes 5 and 8, then 5 is refused until 8 has been cancelled.
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(bem)},
                      {QStringLiteral("pCodigoReavaliacao"), ValorGrande(FCodigoReavaliacao)},
                      {QStringLiteral("pData"), FDataReavaliacao}};
    // 4
    if (c.PegarTemRegistro(QStringLiteral("RUKREAVALIACAO R JOIN RUKCFGBEM C ON C.CODIGOCFGBEM = R.CODIGOCFGBEM"),
                           QStringLiteral("R.CODIGOREAVALIACAO"),
                           QStringLiteral("C.CODIGOBEM = :pCodigoBem AND R.CODIGOREAVALIACAO > :pCodigoReavaliacao"), p))
        throw nException(QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi uma reavaliação posterior a sendo cancelada!"));
    // 5: exactly one, the configuration the deemed cost made, may start on or after its date.
    const int posteriores = c.PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("COUNT(*)"),
                                              QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> 1 AND DATAINICIAL >= :pData"), p)
                                .toInt();
    // For a change dated 1 May 2021, its own configuration counts 1 and is accepted; another one
    // starting on 1 August 2021 makes 2 and stops the cancellation, because Executar deletes by
    // date and would take both. Configurations of depreciation type 1 are neither counted here nor
    // deleted there.
    if (posteriores > 1)
        throw nException(QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi configurações após a reavaliação"));
    // 6
    if (TnRukServicos::PossuiMovimentoAposData(bem, FDataReavaliacao))
        throw nException(QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi movimentação após a mesma!"));
    // 7
    ControleContabilizacaoRuk().SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    // The change may have affected more than one establishment, and a posting in a single one is
    // enough to refuse. The company has to be set on the controller before this loop.
    for (int estab : CustoAtribuido::EstabelecimentosAfetados(bem, FDataReavaliacao))
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, FDataReavaliacao))
            throw nException(QStringLiteral("Não é possível cancelar a operação pois existem perídos apurados após a mesma!"));
}

void TnRukDPCancelarCustoAtribuido::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    try {
        Transacao t(c);
        // 2: with the configurations go the units produced recorded on them.
        const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}, {QStringLiteral("pData"), FDataReavaliacao}};
        // Selects the configurations about to go, for use as a subquery. The delete of RUKCFGBEM
        // below repeats the same conditions, so a change to one must be made in the other, or
        // units would be removed for configurations that stay.
        const QString removidas = QStringLiteral(
            "SELECT CODIGOCFGBEM FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL >= :pData "
            "AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = 1");
        // Has to run before the configurations are deleted, since the subquery finds the units
        // through them. A database without this table skips the step.
        if (c.tableExists(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA")))
            c.ExecutarSQLDireto(
                QStringLiteral("DELETE FROM RUKCFGBEMUNIDADEPRODUZIDA WHERE CODIGOCFGBEM IN (") + removidas + QStringLiteral(")"), p);
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL >= :pData "
                                           "AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = 1"),
                            p);
        // Comes after the deletion, so that the final dates are worked out from the configurations
        // that remain.
        TnRukServicos::AtualizarDataFinalCFGs(FCodigoBem);
        // 3
        try {
            // The generator undoes the revaluation on the asset object, loaded here after the
            // configurations were changed. An nException in this block gets a prefix and is thrown
            // again, so it leaves the outer try before the commit.
            std::unique_ptr<IGeradorReavaliacao> gerador = TnRukFactoryGerador::GerarorReavaliacao();
            IBemPtr objeto = TnRukRepositorioBem::BemPeloCodigo(FCodigoBem);
            // The pointer is dereferenced just below, so a missing asset must stop here.
            if (!objeto)
                throw nException(QStringLiteral("O bem %1 não foi encontrado.").arg(FCodigoBem));
            gerador->CancelarReavaliacao(*objeto, FDataReavaliacao);
        } catch (const nException& e) {
            throw nException(QStringLiteral("Erro ao Cancelar reavaliação:") + e.message());
        }
        // 4
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKREAVALIACAO WHERE CODIGOREAVALIACAO = :pCodigoReavaliacao"),
                            {{QStringLiteral("pCodigoReavaliacao"), ValorGrande(FCodigoReavaliacao)}});
        // 5
        TnRukServicos::RegerarEncargos(FCodigoBem, FDataReavaliacao);
        // The charges are rebuilt before this point, so they are committed together with the
        // deletions or not at all.
        t.commit();
    } catch (const nException& e) {
        MsgErro({}, e);
        // Leaves before the refreshes and the success message, which belong only to a committed
        // cancellation.
        return;
    }
    AtualizarDM(QStringLiteral("TnRukDMRUKCFGBEM"));
    AtualizarDM(QStringLiteral("TnRukDMRUKBEM"));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Cancelado com Sucesso"));
}

static const nClassRegistrar<TnRukDPCancelarCustoAtribuido> reg("TnRukDPCancelarCustoAtribuido");
