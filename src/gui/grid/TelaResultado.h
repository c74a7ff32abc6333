#pragma once
// The result part of a process screen: TnDMPowerParamGrid's grid over its result data set
// (read-only and sortable as the process says), and for TnDMPowerParamTab one tab per result tab
// with "Gravar" and "Cancelar" wired to Gravar()/Cancelar(), shown only when the process offers them
// (a query has neither). A tab shows the process's result data set in order: the first tab
// nClientDataSet(), the next ones its other child data sets; a tab holding a frame draws the frame.
#include "data/ClientDataSet.h"
#include "process/DMPower.h"

#include <QWidget>

#include "gui/grid/ModeloDataSet.h"

#include <functional>

class QPushButton;
class QTabWidget;
class TnGradeDados;
class TnTelaFrame;

class TnTelaResultado : public QWidget {
    Q_OBJECT
public:
    TnTelaResultado(TnDMPowerParamGrid& processo, QWidget* parent);
    // Binds the grids again: a run may have created or replaced the result data sets.
    void atualizar();
    QList<TnGradeDados*> grades() const { return m_grades; }
    // The frames drawn on the tabs that hold one, in tab order.
    QList<TnTelaFrame*> frames() const { return m_frames; }
    QTabWidget* abas() const { return m_tabs; }
    QPushButton* botaoGravar() const { return m_gravar; }
    QPushButton* botaoCancelar() const { return m_cancelar; }

signals:
    // Save or cancel ran; `ok` as Gravar()/Cancelar() answered (messages went to the tree).
    void acionado(bool ok);

private:
    QList<TnClientDataSet*> dataSets() const;
    void acionar(bool gravar);
    TnDMPowerParamGrid& m_processo;
    QTabWidget* m_tabs = nullptr;
    QList<TnGradeDados*> m_grades;
    QList<int> m_indices;  // the data set each grid shows, by position
    QList<TnTelaFrame*> m_frames;
    QPushButton* m_gravar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// A grid model's style that draws each row's text in the colour the rules give (0xRRGGBB, -1 none);
// EstiloDasLinhas (ModeloDataSet.h) adds bold rows, backgrounds and texts of their own.
TnModeloDataSet::Estilo EstiloCorLinha(std::function<int(const TnClientDataSet&)> cor);
