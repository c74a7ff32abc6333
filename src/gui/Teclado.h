#pragma once
// Keyboard habits of the forms: Enter moves to the next field, as bookkeepers type column after column.
#include <QObject>

class QWidget;

class TnEnterAvanca : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter on `controle` (memos keep their Enter for new lines).
    void instalar(QWidget* controle);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
};
