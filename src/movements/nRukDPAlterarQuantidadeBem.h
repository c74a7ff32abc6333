#pragma once
// Corrects the quantity of one asset that had no movement (merge, write-off or transfer): the
// asset and its allocation rows get the new quantity; values, charges and credits stay.
#include "process/DMPower.h"

class TnMsgNode;

class TnRukDPAlterarQuantidadeBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAlterarQuantidadeBem(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

private:
    void DataModuleCreate();
    void ValidarCodigoBem();
    void MontarNode();
    void VerificarMovimentacao();
    void VerificarAglutinacao();
    void VerificarAlocacoes();
    void MontarMensagem(int baixas, int transferencias, const QString& rotulo);
    void AlterarQuantidade();

    qint64 FCodigoBem = 0;
    int FCodigoEmpresa = 0;
    double FQuantidade = 0;
    TnMsgNode* FNodeMsgs = nullptr;
    bool FHaMovimentacao = false;
};
