/*
 * Stamps user, time and origin on a row being inserted or edited, but only once HouveAlteracoes
 * lets it through, so an edit that changed nothing keeps the earlier stamp.
 */
#include "base/CarimboUsuario.h"

#include "core/Sessao.h"
#include "db/Connection.h"

#include <QDateTime>

namespace CarimboUsuario {

bool HouveAlteracoes(const TnClientDataSet& ds) {
    if (ds.State() == TnDataSetState::dsInsert)
        return true;
    if (ds.State() != TnDataSetState::dsEdit)
        return false;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (f.FieldKind() != TnFieldKind::Data)
            continue;
        const QVariant antes = f.OldValue(), agora = f.AsVariant();
        // Nullness is compared first: going from null to 0 counts as a change, null to null does
        // not.
        if (antes.isNull() != agora.isNull() || (!agora.isNull() && antes != agora))
            return true;
    }
    return false;
}

void Carimbar(TnDMClientDataSet& dm) {
    TnClientDataSet& ds = dm.nClientDataSet();
    if (!ds.IsEditing() || !HouveAlteracoes(ds))
        return;
    Sessao& s = Sessao::atual();
    // A user code of 0 on the connection counts as none, so the session's user is taken.
    const int usuario = s.nDMConexao().codigoUsuario() ? s.nDMConexao().codigoUsuario() : s.usuario().codigo;
    TnDMClientDataSet::GravarCampo(ds.FieldByName(QStringLiteral("CODIGOUSUARIO")), usuario);
    TnDMClientDataSet::GravarCampo(ds.FieldByName(QStringLiteral("DATAHORAUSUARIO")), QDateTime::currentDateTime());
    if (TnField* origem = ds.FindField(QStringLiteral("ORIGEMDADO")))
        TnDMClientDataSet::GravarCampo(*origem, dm.Importacao() ? 3 : 2);
}

}  // namespace CarimboUsuario
