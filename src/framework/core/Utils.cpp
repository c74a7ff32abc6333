/*
 * Rounds, formats, parses and computes over numbers, dates, text and dotted classifications, as
 * free functions that keep no state between calls apart from constant tables and patterns.
 * Rounding and cutting scale the value, decide directly when it lies well away from an edge, and
 * otherwise go through its decimal text; FormatFloat rounds the same way before it lays out
 * digits. The TentarStrTo functions write their output only on success, and the Def and OuErro
 * forms wrap them, turning failure into a default or an nException. Classification functions first
 * turn the mask into a list of level widths.
 */
#include "core/Utils.h"

#include "core/Exceptions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 10^n from a table: rounding runs for every value written, and pow is the dearest part of it.
double potencia10(int n) {
    // The table ends at 10^15; a negative n, or one from 16 up, goes to std::pow instead of
    // reading outside it.
    static constexpr double t[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return n >= 0 && n < 16 ? t[n] : std::pow(10.0, n);
}

// The value read back from its 15 significant digits: strips the binary noise of a computed value
// (1.005 * 100 = 100.49999999999999 becomes 100.5), which a double represents exactly at a half.
double limpar(double x) {
    // Infinity, NaN and zero have no digits to clean and go back as they came.
    if (!std::isfinite(x) || x == 0)
        return x;
    // Format 'e' with 14 decimals has one digit before the point, hence 15 significant digits.
    return QString::number(x, 'e', 14).toDouble();
}

// Cleaned twice, because the multiplication adds noise of its own: 1.005 times 100 comes out just
// under 100.5, and without the second pass it would round down to 100.
double escalado(double valor, int decimais) { return limpar(limpar(valor) * potencia10(decimais)); }

// Fast path: away from the edge (`borda` is 0.5 for rounding, 0 for cutting) the digits' reading
// cannot change the result, so the text conversion is only paid near the edge.
bool longeDaBorda(double valor, int decimais, double borda, double& s) {
    // `s` is filled even when the answer is false; callers then replace it with escalado's value.
    s = valor * potencia10(decimais);
    // From 1e9 up the spacing of doubles comes too close to the 1e-6 margin used below, so large
    // values take the text route. The negated comparison sends NaN there as well.
    if (!(std::fabs(s) < 1e9))
        return false;
    const double f = std::fabs(s - std::trunc(s));
    // Rounding has one edge, the half: 1.234 scales to 123.4, is 0.1 away and stays on the fast
    // path. Cutting has an edge on both sides of a whole number: 0.29 * 100 comes out just under
    // 29 and would be cut to 28, so fractions close to 0 or to 1 both go to the text route.
    return borda > 0 ? std::fabs(f - borda) > 1e-6 : (f > 1e-6 && f < 1 - 1e-6);
}

// Negative zero compares equal to 0 and comes back as plain 0, so -0.001 rounded to 2 decimals
// carries no sign.
double semZeroNegativo(double x) { return x == 0 ? 0.0 : x; }

}  // namespace

double RoundValor(double valor, int decimais) {
    if (!std::isfinite(valor))
        return valor;
    double s = 0;
    if (!longeDaBorda(valor, decimais, 0.5, s))
        s = escalado(valor, decimais);
    // std::round takes halves away from zero on both sides: 267.5 becomes 268 and -267.5 becomes
    // -268, giving 2.68 and -2.68.
    return semZeroNegativo(std::round(s) / potencia10(decimais));
}

double RoundHalfEven(double valor, int decimais) {
    if (!std::isfinite(valor))
        return valor;
    double s = 0;
    if (!longeDaBorda(valor, decimais, 0.5, s))
        s = escalado(valor, decimais);
    // Floor keeps the parity test valid below zero: -2.5 has floor -3, which is odd, so the result
    // is -2. The exact comparison with 0.5 works because values near a half have been through
    // escalado.
    const double baixo = std::floor(s);
    double r;
    if (s - baixo == 0.5)
        r = std::fmod(baixo, 2.0) == 0 ? baixo : baixo + 1;
    else
        r = std::round(s);
    return semZeroNegativo(r / potencia10(decimais));
}

double TruncateValor(double valor, int decimais) {
    if (!std::isfinite(valor))
        return valor;
    double s = 0;
    if (!longeDaBorda(valor, decimais, 0, s))
        s = escalado(valor, decimais);
    return semZeroNegativo(std::trunc(s) / potencia10(decimais));
}

