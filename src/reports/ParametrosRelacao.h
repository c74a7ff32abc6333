#pragma once
// What the asset and transferred-asset listings read first from their parameters: the company
// and the period, refused with the same messages in both.
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

#include <QDate>
#include <QString>

namespace ParametrosRelacao {

// The item's trimmed text; empty when the process has no such item.
inline QString Texto(const TnDMPowerParam& dp, const char* alias) {
    const TnkxParamItem* item = dp.nkxPowerParam()->FindParam(QString::fromLatin1(alias));
    return item ? item->AsString().trimmed() : QString();
}

struct EmpresaPeriodo {
    int empresa = 0;
    QDate inicial, final_;
};

// pCodigoEmpresa, pDataInicial and pDataFinal, refused in that order.
inline EmpresaPeriodo LerEmpresaPeriodo(const TnDMPowerParam& dp) {
    EmpresaPeriodo r;
    qint64 v = 0;
    if (!nConversao::paraInt64(Texto(dp, "pCodigoEmpresa"), &v) || v <= 0 || v > 32767)
        throw nException(QStringLiteral("Codigo de Empresa inválido"));
    r.empresa = int(v);
    if (!nConversao::paraData(Texto(dp, "pDataInicial"), &r.inicial) || !r.inicial.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Inicial"));
    if (!nConversao::paraData(Texto(dp, "pDataFinal"), &r.final_) || !r.final_.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Final"));
    if (r.inicial > r.final_)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));
    return r;
}

}  // namespace ParametrosRelacao
