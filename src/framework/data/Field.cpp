/*
 * Converts field values between the row's stored QVariant, typed C++ values and text, and compares
 * and formats them. Typed text enters through SetAsString, which checks it whole before
 * SetAsVariant hands it to the data set; converter turns a value into the field's storage type or
 * throws EnField. The typed getters and the text getters start from AsVariant, so they follow the
 * data set's current row. DisplayText and EditText then apply the masks through the two formatting
 * functions at the end.
 */
#include "data/Field.h"

#include "data/ClientDataSet.h"
#include "data/ClientDataSetPrivate.h"
#include "data/EnField.h"
#include "fields/Definicao.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// A null field is accepted and leaves the name empty. The name is copied here so that it outlives
// the field.
EnField::EnField(const TnField* field, QString text)
    : nException(std::move(text)), m_fieldName(field ? field->FieldName() : QString()), m_field(field) {}

// The definition starts as a Data field; a caller sets the kind and the lookup members through the
// returned reference. That reference points into the vector, so the next Add may invalidate it.
// Repeated names are not checked.
TnFieldDef& TnFieldDefs::Add(const QString& name, TnFieldType type, int size, bool required) {
    TnFieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    m_defs.push_back(d);
    return m_defs.back();
}

// With repeated names the first one wins.
int TnFieldDefs::IndexOf(const QString& name) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace detail {

// Returns a negative, zero or positive number; the text branches may give values other than -1 and
// 1, so test the sign. Two nulls are equal, which keeps the ordering consistent for sorting.
int compararValores(const QVariant& a, const QVariant& b, bool ci) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    auto inteiro = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool || t == QMetaType::Short || t == QMetaType::UInt
               || t == QMetaType::ULongLong;
    };
    // Integers are compared as 64-bit values before the double branch, because a double can't tell
    // neighbouring integers apart above 2^53.
    if (inteiro(ta) && inteiro(tb)) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto numero = [&](int t) { return inteiro(t) || t == QMetaType::Double || t == QMetaType::Float; };
    if (numero(ta) && numero(tb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date counts as the start of its day, so 15/03/2026 sorts before 15/03/2026 08:00.
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed kinds, such as a number against a text, fall back to comparing their text forms, so 10
    // sorts before "9".
    return a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

}  // namespace detail

// Copies what it needs from the definition, so later changes to the definition don't reach the
// field. The label starts as the field's name, and the lookup data set is kept as a plain pointer
// that the field does not own.
TnField::TnField(TnClientDataSet& ds, int index, const TnFieldDef& def)
    : m_ds(ds), m_index(index), m_name(def.name), m_type(def.type), m_kind(def.kind), m_size(def.size), m_displayLabel(def.name),
      m_required(def.required), m_keyFields(def.keyFields), m_lookupDataSet(def.lookupDataSet), m_lookupKeyFields(def.lookupKeyFields),
      m_lookupResultField(def.lookupResultField) {
    // A text column is as wide as its size, or 20 when the size is not given.
    if (m_type == TnFieldType::String)
        m_displayWidth = m_size > 0 ? m_size : 20;
    else if (m_type == TnFieldType::Date)
        m_displayWidth = 10;
    else
        m_displayWidth = 10;
}

bool TnField::IsNumeric() const {
    switch (m_type) {
    case TnFieldType::SmallInt:
    case TnFieldType::Integer:
    case TnFieldType::LargeInt:
    case TnFieldType::Float:
    case TnFieldType::Currency:
    case TnFieldType::BCD: return true;
    default: return false;
    }
}

namespace {

// Accepts "1234.5", "1234,5" and "1.234,56".
bool textoParaNumero(QString s, double* out) {
    s = s.trimmed();
    // The dot is a thousands separator only when a comma is present: "1.234,56" becomes 1234.56,
    // but "1.234" stays 1.234.
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    }
    bool ok = false;
    *out = s.toDouble(&ok);
    return ok;
}

QDate textoParaData(const QString& t) {
    const QString s = t.trimmed();
    // Only the first ten characters are read by the first two attempts, so a time after the date
    // is ignored. The last attempt takes the whole text and serves short forms such as "5/3/2026".
    QDate d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    return d;
}

// An echoed value stays readable.
QString resumoTexto(const QString& t) { return t.size() > 60 ? t.left(60) + QStringLiteral("…") : t; }

QDateTime textoParaDataHora(const QString& t) {
    const QString s = t.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // A text with a date alone gives midnight of that day.
    const QDate d = textoParaData(s);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

}  // namespace

// Null stays null for every type. A value that doesn't fit throws, except that long texts are cut
// and decimals are rounded to the field's scale.
QVariant TnField::converter(const QVariant& v) const {
    if (v.isNull() || !v.isValid())
        return QVariant();
    const int tipo = v.metaType().id();
    // A value already of the field's own kind, as the rows of a listing come: what the general
    // conversion below would give, without its round through QMetaType.
    if (tipo == QMetaType::Double) {
        const double d = *static_cast<const double*>(v.constData());
        // A value that is not finite falls through to the switch, where numero refuses it.
        if (m_type == TnFieldType::Float && std::isfinite(d))
            return v;
        // Going through Currency rounds to four decimals with halves to even: 0.03125 scales to
        // 312.5, becomes 312 and is stored as 0.0312. The stored type is still a double.
        if (m_type == TnFieldType::Currency && std::isfinite(d) && std::abs(d) < 9.2e14)
            return Currency::fromDouble(d).toDouble();
    } else if (tipo == QMetaType::Int && m_type == TnFieldType::Integer) {
        return v;
    }
    const bool texto = tipo == QMetaType::QString;
    // Blank text means null for numbers, dates and logicals. In String and Memo fields it is kept
    // as text, so empty and null stay distinct there.
    if (texto && m_type != TnFieldType::String && m_type != TnFieldType::Memo && v.toString().trimmed().isEmpty())
        return QVariant();
    auto invalido = [&]() -> EnField {
        return EnField(this, QStringLiteral("Valor inválido para o campo %1: \"%2\".").arg(m_displayLabel, v.toString()));
    };
    auto numero = [&]() {
        if (texto) {
            double d = 0;
            if (!textoParaNumero(v.toString(), &d) || !std::isfinite(d))
                throw invalido();
            return d;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw invalido();
        return d;
    };
    // Integer storage is read directly, since a double would lose digits above 2^53. Other values
    // must be whole: "3,0" gives 3 and "3,5" is refused. The 9.2e18 limit is just under 2^63, so
    // the cast can't overflow.
    auto inteiro = [&]() -> qlonglong {
        const int t = v.metaType().id();
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool || t == QMetaType::Short)
            return v.toLongLong();
        const double d = numero();
        if (d != std::trunc(d) || std::abs(d) >= 9.2e18)
            throw invalido();
        return qlonglong(d);
    };
    switch (m_type) {
    // The range is that of 16 bits, but the value is stored as an int, like an Integer field's.
    case TnFieldType::SmallInt: {
        const qlonglong i = inteiro();
        if (i < -32768 || i > 32767)
            throw invalido();
        return int(i);
    }
    case TnFieldType::Integer: {
        const qlonglong i = inteiro();
        if (i < INT_MIN || i > INT_MAX)
            throw invalido();
        return int(i);
    }
    case TnFieldType::LargeInt: return inteiro();
    case TnFieldType::Float: return numero();
    case TnFieldType::Currency: {
        const double d = numero();
        // The limit times 10,000 is 9.2e18, just inside a signed 64-bit integer.
        if (std::abs(d) >= 9.2e14)  // beyond the fixed point's reach
            throw invalido();
        return Currency::fromDouble(d).toDouble();
    }
    // Rounds to `size` decimals with halves away from zero, unlike Currency: with size 2, 0.125
    // becomes 12.5, then 13, and is stored as 0.13. Sizes outside 1 to 8 leave the value as it
    // came.
    case TnFieldType::BCD: {
        const double d = numero();
        if (m_size <= 0 || m_size > 8)
            return d;
        const double p = std::pow(10.0, m_size);
        return std::round(d * p) / p;
    }
    case TnFieldType::String:
    case TnFieldType::Memo: {
        QString s;
        switch (v.metaType().id()) {
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 becomes "0.3".
        case QMetaType::Double: s = QString::number(v.toDouble(), 'g', 15); break;
        case QMetaType::QDate: s = v.toDate().toString(QStringLiteral("dd/MM/yyyy")); break;
        default: s = v.toString();
        }
        // Upper-casing comes before the cut because it can lengthen a text ("ß" becomes "SS"), and
        // the result must still fit the size.
        if (m_upperCase)
            s = s.toUpper();
        if (m_type == TnFieldType::String && m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        return s;
    }
    // An invalid QDate becomes null, a date-time loses its time, and a text that is no date
    // throws.
    case TnFieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QDate d = textoParaData(v.toString());
        if (!d.isValid())
            throw invalido();
        return d;
    }
    case TnFieldType::DateTime: {
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        // A date without a time is stored as midnight, which AsString later shows without the
        // time.
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        const QDateTime dt = textoParaDataHora(v.toString());
        if (!dt.isValid())
            throw invalido();
        return dt;
    }
    // Text must be one of the listed words, in either case; anything else throws instead of
    // counting as false. Other kinds of value follow QVariant's own conversion, so a nonzero
    // number is true.
    case TnFieldType::Boolean: {
        if (texto) {
            const QString s = v.toString().trimmed().toUpper();
            if (s == u"1" || s == u"S" || s == u"SIM" || s == u"TRUE" || s == u"T")
                return true;
            if (s == u"0" || s == u"N" || s == u"NÃO" || s == u"NAO" || s == u"FALSE" || s == u"F")
                return false;
            throw invalido();
        }
        return v.toBool();
    }
    }
    return v;
}

QVariant TnField::AsVariant() const { return m_ds.valorCampo(m_index); }
void TnField::SetAsVariant(const QVariant& v) { m_ds.gravarCampo(*this, v); }
QVariant TnField::OldValue() const { return m_ds.valorAntigo(m_index); }

// Null gives an empty text. The date and number forms here are ones that textoParaData,
// textoParaDataHora and textoParaNumero read back: 1234.5 becomes "1234,5".
QString TnField::AsString() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return {};
    switch (m_type) {
    case TnFieldType::Float:
    case TnFieldType::Currency:
    case TnFieldType::BCD: return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    case TnFieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TnFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken to mean that there is no time, so a date-time stored exactly at
        // 00:00:00 shows its date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy")) : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case TnFieldType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

// A text typed or read from a file is checked whole before anything is converted or cut: the data
// set's own conversion is lenient (it cuts long texts and reads a date's first ten characters) for
// the values the rules assign.
void TnField::verificarTexto(const QString& text) const {
    auto invalido = [&] {
        return EnField(this, QStringLiteral("Valor inválido para o campo %1: \"%2\".").arg(m_displayLabel, resumoTexto(text)));
    };
    const QString t = text.trimmed();
    switch (m_type) {
    case TnFieldType::String:
    case TnFieldType::Memo: {
        // The dictionary's length comes first, then the size of a String field. A Memo without a
        // length in its definition has no limit. The text is measured untrimmed, since its spaces
        // would be stored too.
        const int limite = m_definicao && m_definicao->tamanho > 0 ? m_definicao->tamanho : m_type == TnFieldType::String ? m_size : 0;
        if (limite > 0 && text.size() > limite)
            throw EnField(this, QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(m_displayLabel).arg(limite));
        return;
    }
    case TnFieldType::Date:
    case TnFieldType::DateTime: {
        if (t.isEmpty())
            return;
        // A date, and at most a time after it: "15/03/2026xyz" is no date.
        static const QRegularExpression forma(
            QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{4}|\\d{4}-\\d{2}-\\d{2})([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
        if (!forma.match(t).hasMatch())
            throw invalido();
        // The pattern checks only the shape: "31/02/2026" matches it and is refused here by the
        // calendar.
        const QDate d = textoParaData(t);
        if (!d.isValid())
            throw invalido();
        if (d.year() < 1900 || d.year() > 2099)
            throw EnField(this,
                          QStringLiteral("A data do campo %1 deve estar entre 1900 e 2099: \"%2\".").arg(m_displayLabel, resumoTexto(text)));
        return;
    }
    case TnFieldType::Float:
    case TnFieldType::Currency:
    case TnFieldType::BCD:
    case TnFieldType::SmallInt:
    case TnFieldType::Integer:
    case TnFieldType::LargeInt: {
        // Blank is accepted because converter turns it into null; whether the field may be null is
        // not decided here.
        if (t.isEmpty())
            return;
        double d = 0;
        if (!textoParaNumero(t, &d) || !std::isfinite(d))
            throw invalido();
        if (m_definicao && m_definicao->TemFaixa() && !m_definicao->DentroDaFaixa(d))
            return;  // the post's range check gives the definition's own message
        // The field's digits bound its whole part; without them, 15 digits for a value (what a
        // double keeps exactly) and 18 for a code.
        const bool inteiro = m_type == TnFieldType::SmallInt || m_type == TnFieldType::Integer || m_type == TnFieldType::LargeInt;
        // `digitos` counts the decimals as well: 10 digits with 2 decimals leave 8 for the whole
        // part, so 99999999,99 passes and 100000000 is refused.
        int inteiros = m_definicao && m_definicao->digitos > 0 ? m_definicao->digitos - m_definicao->decimais : 0;
        // Also covers a definition whose decimals use up all its digits. The 18 digits of a code
        // stay below the 9.2e18 limit in converter.
        if (inteiros <= 0)
            inteiros = inteiro ? 18 : 15;
        // Fourteen digits stay below 1e14, well within the 9.2e14 that converter accepts.
        if (m_type == TnFieldType::Currency)
            inteiros = std::min(inteiros, 14);  // the fixed point's reach
        if (std::abs(d) >= std::pow(10.0, inteiros))
            throw EnField(this, QStringLiteral("Valor fora da faixa do campo %1: \"%2\".").arg(m_displayLabel, resumoTexto(text)));
        return;
    }
    // Logicals pass unchecked here; converter refuses the words it doesn't know.
    default: return;
    }
}

// Throws EnField before anything is stored when the text is refused. The order is handler,
// accepted characters, whole-text check, store.
void TnField::SetAsString(const QString& text) {
    // The handler takes over completely: none of the checks below run, and storing a value is left
    // to it.
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    // The typed characters are tested before any upper-casing, so with only "A" accepted an "a" is
    // refused even in an upper-case field.
    if (!m_validChars.isEmpty()) {
        for (const QChar c : text)
            if (!m_validChars.contains(c))
                throw EnField(this, QStringLiteral("Caractere inválido \"%1\" no campo %2.").arg(c).arg(m_displayLabel));
    }
    // Must come before the store: converter would cut a long text silently and ignore what follows
    // a date.
    verificarTexto(text);
    SetAsVariant(text);
}

int TnField::AsInteger() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString)
        return int(converter(v).toLongLong());
    // Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3,
    // where a plain cast would drop the fraction.
    if (v.metaType().id() == QMetaType::Double)
        return int(std::lround(v.toDouble()));
    return v.toInt();
}

qint64 TnField::AsLargeInt() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::Double)
        return std::llround(v.toDouble());
    // Text is read with either decimal separator and then rounded, so "12,5" gives 13. Text that
    // is no number throws.
    if (v.metaType().id() == QMetaType::QString) {
        double d = 0;
        if (!textoParaNumero(v.toString(), &d))
            throw EnField(this, QStringLiteral("Valor inválido para o campo %1: \"%2\".").arg(m_displayLabel, v.toString()));
        return std::llround(d);
    }
    return v.toLongLong();
}

