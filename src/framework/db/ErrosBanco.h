#pragma once
// The database's refusals in the person's words, on one line: a repeated key names the table and the
// key (or the rule's own text), a wait that ran out, a deadlock, a conflict and a lost connection say
// that nothing was written. The server's text stays in the error's detail.
#include "core/Exceptions.h"
#include "db/Dialect.h"
#include "db/SqlParams.h"

#include <QSqlError>

EDatabaseError traduzirErroBanco(const QSqlError& erro, TipoBanco tipo, const QString& sql, const QString& acao,
                                 const SqlParams* params = nullptr);

// The job runner's --verbose: error lines carry the database's own text under them.
void setMostrarDetalheErros(bool mostrar);
bool mostrarDetalheErros();
// The error's detail when asked for (--verbose) and there is one; empty otherwise.
QString detalheDoErro(const std::exception& e);
