#pragma once
// Undoes a sale or loss of an older-model item row: the write-off rows of the date go, and for a
// partial write-off also the rest row it created, with that row's own charges, allocations and
// rates. Write-offs made by an account transfer or a merge are undone by their own cancellations.
#include "process/DMPower.h"

class TnFrmConGridInativo;

#include <QDate>

class TnRukDPCancBaixarRukObjCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancBaixarRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetDataBaixa(const QDate& v) { FDataBaixa = v; }
    // The button beside the date: the item's write-offs, the chosen one's date into pDataBaixa.
    void nSpeedBaixaButtonClick();

private:
    void ConfigurarConsulta();
    // Only closed rows have a write-off to cancel, and only the process's company's are its to cancel.
    void DepoisCriarFiltroCodigoPatrimonioObjCtb(TnFrmConGridInativo& form);
    void CancelarBaixa();
    int CalcelarBaixaParc();
    void AtualizaItemAnterior();
    bool Perguntar(const QString& texto);
    qint64 Item() const;

    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    QDate FDataBaixa;
    bool FValidado = false;
};
