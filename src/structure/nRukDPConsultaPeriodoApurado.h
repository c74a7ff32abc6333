#pragma once
// Lists a company's computed months of the older model with the user who computed them.
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPConsultaPeriodoApurado : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaPeriodoApurado(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    TnClientDataSet& cdsPeriodo() const { return *m_cds; }

    // The grid's own drawing: the colours a cell takes. Without rows the grid draws as it likes.
    enum class CoresCelula { PadraoGrade, Janela, Destaque };
    CoresCelula nDBGridDrawColumnCell(bool selecionada, bool gradeComFoco) const;
    // A double click on a row opens nothing.
    void nDBGridDblClick() {}
    bool GradeConfigurada() const { return m_gradeConfigurada; }

private:
    void DataModuleCreate();
    TnClientDataSet* m_cds;
    bool m_gradeConfigurada = false;
};
