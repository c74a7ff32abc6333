#pragma once
// The benches' posting run of one company-month as the job runner fills it: both establishments,
// every entry type, to the tables.
#include "movements/nRukDPContabilizarBem.h"

#include <QDate>

namespace bench {

inline void parametrosContabilizacao(TnRukDPContabilizarBem& p, int empresa, const QDate& mes) {
    const QString texto = mes.toString(QStringLiteral("MM/yyyy"));
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(empresa);
    p.Param(QStringLiteral("pDataInicial")).SetAsString(texto);
    p.Param(QStringLiteral("pDataFinal")).SetAsString(texto);
    p.Param(QStringLiteral("pTipoContabilizar")).SetAsInteger(0);
    p.Param(QStringLiteral("pTipoLancamento")).SetAsString(QStringLiteral("LN;LF;LS"));
    p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1;2"));
    p.Param(QStringLiteral("pOrigem")).SetAsString(QStringLiteral("N"));
}

}  // namespace bench