double Dividir(double a, double b) { return b == 0 ? 0.0 : a / b; }

// ---- Dates ----

QDate InicioDoMes(const QDate& data) { return data.isValid() ? QDate(data.year(), data.month(), 1) : QDate(); }

QDate FimDoMes(const QDate& data) { return data.isValid() ? QDate(data.year(), data.month(), data.daysInMonth()) : QDate(); }

QDate IncMes(const QDate& data, int meses) {
    // QDate::addMonths already clamps the day to the target month's last day.
    return data.isValid() ? data.addMonths(meses) : QDate();
}

int MonthsBetween(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid())
        return 0;
    const QDate& ini = a <= b ? a : b;
    const QDate& fim = a <= b ? b : a;
    // The plain month difference is at most one too high, when the day has not been reached yet.
    // 15/01 to 14/02 starts at 1, IncMes gives 15/02, which is later, and the loop lowers it to 0.
    int n = (fim.year() - ini.year()) * 12 + (fim.month() - ini.month());
    while (n > 0 && IncMes(ini, n) > fim)
        --n;
    return n;
}

std::vector<PeriodoData> GerarDataPeriodo(const QDate& inicial, const QDate& final, int tipo) {
    // Checked before the dates, so an unsupported kind throws even when the dates are invalid or
    // reversed.
    if (tipo != 3)
        throw nException(QStringLiteral("Tipo de período %1 não suportado.").arg(tipo));
    std::vector<PeriodoData> periodos;
    if (!inicial.isValid() || !final.isValid() || final < inicial)
        return periodos;
    // Steps over first days of months, which addMonths has no need to clamp; stepping from a 31st
    // would lose the day after a shorter month. 10/01 to 05/03 gives 10/01-31/01, February whole,
    // and 01/03-05/03.
    for (QDate mes = InicioDoMes(inicial); mes <= final; mes = mes.addMonths(1)) {
        PeriodoData p;
        p.DataInicial = std::max(mes, inicial);
        p.DataFinal = std::min(FimDoMes(mes), final);
        periodos.push_back(p);
    }
    return periodos;
}

// ---- Formatting ----

QString FormatFloat(const QString& padrao, double valor) {
    const auto ehDigito = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
    // The number's place runs from the first to the last of '0', '#', '.' and ','. What lies
    // outside is copied around the result, so "R$ #,##0.00" keeps "R$ " as prefix.
    qsizetype primeiro = -1, ultimo = -1;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const QChar c = padrao.at(i);
        if (ehDigito(c) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (primeiro < 0)
                primeiro = i;
            ultimo = i;
        }
    }
    // A pattern with no place for a number is returned as it is, and the value is ignored.
    if (primeiro < 0)
        return padrao;
    const QString prefixo = padrao.left(primeiro);
    const QString sufixo = padrao.mid(ultimo + 1);
    const QString nucleo = padrao.mid(primeiro, ultimo - primeiro + 1);

    const qsizetype ponto = nucleo.indexOf(QLatin1Char('.'));
    const QString parteInteira = ponto < 0 ? nucleo : nucleo.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : nucleo.mid(ponto + 1);
    const bool milhar = parteInteira.contains(QLatin1Char(','));
    const int minInteiros = int(parteInteira.count(QLatin1Char('0')));
    // The last '0' among the decimals sets how many are kept even when zero: "0.0#" allows 2 and
    // keeps at least 1, so 1.5 gives "1,5" and 2 gives "2,0".
    int maxDecimais = 0, minDecimais = 0;
    for (qsizetype i = 0; i < parteDecimal.size(); ++i) {
        if (ehDigito(parteDecimal.at(i))) {
            ++maxDecimais;
            if (parteDecimal.at(i) == QLatin1Char('0'))
                minDecimais = maxDecimais;
        }
    }

    // The sign is taken from the rounded value further down, so -0.001 under "0.00" prints "0,00"
    // without a minus.
    const double arred = RoundValor(valor, maxDecimais);
    const QString texto = QString::number(std::fabs(arred), 'f', maxDecimais);
    const qsizetype sep = texto.indexOf(QLatin1Char('.'));
    QString inteiros = sep < 0 ? texto : texto.left(sep);
    QString decimais = sep < 0 ? QString() : texto.mid(sep + 1);
    while (decimais.size() > minDecimais && decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    // With no '0' in the integer part a zero there is left out; under "#.##" the value 0 therefore
    // gives an empty number.
    if (inteiros == QLatin1String("0") && minInteiros == 0)
        inteiros.clear();
    // Filled before grouping, so that added zeros get their dots too: "0,000" turns 7 into "0007"
    // and then "0.007".
    while (inteiros.size() < minInteiros)
        inteiros.prepend(QLatin1Char('0'));
    if (milhar) {
        // Works from the right, so an inserted dot does not shift the positions still to come, and
        // i > 0 keeps a dot off the front: "1234567" becomes "1234.567", then "1.234.567".
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
            inteiros.insert(i, QLatin1Char('.'));
    }
    QString r = inteiros;
    if (!decimais.isEmpty())
        r += QLatin1Char(',') + decimais;
    if (arred < 0)
        r.prepend(QLatin1Char('-'));
    return prefixo + r + sufixo;
}

