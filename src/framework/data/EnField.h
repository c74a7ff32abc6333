#pragma once
// An error bound to a field: the screen shows the text and puts the focus on the field; nothing is
// posted. Keeps the field's name, so it can be reported after the data set is gone.
#include "core/Exceptions.h"

class TnField;

class EnField : public nException {
public:
    EnField(const TnField* field, QString text);
    EnField(QString fieldName, QString text) : nException(std::move(text)), m_fieldName(std::move(fieldName)) {}
    const QString& fieldName() const { return m_fieldName; }
    const TnField* field() const { return m_field; }  // may dangle once the data set is freed

private:
    QString m_fieldName;
    const TnField* m_field = nullptr;
};
