#pragma once
// Allocations of an asset to establishment, account, cost centre and location (RUKBEMCONTACONTABIL):
// the "Conta Contábil" tab of the asset register. After each save or delete the asset's charges and
// credits are rebuilt in a transaction of their own.
#include "base/RukDMRukBemDetalhe.h"
#include "forms/FormModels.h"

#include <QPointer>

class TnRukDMRUKBEMCONTACONTABIL : public TnRukDMRukBemDetalhe {
    Q_OBJECT
public:
    explicit TnRukDMRUKBEMCONTACONTABIL(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM;CODIGOBEMCONTACONTABIL"); }
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void ValidarDado() override;
    QJsonObject PegarJsonConfigExtra() override;
    void CarregarInfoLancamentoBem() override;
    bool PodeFecharCadastro() override;
    void onCloseQueryEvent(bool& podeFechar) override;

    void nClientDataSetBeforeEdit(TnClientDataSet& ds);
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetAfterDelete(TnClientDataSet& ds);
    void nClientDataSetDATAINICIALDefIntEnter(TnField& f);
    void nClientDataSetQUANTIDADEDefIntEnter(TnField& f);
    void nClientDataSetVALORDefIntEnter(TnField& f);

    bool JapossuiCFG();
    bool JapossuiDACON();
    bool PossuiContabilizacao();
    void RepararEncargos(const QDate& data);
    void HabiliarContaContabil();
    void HabiliarLocalFisico();

private:
    TnField& campo(const char* nome) const { return nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    void analitico(const char* campoNome, const QString& tabela, const QString& colunaTipo, const QString& mensagem);
    int perguntaTotais();
    void habilitar(const char* campoNome, bool usa);
    QDate m_dataExcluida;
    QPointer<TnFrmVisual> m_form;  // the screen that asks for the focus after a refused total
};
