/*
 * Recalculates the charges of a selection of assets from a starting month on. ValidarDado copies
 * the parameters into fields and refuses the run when a later period is already posted; Executar
 * reads only those fields, so validation has to come first. Executar repeats the period check
 * inside its transaction, turns the selection into asset codes and hands each one to the charge
 * service. The first asset that fails ends the run before the commit.
 */
#include "movements/nRukDPRecalculoEncargo.h"

#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPRecalculoEncargo::TnRukDPRecalculoEncargo(QObject* owner) : TnDMPowerParam(owner) {
    nkxPowerParam()->caption = QStringLiteral("Recálculo de Encargo");
    TnkxParamItem& empresa = AddParamEmpresa(*nkxPowerParam());
    empresa.requerido = true;
    TnkxParamItem& bens = nkxPowerParam()->Add(QStringLiteral("pCodigobem"), QString());
    bens.dicionario = QStringLiteral("CODIGOBEM");
    bens.selecaoMultipla = true;
    bens.requerido = true;
    // The lookup leaves out assets in situation 3. The query in Executar applies the same
    // condition, so a typed range that happens to cover such an asset still skips it.
    bens.lookup = {QStringLiteral("nRukDCRUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("SITUACAO <> 3")};
    TnkxParamItem& periodo = nkxPowerParam()->Add(QStringLiteral("pPeriodoInicial"), QStringLiteral("Período Inicial"));
    periodo.dicionario = QStringLiteral("DICDATAMESANO");
    periodo.requerido = true;
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPRecalculoEncargo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Utilitários\\105 Bem", "Recálculo de Encargo", 10, true, true});
}

void TnRukDPRecalculoEncargo::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FBens = Param(QStringLiteral("pCodigoBem")).AsString().trimmed();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FPeriodoInicial = Param(QStringLiteral("pPeriodoInicial")).AsDate();
    VerificarPeriodosApurados();
}

void TnRukDPRecalculoEncargo::VerificarPeriodosApurados() {
    // The company is set separately because the question asked next takes no company argument.
    ControleContabilizacaoRuk().SetCodigoEmpresa(FCodigoEmpresa);
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(0, FPeriodoInicial))
        throw nException(QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!"));
}

void TnRukDPRecalculoEncargo::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = Sessao::atual().nDMConexao();
    // The company's turn first: a posting run that finished meanwhile is seen by the check, and
    // the charges are read and rebuilt by one recalculation at a time.
    Transacao t(c);
    VerificarPeriodosApurados();
    // The selection is parsed into codes before any SQL is built; merged assets are never rebuilt.
    QList<qint64> bens;
    {
        // The company condition stays beside the selection, so a code that belongs to another
        // company drops out here and is not passed to the service.
        auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOBEM FROM RUKBEM WHERE CODIGOEMPRESA = :pCodigoEmpresa")
                                    + FilterInterval(QStringLiteral("CODIGOBEM"), FBens)
                                    + QStringLiteral(" AND SITUACAO <> 3 ORDER BY CODIGOBEM"),
                                {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
        for (; !ds->Eof(); ds->Next())
            bens << ds->Value(0).toLongLong();
    }
    TnFraProgresso* progresso = CriarProgresso();
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(int(bens.size()), QStringLiteral("Recalculando encargos..."));
    // Declared outside the try block so that the catch can name the asset being worked on.
    qint64 atual = 0;
    try {
        for (qint64 bem : bens) {
            atual = bem;
            progresso->SetTextoTotal(QStringLiteral("Recalculando encargos...Lançamento %1").arg(bem));
            TnRukServicos::RegerarEncargos(bem, FPeriodoInicial);
            progresso->IncProgressoTotal();
        }
        // Committed only after the last asset: with three assets and a failure on the second, the
        // first one's rebuilt charges are not committed either.
        t.commit();
    } catch (const nException& e) {
        throw nException(QStringLiteral("Erro ao regerar encargos para o bem %1:%2").arg(atual).arg(e.message()));
    }
    Msg(TipoMsg::Sucesso, QStringLiteral("Bens recalculados: %1").arg(bens.size()));
    Msg(TipoMsg::Sucesso, QStringLiteral("Operação concluída!"));
}

static const nClassRegistrar<TnRukDPRecalculoEncargo> reg("TnRukDPRecalculoEncargo");
