/*
 * Declares the editing and query modules for cost centres, which share a key of company plus code
 * because a code is unique only within its company.
 */
#pragma once
// Cost centres (CENTROCUSTO), classified by the company's CFGCENTROCUSTO masks.
#include "suite/PlanoClassificado.h"

class TnLuxDMCentroCusto : public TnSuitePlanoClassificado {
    Q_OBJECT
public:
    explicit TnLuxDMCentroCusto(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOCENTROCUSTO"); }
    // Keep equal to verificaSelecao in the constructor.
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
};

class TnLuxDCCentroCusto : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnLuxDCCentroCusto(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOCENTROCUSTO"); }
};
