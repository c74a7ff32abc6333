#pragma once
// CST codes (CODIGOCST): PIS/COFINS situation codes of entries ('E', 50 to 99) and of exits ('S').
#include "suite/SuiteCadastro.h"

class TnOrqDMCodigoCST : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    explicit TnOrqDMCodigoCST(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCST"); }
};

// Every code.
class TnOrqDCCodigoCST : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnOrqDCCodigoCST(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCST"); }
};

// The codes of entries.
class TnOrqDCCodigoCSTEnt : public TnOrqDCCodigoCST {
    Q_OBJECT
public:
    explicit TnOrqDCCodigoCSTEnt(QObject* owner = nullptr);
};
