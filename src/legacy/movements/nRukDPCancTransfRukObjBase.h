#pragma once
// Undoes a transfer of an older-model item row between cost centres or locations: the row's
// allocation rows of the date go, so the allocation of the date before applies again. The
// variants name the allocation table, its code column and its charge table.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCancTransfRukObjBase : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancTransfRukObjBase(QObject* owner = nullptr);
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    virtual QString GetNomeCampo() const = 0;
    virtual QString GetNomeTabela() const = 0;
    virtual QString GetDisplayLabel() const = 0;
    virtual QString GetNomeTabelaEncargo() const = 0;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetDataLctoRuk(const QDate& v) { FDataLctoRuk = v; }
    // The button beside the date: the item's allocation rows, the chosen one's date into pDataLctoRuk.
    void nSpeedTransfButtonClick();

protected:
    void Declarar(const QString& caption);
    void Gerar(const QString& classe, const QString& caption, int indice, TnActionList& actions, const ActionHandler& handler,
               const ModuleSet& modulos);

private:
    void CancelarTransf();
    bool Perguntar(const QString& texto);
    qint64 Item() const;

    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    QDate FDataLctoRuk;
};