// Null reads as 0, so a caller that must tell the two apart tests IsNull first.
double TnField::AsFloat() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        double d = 0;
        if (!textoParaNumero(v.toString(), &d))
            throw EnField(this, QStringLiteral("Valor inválido para o campo %1: \"%2\".").arg(m_displayLabel, v.toString()));
        return d;
    }
    // A date becomes a day count from 30/12/1899, the day zero of Delphi's dates: 01/01/1900 gives
    // 2.
    if (v.metaType().id() == QMetaType::QDate)
        return double(QDate(1899, 12, 30).daysTo(v.toDate()));
    return v.toDouble();
}

// Passes through AsFloat, so null gives zero and the value is rounded to four decimals with halves
// to even.
Currency TnField::AsCurrency() const { return Currency::fromDouble(AsFloat()); }

// Null and unreadable text give an invalid QDateTime, not an exception, so AsDate then gives an
// invalid QDate.
QDateTime TnField::AsDateTime() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QString)
        return textoParaDataHora(v.toString());
    return v.toDateTime();
}

QDate TnField::AsDate() const { return AsDateTime().date(); }

// More lenient than converter: null and unknown words read as false instead of throwing.
bool TnField::AsBoolean() const {
    const QVariant v = AsVariant();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == u"1" || s == u"S" || s == u"SIM" || s == u"TRUE" || s == u"T";
    }
    return v.toBool();
}

