/*
 * Declares the register and the look-up of people, both keyed by the person code alone; the
 * register adds a validation step to what its base does.
 */
#pragma once
// People (PESSOA): suppliers and customers of the fiscal documents.
#include "suite/SuiteCadastro.h"

class TnOrqDMPessoa : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnOrqDMPessoa(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOPESSOA"); }
    void ValidarDado() override;
};

class TnOrqDCPessoa : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnOrqDCPessoa(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOPESSOA"); }
};
