#include "gui/cadastro/FiltroInativos.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "gui/grid/ModeloDataSet.h"

#include <QRegularExpression>

namespace {

// The condition as SQL: for each status field, one of the inactive values (as that field's type
// reads them; a value it cannot take never matches, as on the screen). Active rows: no field
// matches; only inactive: some field does.
QString condicao(const TnClientDataSet& ds, const QStringList& campos, const QStringList& valores, ModoInativos modo, SqlParams& params) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const bool somente = modo == ModoInativos::SomenteInativos;
    QStringList cond;
    for (const QString& c : campos) {
        const TnField* f = ds.FindField(c);
        if (!f || f->FieldKind() != TnFieldKind::Data || !nome.match(f->FieldName()).hasMatch())
            continue;
        QStringList marcas;
        for (const QString& v : valores) {
            QVariant valor;
            try {
                valor = f->converter(v);
            } catch (const nException&) {
                continue;
            }
            if (valor.isNull())
                continue;
            const QString p = QStringLiteral("pInativo%1").arg(params.names().size());
            params.set(p, valor);
            marcas << u':' + p;
        }
        if (marcas.isEmpty())
            continue;
        const QString lista = marcas.join(QStringLiteral(", "));
        cond << (somente ? QStringLiteral("%1 IN (%2)").arg(f->FieldName(), lista)
                         : QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))").arg(f->FieldName(), lista));
    }
    if (somente)
        return cond.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1)").arg(cond.join(QStringLiteral(" OR ")));
    return cond.join(QStringLiteral(" AND "));
}

}  // namespace

QStringList nListaInativos(const QString& texto) {
    QStringList out;
    for (const QString& p : texto.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

void nAplicarFiltroInativos(TnModeloDataSet& modelo, TnClientDataSet& ds, const QStringList& campos, const QStringList& valores,
                            ModoInativos modo) {
    if (modo == ModoInativos::Ativos && (campos.isEmpty() || valores.isEmpty()))
        modo = ModoInativos::Todos;
    if (ds.LendoEmPacotes() && (!ds.TodosLidos() || !ds.FiltroBanco().isEmpty())) {
        // Rows remain unread: the database picks the rows.
        modelo.setFiltroLinhas({});
        SqlParams params;
        ds.SetFiltroBanco(modo == ModoInativos::Todos ? QString() : condicao(ds, campos, valores, modo, params), params);
        return;
    }
    if (modo == ModoInativos::Todos) {
        modelo.setFiltroLinhas({});
        return;
    }
    const bool somente = modo == ModoInativos::SomenteInativos;
    modelo.setFiltroLinhas([campos, valores, somente](TnClientDataSet& linha) {
        for (const QString& c : campos)
            if (const TnField* f = linha.FindField(c); f && valores.contains(f->AsString().trimmed()))
                return somente;
        return !somente;
    });
}
