/*
 * Supplies the cost-centre side of a calculation whose steps live in the base class: the
 * statements that read allocations and that delete and insert charges, and the date from which
 * cost centres are used. Both reading statements return the centre's code as CODIGOALOCACAO, so
 * the base can handle it without knowing the real column. The class keeps no state of its own.
 */
#include "legacy/charges/nRukDPApurarEncObjCCusto.h"

#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/charges/ParametrosEncargo.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

namespace {
const QString kCaption = QStringLiteral("Apuração do Encargo do Patrimônio - Centro de Custo");
}  // namespace

TnRukDPApurarEncObjCCusto::TnRukDPApurarEncObjCCusto(QObject* owner) : TnRukDPApurarEncObjBase(owner) {
    nkxPowerParam()->caption = kCaption;
    ParametrosEncargo::Declarar(*nkxPowerParam(), ParametrosEncargo::Ordem::CentroCusto);
    SetProcessoGravacao(true);
}

void TnRukDPApurarEncObjCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // It writes charges when asked: the right to run it is checked.
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPApurarEncObjCCusto"), actions, handler, modulos, QStringLiteral("Processos"), kCaption,
                           10, true);
}

QString TnRukDPApurarEncObjCCusto::GetSQL_Alocacao() {
    return QStringLiteral(
        "select P.DATALCTORUK ,P.CODIGOCENTROCUSTO CODIGOALOCACAO ,P.VALORPATRIMONIO ,P.QUANTIDADE from PATRIMONIOOBJCCUSTO P where "
        "P.CODIGOEMPRESA = "
        ":pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATALCTORUK between :pDataInicial and :pDataFinal ");
}

// Takes the rows of the newest allocation date before the month, which may be several when the
// item is split among centres. With allocations dated 5 January and 20 February, a March run gets
// the 20 February rows. The strict < leaves the month's first day to GetSQL_Alocacao, so no row
// comes from both.
QString TnRukDPApurarEncObjCCusto::GetSQL_AlocacaoAnterior() {
    return QStringLiteral(
        "select P.DATALCTORUK ,P.CODIGOCENTROCUSTO CODIGOALOCACAO ,P.VALORPATRIMONIO ,P.QUANTIDADE from PATRIMONIOOBJCCUSTO P where "
        "P.CODIGOEMPRESA = "
        ":pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and P.DATALCTORUK = (select max(PC.DATALCTORUK) from "
        "PATRIMONIOOBJCCUSTO PC where PC.CODIGOEMPRESA = P.CODIGOEMPRESA and PC.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and "
        "PC.DATALCTORUK < :pDataInicial) ");
}

// There is no upper date: storing March also removes the item's cost-centre charges from April on.
QString TnRukDPApurarEncObjCCusto::GetSQL_Delete() {
    return QStringLiteral(
        " delete from PATRIMONIOENCCCUSTO where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
        "DATAINICIAL >= :pDataInicial ");
}

QString TnRukDPApurarEncObjCCusto::GetSQL_Insert() {
    return QStringLiteral(
        "insert into PATRIMONIOENCCCUSTO ( CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOCENTROCUSTO ,DATAINICIAL ,DATAFINAL ,CONTACTB "
        ",VALORENCARGO) values ( "
        ":pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB ,:pCODIGOCENTROCUSTO ,:pDATAINICIAL ,:pDATAFINAL ,:pCONTACTB ,:pVALORENCARGO) ");
}

QDate TnRukDPApurarEncObjCCusto::PegarDataValidaCfg() {
    return ControleEstab().AsDate(FCodigoEmpresa, 1, QStringLiteral("InicioUtilCentroCusto"));
}

// The name has to be that of the code placeholder in GetSQL_Insert.
void TnRukDPApurarEncObjCCusto::InserirEncargos() { InserirEncargosAlocacao(QStringLiteral("pCodigoCentroCusto")); }

static const nClassRegistrar<TnRukDPApurarEncObjCCusto> reg("TnRukDPApurarEncObjCCusto");
