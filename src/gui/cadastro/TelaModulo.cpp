#include "gui/cadastro/TelaModulo.h"

#include "gui/cadastro/TelaCadastro.h"
#include "gui/cadastro/TelaConsulta.h"
#include "gui/grid/TelaResultado.h"

QWidget* CriarTelaModulo(TnDM* modulo, QWidget* parent) {
    if (auto* dm = qobject_cast<TnDMClientDataSet*>(modulo)) {
        switch (dm->PegarTipoObjeto()) {
        case 1: return new TnTelaCadastro(*dm, parent);
        case 2: return new TnTelaConsulta(*dm, parent);
        default: return nullptr;
        }
    }
    if (auto* p = qobject_cast<TnDMPowerParamGrid*>(modulo))
        return new TnTelaResultado(*p, parent);
    return nullptr;
}
