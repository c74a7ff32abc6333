/*
 * Declares the register and the look-up of establishments, both keyed by company code plus
 * establishment code; the register also names the company as its selection to verify and adds its
 * own automatic values and validation.
 */
#pragma once
// Establishments (ESTAB) with the settings ControleEstab reads: the register and the look-up.
#include "suite/SuiteCadastro.h"

class TnOrqDMEstab : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnOrqDMEstab(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ConfigurarAutoValor() override;
    void ValidarDado() override;
};

class TnOrqDCEstab : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnOrqDCEstab(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"); }
};
