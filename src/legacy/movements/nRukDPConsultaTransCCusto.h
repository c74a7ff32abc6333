#pragma once
// The transfer tree by cost centre: each centre an allocation moved to hangs under the centre it came from.
#include "legacy/movements/nRukDPConsultaTransferencia.h"

class TnRukDPConsultaTransCCusto : public TnRukDPConsultaTransferencia {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeCampoCodigo() const override { return QStringLiteral("CODIGOCENTROCUSTO"); }
    QString GetSqlCarregarObjeto() const override;
    QString GetSqlTransferencia() const override;
    QString GetAliasItem() const override { return QStringLiteral("pctb"); }
};
