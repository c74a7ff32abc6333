/*
 * Forwards each establishment setting lookup to the suite's ControleEstab() and hands out one
 * shared reader that keeps no settings of its own.
 */
#include "base/LeitorConfigEstab.h"

#include "suite/ControleEstab.h"

bool TnLeitorConfigEstab::AsBoolean(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    return ControleEstab().AsBoolean(codigoEmpresa, codigoEstab, nome);
}

int TnLeitorConfigEstab::AsInteger(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    return ControleEstab().AsInteger(codigoEmpresa, codigoEstab, nome);
}

QDate TnLeitorConfigEstab::AsDateTime(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    return ControleEstab().AsDate(codigoEmpresa, codigoEstab, nome);
}

// The static is built on the first call and lives until program exit, so callers may keep the
// reference.
TnLeitorConfigEstab& LeitorConfigEstab() {
    static TnLeitorConfigEstab l;
    return l;
}
