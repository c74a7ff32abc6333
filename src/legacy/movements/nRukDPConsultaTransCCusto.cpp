#include "legacy/movements/nRukDPConsultaTransCCusto.h"

#include "registry/Registry.h"

namespace {

const QString kCaption = QStringLiteral("Consulta das Transferências dos Itens");

// The allocation row with its item row, object, cost centre and establishment.
const QString kOrigem = QStringLiteral(
    "from PATRIMONIOOBJCCUSTO P join PATRIMONIOOBJCTB pctb on pctb.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and pctb.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = pctb.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = pctb.CODIGOPATRIMONIOOBJ "
    "left join CENTROCUSTO locf on locf.CODIGOEMPRESA = P.CODIGOEMPRESA and locf.CODIGOCENTROCUSTO = P.CODIGOCENTROCUSTO "
    "left join ESTAB S on S.CODIGOEMPRESA = pctb.CODIGOEMPRESA and S.CODIGOESTAB = pctb.CODIGOESTAB "
    "where P.CODIGOEMPRESA = :pCodigoEmpresa ");

QString selecao() {
    return TnRukDPConsultaTransferencia::Colunas(QStringLiteral("P.CODIGOCENTROCUSTO"), QStringLiteral("P.CODIGOCENTROCUSTOORIG"),
                                                 QStringLiteral("P.CODIGOCENTROCUSTO"), QStringLiteral("pctb"),
                                                 QStringLiteral("locf.DESCRCENTROCUSTO"))
           + kOrigem;
}

}  // namespace

TnRukDPConsultaTransCCusto::TnRukDPConsultaTransCCusto(QObject* owner) : TnRukDPConsultaTransferencia(owner) {
    Declarar(kCaption, QStringLiteral("pCODIGOCENTROCUSTO"), QStringLiteral("Centro de Custo"));
}

void TnRukDPConsultaTransCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPConsultaTransCCusto"), QStringLiteral("Centro de Custo"), 2, actions, handler, modulos);
}

// The rows into one code up to the end of the period: the first transfer into it (an origin other
// than itself) gives its origin; without one, its first allocation makes it a top entry.
QString TnRukDPConsultaTransCCusto::GetSqlCarregarObjeto() const {
    return selecao()
           + QStringLiteral(
               "and P.CODIGOCENTROCUSTO = :pCodigoObjeto and P.DATALCTORUK <= :pDataFinal "
               "order by case when P.CODIGOCENTROCUSTOORIG is null or P.CODIGOCENTROCUSTOORIG = P.CODIGOCENTROCUSTO then 1 else 0 end, "
               "P.DATALCTORUK, P.CODIGOPATRIMONIOOBJCTB");
}

QString TnRukDPConsultaTransCCusto::GetSqlTransferencia() const {
    return selecao() + QStringLiteral("and P.CODIGOCENTROCUSTOORIG is not null and P.DATALCTORUK between :pDataInicial and :pDataFinal");
}

static const nClassRegistrar<TnRukDPConsultaTransCCusto> reg("TnRukDPConsultaTransCCusto");
