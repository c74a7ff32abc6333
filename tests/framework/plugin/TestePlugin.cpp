// A deliverable in miniature: one class registered while the library is loaded.
#include "registry/Pacotes.h"
#include "registry/Registry.h"

namespace {
class TnTstDMPlugin : public TnDM {
public:
    explicit TnTstDMPlugin(QObject* owner) : TnDM(owner) {}
    int PegarTipoObjeto() override { return 1; }
};
const nClassRegistrar<TnTstDMPlugin> reg("TnTstDMPlugin");
}  // namespace

RUK_PACOTE("npmnTst")
