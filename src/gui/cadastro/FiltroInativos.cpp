/*
 * Limits a grid's rows by fixed field restrictions and by active or inactive status.
 * nAplicarFiltroInativos converts the restrictions once, then takes one of two paths. While rows
 * may be missing from memory it builds a parameterized SQL condition for the data set; otherwise
 * it gives the model a predicate tested on each row. Both paths must express the same rule, so a
 * change to one needs its match in the other.
 */
#include "gui/cadastro/FiltroInativos.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "gui/grid/ModeloDataSet.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& nomeSql() {
    // Field names go into the SQL text because only values can be bound as parameters. "SIT_1"
    // passes; "1SIT" and "A B" do not.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return nome;
}

// Each restriction's value as its field holds it; a field the rows lack, or a value it cannot
// take, is a restriction no row meets.
struct Restricao {
    QString campo;
    QVariant valor;
    // False until the field is found and the value converts, so each early failure means that no
    // row qualifies.
    bool possivel = false;
};

QList<Restricao> restricoesDoDataSet(const TnClientDataSet& ds, const QList<TnRestricaoCampo>& restricoes) {
    QList<Restricao> out;
    for (const TnRestricaoCampo& r : restricoes) {
        Restricao d{r.campo, {}, false};
        const TnField* f = ds.FindField(r.campo);
        if (f && f->FieldKind() == TnFieldKind::Data && nomeSql().match(f->FieldName()).hasMatch()) {
            // From here on the field's own spelling of its name is used, not the caller's.
            d.campo = f->FieldName();
            try {
                d.valor = f->converter(r.valor);
                // Null counts as impossible because an SQL equality with null is not true for any
                // row.
                d.possivel = !d.valor.isNull();
            } catch (const nException&) {
            }
        }
        out << d;
    }
    return out;
}

QString condicaoRestricoes(const QList<Restricao>& restricoes, SqlParams& params) {
    QStringList cond;
    for (const Restricao& r : restricoes) {
        // The restrictions are joined by AND, so one impossible restriction decides the whole
        // condition.
        if (!r.possivel)
            return QStringLiteral("1 = 0");
        // The suffix is the number of parameters already set, and condicao counts on in the same
        // SqlParams. One restriction and two inactive values give pRestricao0, pInativo1 and
        // pInativo2.
        const QString p = QStringLiteral("pRestricao%1").arg(params.names().size());
        params.set(p, r.valor);
        cond << QStringLiteral("%1 = :%2").arg(r.campo, p);
    }
    return cond.join(QStringLiteral(" AND "));
}

bool atende(TnClientDataSet& linha, const QList<Restricao>& restricoes) {
    for (const Restricao& r : restricoes) {
        // An impossible restriction is treated like a missing field: the row is refused, matching
        // "1 = 0" in the SQL.
        const TnField* f = r.possivel ? linha.FindField(r.campo) : nullptr;
        if (!f || f->AsVariant() != r.valor)
            return false;
    }
    return true;
}

// The condition as SQL: for each status field, one of the inactive values (as that field's type
// reads them; a value it cannot take never matches, as on the screen). Active rows: no field
// matches; only inactive: some field does.
QString condicao(const TnClientDataSet& ds, const QStringList& campos, const QStringList& valores, ModoInativos modo, SqlParams& params) {
    const QRegularExpression& nome = nomeSql();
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
        // A field for which no value converted adds no condition, which also avoids an empty IN
        // list.
        if (marcas.isEmpty())
            continue;
        const QString lista = marcas.join(QStringLiteral(", "));
        // The null test is needed because NULL NOT IN (...) is not true in SQL and would drop rows
        // without a status. For SIT with "I" and "B" the active form is (SIT IS NULL OR SIT NOT IN
        // (:pInativo0, :pInativo1)).
        cond << (somente ? QStringLiteral("%1 IN (%2)").arg(f->FieldName(), lista)
                         : QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))").arg(f->FieldName(), lista));
    }
    // With no usable field nothing can be inactive, so this mode finds no row, whereas the active
    // mode below returns an empty text and limits nothing. The parentheses keep the ORs together
    // when the caller adds restrictions with AND.
    if (somente)
        return cond.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1)").arg(cond.join(QStringLiteral(" OR ")));
    return cond.join(QStringLiteral(" AND "));
}

}  // namespace

// Splits at semicolons and commas and trims the pieces: "I; B,,C" gives "I", "B" and "C".
QStringList nListaInativos(const QString& texto) {
    QStringList out;
    for (const QString& p : texto.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

void nAplicarFiltroInativos(TnModeloDataSet& modelo, TnClientDataSet& ds, const QStringList& campos, const QStringList& valores,
                            ModoInativos modo, const QList<TnRestricaoCampo>& restricoes) {
    // With nothing to compare, every row counts as active. SomenteInativos is not relaxed this way
    // and ends up showing no rows.
    if (modo == ModoInativos::Ativos && (campos.isEmpty() || valores.isEmpty()))
        modo = ModoInativos::Todos;
    const QList<Restricao> limites = restricoesDoDataSet(ds, restricoes);
    // A database filter already in force also leads here, even with all rows read: memory then
    // holds only the rows it let through, and a new choice may need others.
    if (ds.LendoEmPacotes() && (!ds.TodosLidos() || !ds.FiltroBanco().isEmpty())) {
        // Rows remain unread: the database picks the rows.
        modelo.setFiltroLinhas({});
        SqlParams params;
        QStringList cond;
        if (const QString r = condicaoRestricoes(limites, params); !r.isEmpty())
            cond << r;
        if (modo != ModoInativos::Todos)
            if (const QString s = condicao(ds, campos, valores, modo, params); !s.isEmpty())
                cond << s;
        ds.SetFiltroBanco(cond.join(QStringLiteral(" AND ")), params);
        return;
    }
    if (modo == ModoInativos::Todos && limites.isEmpty()) {
        modelo.setFiltroLinhas({});
        return;
    }
    const bool todos = modo == ModoInativos::Todos;
    const bool somente = modo == ModoInativos::SomenteInativos;
    // The lists are captured by value because the model uses the predicate after this call has
    // returned.
    modelo.setFiltroLinhas([campos, valores, todos, somente, limites](TnClientDataSet& linha) {
        if (!atende(linha, limites))
            return false;
        if (todos)
            return true;
        for (const QString& c : campos)
            if (const TnField* f = linha.FindField(c); f && valores.contains(f->AsString().trimmed()))
                return somente;
        return !somente;
    });
}
