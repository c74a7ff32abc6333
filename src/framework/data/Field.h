#pragma once
// Typed fields of a client data set. A field holds no value of its own: it reads and writes the
// data set's current row (or its edit buffer), so a kept TnField* stays valid while the data set
// keeps its structure and reads whatever row is current.
#include "data/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TnClientDataSet;
class TnDefinicao;

enum class TnFieldType { SmallInt, Integer, LargeInt, Float, Currency, BCD, String, Memo, Date, DateTime, Boolean };
enum class TnFieldKind { Data, Calculated, Lookup };

// One column of the structure. For BCD, `size` is the number of decimals (0 = as given).
struct TnFieldDef {
    QString name;
    TnFieldType type = TnFieldType::String;
    int size = 0;
    bool required = false;
    TnFieldKind kind = TnFieldKind::Data;
    // Lookup fields: this data set's key fields, the other data set, its key fields, the result.
    QString keyFields;
    TnClientDataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;
};

// Field definitions built at run time, then CreateDataSet.
class TnFieldDefs {
public:
    TnFieldDef& Add(const QString& name, TnFieldType type, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    int IndexOf(const QString& name) const;  // case-insensitive, -1 when absent
    TnFieldDef& operator[](int i) { return m_defs[size_t(i)]; }
    const TnFieldDef& operator[](int i) const { return m_defs[size_t(i)]; }
    const std::vector<TnFieldDef>& items() const { return m_defs; }
    std::vector<TnFieldDef>& items() { return m_defs; }

private:
    std::vector<TnFieldDef> m_defs;
};

class TnField {
public:
    TnField(TnClientDataSet& ds, int index, const TnFieldDef& def);
    TnField(const TnField&) = delete;
    TnField& operator=(const TnField&) = delete;

    TnClientDataSet& DataSet() const { return m_ds; }
    int Index() const { return m_index; }
    const QString& FieldName() const { return m_name; }
    TnFieldType DataType() const { return m_type; }
    TnFieldKind FieldKind() const { return m_kind; }
    bool IsCalculated() const { return m_kind == TnFieldKind::Calculated; }
    bool IsLookup() const { return m_kind == TnFieldKind::Lookup; }
    bool IsNumeric() const;
    int Size() const { return m_size; }

    // Values. Reading gives null on an empty data set; writing needs edit or insert state (or the
    // internal calculation state, for calculated and lookup fields).
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    void SetAsVariant(const QVariant& v);
    void SetValue(const QVariant& v) { SetAsVariant(v); }
    bool IsNull() const { return AsVariant().isNull(); }
    void Clear() { SetAsVariant(QVariant()); }

    // Text: numbers with ',' as decimal separator and no thousands, dates dd/MM/yyyy, date-times
    // dd/MM/yyyy hh:mm:ss (without the time at midnight), logicals "1"/"0", null as "".
    QString AsString() const;
    // Goes through OnSetText when set; checks ValidChars and UpperCase; "" is null for non-text.
    // The whole text is checked first: a text longer than the field, a date with anything but a time
    // after it or outside 1900–2099, a number that is not finite or beyond the field's digits are
    // refused with the field's label (EnField).
    void SetAsString(const QString& text);
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    bool AsBoolean() const;
    void SetAsInteger(int v) { SetAsVariant(v); }
    void SetAsLargeInt(qint64 v) { SetAsVariant(QVariant::fromValue<qlonglong>(v)); }
    void SetAsFloat(double v) { SetAsVariant(v); }
    void SetAsCurrency(Currency v) { SetAsVariant(v.toDouble()); }
    void SetAsDateTime(const QDateTime& v) { SetAsVariant(v); }
    void SetAsDate(const QDate& v) { SetAsVariant(v); }
    void SetAsBoolean(bool v) { SetAsVariant(v); }

    // OldValue: the value the row had before the edit in progress (null while inserting); in
    // browse state, the value before the changes not yet applied. NewValue: the current value.
    QVariant OldValue() const;
    QVariant NewValue() const { return AsVariant(); }

    // The value formatted with DisplayFormat ("#,##0.00", "00", "dd/mm/yyyy hh:nn:ss") or AsString.
    QString DisplayText() const;
    QString EditText() const;

    // Presentation and rules.
    const QString& DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString& s) { m_displayLabel = s; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int w) { m_displayWidth = w; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& f) { m_editFormat = f; }
    // Characters accepted from text entry; empty accepts any.
    const QString& ValidChars() const { return m_validChars; }
    void SetValidChars(const QString& s) { m_validChars = s; }
    bool UpperCase() const { return m_upperCase; }
    void SetUpperCase(bool v) { m_upperCase = v; }
    QVariant DefaultValue() const { return m_default; }
    void SetDefaultValue(const QVariant& v) { m_default = v; }
    int Tag() const { return m_tag; }
    void SetTag(int t) { m_tag = t; }

    // The field's definition from the dictionary; not owned.
    const TnDefinicao* definicao() const { return m_definicao; }
    void verificarTexto(const QString& text) const;
    void setDefinicao(const TnDefinicao* d) { m_definicao = d; }

    // Lookup fields.
    const QString& KeyFields() const { return m_keyFields; }
    TnClientDataSet* LookupDataSet() const { return m_lookupDataSet; }
    const QString& LookupKeyFields() const { return m_lookupKeyFields; }
    const QString& LookupResultField() const { return m_lookupResultField; }

    // Hooks: OnValidate sees the new value and may throw to refuse it (the old value comes back);
    // OnChange runs after the value is stored; OnSetText replaces the text conversion.
    std::function<void(TnField&)> OnValidate;
    std::function<void(TnField&)> OnChange;
    std::function<void(TnField&, const QString&)> OnSetText;
    std::function<QString(const TnField&)> OnGetText;

    // The value converted to this field's storage type; throws EnField when it cannot.
    QVariant converter(const QVariant& v) const;

private:
    TnClientDataSet& m_ds;
    int m_index;
    QString m_name;
    TnFieldType m_type;
    TnFieldKind m_kind;
    int m_size;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    QString m_displayFormat, m_editFormat, m_validChars;
    bool m_upperCase = false;
    QVariant m_default;
    int m_tag = 0;
    const TnDefinicao* m_definicao = nullptr;
    QString m_keyFields;
    TnClientDataSet* m_lookupDataSet = nullptr;
    QString m_lookupKeyFields, m_lookupResultField;
};

// Formats a number with a Delphi-style mask ("#,##0.00", "00", "###,###,##0.00") and Brazilian
// separators; dates with "dd/mm/yyyy hh:nn:ss" style masks.
QString nFormatarNumero(double v, const QString& mascara);
QString nFormatarData(const QDateTime& v, const QString& mascara);
