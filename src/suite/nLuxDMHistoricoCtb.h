/*
 * Declares the editing and query modules for history texts; both return the same key of company
 * plus code, whose columns must stay in the shared query.
 */
#pragma once
// Accounting history codes (HISTORICOCTB), per company.
#include "suite/SuiteCadastro.h"

class TnLuxDMHistoricoCtb : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnLuxDMHistoricoCtb(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOHISTCTB"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
};

class TnLuxDCHistoricoCtb : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnLuxDCHistoricoCtb(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOHISTCTB"); }
};
