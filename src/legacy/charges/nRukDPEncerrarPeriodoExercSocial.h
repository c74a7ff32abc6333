#pragma once
// Closes the current fiscal year of one company for the older item model: the year's charges go
// into each item's accumulated charge, written-off items and their rows are deleted, the year's
// charge and percentage rows and the superseded allocations are purged, and the company
// configuration gets the new year. One transaction; it cannot be undone without a backup.
#include "db/Connection.h"
#include "process/DMPower.h"

#include <QDate>

class TnRukDPEncerrarPeriodoExercSocial : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPEncerrarPeriodoExercSocial(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    // Fills the current year of the chosen company and proposes the next one.
    void CarregarExercicioSocial();

    void SetCodigoEmpresa(int c) { FCodigoEmpresa = c; }
    void SetDataInicial(const QDate& d) { FDataInicial = d; }
    void SetDataFinal(const QDate& d) { FDataFinal = d; }

private:
    void AtualizarCampos();
    void ExcluirBaixados();
    void AtualizaEncargo();
    void VerificaCentCustos();
    void LimparTabela();
    void ExcluiObjto();
    void AtualizarDataCfg();
    int sqlUpdateDelete(const QString& sql, const SqlParams& params);
    SqlParams empresa() const;
    SqlParams carimbo() const;

    int FCodigoEmpresa = 0;
    QDate FDataInicial;
    QDate FDataFinal;
    QDate FInicialAtual;
    QDate FFinalAtual;
};
