#pragma once
// Classification masks of the chart of accounts (CFGPLANOESPEC) and of the cost-centre chart
// (CFGCENTROCUSTO): one row per company, MASCGRUPO1..9, the mask of group n shaping the
// classifications whose first digit is n.
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

namespace Suite {
// The nine masks of the company in `tabelaCfg`; empty when there is no row.
QStringList MascarasEmpresa(Connection& conn, const QString& tabelaCfg, int empresa);
// The group of a classification: its first character as a number, 1 when it is none (or 0).
int GrupoClassificacao(const QString& classificacao);
// The classification shaped to the mask when it fits: digits and dots only, no more levels than the
// mask, no level longer than the mask's; undotted digits must end on a level boundary. nullopt when
// it does not fit.
std::optional<QString> AjustarClassificacao(const QString& mascara, const QString& texto);
}  // namespace Suite
