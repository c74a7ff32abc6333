/*
 * Moves one asset to the destination given in the parameters. ValidarDado compares that
 * destination with the asset's last allocation, looks for later revaluations, checks the account
 * and finally raises FRunProprio. Executar consumes that flag and has the transfer service write
 * inside one transaction. Other processes also drive this class by filling its parameters and
 * calling Executar directly; the flag is then false, and they learn of a failure from the message
 * tree.
 */
#include "movements/nRukDPTransferirRukBem.h"

#include "base/RukServicos.h"
#include "base/RukServicosTransferencia.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "db/Connection.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPTransferirRukBem::TnRukDPTransferirRukBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Transferir Bem");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    TnkxParamItem& data = p.Add(QStringLiteral("pDataTransferencia"), QStringLiteral("Data Transferência"));
    data.dicionario = QStringLiteral("DICDATA");
    data.requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial Destino"));
    estab.requerido = true;
    p.Add(QStringLiteral("pContaCTB"), QStringLiteral("Conta Contábil Destino")).dicionario = QStringLiteral("CONTACTBIMOB");
    p.Add(QStringLiteral("pCodigoCentroCusto"), QStringLiteral("Centro Custo Destino"));
    p.Add(QStringLiteral("pCodigoLocalFisico"), QStringLiteral("Local Físico Destino"));
    // Hidden, so a run started by a person keeps the value 1 set here. The processes that drive
    // this one write 0 into it before they call Executar.
    TnkxParamItem& relacionar = p.Add(QStringLiteral("pRelacionarDoc"), QStringLiteral("Relacionar Documento"), nkxptHidden);
    relacionar.dicionario = QStringLiteral("DICSIMNAO");
    relacionar.padrao = QStringLiteral("1");
    relacionar.SetAsString(QStringLiteral("1"));
    DataModuleCreate();
}

void TnRukDPTransferirRukBem::DataModuleCreate() { SetMsgTreeExibir(true); }

void TnRukDPTransferirRukBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"01 Movimentos\\05 Transferências\\", "Transferir Bem", 10, true, true});
}

void TnRukDPTransferirRukBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    SetProcessoGravacao(true);
}

void TnRukDPTransferirRukBem::HabilitarPorFilial(TnkxPowerParam& params) {
    // Takes the text now in the control, and text that is not a number counts as company 0. Only
    // the company decides which items are enabled, although a change of establishment triggers
    // this method too.
    const int empresa = int(StrToInt64Def(params.ParamByName(QStringLiteral("pCodigoEmpresa")).TextoControle().trimmed(), 0));
    // The allocations' rule, as the transfer service and the audit read it.
    params.ParamByName(QStringLiteral("pCodigoCentroCusto")).SetHabilitado(TnRukServicos::AlocacaoUsaCentroCusto(empresa));
    params.ParamByName(QStringLiteral("pCodigoLocalFisico")).SetHabilitado(TnRukServicos::AlocacaoUsaLocalFisico(empresa));
}

void TnRukDPTransferirRukBem::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    if (item.alias().compare(QLatin1String("pCodigoEmpresa"), Qt::CaseInsensitive) == 0
        || item.alias().compare(QLatin1String("pCodigoEstab"), Qt::CaseInsensitive) == 0)
        HabilitarPorFilial(sender);
}

void TnRukDPTransferirRukBem::ValidarDado() {
    // Lowered first and raised only on the last line, so an exception from any check in between
    // leaves it false.
    FRunProprio = false;
    const qint64 codigoBem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(codigoBem, empresa);
    FBem = TnRukRepositorioBem::BemPeloCodigo(Param(QStringLiteral("pCodigoBem")).AsInt64());
    TnDMPowerParam::ValidarDado();

    // The last allocation in the list is taken as the asset's present place; an asset without
    // allocations has nothing to compare with and passes.
    if (FBem && !FBem->Alocacoes().isEmpty()) {
        const TAlocacao& atual = FBem->Alocacoes().last();
        const qint64 conta = Param(QStringLiteral("pContaCTB")).AsInt64();
        // Refused only when all four parts match, with account 0 meaning unchanged. For an asset
        // at establishment 2, account 1500, cost centre 10 and location 4, a request for 2, 0, 10
        // and 4 is refused, while cost centre 11 lets it through.
        if (Param(QStringLiteral("pCodigoEstab")).AsInteger() == atual.CodigoEstab && (conta == 0 || conta == atual.ContaCtb)
            && Param(QStringLiteral("pCodigoCentroCusto")).AsInt64() == atual.CodigoCentroCusto
            && Param(QStringLiteral("pCodigoLocalFisico")).AsInt64() == atual.CodigoLocalFisico)
            throw nException(QStringLiteral("Não é possível transferir, o bem já se encontra nos locais informados."));
    }

    Connection& c = conexao();
    // A database without the revaluation table skips this check. The comparison is strict, so a
    // revaluation on the transfer date itself does not block the transfer.
    if (c.tableExists(QStringLiteral("RUKREAVALIACAO"))
        && c.PegarTemRegistro(
            QStringLiteral("RUKREAVALIACAO R"), QStringLiteral("1"),
            QStringLiteral("R.DATA > :pData AND R.CODIGOCFGBEM IN (SELECT C.CODIGOCFGBEM FROM RUKCFGBEM C WHERE C.CODIGOBEM = :pCodigoBem)"),
            {{QStringLiteral("pData"), Param(QStringLiteral("pDataTransferencia")).AsDate()},
             {QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}}))
        throw nException(QStringLiteral("Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!"));

    // The account is optional and a blank one is not checked. Text that is not a number becomes 0
    // and is put to the same test as a real account.
    if (const QString conta = Param(QStringLiteral("pContaCTB")).AsString().trimmed(); !conta.isEmpty())
        if (!TnRukServicosTransferencia::ContaAnalitica(empresa, StrToInt64Def(conta, 0)))
            throw nException(TnRukServicosTransferencia::MensagemContaInvalida());
    FRunProprio = true;
}

void TnRukDPTransferirRukBem::Executar() {
    TnDMPowerParam::Executar();
    // Copied and lowered at once, so that a later direct call of Executar is not taken for a
    // validated run.
    const bool proprio = FRunProprio;
    FRunProprio = false;
    const qint64 codigoBem = Param(QStringLiteral("pCodigoBem")).AsInt64();
    Connection& c = Sessao::atual().nDMConexao();
    try {
        Transacao t(c);
        const ITransferenciaInfoPtr info = TTransferenciaFactory::nkxPowerParamToTransferenciaInfo(*nkxPowerParam());
        TnRukServicosTransferencia::EFetuarTranferencia(codigoBem, *info);
        t.commit();
        // Left out under a driver: a batch of 50 assets would otherwise refresh the credits 50
        // times and write 50 success lines.
        if (proprio) {
            AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
            MsgTree(TipoMsg::Sucesso, QStringLiteral("Transferido com sucesso."));
        }
    } catch (const nException& e) {
        // Written to the message tree and not rethrown here, so a caller has to look at the tree
        // to know that the transfer failed.
        MsgErro(QStringLiteral("Erro ao transferir o bem %1:").arg(codigoBem), e);
    }
}

static const nClassRegistrar<TnRukDPTransferirRukBem> reg("TnRukDPTransferirRukBem");
