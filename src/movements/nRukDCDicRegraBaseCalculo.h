#pragma once
// The lists offered to the person while writing a posting line: the value variables of the rule
// module, and the history-complement placeholders. Both live in memory, without SQL.
#include "dm/DMMemoria.h"

class TnRukDCDicRegraBaseCalculo : public TnDMMemoria {
    Q_OBJECT
public:
    explicit TnRukDCDicRegraBaseCalculo(QObject* owner = nullptr);

    void Refresh() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return {}; }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("DICIONARIO"); }

    void DataModuleCreate();
    void nClientDataSetAfterOpen(TnClientDataSet& ds);

protected:
    // The complement dictionary adds its column before creating the data set itself.
    TnRukDCDicRegraBaseCalculo(QObject* owner, bool criar);
    virtual void preencher();
};

class TnRukDCDicComplementoHistCtb : public TnRukDCDicRegraBaseCalculo {
    Q_OBJECT
public:
    explicit TnRukDCDicComplementoHistCtb(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    TnClientDataSet& cdsVarComplemento() const { return *m_varComplemento; }

protected:
    void preencher() override;

private:
    TnClientDataSet* m_varComplemento;
};
