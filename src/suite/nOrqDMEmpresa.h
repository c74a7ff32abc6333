#pragma once
// Companies (EMPRESA): the register and the look-up the dictionary's CODIGOEMPRESA opens.
#include "suite/SuiteCadastro.h"

class TnOrqDMEmpresa : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnOrqDMEmpresa(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
    void ConfigurarAutoValor() override;
};

class TnOrqDCEmpresa : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnOrqDCEmpresa(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
};
