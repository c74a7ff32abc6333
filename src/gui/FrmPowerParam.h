#pragma once
// The parameter screen of a process: the items' controls, the "Executar" action (Processar: the
// validation, then the run) and the message tree. An EnParam that stops the run focuses its item.
#include "process/DMPower.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TnPainelParametros;
class TnFrmPowerParam;
class TnTelaResultado;

class TnTelaPowerParam : public QWidget {
    Q_OBJECT
public:
    // Opens the process's screen (AbrirTela: the remembered values come back). Does not own it.
    TnTelaPowerParam(TnDMPowerParam* processo, QWidget* parent = nullptr);

    TnDMPowerParam* processo() const { return m_dm; }
    TnPainelParametros* painel() const { return m_painel; }
    QTreeWidget* msgTree() const { return m_tree; }
    QAction* actExecutar() const { return m_actExecutar; }
    TnFrmPowerParam* formulario() const { return m_form; }
    // The result grid of a TnDMPowerParamGrid process; null for other processes.
    TnTelaResultado* resultado() const { return m_resultado; }

    // Commits the controls, runs Processar and shows the messages. True when the run succeeded.
    bool executar();
    void mostrarMensagens();

signals:
    void executado(bool sucesso);

private:
    void adicionar(const TnMsgNode& no, QTreeWidgetItem* pai);

    QPointer<TnDMPowerParam> m_dm;
    TnPainelParametros* m_painel = nullptr;
    QTreeWidget* m_tree = nullptr;
    QAction* m_actExecutar = nullptr;
    TnFrmPowerParam* m_form = nullptr;  // the model the process configures
    TnTelaResultado* m_resultado = nullptr;
};

// The icon of a message kind (error, warning, skipped, notice, success).
QIcon nIconeMensagem(int tipo);
