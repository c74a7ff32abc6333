/*
 * Rebuilds the credit instalments of one asset from a date on, unless the company has posted
 * periods after it. The process class declares the parameters, ValidarDado turns their texts into
 * typed fields, and Executar hands those fields to the free function that does the work.
 * ValidarDado therefore has to run before Executar.
 */
#include "assets/nRukDPRukRecalcularCreditoDacon.h"

#include "assets/RukAcoes.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

void RecalcularCreditosDacon(int codigoEmpresa, qint64 codigoBem, const QDate& data) {
    Connection& c = Sessao::atual().nDMConexao();
    Transacao t(c);
    ControleContabilizacaoRuk().SetCodigoEmpresa(codigoEmpresa);
    // The check comes before the rebuild, so a refusal throws with no credit touched.
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(0, data))
        throw nException(QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!"));
    TnRukServicosDACON::RegerarCreditosDaconBem(codigoBem, data);
    t.commit();
}

TnRukDPRukRecalcularCreditoDacon::TnRukDPRukRecalcularCreditoDacon(QObject* owner) : TnDMPowerParam(owner) {
    AddParamEmpresa(*nkxPowerParam(), QStringLiteral("Empresa"), nkxptHidden);
    TnkxParamItem& bem = nkxPowerParam()->Add(QStringLiteral("pCodigoBem"), QStringLiteral("Codigo Bem"));
    bem.requerido = true;
    TnkxParamItem& data = nkxPowerParam()->Add(QStringLiteral("pData"), QStringLiteral("Informe a data inicial para recálculo"));
    data.requerido = true;
    data.dicionario = QStringLiteral("DICDATAMESANO");
    SetProcessoGravacao(true);
    DataModuleCreate();
}

void TnRukDPRukRecalcularCreditoDacon::DataModuleCreate() { SetMsgTreeExibir(true); }

void TnRukDPRukRecalcularCreditoDacon::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Recalcular Créditos Dacon"), 20, -1, false, {}, false};
    // The action goes under module 12 when the set contains it, and under module 4 otherwise.
    RukAcoes::Gerar(*this, actions, handler, modulos, {{modulos.contains(12) ? 12 : 4, acao}});
}

void TnRukDPRukRecalcularCreditoDacon::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed().toInt();
    FCodigoBem = Param(QStringLiteral("pCodigoBem")).AsString().trimmed().toLongLong();
    const QString texto = Param(QStringLiteral("pData")).AsString().trimmed();
    // A full date is tried first, then a month alone: "15/05/2024" keeps its day, while "05/2024"
    // becomes 01/05/2024 because Qt takes 1 for a missing day.
    FData = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!FData.isValid())
        FData = QDate::fromString(texto, QStringLiteral("MM/yyyy"));
}

void TnRukDPRukRecalcularCreditoDacon::Executar() {
    TnDMPowerParam::Executar();
    RecalcularCreditosDacon(FCodigoEmpresa, FCodigoBem, FData);
    // Reached only on success, since a refusal leaves Executar as an exception.
    MsgTree(QStringLiteral("Recálculo concluído."));
}

void TnRukDPRukRecalcularCreditoDacon::DepoisConfigurar(TnFrmVisual* form) { TnDMPowerParam::DepoisConfigurar(form); }

static const nClassRegistrar<TnRukDPRukRecalcularCreditoDacon> reg("TnRukDPRukRecalcularCreditoDacon");
