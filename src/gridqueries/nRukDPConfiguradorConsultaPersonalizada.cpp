/*
 * Puts the asset module's query generator on the menu and fills its form with the registers a user
 * may query. AntesConfigurar selects the module's own join builder, and DepoisConfigurar then
 * casts the form, loads kCatalogo into it and rebuilds the navigation bar. The remaining overrides
 * hand straight over to the base class.
 */
#include "gridqueries/nRukDPConfiguradorConsultaPersonalizada.h"

#include "gridqueries/nRukConstrutorConsultaPersonalizada.h"
#include "registry/Registry.h"

namespace {

struct Entrada {
    const char* grupo;
    const char* classe;
    const char* visao;
};
// In the order the navigation bar shows them.
const Entrada kCatalogo[] = {
    {"Cadastros", "TnRukDMRUKBEM", ""},
    {"Cadastros", "TnRukDMRUKBEMCONTACONTABIL", ""},
    {"Cadastros", "TnRukDMRUKCFGBEM", ""},
    {"Cadastros", "TnRukDMRUKCFGDACON", ""},
    {"Cadastros", "TnRukDMRUKBEMDOCUMENTOFISCAL", "RUKBEMDOCUMENTOFISCALCOMP"},
    {"Cadastros", "TnRukDMRUKCFGBEMUNIDADEPRODUZIDA", ""},
    {"Cadastros", "TnOrqDMPessoa", ""},
    {"Cadastros", "TnLuxDMPlanoEspec", ""},
    {"Cadastros", "TnRukDMRUKTABELACTB", ""},
    {"Movimento", "TnRukDMRUKENCCONTACONTABIL", ""},
    {"Movimento", "TnRukDMRUKAGLUTINACAO", ""},
    {"Movimento", "TnRukDMRukBaixaBemContaContabil", ""},
    {"Movimento", "TnRukDMRUKREAVALIACAO", ""},
};

}  // namespace

TnRukDPConfiguradorConsultaPersonalizada::TnRukDPConfiguradorConsultaPersonalizada(QObject* owner)
    : TnDPConfiguradorConsultaPersonalizada(owner) {}

void TnRukDPConfiguradorConsultaPersonalizada::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without Patrimonio among the modules the base class is not called either, so neither its
    // actions nor this one are created.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(actions, handler, modulos);
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConfiguradorConsultaPersonalizada"));
    a.category = QStringLiteral("Consultas\\001 Consultas Personalizadas");
    a.caption = QStringLiteral("Gerador de Consultas");
    a.onExecute = handler;
    a.index = 0;
    a.tag = 1;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConfiguradorConsultaPersonalizada::AntesConfigurar(TnFrmVisual* form) {
    TnDPConfiguradorConsultaPersonalizada::AntesConfigurar(form);
    SetClasseConstrutor<TnRukConstrutorConsultaPersonalizada>();
}

void TnRukDPConfiguradorConsultaPersonalizada::DepoisConfigurar(TnFrmVisual* form) {
    TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(form);
    AFormConfig = qobject_cast<TnFrmConfiguradorConsultaPersonalizada*>(form);
    // The cast gives null for another kind of form, and the catalogue is then skipped while
    // AFormConfig stays null.
    if (!AFormConfig)
        return;
    AFormConfig->SetTipoAction(10);
    // Entries are added in table order. The text "Cadastro" is the one the join builder passes to
    // FindDM, so changing it here alone could leave its two links without their registers.
    for (const Entrada& e : kCatalogo)
        AFormConfig->AddTabela(QString::fromLatin1(e.classe), QString::fromLatin1(e.grupo), QStringLiteral("Cadastro"), {}, {},
                               QString::fromLatin1(e.visao), {});
    AFormConfig->RebuildNavBar();
    AFormConfig->OnAntesMostrarSQL = [this] { SemAcao(); };
}

void TnRukDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() { TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute(); }

void TnRukDPConfiguradorConsultaPersonalizada::Executar() { TnDPConfiguradorConsultaPersonalizada::Executar(); }

// A static object, so its constructor runs during static initialisation and the class is
// registered without an explicit call.
static const nClassRegistrar<TnRukDPConfiguradorConsultaPersonalizada> reg("TnRukDPConfiguradorConsultaPersonalizada");
