#pragma once
// The posting table of the older model (TABELACTBRUK): its key and, per posting event, an account,
// a history code and a complement, in column order.
#include <QStringList>

namespace TabelaCtbRuk {

struct Evento {
    const char* conta;  // the account column ends in this (two transfer events end in "FILIAIS")
    const char* resto;  // the history and complement columns end in this
};

inline constexpr Evento kEventos[] = {
    {"DEBENC", "DEBENC"},         {"CREDENC", "CREDENC"},           {"REAVCUSTO", "REAVCUSTO"},        {"VENDACUSTO", "VENDACUSTO"},
    {"PERDACUSTO", "PERDACUSTO"}, {"BAIXAENC", "BAIXAENC"},         {"TRANSFENCFILIAIS", "TRANSFENC"}, {"TRANSFCUSTOFILIAIS", "TRANSFCUSTO"},
    {"DEBITOPIS", "DEBITOPIS"},   {"DEBITOCOFINS", "DEBITOCOFINS"}, {"CREDITOPIS", "CREDITOPIS"},      {"CREDITOCOFINS", "CREDITOCOFINS"}};

// The 36 event columns, in table order.
inline QStringList ColunasEventos() {
    QStringList r;
    for (const Evento& e : kEventos)
        r << QStringLiteral("CONTACTB") + QLatin1String(e.conta) << QStringLiteral("CODIGOHISTCTB") + QLatin1String(e.resto)
          << QStringLiteral("COMPLHISTCTB") + QLatin1String(e.resto);
    return r;
}

}  // namespace TabelaCtbRuk
