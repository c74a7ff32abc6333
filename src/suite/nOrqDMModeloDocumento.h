/*
 * Declares the register and the look-up of document models, which share the model code as their
 * single-column key and leave the rest to their suite base classes.
 */
#pragma once
// Document-model codes (CDMODELOSPED: "55" NF-e, "01" nota fiscal…).
#include "suite/SuiteCadastro.h"

class TnOrqDMModeloDocumento : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnOrqDMModeloDocumento(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CDMODELO"); }
};

class TnOrqDCModeloDocumento : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnOrqDCModeloDocumento(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CDMODELO"); }
};
