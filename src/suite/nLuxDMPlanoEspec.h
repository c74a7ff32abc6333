#pragma once
// The chart of accounts (PLANOESPEC): its register and the query other modules reach by name.
#include "suite/PlanoClassificado.h"

#include <functional>

class TnLuxDMPlanoEspec : public TnSuitePlanoClassificado {
    Q_OBJECT
public:
    explicit TnLuxDMPlanoEspec(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }

protected:
    void Alterou() override;
};

// Open over the whole chart, searchable by company and account (key index "CODIGOEMPRESA;CONTACTB").
class TnLuxDCPlanoEspec : public TnSuiteDCConsulta {
    Q_OBJECT
public:
    explicit TnLuxDCPlanoEspec(QObject* owner = nullptr);
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB"); }
    // Makes the module ready for its callers: here the data set is opened; a screen may do more.
    virtual void CriarForm();
    // Shows the picking form modally; 1 when the person chose a row. Without a screen (no hook
    // set by the GUI) nothing is chosen.
    virtual int ExibirModal();
    using Exibidor = std::function<int(TnLuxDCPlanoEspec&)>;
    static void SetExibidor(Exibidor e);
};
