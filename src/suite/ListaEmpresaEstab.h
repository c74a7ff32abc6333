#pragma once
// The company/establishment pairs a run goes through, and the line that opens each of them in its
// messages.
#include <QString>
#include <memory>

class Connection;
class TnClientDataSet;

// One row per establishment of the companies in `empresas` ("1;3-5") that `estabs` selects (empty:
// every active establishment), ordered by company and establishment. Fields CODIGOEMPRESA,
// CODIGOESTAB, NOMEEMPRESA, NOMEESTAB. Selections that are not codes are refused before any SQL.
std::unique_ptr<TnClientDataSet> CriarListaEmpresaEstab(Connection& conn, const QString& empresas, const QString& estabs);
// "Empresa: 1 - Nome / Filial: 2 - Nome" for the current row; without the company when `comEmpresa`
// is false.
QString CriarTextoItemEstab(TnClientDataSet& lista, bool comEmpresa);
