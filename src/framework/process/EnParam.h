#pragma once
// An error bound to one parameter: the screen focuses the item named by alias(); the job runner and
// the message tree show only the text.
#include "core/Exceptions.h"

class TnkxParamItem;

class EnParam : public nException {
public:
    EnParam(const TnkxParamItem& item, QString texto);
    EnParam(QString alias, QString texto) : nException(std::move(texto)), m_alias(std::move(alias)) {}
    const QString& alias() const { return m_alias; }

private:
    QString m_alias;
};
