#pragma once
// The tables as a movement found them, to show that undoing it puts everything back. Generators move
// on, and rebuilt charges get new keys: the charges are compared by their content.
#include "db/Connection.h"
#include "support/Snapshot.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

struct Retrato {
    Snapshot tabelas;
    std::vector<QString> encargos;
};

inline Retrato retratar(Connection& c) {
    QStringList tabelas = Snapshot::tabelasDoBanco(c);
    tabelas.removeAll(QStringLiteral("RUK_GERADOR"));
    tabelas.removeAll(QStringLiteral("RUKENCCONTACONTABIL"));
    Retrato r{Snapshot::tomar(c, tabelas), {}};
    auto ds = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, "
                       "DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO FROM RUKENCCONTACONTABIL"));
    for (const QVariantList& linha : ds->rows()) {
        QStringList l;
        for (const QVariant& v : linha)
            l << Snapshot::normalizar(v);
        r.encargos.push_back(l.join(u'|'));
    }
    std::sort(r.encargos.begin(), r.encargos.end());
    return r;
}

inline ::testing::AssertionResult igual(const Retrato& antes, const Retrato& depois) {
    if (const QString d = antes.tabelas.diferencas(depois.tabelas); !d.isEmpty())
        return ::testing::AssertionFailure() << d.toStdString();
    if (antes.encargos != depois.encargos)
        return ::testing::AssertionFailure() << "os encargos mudaram: " << antes.encargos.size() << " linhas antes, " << depois.encargos.size()
                                             << " depois";
    return ::testing::AssertionSuccess();
}
