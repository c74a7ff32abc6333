/*
 * Reads the company and item codes as their controls hold them at the moment, and lets the user
 * pick a date from a query's rows in a modal grid. The picked date goes back into the parameter as
 * typed text in dd/MM/yyyy.
 */
#include "legacy/movements/EscolhaData.h"

#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

namespace EscolhaData {

namespace {
QString textoDoControle(const TnkxParamItem& item) {
    const QString t = item.TextoControle().trimmed();
    return t.isEmpty() ? item.AsString().trimmed() : t;
}
}  // namespace

int EmpresaDoControle(TnDMPowerParam& p) {
    qint64 v = 0;
    return nConversao::paraInt64(textoDoControle(p.Param(QStringLiteral("pCodigoEmpresa"))), &v) ? int(v) : 0;
}

qint64 ItemDoControle(TnDMPowerParam& p) {
    bool ok = false;
    // Read as a double and cut to an integer: "12.7" gives 12, and text that is not a number gives
    // 0.
    const double v = textoDoControle(p.Param(QStringLiteral("pCodigoPatrimonioObjCtb"))).toDouble(&ok);
    return ok ? qint64(v) : 0;
}

bool Escolher(TnDMPowerParam& p, const QString& sql, const SqlParams& valores, const QList<Coluna>& colunas, const QString& campoData,
              const QString& titulo, const QString& aliasData) {
    TnClientDataSet linhas;
    linhas.AbrirSQL(p.conexao(), sql, valores);
    for (const Coluna& c : colunas) {
        TnField& f = linhas.FieldByName(c.campo);
        f.SetDisplayLabel(c.rotulo);
        f.SetReadOnly(true);
    }
    linhas.SetIndexFieldNames(campoData);
    linhas.First();
    // The empty test covers a grid confirmed with no row to take a date from.
    if (!p.sessao().dialogs().nDlgGrade(linhas, titulo, 560, 320) || linhas.IsEmpty())
        return false;
    p.Param(aliasData).Digitar(linhas.FieldByName(campoData).AsDate().toString(QStringLiteral("dd/MM/yyyy")));
    return true;
}

}  // namespace EscolhaData
