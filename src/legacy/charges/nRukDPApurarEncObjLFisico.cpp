/*
 * Supplies the physical-location side of the allocation charge: its tables, its statements and the
 * start date of its use. The base class runs the calculation and calls back into these methods, so
 * a change here alters where data comes from and goes to, not how charges are shared out. The item
 * and the month arrive through the parameters declared in the constructor.
 */
#include "legacy/charges/nRukDPApurarEncObjLFisico.h"

#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/charges/ParametrosEncargo.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

namespace {
const QString kCaption = QStringLiteral("Apuração do Encargo do Patrimônio - Local Físico");
}  // namespace

TnRukDPApurarEncObjLFisico::TnRukDPApurarEncObjLFisico(QObject* owner) : TnRukDPApurarEncObjBase(owner) {
    nkxPowerParam()->caption = kCaption;
    ParametrosEncargo::Declarar(*nkxPowerParam(), ParametrosEncargo::Ordem::Padrao);
    SetProcessoGravacao(true);
}

void TnRukDPApurarEncObjLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // It writes charges when asked: the right to run it is checked.
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPApurarEncObjLFisico"), actions, handler, modulos, QStringLiteral("Processos"), kCaption,
                           10, true);
}

// The alias CODIGOALOCACAO must stay the same as in GetSQL_AlocacaoAnterior, as the two results
// describe the same kind of row.
QString TnRukDPApurarEncObjLFisico::GetSQL_Alocacao() {
    return QStringLiteral(
        "select P.DATALCTORUK ,P.CODIGOLOCALFISICO CODIGOALOCACAO ,P.VALORPATRIMONIO ,P.QUANTIDADE from PATRIMONIOOBJLFISICO P where "
        "P.CODIGOEMPRESA = "
        ":pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATALCTORUK between :pDataInicial and :pDataFinal ");
}

// The inner select finds one date, the last before the month, and the outer one returns the
// locations recorded on it. An item never allocated before the month gives no rows, because max
// over nothing is null and equals no date.
QString TnRukDPApurarEncObjLFisico::GetSQL_AlocacaoAnterior() {
    return QStringLiteral(
        "select P.DATALCTORUK ,P.CODIGOLOCALFISICO CODIGOALOCACAO ,P.VALORPATRIMONIO ,P.QUANTIDADE from PATRIMONIOOBJLFISICO P where "
        "P.CODIGOEMPRESA = "
        ":pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATALCTORUK = (select max(PC.DATALCTORUK) from "
        "PATRIMONIOOBJLFISICO PC where PC.CODIGOEMPRESA = P.CODIGOEMPRESA and PC.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and "
        "PC.DATALCTORUK < :pDataInicial) ");
}

// Charges starting before pDataInicial stay; those of the month and of later months go.
QString TnRukDPApurarEncObjLFisico::GetSQL_Delete() {
    return QStringLiteral(
        " delete from PATRIMONIOENCLFISICO where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
        "DATAINICIAL >= :pDataInicial ");
}

QString TnRukDPApurarEncObjLFisico::GetSQL_Insert() {
    return QStringLiteral(
        "insert into PATRIMONIOENCLFISICO ( CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOLOCALFISICO ,DATAINICIAL ,DATAFINAL ,CONTACTB "
        ",VALORENCARGO) values ( "
        ":pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB ,:pCODIGOLOCALFISICO ,:pDATAINICIAL ,:pDATAFINAL ,:pCONTACTB ,:pVALORENCARGO) ");
}

QDate TnRukDPApurarEncObjLFisico::PegarDataValidaCfg() {
    return ControleEstab().AsDate(FCodigoEmpresa, 1, QStringLiteral("InicioUtilLocalFisico"));
}

// Only the placeholder of the allocation code differs between variants, so it is passed by name.
void TnRukDPApurarEncObjLFisico::InserirEncargos() { InserirEncargosAlocacao(QStringLiteral("pCodigoLocalFisico")); }

static const nClassRegistrar<TnRukDPApurarEncObjLFisico> reg("TnRukDPApurarEncObjLFisico");
