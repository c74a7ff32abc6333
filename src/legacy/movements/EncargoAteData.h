#pragma once
// The charge of an item row from its entry (or the start of the current fiscal year, whichever is
// later) up to a movement's date, month by month as the charge computation by account gives it,
// without storing anything. The write-off and the transfer between accounts carry it into the
// accumulated charge of the rows they create. Earlier fiscal years are already in VALORENCARGOACUM.
// Many rows are computed at once: their rows, write-offs and rate periods are read in a few
// statements and every month is computed in memory.
#include <QDate>
#include <QtGlobal>
#include <vector>

class Connection;

namespace EncargoAteData {

enum class Corte {
    // up to the write-off date: the month of the date counts day / max(30, days of the month) of
    // its charge, rounded to the cent; an entry in that same month counts its own days
    Baixa,
    // up to the day before the transfer: the month of the date counts day / days of the month
    Transferencia,
};

struct Pedido {
    qint64 item = 0;
    QDate data;
    double valor = 0;  // the available value of the row, or a part of it
};

// The charge of each request's value up to its date, in the requests' order; 0 when the account
// takes no charge, the row is fully charged or entered on that date. Rounded to the cent.
std::vector<double> Calcular(Connection& c, int codigoEmpresa, const std::vector<Pedido>& pedidos, Corte corte);
double Calcular(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb, const QDate& data, double valor, Corte corte);

}  // namespace EncargoAteData
