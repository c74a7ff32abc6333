#pragma once
// An asset as the demonstration shows it: allocated to an account, with its purchase document and a
// 48-month PIS/COFINS credit rule whose instalments are built. Written on the session's connection.
#include <QDate>
#include <QString>
#include <QStringList>

struct BemCompleto {
    qint64 codigoBem = 0;
    qint64 documento = 0;
};

// `numero` is the asset number in company 1; `comTudo` false gives a bare asset (no allocation,
// document or rule).
BemCompleto criarBemCompleto(qint64 numero, const QString& descricao, bool comTudo = true, int codigoGrupo = 0);

// The company's group control on (a CFGEMPRESARUK row of company 1).
void ligarControleGrupo();
// An analytic group of company 1 and its detail fields, each "DESCRICAO|TIPODETALHE|VALORES".
void criarGrupo(int codigoGrupo, const QString& descricao, const QStringList& detalhes = {});
