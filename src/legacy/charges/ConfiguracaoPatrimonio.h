#pragma once
// The company settings the older model's charge computation reads: the fiscal year and the use of
// cost centres and locations with their start dates, all of the company configuration
// (CFGEMPRESARUK), which the closing and the extension of the fiscal year also write. The
// establishment register keeps fiscal years of its own that the older model does not follow.
#include <QDate>

namespace ConfiguracaoPatrimonio {

struct Empresa {
    QDate inicioExercicio, fimExercicio;
    bool usaCentroCusto = false, usaLocalFisico = false;
    QDate inicioCentroCusto, inicioLocalFisico;  // invalid: from always
};

// Read now, on the session's connection (not cached: a run reads it once per company).
Empresa Ler(int codigoEmpresa);

}  // namespace ConfiguracaoPatrimonio
