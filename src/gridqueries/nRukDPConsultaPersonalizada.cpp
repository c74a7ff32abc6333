/*
 * Runs saved queries of type 10 with this module's own builder: a static object ties the type to a
 * factory for as long as the library is loaded, and each runner it makes puts its builder in place
 * of the base's.
 */
#include "gridqueries/nRukDPConsultaPersonalizada.h"

#include "gridqueries/nRukConstrutorConsultaPersonalizada.h"
#include "registry/Registry.h"

TnRukDPConsultaPersonalizada::TnRukDPConsultaPersonalizada(QObject* owner, TnAction* action) : TnDPConsultaPersonalizada(owner, action) {}

void TnRukDPConsultaPersonalizada::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Q_UNUSED(actions);
    Q_UNUSED(handler);
    Q_UNUSED(modulos);
}

void TnRukDPConsultaPersonalizada::CreateContructor() {
    TnDPConsultaPersonalizada::CreateContructor();
    // Assigned after the base call, so that this builder is the one left in m_construtor; it works
    // on the runner's own query and parameter set.
    m_construtor = std::make_unique<TnRukConstrutorConsultaPersonalizada>(&Consulta(), nkxPowerParam());
}

void TnRukDPConsultaPersonalizada::Executar() { TnDPConsultaPersonalizada::Executar(); }

namespace {

// Not registered by name: the framework runs the saved queries of type 10 with it.
struct RegistroExecutor {
    RegistroExecutor() {
        SetActionPowerInfo(10, [](QObject* owner) -> TnDM* { return new TnRukDPConsultaPersonalizada(owner); });
    }
    ~RegistroExecutor() { RemoverActionPowerInfo(10); }
    RegistroExecutor(const RegistroExecutor&) = delete;
    RegistroExecutor& operator=(const RegistroExecutor&) = delete;
};
const RegistroExecutor registro;

}  // namespace
