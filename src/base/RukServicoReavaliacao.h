#pragma once
// The fair-value revaluation of an asset: records a newer value for the asset's configurations.
// The revaluation library installs its implementation; until then a call raises
// "Reavaliação não disponível." so the person is told instead of nothing happening.
#include <QtGlobal>
#include <functional>

class TnRukServicoReavaliacao {
public:
    using Reavaliador = std::function<void(int codigoEmpresa, qint64 codigoBem)>;
    static void Reavaliar(int codigoEmpresa, qint64 codigoBem);
    // Installs the implementation (a later library, or a test); an empty one uninstalls it.
    static void SetReavaliar(Reavaliador r);
    static bool Disponivel();
};