QString FormatarData(const QDateTime& data, const QString& padrao) {
    if (!data.isValid())
        return {};
    // Letters are matched on the lower-case copy, while literals are taken from `padrao` at the
    // same position.
    const QString p = padrao.toLower();
    const QDate d = data.date();
    const QTime t = data.time();
    const auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString r;
    bool depoisDaHora = false;
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p.at(i);
        // The length of the run of equal letters picks the form: "d" gives 5, "dd" gives 05.
        qsizetype n = 1;
        while (i + n < p.size() && p.at(i + n) == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            r += n >= 2 ? dois(d.day()) : QString::number(d.day());
            depoisDaHora = false;
            break;
        case 'm':
            // 'm' is minutes only while the last field letter read was an hour: "hh:mm" gives
            // minutes, "dd/mm" the month. Other field letters clear the flag.
            if (depoisDaHora)
                r += n >= 2 ? dois(t.minute()) : QString::number(t.minute());
            else
                r += n >= 2 ? dois(d.month()) : QString::number(d.month());
            depoisDaHora = false;
            break;
        case 'y':
            // One or two letters give the year's last two digits, three or more the four-digit
            // year: 2005 gives "05" or "2005".
            r += n >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : dois(d.year() % 100);
            depoisDaHora = false;
            break;
        case 'h':
            r += n >= 2 ? dois(t.hour()) : QString::number(t.hour());
            depoisDaHora = true;
            break;
        case 'n':
            r += n >= 2 ? dois(t.minute()) : QString::number(t.minute());
            depoisDaHora = false;
            break;
        case 's':
            r += n >= 2 ? dois(t.second()) : QString::number(t.second());
            depoisDaHora = false;
            break;
        default:
            // Separators keep "hh:mm" reading the minutes; the original letter case of literals is kept.
            r += padrao.mid(i, n);
            break;
        }
        i += n;
    }
    return r;
}

QString FormatarData(const QDate& data, const QString& padrao) {
    return data.isValid() ? FormatarData(QDateTime(data, QTime(0, 0)), padrao) : QString();
}

QString FloatToStr(double valor) {
    // Covers negative zero as well, which would otherwise keep its sign.
    if (valor == 0)
        return QStringLiteral("0");
    // Fifteen digits hide binary noise, so 0.1 + 0.2 gives "0,3". From 1e15 up this format turns
    // to an exponent, as in "1e+15".
    QString r = QString::number(valor, 'g', 15);
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

// ---- Text ----

QString PreencherEsquerda(const QString& texto, int n, QChar ch) { return texto.size() >= n ? texto : QString(n - texto.size(), ch) + texto; }

QString PreencherDireita(const QString& texto, int n, QChar ch) { return texto.size() >= n ? texto : texto + QString(n - texto.size(), ch); }

QStringList StrToStrArray(const QString& texto, const QString& separador) {
    // Without these two exits split would give one empty part for an empty text, and would cut
    // between characters for an empty separator.
    if (texto.isEmpty())
        return {};
    if (separador.isEmpty())
        return {texto};
    return texto.split(separador);
}

QString Capitalize(const QString& texto) {
    QString r = texto.toLower();
    bool inicio = true;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // Only white space starts a new word, so "ANA-MARIA" becomes "Ana-maria".
        if (r.at(i).isSpace()) {
            inicio = true;
        } else if (inicio) {
            r[i] = r.at(i).toUpper();
            inicio = false;
        }
    }
    return r;
}

