#pragma once
// What the program does before any window shows, headless so that it is tested as it is: open and
// convert the database, the first administrator, log-in, the active company and establishment.
#include "core/Sessao.h"

#include <QList>
#include <QString>
#include <memory>

class Connection;

namespace Inicio {

// Opens the database (the SQLite folder is created when missing) and runs the conversion, which
// fires the after-conversion hooks. An empty url means Ambiente::urlBancoPadrao().
std::unique_ptr<Connection> abrirBanco(const QString& url = {});

// No user yet: the first start asks for the administrator instead of offering a built-in password.
bool precisaAdministrador(Connection& conn);
// Creates the first administrator; "As senhas não conferem." when the two typings differ. Refused
// when a user already exists.
Usuario criarAdministrador(Connection& conn, const QString& nome, const QString& senha, const QString& confirmacao);
// The next free user code.
int proximoCodigoUsuario(Connection& conn);

struct Empresa {
    int codigo = 0;
    QString nome;
};
struct Estab {
    int codigo = 0;
    QString nome;
};
QList<Empresa> empresas(Connection& conn);
QList<Estab> estabs(Connection& conn, int empresa);
// Whether the company (and, when not 0, the establishment) exists.
bool empresaExiste(Connection& conn, int empresa, int estab = 0);

// The session's external variables for the chosen company and establishment; 0 clears them (the
// person may go on without a company while none is registered).
void definirEmpresa(Sessao& sessao, int empresa, int estab);

}  // namespace Inicio
