#pragma once
// A demonstration company for newcomers: two establishments, masks, a small chart of accounts with
// fixed-asset and charge accounts, cost centres, people, history codes, CST codes and document
// models. Written through the registers in import mode inside one transaction; what is there already
// (by key, the company by its name) is left alone, so a second run adds nothing. Subsystems add
// their own rows through CargaDemo (base/CargaDemo.h).
class Connection;

// True when it wrote anything; false when the demo was loaded already.
bool CarregarEmpresaDemo(Connection& conn);
