/*
 * Builds one SQL statement for the company and establishment pairs and returns it as an open data
 * set standing on its first row. The caller moves through the rows; the text function reads
 * whichever row is current and does not move it.
 */
#include "suite/ListaEmpresaEstab.h"

#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"

std::unique_ptr<TnClientDataSet> CriarListaEmpresaEstab(Connection& conn, const QString& empresas, const QString& estabs) {
    // The constant condition gives the filter texts, appended below without an AND of their own, a
    // WHERE to continue.
    QString sql = QStringLiteral(
                      "SELECT e.CODIGOEMPRESA, e.CODIGOESTAB, m.NOMEEMPRESA, e.NOMEESTAB FROM ESTAB e "
                      "JOIN EMPRESA m ON m.CODIGOEMPRESA = e.CODIGOEMPRESA WHERE 1 = 1")
                  + FilterInterval(QStringLiteral("e.CODIGOEMPRESA"), empresas.trimmed());
    // ATIVO counts only when no establishment is named: the selection "2" also brings
    // establishment 2 when it is inactive.
    if (estabs.trimmed().isEmpty())
        sql += QStringLiteral(" AND e.ATIVO = '1'");
    else
        sql += FilterInterval(QStringLiteral("e.CODIGOESTAB"), estabs.trimmed());
    sql += QStringLiteral(" ORDER BY e.CODIGOEMPRESA, e.CODIGOESTAB");
    auto lista = std::make_unique<TnClientDataSet>();
    lista->AbrirSQL(conn, sql);
    lista->First();
    return lista;
}

QString CriarTextoItemEstab(TnClientDataSet& lista, bool comEmpresa) {
    const QString filial = QStringLiteral("Filial: %1 - %2")
                               .arg(lista.FieldByName(QStringLiteral("CODIGOESTAB")).AsString(),
                                    lista.FieldByName(QStringLiteral("NOMEESTAB")).AsString().trimmed());
    if (!comEmpresa)
        return filial;
    return QStringLiteral("Empresa: %1 - %2 / ")
               .arg(lista.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString(),
                    lista.FieldByName(QStringLiteral("NOMEEMPRESA")).AsString().trimmed())
           + filial;
}