int ContarQtdeChar(const QString& texto, QChar ch) { return int(texto.count(ch)); }

// ---- Conversions ----

bool TentarStrToInt64(const QString& texto, qint64& valor) {
    bool ok = false;
    const QString t = texto.trimmed();
    const qint64 v = t.startsWith(QLatin1Char('+')) ? t.mid(1).toLongLong(&ok) : t.toLongLong(&ok);
    if (ok)
        valor = v;
    return ok;
}

bool TentarStrToFloat(const QString& texto, double& valor) {
    QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // A text with both signs is refused, so "1.234,5" fails; "1.234" alone is a little over one,
    // not a thousand. Two commas become two points and fail the pattern below.
    if (t.contains(QLatin1Char(','))) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!numero.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        valor = v;
    return ok;
}

bool TentarStrToDate(const QString& texto, QDate& valor) {
    QString t = texto.trimmed();
    // The rest from the first space or 'T' on is dropped without being read.
    const qsizetype corte = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (corte > 0)
        t = t.left(corte);
    static const QRegularExpression br(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    static const QRegularExpression compacta(QStringLiteral(R"(^(\d{2})(\d{2})(\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    int dia = 0, mes = 0, ano = 0;
    // Slashes, eight bare digits and hyphens cannot match the same text, so the order of the three
    // tests does not matter.
    if (const auto m = br.match(t); m.hasMatch()) {
        dia = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        ano = m.captured(3).toInt();
        // Two-digit years split at 50: 49 is 2049 and 50 is 1950.
        if (m.captured(3).size() == 2)
            ano += ano < 50 ? 2000 : 1900;
    } else if (const auto m2 = compacta.match(t); m2.hasMatch()) {
        // Eight bare digits are read day first, so "20240105" asks for month 24 and is refused
        // below.
        dia = m2.captured(1).toInt();
        mes = m2.captured(2).toInt();
        ano = m2.captured(3).toInt();
    } else if (const auto m3 = iso.match(t); m3.hasMatch()) {
        ano = m3.captured(1).toInt();
        mes = m3.captured(2).toInt();
        dia = m3.captured(3).toInt();
    } else {
        return false;
    }
    const QDate d(ano, mes, dia);
    // The patterns check only the shape; a day such as 31/02 is caught here, and `valor` stays
    // untouched.
    if (!d.isValid())
        return false;
    valor = d;
    return true;
}

int StrToIntDef(const QString& texto, int padrao) {
    qint64 v = 0;
    // Read as 64 bits and then compared with int's range, so 3000000000 gives the default instead
    // of being cut by the cast.
    if (!TentarStrToInt64(texto, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return padrao;
    return int(v);
}

qint64 StrToInt64Def(const QString& texto, qint64 padrao) {
    qint64 v = 0;
    return TentarStrToInt64(texto, v) ? v : padrao;
}

double StrToFloatDef(const QString& texto, double padrao) {
    double v = 0;
    return TentarStrToFloat(texto, v) ? v : padrao;
}

QDate StrToDateDef(const QString& texto, const QDate& padrao) {
    QDate v;
    return TentarStrToDate(texto, v) ? v : padrao;
}

int StrToIntOuErro(const QString& texto) {
    qint64 v = 0;
    // Out of int's range counts as not an integer; the message quotes the text as received, before
    // trimming.
    if (!TentarStrToInt64(texto, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw nException(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return int(v);
}

qint64 StrToInt64OuErro(const QString& texto) {
    qint64 v = 0;
    if (!TentarStrToInt64(texto, v))
        throw nException(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return v;
}

double StrToFloatOuErro(const QString& texto) {
    double v = 0;
    if (!TentarStrToFloat(texto, v))
        throw nException(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return v;
}

QDate StrToDateOuErro(const QString& texto) {
    QDate v;
    if (!TentarStrToDate(texto, v))
        throw nException(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return v;
}

// ---- Classifications ----

namespace {

// Widths of the mask's levels: "9.99.999" -> {1, 2, 3}.
QList<int> niveisMascara(const QString& mascara) {
    QList<int> larguras;
    // An empty mask still gives one level, of width 0, so callers test the mask itself for
    // emptiness.
    for (const QString& parte : mascara.split(QLatin1Char('.')))
        larguras.append(int(parte.size()));
    return larguras;
}

QString soDigitos(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

}  // namespace

int QtdNiveis(const QString& classificacao) {
    const QString t = classificacao.trimmed();
    if (t.isEmpty())
        return 0;
    // Empty parts do not count: "1.01." has two levels.
    return int(t.split(QLatin1Char('.'), Qt::SkipEmptyParts).size());
}

QString RetirarUltimoNivelClassificacao(const QString& classificacao) {
    QString t = classificacao.trimmed();
    // Closing dots go first; otherwise "1.01." would lose only its dot and stay on the same level.
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    const qsizetype p = t.lastIndexOf(QLatin1Char('.'));
    return p < 0 ? QString() : t.left(p);
}

QString FormatarClassificacao(const QString& mascara, const QString& texto) {
    const QList<int> larguras = niveisMascara(mascara);
    const QString t = texto.trimmed();
    if (mascara.isEmpty() || t.isEmpty())
        return t;
    QStringList niveis;
    if (t.contains(QLatin1Char('.'))) {
        const QStringList partes = t.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < partes.size() && i < larguras.size(); ++i) {
            const QString d = soDigitos(partes.at(i));
            // Leading digits are kept when the level is too long: "10.5" under "9.99" gives
            // "1.05".
            niveis.append(d.size() > larguras.at(i) ? d.left(larguras.at(i)) : PreencherEsquerda(d, larguras.at(i), QLatin1Char('0')));
        }
    } else {
        QString d = soDigitos(t);
        for (int largura : larguras) {
            // The text may end inside a level, which then stays short: "2050" under "9.99.999"
            // gives "2.05.0". Digits left after the last width are dropped.
            if (d.isEmpty())
                break;
            niveis.append(d.left(largura));
            d = d.mid(largura);
        }
    }
    return niveis.join(QLatin1Char('.'));
}

QString ControlarDigitoClassificacao(int tecla, const QString& texto, const QString& mascara) {
    const QList<int> larguras = niveisMascara(mascara);
    if (mascara.isEmpty())
        return texto;
    // Starts with one empty level so that last() is valid from the first character. Levels are
    // added only while the mask has another width, which keeps larguras.at(atual) in range.
    QStringList niveis{QString()};
    for (QChar c : texto) {
        const int atual = int(niveis.size()) - 1;
        if (c.isDigit()) {
            // A digit that finds its level full opens the next one, so "123" under "9.99" becomes
            // "1.23".
            if (niveis.last().size() >= larguras.at(atual)) {
                if (atual + 1 >= larguras.size())
                    continue;  // the mask is full
                niveis.append(QString());
            }
            niveis.last() += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (niveis.last().isEmpty() || atual + 1 >= larguras.size())
                continue;  // no empty level, no level beyond the mask
            // Under "9.99.999", "1.5." closes its second level as "05" and opens an empty third,
            // whose join gives the closing dot: "1.05.".
            niveis.last() = PreencherEsquerda(niveis.last(), larguras.at(atual), QLatin1Char('0'));
            niveis.append(QString());
        }
    }
    QString r = niveis.join(QLatin1Char('.'));
    // The key decides only whether a dot is added. After a digit key "1" becomes "1."; after a
    // backspace it stays "1", so the person can delete the dot.
    const bool digito = (tecla >= 48 && tecla <= 57) || (tecla >= 96 && tecla <= 105);
    const int atual = int(niveis.size()) - 1;
    if (digito && !niveis.last().isEmpty() && niveis.last().size() >= larguras.at(atual) && atual + 1 < larguras.size())
        r += QLatin1Char('.');
    return r;
}

bool ValidarMascaraPlanoContas(const QString& mascara) {
    if (mascara.isEmpty() || mascara.size() > 30)
        return false;
    for (QChar c : mascara)
        if (c != QLatin1Char('9') && c != QLatin1Char('.'))
            return false;
    // An empty part reveals a leading, closing or doubled dot: ".9", "9." and "9..9" are refused.
    for (const QString& nivel : mascara.split(QLatin1Char('.')))
        if (nivel.isEmpty())
            return false;
    return true;
}
