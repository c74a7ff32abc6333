#pragma once
// Copies the accounting tables and their lines of one company to others: what is missing is
// inserted and, on request, what exists is overwritten; destination lines are never removed.
#include "process/DMPower.h"

class TnClientDataSet;
class TnField;
class TnMsgNode;

// The columns of the destination companies, bound by name.
struct TnMapperEmpresaDest {
    TnField* codigoempresa = nullptr;
    TnField* NOMEEMPRESA = nullptr;
};

class TnRukDPDuplicarTabelaContabil : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPDuplicarTabelaContabil(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    void DataModuleCreate();
    void CarregarEmpresasDestino();
    void VerificarContasNaoExistentes();
    void DuplicarTabelasNoDestino();
    TnMsgNode* GetNodNaoEncontrado();

private:
    int empresaOrigem() const;
    int empresaDestino() const;
    TnClientDataSet* cdsEmpDestino = nullptr;
    TnMapperEmpresaDest FMapperEmpDest;
    TnMsgNode* FNoEmpresa = nullptr;
    TnMsgNode* FNoNaoEncontrado = nullptr;
    bool FAlterarDestino = false;
};