// The handler comes before the null test, so it can give a text to a null value too. A handler
// that calls DisplayText on the same field would recurse without end; it should start from
// AsString or a typed getter.
QString TnField::DisplayText() const {
    if (OnGetText)
        return OnGetText(*this);
    const QVariant v = AsVariant();
    if (v.isNull() || m_displayFormat.isEmpty())
        return AsString();
    if (IsNumeric())
        return nFormatarNumero(v.toDouble(), m_displayFormat);
    if (m_type == TnFieldType::Date || m_type == TnFieldType::DateTime)
        return nFormatarData(AsDateTime(), m_displayFormat);
    return AsString();
}

// Leaves out OnGetText, so an editor starts from the value and not from a replacement text. The
// edit mask applies to numbers alone; dates keep AsString's form.
QString TnField::EditText() const {
    const QVariant v = AsVariant();
    if (v.isNull() || m_editFormat.isEmpty())
        return AsString();
    if (IsNumeric())
        return nFormatarNumero(v.toDouble(), m_editFormat);
    return AsString();
}

// Splits the mask at its dot, formats the absolute value with as many decimals as the mask has
// places, then adds padding, separators and sign. With "#,##0.00", 1234.5 becomes "1234.50" and
// then "1.234,50".
QString nFormatarNumero(double v, const QString& mascara) {
    const qsizetype ponto = mascara.indexOf(u'.');
    const QString inteira = ponto < 0 ? mascara : mascara.left(ponto);
    const QString frac = ponto < 0 ? QString() : mascara.mid(ponto + 1);
    const int decimais = int(frac.count(u'0') + frac.count(u'#'));
    const int minDecimais = int(frac.count(u'0'));
    // A comma anywhere in the whole part turns grouping on; its position doesn't matter, as groups
    // are of three digits.
    const bool milhar = inteira.contains(u',');
    const int minInteiros = int(inteira.count(u'0'));
    QString s = QString::number(std::abs(v), 'f', decimais);
    QString ip = s.section(u'.', 0, 0);
    QString fp = s.section(u'.', 1);
    // Decimals marked "#" are optional: with "0.0##", 1.5 is first "1.500" and loses two zeros,
    // stopping at the one decimal that "0" demands.
    while (fp.size() > minDecimais && fp.endsWith(u'0'))
        fp.chop(1);
    // Without a "0" before the dot a lone zero is dropped: "#.00" shows 0.5 as ",50". It stays
    // when no decimals remain, so that zero isn't blank.
    if (ip == u"0" && minInteiros == 0 && !fp.isEmpty())
        ip.clear();
    // Padding comes before grouping, so the added zeros are grouped as well. The mask "00" shows 5
    // as "05".
    while (ip.size() < minInteiros)
        ip.prepend(u'0');
    // Works from the right, so an inserted dot doesn't shift the positions still to come: 1234567
    // gets dots at 4 and then 1, giving "1.234.567".
    if (milhar)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u'.');
    QString out = ip;
    if (!fp.isEmpty())
        out += u',' + fp;
    // Tests the digits shown, not the value, so that -0.004 with "0.00" appears as "0,00" without
    // a minus sign.
    const bool zero = (ip.isEmpty() || ip.count(u'0') + ip.count(u'.') == ip.size()) && fp.count(u'0') == fp.size();
    if (v < 0 && !zero)
        out.prepend(u'-');
    return out;
}

