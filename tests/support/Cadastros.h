#pragma once
// The companies and establishments a test's rows name, as their registers would hold them: the
// framework looks up every company and establishment a parameter names. Codes already there stay.
#include "db/Connection.h"

#include <QList>
#include <QPair>

inline void CadastrarEmpresasEstabs(Connection& c, const QList<QPair<int, int>>& empresaEstab) {
    for (const auto& [empresa, estab] : empresaEstab) {
        const SqlParams p{{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pEstab"), estab}};
        if (!c.PegarTemRegistro(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA = :pEmpresa"), p))
            c.ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pEmpresa, 'Empresa de teste')"), p);
        if (estab > 0
            && !c.PegarTemRegistro(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"),
                                   QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab"), p))
            c.ExecutarSQLDireto(
                QStringLiteral(
                    "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (:pEmpresa, :pEstab, 'Estabelecimento de teste')"),
                p);
    }
}
