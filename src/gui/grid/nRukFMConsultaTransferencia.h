#pragma once
// The screen of the transfer tree query: the parameters and messages on top, then the tab
// "Transferência" with the tree of the run's objects and, under it, the grid of the chosen node.
// The tree's context menu expands and collapses a node with its descendants, or the whole tree.
// Print, PDF and CSV take the tree in order with each node's level (the process's result).
#include <QPointer>
#include <QWidget>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class TnGradeDados;
class TnTelaPowerParam;
class TnDMPowerParam;

class TnRukFMConsultaTransferencia : public QWidget {
    Q_OBJECT
public:
    explicit TnRukFMConsultaTransferencia(TnDMPowerParam* processo, QWidget* parent = nullptr);

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    QTreeWidget* arvore() const { return m_arvore; }
    TnGradeDados* grade() const { return m_grade; }
    QMenu* nPopupMenuTree() const { return m_menu; }

    // Redraws the tree from the last run.
    void atualizar();

private:
    bool pronta() const;
    void setPronta(bool p);
    void mudouNo(QTreeWidgetItem* no);
    void expandir(QTreeWidgetItem* no, bool abrir);
    void todos(bool abrir);

    QPointer<TnDMPowerParam> m_processo;
    TnTelaPowerParam* m_tela = nullptr;
    QTabWidget* m_abas = nullptr;
    QTreeWidget* m_arvore = nullptr;
    TnGradeDados* m_grade = nullptr;
    QMenu* m_menu = nullptr;
    double m_codigo = 0;
};
