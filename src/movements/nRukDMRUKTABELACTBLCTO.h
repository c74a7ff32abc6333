#pragma once
// The posting lines of an accounting table (RUKTABELACTBLCTO): book, side, account, history and
// the value rule, checked against the rule module and the line's book before it is stored.
#include "base/RegraBaseCalculo.h"
#include "dm/DMClientDataSet.h"

#include <memory>

class TnRukDMRUKTABELACTBLCTO : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKTABELACTBLCTO(QObject* owner = nullptr);
    ~TnRukDMRUKTABELACTBLCTO() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB;SEQ"); }
    void ValidarDado() override;

    void DataModuleCreate();
    void DataModuleDestroy();
    // The description of the line's history code, empty without one.
    QString GetHistorico();
    // The history control's source: the text changes only when the code is filled.
    void DoGetHistorico(QObject* sender, QString& texto);

    // The rule module kept between rows in import mode; null otherwise.
    const TnDMRegraBaseCalculo* DMRegra() const { return FDMRegra.get(); }

private:
    void aplicarVarianteLote();
    void aplicarVarianteWeb();
    std::unique_ptr<TnDMRegraBaseCalculo> FDMRegra;
    std::unique_ptr<TValidadorRegraContabil> FValidador;
};
