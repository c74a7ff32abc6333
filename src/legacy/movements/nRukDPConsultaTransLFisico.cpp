#include "legacy/movements/nRukDPConsultaTransLFisico.h"

#include "registry/Registry.h"

namespace {

const QString kCaption = QStringLiteral("Consulta das Transferências Local Fisico");

// The allocation row with its item row, object, location and establishment.
const QString kOrigem = QStringLiteral(
    "from PATRIMONIOOBJLFISICO P join PATRIMONIOOBJCTB pctb on pctb.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and pctb.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = pctb.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = pctb.CODIGOPATRIMONIOOBJ "
    "left join LOCALFISICO locf on locf.CODIGOEMPRESA = P.CODIGOEMPRESA and locf.CODIGOLOCALFISICO = P.CODIGOLOCALFISICO "
    "left join ESTAB S on S.CODIGOEMPRESA = pctb.CODIGOEMPRESA and S.CODIGOESTAB = pctb.CODIGOESTAB "
    "where P.CODIGOEMPRESA = :pCodigoEmpresa ");

QString selecao() {
    return TnRukDPConsultaTransferencia::Colunas(QStringLiteral("P.CODIGOLOCALFISICO"), QStringLiteral("P.CODIGOLOCALFISICOORIG"),
                                                 QStringLiteral("P.CODIGOLOCALFISICO"), QStringLiteral("pctb"),
                                                 QStringLiteral("locf.DESCRLOCALFISICO"))
           + kOrigem;
}

}  // namespace

TnRukDPConsultaTransLFisico::TnRukDPConsultaTransLFisico(QObject* owner) : TnRukDPConsultaTransferencia(owner) {
    Declarar(kCaption, QStringLiteral("pCODIGOLOCALFISICO"), QStringLiteral("Local Físico"));
}

void TnRukDPConsultaTransLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPConsultaTransLFisico"), QStringLiteral("Local Físico"), 1, actions, handler, modulos);
}

// The rows into one code up to the end of the period: the first transfer into it (an origin other
// than itself) gives its origin; without one, its first allocation makes it a top entry.
QString TnRukDPConsultaTransLFisico::GetSqlCarregarObjeto() const {
    return selecao()
           + QStringLiteral(
               "and P.CODIGOLOCALFISICO = :pCodigoObjeto and P.DATALCTORUK <= :pDataFinal "
               "order by case when P.CODIGOLOCALFISICOORIG is null or P.CODIGOLOCALFISICOORIG = P.CODIGOLOCALFISICO then 1 else 0 end, "
               "P.DATALCTORUK, P.CODIGOPATRIMONIOOBJCTB");
}

QString TnRukDPConsultaTransLFisico::GetSqlTransferencia() const {
    return selecao() + QStringLiteral("and P.CODIGOLOCALFISICOORIG is not null and P.DATALCTORUK between :pDataInicial and :pDataFinal");
}

static const nClassRegistrar<TnRukDPConsultaTransLFisico> reg("TnRukDPConsultaTransLFisico");
