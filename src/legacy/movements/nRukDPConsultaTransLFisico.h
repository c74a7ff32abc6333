#pragma once
// The transfer tree by physical location: each location an allocation moved to hangs under the location it came from.
#include "legacy/movements/nRukDPConsultaTransferencia.h"

class TnRukDPConsultaTransLFisico : public TnRukDPConsultaTransferencia {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeCampoCodigo() const override { return QStringLiteral("CODIGOLOCALFISICO"); }
    QString GetSqlCarregarObjeto() const override;
    QString GetSqlTransferencia() const override;
    QString GetAliasItem() const override { return QStringLiteral("pctb"); }
};
