/*
 * Converts amounts to whole cents, a null variant counting as 0, and reaches the current session's
 * connection.
 */
#include "core/Valores.h"

#include "core/Sessao.h"
#include "core/Utils.h"

#include <cmath>

qint64 Centavos(double v) { return std::llround(v * 100.0); }

qint64 Centavos(const QVariant& v) { return v.isNull() ? 0 : Centavos(v.toDouble()); }

// Rounds to 2 decimals first: 1.005 gives 101 here but 100 through Centavos.
qint64 CentavosArredondados(double v) { return std::llround(RoundValor(v, 2) * 100.0); }

Connection& ConexaoSessao() { return Sessao::atual().nDMConexao(); }
