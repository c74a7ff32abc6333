#pragma once
// PIS/COFINS credit rules of an asset (RUKCFGDACON): the "Configuração Créditos" tab of the asset
// register, with its instalments (RUKCREDITODACON) shown under it. The rules suggest the end date of
// crediting, refuse changes reaching into posted periods, and have the credit service rebuild the
// instalments of a rule whose terms changed.
#include "base/RukDMRukBemDetalhe.h"

#include <QPointer>

class TnRukDMRUKCFGDACON : public TnRukDMRukBemDetalhe {
    Q_OBJECT
public:
    explicit TnRukDMRUKCFGDACON(QObject* owner = nullptr);

    void Refresh() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    void ConfigurarAutoValor() override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;SEQ"); }
    void ValidarDado() override;

    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ds);
    void nClientDataSetDATAINICIALDefIntEnter(TnField& f);
    void nClientDataSetDATAFINALDefIntEnter(TnField& f);
    void nClientDataSetDATAFINALDefIntExit(TnField& f);
    void nClientDataSetTIPODACONCREDITODefIntChange(TnField& f);

    // The suggested end date of crediting for the type from the start date; empty for type 9. On the
    // desktop an empty DATAFINAL takes it when suggestions are on.
    QVariant VerificaDataFinalCredito(qint64 codigoBem, int tipo, const QDate& inicio);
    static int PegarIncrementoMesesDataFinalDacon(qint64 codigoBem, int tipo);
    static int PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem);
    // The end of appropriation of the previous rule; invalid for the first rule or when empty.
    QDate CarregarDataAnteriorAproveitamento();
    // The terms that the instalments depend on changed.
    bool VerificaRecalcular();
    void GerarCreditosDacon();
    TnClientDataSet* cdsDetalhe() const;
    TnDMClientDataSet* DMCredito() const { return FDMCredito.data(); }
    bool AlterarCreditos() const { return FAlterarCreditos; }

private:
    TnField& campo(const char* nome) const { return nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    void DataModuleCreate();
    bool web() const;
    void atualizarEmpresa();
    void ConfigurarCamposDacon();
    void configurarHabilitadoRequerido(const char* nome);
    void VerificaDataInicialCredito(TnField& f);
    void ValidarDatas();
    void ValidarDataFinalAproveitamento();
    void ValidarDataAproveitamentoConfiguracaoAnterior();
    void ValidarContabilizacaoAlteracao(const QDate& ultima);
    void ValidarContabilizacaoInsercao(const QDate& ultima);
    void ExcluirCreditosRegra();

    bool FEnabledRequiredFields = false;
    QPointer<TnDMClientDataSet> FDMCredito;
    bool FAlterarCreditos = false;
    bool m_configurando = false;
};
