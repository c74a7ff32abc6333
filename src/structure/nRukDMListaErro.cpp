/*
 * Reads the origin key stored with each error back into a readable origin name and an item code,
 * both written as calculated fields. It also offers the list as an action of the asset module.
 */
#include "structure/nRukDMListaErro.h"

#include "base/ChaveOrigem.h"
#include "menu/Action.h"
#include "registry/Registry.h"

void TnRukDMListaErro::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMListaErro"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Lista de Erros");
    a.onExecute = handler;
    a.index = 0;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.modulo = Modulo::Patrimonio;
}

void TnRukDMListaErro::nClientDataSetCalcFields(TnClientDataSet& ds) {
    TnDMListaErro::nClientDataSetCalcFields(ds);
    // The base calculates on every call, while the fields below are written only in the internal
    // calculation pass.
    if (!EmCalculoInterno(ds))
        return;
    // For example, origin E with item part 0000000042 shows "Encargo" and 42, since the item is a
    // number and loses its leading zeros.
    const TnChaveOrigem chave = LerChaveOrigem(ds.FieldByName(CampoChaveOrigem()).AsString());
    QString descricao;
    switch (chave.origem.unicode()) {
    case 'E': descricao = QStringLiteral("Encargo"); break;
    case 'B': descricao = QStringLiteral("Baixa Encargo"); break;
    case 'P': descricao = QStringLiteral("Perda"); break;
    case 'V': descricao = QStringLiteral("Venda"); break;
    case 'T': descricao = QStringLiteral("Transferência"); break;
    default: return;  // other origins (R among them) show nothing
    }
    ds.FieldByName(CampoDescrOrigem()).SetAsString(descricao);
    // A key whose item part is not ten digits was not written by this module: no item to show.
    if (chave.itemValido)
        ds.FieldByName(CampoCodigoItem()).SetAsString(QString::number(chave.item));
}

static const nClassRegistrar<TnRukDMListaErro> reg("TnRukDMListaErro");
