/*
 * Interprets the plain data of a field definition: it parses the ";"-separated lists, translates
 * between stored values and shown labels, and tests input against range and allowed characters.
 * The name–value text is parsed again on each lookup, so a change to it takes effect at once.
 */
#include "fields/Definicao.h"

#include "core/Utils.h"

#include <QRegularExpression>

namespace {

QStringList listaCampos(const QString& texto) {
    QStringList r;
    for (const QString& p : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            r.append(t);
    }
    return r;
}

// Text is compared first, so codes that are not numbers can match too; "01" and "1" differ as text
// but both read as 1.
bool valoresIguais(const QString& a, const QString& b) {
    const QString ta = a.trimmed(), tb = b.trimmed();
    if (ta == tb)
        return true;
    double na = 0, nb = 0;
    return TentarStrToFloat(ta, na) && TentarStrToFloat(tb, nb) && na == nb;
}

}  // namespace

QStringList TnLookup::ListaChaves() const { return listaCampos(chaves); }

QStringList TnLookup::ListaCamposLocais() const {
    const QStringList locais = listaCampos(camposLocais);
    // The fallback is all or nothing: a single local name is enough for the key list to be
    // ignored.
    return locais.isEmpty() ? ListaChaves() : locais;
}

QList<TnNomeValor> TnDefinicao::ParseNomesValores(const QString& texto) {
    static const QRegularExpression separador(QStringLiteral("[;\r\n]"));
    QList<TnNomeValor> r;
    for (const QString& item : texto.split(separador, Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty())
            continue;
        // For "Sintético=1" the index is 9, giving the label "Sintético" and the value "1".
        const qsizetype igual = item.indexOf(QLatin1Char('='));
        if (igual < 0)
            r.append({item.trimmed(), item.trimmed()});
        else
            r.append({item.left(igual).trimmed(), item.mid(igual + 1).trimmed()});
    }
    return r;
}

QList<TnNomeValor> TnDefinicao::NomesValores() const { return ParseNomesValores(nomesValores); }

std::optional<QString> TnDefinicao::RotuloDoValor(const QString& valor) const {
    // With duplicate values the first entry of the list wins.
    for (const TnNomeValor& nv : NomesValores())
        if (valoresIguais(nv.valor, valor))
            return nv.nome;
    return std::nullopt;
}

std::optional<QString> TnDefinicao::ValorDoRotulo(const QString& rotulo) const {
    for (const TnNomeValor& nv : NomesValores())
        if (nv.nome.compare(rotulo.trimmed(), Qt::CaseInsensitive) == 0)
            return nv.valor;
    return std::nullopt;
}

QString TnDefinicao::TextoExibicao(const QString& valor) const {
    if (!TemNomesValores())
        return valor;
    if (controle == Controle::CheckList || controle == Controle::CheckListHorizontal) {
        QStringList rotulos;
        // A part missing from the list is shown as its own trimmed text, so no selected value
        // disappears.
        for (const QString& v : valor.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            rotulos.append(RotuloDoValor(v).value_or(v.trimmed()));
        return rotulos.join(QStringLiteral(", "));
    }
    return RotuloDoValor(valor).value_or(valor);
}

// The filter shares the name–value text, stored under the label Filter; without that label the
// result is empty.
QString TnDefinicao::FiltroArquivo() const { return ValorDoRotulo(QStringLiteral("Filter")).value_or(QString()); }

bool TnDefinicao::DentroDaFaixa(double valor) const {
    // Both bounds are inclusive, and a null one is open. Null is tested rather than zero, so a
    // minimum of 0 still refuses -1.
    if (!minimo.isNull() && valor < minimo.toDouble())
        return false;
    if (!maximo.isNull() && valor > maximo.toDouble())
        return false;
    return true;
}

bool TnDefinicao::CaracterValido(QChar c) const { return caracteresValidos.isEmpty() || caracteresValidos.contains(c); }

// Empty text passes, since there is no character to refuse.
bool TnDefinicao::TextoValido(const QString& texto) const {
    for (QChar c : texto)
        if (!CaracterValido(c))
            return false;
    return true;
}

bool TnDefinicao::EhNumerico() const {
    switch (tipo) {
    case TipoDado::SmallInt:
    case TipoDado::Integer:
    case TipoDado::LargeInt:
    case TipoDado::Float:
    case TipoDado::Currency:
    case TipoDado::Decimal: return true;
    default: return false;
    }
}

bool TnDefinicao::TemExpressao() const {
    return !expressaoValor.trimmed().isEmpty() || !expressaoHabilitado.trimmed().isEmpty() || !expressaoRequerido.trimmed().isEmpty()
           || !expressaoLimpar.trimmed().isEmpty() || !expressaoMascara.trimmed().isEmpty();
}
