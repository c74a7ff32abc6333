#pragma once
// The desktop program's dialogs: message boxes with the caller's captions, and an input box.
#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    int nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao = 0) override;
    void nShowMessage(const QString& texto) override;
    // An OK box with the icon of the kind: errors the error icon, warnings the warning icon.
    void nShowMessageTipo(const QString& texto, TipoDialogo tipo) override;
    bool nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica, QString& valor) override;
    // An OK/Cancel dialog hosting the set's items. OK commits the controls and refuses an empty
    // required item (focusing it); Cancel puts the values back as they were.
    bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) override;
    // The rows in a grid; fields with name–value lists are edited with a list of their labels.
    bool nDlgGrade(TnClientDataSet& dados, const QString& titulo, int largura, int altura) override;

private:
    QPointer<QWidget> m_parent;
};
