#pragma once
// Copies the older model's posting table from one company and establishment to others: each
// destination is checked (configured for the module, every account present and not disabled),
// then its missing rows are inserted and, when asked, its existing ones overwritten, in one
// transaction per destination. The run reports as a tree: company, establishment, findings.
#include "menu/Action.h"
#include "process/DMPower.h"

class TnMsgNode;

class TnRukDPDuplicarContabilizacao : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPDuplicarContabilizacao(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;

    // The cancel button of the progress frame: asks, and stops the run between destinations.
    void btnCancelarClick();
    void SetCodigoEmpresaOrigem(int v) { FEmpresaOri = v; }
    void SetCodigoEstabOrigem(int v) { FEstabOri = v; }
    void SetAlterarDestino(bool v) { FAlterar = v; }
    void SetTotalInserido(int v) { FInseridos = v; }
    void SetTotalAlterado(int v) { FAlterados = v; }

private:
    bool ValidarDestino(int empresa, const QVariant& padrao, const QList<qint64>& contas, TnMsgNode* no);
    void Copiar(int empresa, int estab, const QList<qint64>& contas, const QString& filtroConta);

    int FEmpresaOri = 0, FEstabOri = 0;
    bool FAlterar = false;
    int FInseridos = 0, FAlterados = 0;
    bool FCancelar = false;
};
