/*
 * Regenerates the DACON credits of chosen assets from a given month. ValidarDado stores that month
 * in FData once no later posted period is found, and Executar uses it both to choose the
 * configuration rows and to tell the service where to start. The asset codes are gathered in FBens
 * first and then worked through in one transaction. The credits module is refreshed only when that
 * transaction has been committed.
 */
#include "movements/nRukDPRegerarCreditosDACON.h"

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

namespace {}  // namespace

TnRukDPRegerarCreditosDACON::TnRukDPRegerarCreditosDACON(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    TnkxParamItem& empresa = AddParamEmpresa(p, {}, nkxptHidden);
    empresa.requerido = true;
    TnkxParamItem& bens = p.Add(QStringLiteral("pCodigoBem"), QString());
    bens.dicionario = QStringLiteral("CODIGOBEM");
    bens.selecaoMultipla = true;
    bens.requerido = true;
    TnkxParamItem& periodo = p.Add(QStringLiteral("pPeriodo"), QStringLiteral("Período Inicial"));
    periodo.dicionario = QStringLiteral("DICDATAMESANO");
    periodo.requerido = true;
    DataModuleCreate();
}

void TnRukDPRegerarCreditosDACON::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPRegerarCreditosDACON::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Utilitários\\Dacon", "Recálculo Créditos", 10, true, false});
}

void TnRukDPRegerarCreditosDACON::ValidarDado() {
    // Stored before the check below, which takes it as its limit; Executar later relies on this
    // same value.
    FData = Param(QStringLiteral("pPeriodo")).AsDateOuErro();
    ControleContabilizacaoRuk().SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro());
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(0, FData))
        throw nException(QStringLiteral("Já existem períodos contabilizados após o período informado!"));
}

void TnRukDPRegerarCreditosDACON::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    TnFraProgresso* progresso = CriarProgresso();
    // Local guard whose destructor runs on each way out of Executar, exceptions included. It holds
    // FBens by reference, so the member itself is emptied and no codes stay behind after the run.
    struct Fim {
        QList<qint64>& bens;
        TnFraProgresso* progresso;
        ~Fim() {
            bens.clear();
            progresso->Esconder();
        }
    } fim{FBens, progresso};
    FBens.clear();
    {
        // FilterInterval refuses anything but codes and ranges, so its text is safe in the SQL.
        auto ds = c.ExecutarSQL(
            QStringLiteral("SELECT C.CODIGOBEM FROM RUKCFGDACON C JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
                           "WHERE C.TIPODACONCREDITO <> 1 AND B.CODIGOEMPRESA = :pCodigoEmpresa AND C.DATAFINAL > :pData")
                + FilterInterval(QStringLiteral("C.CODIGOBEM"), Param(QStringLiteral("pCodigoBem")).AsString().trimmed())
                + QStringLiteral(" ORDER BY C.CODIGOBEM, C.SEQ"),
            {{QStringLiteral("pCodigoEmpresa"), Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro()}, {QStringLiteral("pData"), FData}});
        // One code is added per configuration row. The end date must lie strictly after FData:
        // with a start of 1 May, a row ending on 1 May is left out and one ending on 31 May is
        // taken.
        for (ds->First(); !ds->Eof(); ds->Next())
            FBens << ds->Value(0).toLongLong();
    }
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(int(FBens.size()), QStringLiteral("Regerando créditos..."));
    int contador = 0;
    qint64 atual = 0;
    try {
        // Opened inside the try block, so on a failure the transaction object is already destroyed
        // when the catch builds its message.
        Transacao t(c);
        for (qint64 bem : FBens) {
            atual = bem;
            progresso->SetTextoTotal(QStringLiteral("Regerando créditos...Lançamento ") + QString::number(bem));
            TnRukServicosDACON::RegerarCreditosDaconBem(bem, FData);
            progresso->IncProgressoTotal();
            ++contador;
        }
        t.commit();
    } catch (const nException& e) {
        // The asset code is put before the original text: a failure on asset 42 starts with "Erro
        // ao regerar créditos para o bem 42:".
        throw nException(QStringLiteral("Erro ao regerar créditos para o bem ") + QString::number(atual) + QLatin1Char(':') + e.message());
    }
    // Reached only after the commit, since a failure above leaves by exception, so the refresh
    // follows the finished set of credits.
    AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Bens Recalculados: ") + QString::number(contador));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Operação concluída!"));
}

static const nClassRegistrar<TnRukDPRegerarCreditosDACON> reg("TnRukDPRegerarCreditosDACON");
