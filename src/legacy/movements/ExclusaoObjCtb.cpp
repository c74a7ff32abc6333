/*
 * Deletes an older-model item row together with its dependents, answers whether later rows build
 * on it, and puts back the credit end that a write-off had replaced. Each statement is limited to
 * one company. Excluir does not ask TemSucessores itself, so a caller that must keep later
 * movements intact asks first.
 */
#include "legacy/movements/ExclusaoObjCtb.h"

#include "core/Valores.h"
#include "db/Connection.h"

namespace ExclusaoObjCtb {

// Built once and shared by reference. Excluir applies the same two-column condition to each name,
// so a table added here must have both CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB.
const QStringList& TabelasDependentes() {
    static const QStringList t{QStringLiteral("PATRIMONIOENCCTB"),     QStringLiteral("PATRIMONIOENCCCUSTO"),
                               QStringLiteral("PATRIMONIOENCLFISICO"), QStringLiteral("PATRIMONIOOBJCCUSTO"),
                               QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("PATRIMONIOOBJBAIXA"),
                               QStringLiteral("PATRIMONIOOBJPERC"),    QStringLiteral("PATRIMONIOOBJGRUPO")};
    return t;
}

int Excluir(Connection& c, int empresa, qint64 item) {
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}};
    // Table names come from the fixed list above, never from input.
    for (const QString& t : TabelasDependentes())
        c.ExecutarSQLDireto(QStringLiteral("delete from ") + t
                                + QStringLiteral(" where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                            chave);
    // A merge link names item rows in two columns: the loop removed the links filed under this
    // row, and this removes those that name it as their origin.
    c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJGRUPO where CODIGOEMPRESA = :pCodigoEmpresa and "
                                       "CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                        chave);
    // The item row goes last, after the rows that refer to it. Only this count is returned, so the
    // dependents deleted above do not show in it.
    return c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pCodigoEmpresa and "
                                              "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                               chave);
}

bool TemSucessores(Connection& c, int empresa, qint64 item) {
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}};
    const QString cond = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
    // The lookups stop at the first hit, so the later tables are read only when the earlier ones
    // hold nothing.
    return c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"), chave)
           || c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("CODIGOEMPRESA"), cond, chave)
           || c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJGRUPO"), QStringLiteral("CODIGOEMPRESA"),
                                 QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                                 chave);
}

void RestaurarFimCredito(Connection& c, int empresa, qint64 item, const QDate& data) {
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}};
    const QString cond = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
    const QVariantList l =
        c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ,DATAFINALCRED"), cond, chave).toList();
    // Fewer than two values means there is no row to restore. A NULL credit end reads as an
    // invalid date, which differs from any valid `data`, so such a row stays as it is.
    if (l.size() < 2 || l.value(1).toDate() != data)
        return;
    const QDate fim = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DATAFINALCRED"),
                                        QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                        {{QStringLiteral("pE"), empresa}, {QStringLiteral("pO"), ValorGrande(l.value(0))}})
                          .toDate();
    SqlParams p = chave;
    // The NULL is typed as a date, so the parameter keeps its type when the object has no credit
    // end.
    p.set(QStringLiteral("pFim"), fim.isValid() ? QVariant(fim) : QVariant(QMetaType(QMetaType::QDate)));
    c.ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJCTB set DATAFINALCRED = :pFim where ") + cond, p);
}

}  // namespace ExclusaoObjCtb
