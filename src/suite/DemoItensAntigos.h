#pragma once
// The older item model of the demonstration company: four item rows over two accounts with their
// cost-centre and location allocations, a rate period, a partial write-off record and the first
// computed months of the year. Written through the registers by name in import mode, so nothing
// happens when their libraries are not loaded; rows already there are left alone.
class Connection;

// The rows written (0 when there were already).
int CarregarItensAntigosDemo(Connection& conn, int codigoEmpresa, int ano);
