/*
 * Defines a dataset module over the stored produced-units rows: its query, the labels and
 * requirements of its columns, and the action that opens it. The constructor fills the form
 * definition, GerarPrincAction hands one action to the shared generator, and DepoisConfigurar
 * adjusts the form once the base class has set it up.
 */
#include "assets/nRukDMRUKCFGBEMUNIDADEPRODUZIDA.h"

#include "base/RukAcoes.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

TnRukDMRUKCFGBEMUNIDADEPRODUZIDA::TnRukDMRUKCFGBEMUNIDADEPRODUZIDA(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, UNIDADESPRODUZIDAS from RUKCFGBEMUNIDADEPRODUZIDA "
        "ORDER BY CODIGOCFGBEMUNIDADEPRODUZIDA");
    d.caption = QStringLiteral("Unidades Produzidas por Bem");
    d.pacote = QStringLiteral("Pb");
    d.podeAlterarChave = false;
    // Required but hidden: nobody can type the key on the form, so its value has to come from the
    // generator named below.
    TnDefinicao& chave = d.campo(QStringLiteral("CODIGOCFGBEMUNIDADEPRODUZIDA"));
    chave.requerido = true;
    chave.visivel = false;
    chave.gerador = QStringLiteral("GEN_CODIGOCFGUNIDADEPRODUZIDA");
    TnDefinicao& cfg = d.campo(QStringLiteral("CODIGOCFGBEM"));
    cfg.label = QStringLiteral("Código Configuração");
    cfg.requerido = true;
    TnDefinicao& data = d.campo(QStringLiteral("DATACFG"), QStringLiteral("DICDATAMESANO"));
    data.label = QStringLiteral("Período");
    data.requerido = true;
    TnDefinicao& unidades = d.campo(QStringLiteral("UNIDADESPRODUZIDAS"));
    unidades.label = QStringLiteral("Unidades Produzidas");
    unidades.requerido = true;
    unidades.digitos = 14;
    unidades.decimais = 2;
}

void TnRukDMRUKCFGBEMUNIDADEPRODUZIDA::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("Ruk 2.0"), QStringLiteral("Unidades Produzidas por Bem"), 3, -1, false, {}, false};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

// The base class runs first and also receives a null form; only the adjustment made here needs a
// form to exist.
void TnRukDMRUKCFGBEMUNIDADEPRODUZIDA::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form)
        form->ConfigurarActionForm({0, 1, 2}, false);
}

static const nClassRegistrar<TnRukDMRUKCFGBEMUNIDADEPRODUZIDA> reg("TnRukDMRUKCFGBEMUNIDADEPRODUZIDA");
