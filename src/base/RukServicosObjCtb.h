#pragma once
// What the older model's movements measure and keep in line on an item row (PATRIMONIOOBJCTB):
// the quantity and value still available after its write-off rows (PATRIMONIOOBJBAIXA), and its
// BAIXADO flag after write-off rows were added or removed.
#include <QtGlobal>

class Connection;

namespace ObjCtb {

struct Disponivel {
    int quantidade = 0;
    double valor = 0;  // rounded to the cent
    bool existe = false;  // the item row was found
};

// "Total - Baixados": the row's QUANTIDADE and VALORPATRIMONIO less the sums of QUANTIDADEBAIXA and
// VALORBAIXA of all its write-off rows (an absent sum counting as 0).
Disponivel TotalMenosBaixados(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb);

}  // namespace ObjCtb

// Brings BAIXADO of the item row in line with its write-off rows: "1" when one of them closed the
// row (a partial write-off, BAIXA 2) or together they took all of its value; "0" otherwise (also
// with no write-off row left). Gives the flag written; false when the row does not exist.
bool AtualizaBaixaObjCtb(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb);
