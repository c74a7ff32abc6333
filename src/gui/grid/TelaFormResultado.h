#pragma once
// The window of a query's result form (TnFrmResultado): its tool buttons, its tabs (hidden ones
// left out), and in each tab its grids, the docked ones at the bottom at the height of their rows.
// A form of banded tabs (TnFrmBandas) adds one tab per banded grid after its own tabs.
// Rows take the colour the form gives; tabs and columns follow the form when it tells they changed.
#include <QDialog>
#include <QList>
#include <QPointer>

class QTabWidget;
class QToolBar;
class TnFrmResultado;
class TnGradeBandas;
class TnGradeDados;

class TnTelaFormResultado : public QDialog {
    Q_OBJECT
public:
    TnTelaFormResultado(TnFrmResultado& form, QWidget* parent = nullptr);

    QTabWidget* abas() const { return m_abas; }
    QToolBar* barra() const { return m_barra; }
    // The grid drawn for the form's grid of that name; null when there is none.
    TnGradeDados* grade(const QString& nome) const;
    // The banded grid on the tab of that caption; null when there is none.
    TnGradeBandas* gradeBandas(const QString& caption) const;
    // Re-reads tab visibility, bindings and columns from the form.
    void atualizar();

    // Shows the form as the desktop does (maximised when the form says so) and waits.
    static int exibirModal(TnFrmResultado& form);

private:
    QPointer<TnFrmResultado> m_form;
    QTabWidget* m_abas = nullptr;
    QToolBar* m_barra = nullptr;
    QList<QPair<QString, TnGradeDados*>> m_grades;
    QList<QPair<QString, TnGradeBandas*>> m_gradesBandas;
};
