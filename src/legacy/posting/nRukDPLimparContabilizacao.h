#pragma once
// Deletes the older model's postings of a company, chosen establishments and a range of months,
// restricted to chosen origins (R E V P; with sales or losses the charge write-offs B too), and
// only the older model's: the current model's entries of the same keys are never touched.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class TnRukDPLimparContabilizacao : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPLimparContabilizacao(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    // The origin letters to delete, from the ticked ones of a fixed list; raises for any other.
    static QString MontarFiltroOrigem(const QString& excluir);

private:
    QDate FDataInicial, FDataFinal;
};
