#include "gui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon icone(TipoDialogo tipo) {
    switch (tipo) {
    case TipoDialogo::Confirmacao: return QMessageBox::Question;
    case TipoDialogo::Aviso: return QMessageBox::Warning;
    case TipoDialogo::Informacao: return QMessageBox::Information;
    case TipoDialogo::Erro: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QWidget* pai(QWidget* preferido) { return preferido ? preferido : QApplication::activeWindow(); }
}  // namespace

int QtDialogs::nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao) {
    QMessageBox box(pai(m_parent));
    box.setObjectName(QStringLiteral("nMessageDlg"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(icone(tipo));
    box.setText(texto);
    const QStringList captions = botoes.isEmpty() ? QStringList{QStringLiteral("OK")} : botoes;
    QList<QAbstractButton*> criados;
    for (const QString& c : captions)
        criados << box.addButton(c, QMessageBox::AcceptRole);
    if (botaoPadrao >= 0 && botaoPadrao < criados.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(criados.at(botaoPadrao)));
    // Closing the box without a button counts as the last one ("Não" in the usual "Sim"/"Não").
    box.setEscapeButton(criados.last());
    box.exec();
    const qsizetype i = criados.indexOf(box.clickedButton());
    return i < 0 ? int(criados.size() - 1) : int(i);
}

void QtDialogs::nShowMessage(const QString& texto) {
    QMessageBox box(pai(m_parent));
    box.setObjectName(QStringLiteral("nShowMessage"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::Information);
    box.setText(texto);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool QtDialogs::nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica,
                               QString& valor) {
    QInputDialog dlg(pai(m_parent));
    dlg.setObjectName(QStringLiteral("nInputQueryBox"));
    dlg.setWindowTitle(titulo);
    dlg.setLabelText(rotulo);
    dlg.setToolTip(dica);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    const QString d = dicionario.toUpper();
    if (d.startsWith(QLatin1String("DICINTEIRO")) || d == QLatin1String("DICINTEGER") || d == QLatin1String("DICNUMERICO")) {
        dlg.setInputMode(QInputDialog::IntInput);
        dlg.setIntRange(0, 999999);
        dlg.setIntValue(valor.toInt());
    } else {
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setTextValue(valor);
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    valor = dlg.inputMode() == QInputDialog::IntInput ? QString::number(dlg.intValue()) : dlg.textValue();
    return true;
}
