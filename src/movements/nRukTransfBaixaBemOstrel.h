#pragma once
// The client firm's pending transfer and write-off requests (MOVTO_IMOB_ZELMOR), carried out by the
// program's own transfer and write-off processes and marked done, all in one transaction.
#include "process/DMPower.h"

#include <QDate>
#include <QStringList>
#include <memory>

class TnClientDataSet;
class TnField;

// One request row, bound by column name.
struct TMapIntegracao {
    TnField* MOVIMOBZEL_ID = nullptr;
    TnField* TP_REQ = nullptr;
    TnField* CODIGOBEM = nullptr;
    TnField* DT = nullptr;
    TnField* CD_UNID_DEST = nullptr;
    TnField* CD_TPCENTATIV_DEST = nullptr;
    TnField* CD_AREA_DEST = nullptr;
    TnField* DESCR = nullptr;
};

class TnRukTransfBaixaBemOstrel : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukTransfBaixaBemOstrel(QObject* owner = nullptr);
    ~TnRukTransfBaixaBemOstrel() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    void DataModuleCreate();

private:
    void SelecionarRequisicoes();
    void Baixar(TnDMPowerParam& baixa);
    void Transferir(TnDMPowerParam& transferencia);

    QString FTiposRequisicao;
    int FCodigoEmpresa = 0;
    int FCodigoFilial = 0;
    QDate FDataInicial, FDataFinal;
    qint64 FContaCtb = 0;
    qint64 FCodigoBem = 0;

    std::unique_ptr<TnClientDataSet> FRequisicoes;
    std::unique_ptr<TMapIntegracao> FMap;
    QStringList FIntegrados;
};
