#pragma once
// "Períodos Contabilizados": the months the posting run recorded as posted for one company and
// establishment, with who recorded each and when. Reads only.
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPConsultaPeriodoContabilizado : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaPeriodoContabilizado(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
    TnClientDataSet& Dados() const { return *m_cds; }

private:
    int GetCodigoEmpresa() const;
    int GetCodigoEstab() const;
    QDateTime GetDataInicial() const;
    QDateTime GetDataFinal() const;
    TnClientDataSet* m_cds;
};
