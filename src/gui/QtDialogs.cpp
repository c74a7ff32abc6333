/*
 * Builds the desktop program's dialogs, each a local object run by exec(), so a call blocks until
 * the person answers. The message boxes turn the clicked button into the caller's index, and the
 * input box writes back only on acceptance. The parameter and grid dialogs work directly on the
 * caller's own set, so refusal has to be undone here: the first puts back the texts noted before
 * opening, the second cancels the edit still open. DelegadoListas serves the grid by swapping the
 * plain cell editor for a list of labels.
 */
#include "gui/QtDialogs.h"

#include "gui/EditorParametro.h"
#include "gui/grid/ModeloDataSet.h"
#include "data/ClientDataSet.h"
#include "fields/Definicao.h"
#include "process/PowerParam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A value outside the four kinds gets a box without an icon.
QMessageBox::Icon icone(TipoDialogo tipo) {
    switch (tipo) {
    case TipoDialogo::Confirmacao: return QMessageBox::Question;
    case TipoDialogo::Aviso: return QMessageBox::Warning;
    case TipoDialogo::Informacao: return QMessageBox::Information;
    case TipoDialogo::Erro: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// m_parent is a QPointer and turns null when its window is destroyed, so the box then goes over
// the active window. With no active window either, the result is null and the dialog has no owner.
QWidget* pai(QWidget* preferido) { return preferido ? preferido : QApplication::activeWindow(); }

// A list of the field's labels for fields with name–value lists; the plain editor otherwise.
class DelegadoListas : public QStyledItemDelegate {
public:
    DelegadoListas(TnModeloDataSet* modelo, QObject* parent) : QStyledItemDelegate(parent), m_modelo(modelo) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A column may have no field and a field no definition; both cases fall back to the
        // standard editor, as does a definition without a list.
        const TnField* f = m_modelo->campoDaColuna(index.column());
        const TnDefinicao* d = f ? f->definicao() : nullptr;
        if (!d || !d->TemNomesValores())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        // Only the labels go into the combo, so the other two methods work with its text and not
        // with a stored value.
        for (const TnNomeValor& nv : d->NomesValores())
            combo->addItem(nv.nome);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Tests the editor itself instead of asking the field again; whatever is not a combo box
        // is left to the base class.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data(Qt::DisplayRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Hands over the label, not the value paired with it: no translation happens in the
        // delegate, so the model receives label text for these columns.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Borrowed, not owned; nDlgGrade makes both the model and the delegate children of the same
    // grid.
    TnModeloDataSet* m_modelo;
};
}  // namespace

// Gives the position in `botoes` of the chosen caption. With "Sim" and "Não", clicking "Sim" gives
// 0, while "Não" or Esc gives 1. An empty list shows a single OK and gives 0.
int QtDialogs::nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao) {
    QMessageBox box(pai(m_parent));
    box.setObjectName(QStringLiteral("nMessageDlg"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(icone(tipo));
    box.setText(texto);
    const QStringList captions = botoes.isEmpty() ? QStringList{QStringLiteral("OK")} : botoes;
    // Kept in caption order because exec() gives an opaque value for buttons with custom captions;
    // the answer is found by looking up the clicked pointer here.
    QList<QAbstractButton*> criados;
    for (const QString& c : captions)
        criados << box.addButton(c, QMessageBox::AcceptRole);
    // A default outside the list is ignored, for example 2 with two captions, and the choice is
    // then left to Qt.
    if (botaoPadrao >= 0 && botaoPadrao < criados.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(criados.at(botaoPadrao)));
    // Closing the box without a button counts as the last one ("Não" in the usual "Sim"/"Não").
    box.setEscapeButton(criados.last());
    box.exec();
    const qsizetype i = criados.indexOf(box.clickedButton());
    // No clicked button in the list counts as the last one, in line with the escape button above.
    return i < 0 ? int(criados.size() - 1) : int(i);
}

void QtDialogs::nShowMessage(const QString& texto) { nShowMessageTipo(texto, TipoDialogo::Informacao); }

void QtDialogs::nShowMessageTipo(const QString& texto, TipoDialogo tipo) {
    QMessageBox box(pai(m_parent));
    box.setObjectName(QStringLiteral("nShowMessage"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(icone(tipo));
    box.setText(texto);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

// `valor` is both the starting value and the result; on cancel it keeps what the caller put there.
bool QtDialogs::nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica, QString& valor) {
    QInputDialog dlg(pai(m_parent));
    dlg.setObjectName(QStringLiteral("nInputQueryBox"));
    dlg.setWindowTitle(titulo);
    dlg.setLabelText(rotulo);
    dlg.setToolTip(dica);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    const QString d = dicionario.toUpper();
    // The first test is by prefix and the other two are exact: "DicInteiro5" asks for a whole
    // number, while "DicInteger5" asks for text.
    if (d.startsWith(QLatin1String("DICINTEIRO")) || d == QLatin1String("DICINTEGER") || d == QLatin1String("DICNUMERICO")) {
        dlg.setInputMode(QInputDialog::IntInput);
        dlg.setIntRange(0, 999999);
        // Text that is not a number becomes 0, and the range above holds the start between 0 and
        // 999999, so "-5" opens as 0.
        dlg.setIntValue(valor.toInt());
    } else {
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setTextValue(valor);
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // A whole number is written back in plain form, so an accepted "007" returns as "7" even when
    // the person changed nothing.
    valor = dlg.inputMode() == QInputDialog::IntInput ? QString::number(dlg.intValue()) : dlg.textValue();
    return true;
}

bool QtDialogs::nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) {
    // Snapshot of each item's text for the cancel path. The items' addresses are the keys, so the
    // set must keep the same items while the dialog is open.
    QHash<TnkxParamItem*, QString> antes;
    for (TnkxParamItem* item : params.ItensOrdenados())
        antes.insert(item, item->AsString());

    QDialog dlg(pai(m_parent));
    dlg.setObjectName(QStringLiteral("TnFrmDlgScrollBox"));
    dlg.setWindowTitle(titulo.isEmpty() ? params.caption : titulo);
    auto* l = new QVBoxLayout(&dlg);
    auto* painel = new TnPainelParametros(params, &dlg);
    l->addWidget(painel, 1);
    auto* botoes = new QDialogButtonBox(&dlg);
    QPushButton* ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    l->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // OK comes here instead of going straight to accept(), so the dialog closes only after the
    // checks pass. The controls are committed first because the checks read the items, not the
    // controls.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, [&] {
        painel->confirmarTodos();
        for (TnkxParamItem* item : params.ItensOrdenados()) {
            // Hidden and disabled items are skipped even when required and empty, since the person
            // could not fill them in and would be stuck in the dialog.
            if (item->Oculto() || !item->Habilitado() || !item->Requerido() || !item->Vazio())
                continue;
            QMessageBox::warning(&dlg, dlg.windowTitle(), QStringLiteral("O parâmetro \"%1\" é obrigatório.").arg(item->Rotulo()));
            painel->focar(item->alias());
            // Stops at the first empty item and leaves the dialog open; the next OK checks again
            // from the start.
            return;
        }
        dlg.accept();
    });
    // Height grows by 34 for each parameter up to 600: 5 parameters give 290, while 15 would give
    // 630 and are held at 600.
    dlg.resize(480, qMin(120 + 34 * int(params.Count()), 600));
    if (dlg.exec() == QDialog::Accepted)
        return true;
    // Needed even when the last OK was refused, because confirmarTodos has by then already written
    // the controls into the items.
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        it.key()->SetAsString(it.value());
    return false;
}

// Edits the caller's data set in place through a model; true means OK was pressed, whether or not
// anything changed.
bool QtDialogs::nDlgGrade(TnClientDataSet& dados, const QString& titulo, int largura, int altura) {
    QDialog dlg(pai(m_parent));
    dlg.setObjectName(QStringLiteral("TnFrmDlgGrade"));
    dlg.setWindowTitle(titulo);
    auto* l = new QVBoxLayout(&dlg);
    auto* grade = new QTableView(&dlg);
    grade->setObjectName(QStringLiteral("grade"));
    // Model and delegate belong to the grid and go with the dialog; the data set stays the
    // caller's.
    auto* modelo = new TnModeloDataSet(&dados, grade);
    grade->setModel(modelo);
    grade->setItemDelegate(new DelegadoListas(modelo, grade));
    grade->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grade->verticalHeader()->hide();
    grade->resizeColumnsToContents();
    // With no rows there is no current cell, and the final positioning is skipped as well.
    if (dados.RecordCount() > 0)
        grade->setCurrentIndex(modelo->index(0, 0));
    l->addWidget(grade, 1);
    auto* botoes = new QDialogButtonBox(&dlg);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    l->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    dlg.resize(largura, altura);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The last row may still be in edit when the dialog closes. This settles that open edit only:
    // rows posted earlier are not touched by Cancel. It runs before the move below, so the edit
    // ends on its own row.
    if (dados.IsEditing()) {
        if (ok)
            dados.Post();
        else
            dados.Cancel();
    }
    // OK leaves the data set on the row the person chose.
    if (ok && grade->currentIndex().isValid())
        modelo->irParaLinha(grade->currentIndex().row());
    return ok;
}
