#pragma once
// The analytic accounts under a synthetic account of the chart, by classification prefix, as a
// selection text that FilterInterval accepts ("101;103-105": runs of consecutive codes as ranges).
// An analytic account, an account the chart does not hold, or a synthetic one without analytic
// accounts under it gives the account itself.
#include <QString>

class Connection;

QString PegarContasAnaliticas(Connection& conn, int empresa, qint64 conta);
// On the session's connection.
QString PegarContasAnaliticas(int empresa, qint64 conta);
