#pragma once
// Copies of an asset's rows onto another asset, for the duplications of assets and additions.
#include <QString>

class Connection;

// Copies the rows of `tabela` whose CODIGOBEM is `origem` (and `condicao`, " AND …" over the table's
// own columns, when given) onto `novo`: every column as it is but CODIGOBEM and, with `colunaChave`,
// a key of each row's own drawn from `gerador`. An allocation that came from another allocation of
// the same asset (CODIGOORIGEM, a transfer) points to the copy of that row. Inside the caller's
// transaction, through the bulk writer.
void CopiarLinhasBem(Connection& c, const QString& tabela, qint64 origem, qint64 novo, const QString& condicao = {},
                     const QString& colunaChave = {}, const QString& gerador = {});
