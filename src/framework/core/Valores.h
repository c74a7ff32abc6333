#pragma once
// Values as the statements bind them, money in whole cents, and the session's connection: the small
// conversions every service and process needs.
#include <QVariant>
#include <QtGlobal>

class Connection;

// A 64-bit key or amount as a bound value: a plain int would lose the upper digits of a code.
inline QVariant ValorGrande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }
// The same for a value read elsewhere; null stays null.
inline QVariant ValorGrande(const QVariant& v) { return v.isNull() ? QVariant() : QVariant::fromValue<qlonglong>(v.toLongLong()); }

// A money value in cents, to the nearest cent, halves away from zero.
qint64 Centavos(double v);
// The same, null counted as zero.
qint64 Centavos(const QVariant& v);
// Rounded as money is (RoundValor, two places) first, so 2.675 is 268 cents although the double lies below it.
qint64 CentavosArredondados(double v);

// The session's connection; throws when there is none.
Connection& ConexaoSessao();
