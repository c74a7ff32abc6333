/*
 * Declares the company item under one fixed alias and reads its code back through that same alias.
 */
#include "process/ParamEmpresa.h"

namespace {
const QString kAlias = QStringLiteral("pCodigoEmpresa");
}

TnkxParamItem& AddParamEmpresa(TnkxPowerParam& params, const QString& caption, TnkxParamKind kind) {
    TnkxParamItem& item = params.Add(kAlias, caption, kind);
    item.dicionario = QStringLiteral("CODIGOEMPRESA");
    return item;
}

int CodigoEmpresaParam(const TnkxPowerParam& params) {
    const TnkxParamItem* item = params.FindParam(kAlias);
    qint64 n = 0;
    // Blank text fails the conversion, while "32768" converts but is refused by the range.
    if (!item || !nConversao::paraInt64(item->AsString().trimmed(), &n) || n <= 0 || n > 32767)
        return 0;
    return int(n);
}
