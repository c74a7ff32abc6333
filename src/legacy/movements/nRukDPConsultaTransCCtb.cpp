/*
 * Supplies the SQL, caption and menu entry for the account version of the transfer query. The base
 * class declares the parameters and takes the two statements from the overrides here. Both start
 * from selecao, so they return the same columns and differ only in their conditions.
 */
#include "legacy/movements/nRukDPConsultaTransCCtb.h"

#include "registry/Registry.h"

namespace {

const QString kCaption = QStringLiteral("Consulta das Transferências Conta Contábil");

// The item row with its account in the company's chart, its object and its establishment.
const QString kOrigem = QStringLiteral(
    "from PATRIMONIOOBJCTB P left join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOESTAB = P.CODIGOESTAB "
    "where P.CODIGOEMPRESA = :pCodigoEmpresa ");

// Ends inside an open where clause, so callers must append conditions beginning with "and". Row
// code, origin code and account are passed in that order, which Colunas relies on.
QString selecao() {
    return TnRukDPConsultaTransferencia::Colunas(QStringLiteral("P.CODIGOPATRIMONIOOBJCTB"), QStringLiteral("P.CODIGOPATRIMONIOOBJCTBORI"),
                                                 QStringLiteral("P.CONTACTB"), QStringLiteral("P"), QStringLiteral("PE.DESCRCONTA"))
           + kOrigem;
}

}  // namespace

TnRukDPConsultaTransCCtb::TnRukDPConsultaTransCCtb(QObject* owner) : TnRukDPConsultaTransferencia(owner) {
    Declarar(kCaption, QStringLiteral("pContaCtb"), QStringLiteral("Conta Contábil"));
}

void TnRukDPConsultaTransCCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPConsultaTransCCtb"), QStringLiteral("Conta Contábil"), 0, actions, handler, modulos);
}

// The code and company identify a single item row, so neither period nor entry type is tested: an
// origin entered before the period can still be loaded.
QString TnRukDPConsultaTransCCtb::GetSqlCarregarObjeto() const {
    return selecao() + QStringLiteral("and P.CODIGOPATRIMONIOOBJCTB = :pCodigoObjeto");
}

// The rests of partial write-offs (entry type 2) are not transfers.
QString TnRukDPConsultaTransCCtb::GetSqlTransferencia() const {
    // A row without an origin was not created from another and is left out. A null entry type also
    // fails the <> 2 test in SQL, so such a row is not returned either.
    return selecao()
           + QStringLiteral(
               "and P.CODIGOPATRIMONIOOBJCTBORI is not null and P.DATALCTORUK between :pDataInicial and :pDataFinal and P.TIPOENTRADA <> 2");
}

static const nClassRegistrar<TnRukDPConsultaTransCCtb> reg("TnRukDPConsultaTransCCtb");
