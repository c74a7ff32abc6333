#pragma once
// An asset as the demonstration shows it: allocated to an account, with its purchase document and a
// 48-month PIS/COFINS credit rule whose instalments are built. Written on the session's connection.
#include <QDate>
#include <QString>

struct BemCompleto {
    qint64 codigoBem = 0;
    qint64 documento = 0;
};

// `numero` is the asset number in company 1; `comTudo` false gives a bare asset (no allocation,
// document or rule).
BemCompleto criarBemCompleto(qint64 numero, const QString& descricao, bool comTudo = true, int codigoGrupo = 0);
