#pragma once
// The screen of a banded-grid process (TnDMPowerParamcxGrid): its parameter screen above and, below,
// one banded grid per grid manager the process owns (tabs when it has several). The process
// configures its managers (ConfigurarCxGrid) once the screen is built.
#include <QWidget>

class QTabWidget;
class TnDMPowerParam;
class TnGradeBandas;
class TnTelaPowerParam;

class TnFrmPowerParamCxGrid : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmPowerParamCxGrid(TnDMPowerParam* processo, QWidget* parent = nullptr);

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    QList<TnGradeBandas*> grades() const { return m_grades; }

private:
    TnTelaPowerParam* m_tela = nullptr;
    QList<TnGradeBandas*> m_grades;
};
