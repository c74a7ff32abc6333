#include "base/RukServicoReavaliacao.h"

#include "core/Exceptions.h"

namespace {
TnRukServicoReavaliacao::Reavaliador& reavaliador() {
    static TnRukServicoReavaliacao::Reavaliador r;
    return r;
}
}  // namespace

void TnRukServicoReavaliacao::Reavaliar(int codigoEmpresa, qint64 codigoBem) {
    const Reavaliador& r = reavaliador();
    if (!r)
        throw nException(QStringLiteral("Reavaliação não disponível."));
    r(codigoEmpresa, codigoBem);
}

void TnRukServicoReavaliacao::SetReavaliar(Reavaliador r) { reavaliador() = std::move(r); }

bool TnRukServicoReavaliacao::Disponivel() { return bool(reavaliador()); }
