/*
 * Nets an item row against its write-off rows and derives from the same reading whether the item
 * counts as written off. One query brings the totals, sums and counts together, and both public
 * functions start from it; the second then stores the flag.
 */
#include "base/RukServicosObjCtb.h"

#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"

#include <cmath>

namespace {

SqlParams chave(int empresa, qint64 item) {
    return {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}};
}

const QString kSql = QStringLiteral(
    "select P.QUANTIDADE ,P.VALORPATRIMONIO ,(select sum(B.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = "
    "P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) QUANTIDADEBAIXA ,(select ROUND(CAST(sum(B.VALORBAIXA) AS "
    "NUMERIC), 2) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = "
    "P.CODIGOPATRIMONIOOBJCTB) VALORBAIXA ,(select count(*) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = P.CODIGOEMPRESA and "
    "B.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and B.BAIXA = 2) PARCIAIS ,(select count(*) from PATRIMONIOOBJBAIXA B where "
    "B.CODIGOEMPRESA = P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) BAIXAS from PATRIMONIOOBJCTB P where "
    "P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

struct Leitura {
    ObjCtb::Disponivel disponivel;
    int parciais = 0, baixas = 0;
};

Leitura ler(Connection& c, int empresa, qint64 item) {
    Leitura l;
    auto ds = c.ExecutarSQL(kSql, chave(empresa, item));
    if (ds->Eof())
        return l;
    l.disponivel.existe = true;
    // Quantities are rounded to the nearest whole number, halves away from zero: 10 less 2.5 gives
    // 8.
    l.disponivel.quantidade = int(std::llround(ds->Value(0).toDouble() - ds->Value(2).toDouble()));
    l.disponivel.valor = RoundValor(ds->Value(1).toDouble() - ds->Value(3).toDouble(), 2);
    l.parciais = ds->Value(4).toInt();
    l.baixas = ds->Value(5).toInt();
    return l;
}

}  // namespace

namespace ObjCtb {

Disponivel TotalMenosBaixados(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb) {
    return ler(c, codigoEmpresa, codigoPatrimonioObjCtb).disponivel;
}

}  // namespace ObjCtb

bool AtualizaBaixaObjCtb(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb) {
    const Leitura l = ler(c, codigoEmpresa, codigoPatrimonioObjCtb);
    if (!l.disponivel.existe)
        return false;
    // The count of write-offs is tested too, so an item worth 0 with none stays open. For an item
    // of 1000.00, two ordinary rows of 500.00 set the flag, while a single row with BAIXA 2 sets
    // it whatever value remains.
    const bool baixado = l.parciais > 0 || (l.baixas > 0 && l.disponivel.valor <= 0);
    SqlParams p = chave(codigoEmpresa, codigoPatrimonioObjCtb);
    p.set(QStringLiteral("pBaixado"), baixado ? QStringLiteral("1") : QStringLiteral("0"));
    // The last condition leaves the row untouched when the flag already matches, with NULL read as
    // '0'.
    c.ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJCTB set BAIXADO = :pBaixado where CODIGOEMPRESA = :pCodigoEmpresa and "
                                       "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and coalesce(BAIXADO, '0') <> :pBaixado"),
                        p);
    return baixado;
}
