#pragma once
// The screen of the depreciation comparison: its parameters and messages above, the banded grid of the
// result (found under "dataset" in the parameter set) below. It gives the process the action
// "Reconfigurar Bandas", which the process runs after each run so the bands follow the columns the
// chosen comparison shows. Column changes the person makes are not kept between openings.
#include <QPointer>
#include <QWidget>

class QAction;
class TnDMPowerParam;
class TnGerentecxGrid;
class TnGradeBandas;
class TnTelaPowerParam;

class TnRukFMComparativoDepreciacoes : public QWidget {
    Q_OBJECT
public:
    explicit TnRukFMComparativoDepreciacoes(TnDMPowerParam* processo, QWidget* parent = nullptr);
    ~TnRukFMComparativoDepreciacoes() override;

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    TnGradeBandas* grade() const { return m_grade; }
    TnGerentecxGrid* gerente() const { return m_gerente; }
    QAction* ActReconfigurarBandas() const { return m_actReconfigurar; }

private:
    void Configurar();
    void ConfigurarGerente();
    void ActReconfigurarBandasExecute();

    QPointer<TnDMPowerParam> m_processo;
    TnTelaPowerParam* m_tela = nullptr;
    TnGradeBandas* m_grade = nullptr;
    TnGerentecxGrid* m_gerente = nullptr;
    QAction* m_actReconfigurar = nullptr;
};
