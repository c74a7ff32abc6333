#pragma once
// The charges of every item of one company for one month, in one transaction: by account, then, when
// asked, by cost centre and by location, and the month recorded as computed. The run over companies
// and months calls it once per company and month (Executar alone); it also has a screen of its own.
#include "legacy/charges/ConsultaReaberta.h"
#include "process/DMPower.h"

#include <QDate>
#include <QPointer>

class TnFraProgresso;

class TnRukDPApuracaoEncargos : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPApuracaoEncargos(QObject* owner = nullptr);
    ~TnRukDPApuracaoEncargos() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void LimparParamsINI() override;
    // The parameters, and, for a run of its own that stores charges, the checks the run over
    // companies makes first: the user's posting window and no computed month after this one.
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int e) { FCodigoEmpresa = e; }
    void SetCodigoRuk(double c) { FCodigoRuk = c; }
    void SetDataInicial(const QDate& d) { FDataInicial = d; }
    void SetDataFinal(const QDate& d) { FDataFinal = d; }

private:
    enum class Tipo { Conta, CentroCusto, LocalFisico };
    void lerParametros();
    void Apurar(Tipo tipo);
    QString sqlObjetos(Tipo tipo) const;

    bool FGravarEncargo = false;
    bool FIndividual = false;
    TnFraProgresso* FProgresso = nullptr;
    QPointer<TnDMPowerParam> FDMApurarContaCtb;
    QPointer<TnDMPowerParam> FDMApurarCCusto;
    QPointer<TnDMPowerParam> FDMApurarLFisico;
    ConsultaReaberta curObjetosCtb;
    ConsultaReaberta curObjetosCCusto;
    ConsultaReaberta curObjetosLFisico;
    int FCodigoEmpresa = 0;
    double FCodigoRuk = 0;
    QDate FDataInicial;
    QDate FDataFinal;
};