// Translates the mask into a Qt format: "dd/mm/yyyy hh:nn:ss" becomes "dd/MM/yyyy HH:mm:ss". An
// invalid date-time gives an empty text.
QString nFormatarData(const QDateTime& v, const QString& mascara) {
    // Delphi-style tokens: d, m (month; minutes after h), yy, h, n (minutes), s.
    QString m = mascara.toLower();
    QString out;
    // Decides what a later "m" means: in "dd/mm" it is the month, in "hh:mm" the minutes. Qt tells
    // them apart by case, "M" and "m".
    bool aposHora = false;
    // Each pass takes a run of one repeated character, so the run's length survives translation.
    // Letters that are not tokens are quoted, or Qt would read some of them as its own, such as
    // "z" for milliseconds.
    for (qsizetype i = 0; i < m.size();) {
        const QChar c = m[i];
        qsizetype j = i;
        while (j < m.size() && m[j] == c)
            ++j;
        const qsizetype n = j - i;
        const QString run(n, c);
        if (c == u'd')
            out += run;
        else if (c == u'y')
            out += run;
        else if (c == u'h') {
            // Upper-case "H" asks Qt for the 24-hour clock.
            out += QString(n, u'H');
            aposHora = true;
        } else if (c == u'n')
            out += QString(n, u'm');
        else if (c == u's')
            out += run;
        else if (c == u'm')
            out += aposHora ? run : QString(n, u'M');
        else if (c.isLetter())
            out += u'\'' + run + u'\'';
        else
            out += run;
        i = j;
    }
    return v.toString(out);
}
