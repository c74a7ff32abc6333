#pragma once
// The older model's charge run over companies and months: each company is checked (fiscal year,
// posting window, no computed month after the range, the month before computed), then its months
// are computed in order, each in its own transaction. A failing month ends its company only: the
// months before it stay computed and the next company goes on.
#include "process/DMPower.h"

#include <QDate>
#include <QPointer>

class TnRukDPApurarEncargos : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncargos(QObject* owner = nullptr);
    ~TnRukDPApurarEncargos() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    // Checks the company of `node`; a failure goes under the node, which gets the error icon.
    bool ValidarEmpresa(TnMsgNode* node);
    // "Março", … as the run's messages name the months (1..12).
    static QString NomeMes(int mes);

private:
    // Marks the node and writes the message under it; true when there was one.
    bool TestarErro(TnMsgNode* node, const QString& mensagem);

    int FCodigoEmpresa = 0;
    QDate FDataInicial;
    QDate FDataFinal;
    QPointer<TnDMPowerParam> FDM;
};
