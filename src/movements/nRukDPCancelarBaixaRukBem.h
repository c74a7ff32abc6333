#pragma once
// Undoes one write-off operation of an asset, once no later movement, computed period of the older
// model or posted period depends on it.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCancelarBaixaRukBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancelarBaixaRukBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    void DataModuleCreate();

private:
    qint64 CodigoBem() const;
    qint64 CodigoControleBaixa() const;
    int CodigoEmpresa() const;

    QDate FDataBaixa;
};
