#include "legacy/charges/ConfiguracaoPatrimonio.h"

#include "base/ConfiguracaoRuk.h"

namespace ConfiguracaoPatrimonio {

Empresa Ler(int codigoEmpresa) {
    // A cache of its own, so the shared one stays on its company.
    TnUtilCFGRuk cfg;
    cfg.SetCodigoEmpresa(codigoEmpresa);
    Empresa e;
    e.inicioExercicio = cfg.DataInicialExerc();
    e.fimExercicio = cfg.DataFinalExerc();
    e.usaCentroCusto = cfg.UsaCentroCusto();
    e.usaLocalFisico = cfg.UsaLocalFisico();
    e.inicioCentroCusto = cfg.InicioUtilCentroCusto();
    e.inicioLocalFisico = cfg.InicioUtilLocalFisico();
    return e;
}

}  // namespace ConfiguracaoPatrimonio
