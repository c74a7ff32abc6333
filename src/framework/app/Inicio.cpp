/*
 * Opens and converts the database, then answers with plain look-ups in USUARIO, EMPRESA and ESTAB
 * what has to be settled before work begins. abrirBanco comes first, because the other queries
 * need its connection and the converted tables. The two user look-ups feed criarAdministrador,
 * while the company functions list or check codes. definirEmpresa alone reads no table: it stores
 * the choice in the session as text.
 */
#include "app/Inicio.h"

#include "app/Environment.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "session/Usuarios.h"

namespace Inicio {

std::unique_ptr<Connection> abrirBanco(const QString& url) {
    auto conn = Connection::open(url.isEmpty() ? Ambiente::urlBancoPadrao() : url);
    Conversao::converter(*conn);
    return conn;
}

// With no condition, any row in USUARIO makes this false, administrator or not.
bool precisaAdministrador(Connection& conn) { return !conn.PegarTemRegistro(QStringLiteral("USUARIO"), QStringLiteral("CODIGOUSUARIO"), {}); }

int proximoCodigoUsuario(Connection& conn) {
    return int(conn.PegarProximoCodigo(QStringLiteral("USUARIO"), QStringLiteral("CODIGOUSUARIO"), {}));
}

Usuario criarAdministrador(Connection& conn, const QString& nome, const QString& senha, const QString& confirmacao) {
    // Tested again here, so a caller that skipped precisaAdministrador still cannot add a second
    // first administrator.
    if (!precisaAdministrador(conn))
        throw nException(QStringLiteral("O administrador já foi cadastrado."));
    if (senha != confirmacao)
        throw nException(QStringLiteral("As senhas não conferem."));
    return Usuarios::criar(conn, proximoCodigoUsuario(conn), nome, senha, true);
}

QList<Empresa> empresas(Connection& conn) {
    QList<Empresa> out;
    const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA"));
    for (ds->First(); !ds->Eof(); ds->Next())
        out.append({ds->Value(0).toInt(), ds->Value(1).toString()});
    return out;
}

QList<Estab> estabs(Connection& conn, int empresa) {
    QList<Estab> out;
    const auto ds = conn.ExecutarSQL(
        QStringLiteral("SELECT CODIGOESTAB, NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CODIGOESTAB"),
        {{QStringLiteral("pEmpresa"), empresa}});
    for (ds->First(); !ds->Eof(); ds->Next())
        out.append({ds->Value(0).toInt(), ds->Value(1).toString()});
    return out;
}

bool empresaExiste(Connection& conn, int empresa, int estab) {
    // With estab 0 only EMPRESA is read; otherwise the pair is looked up in ESTAB alone.
    if (estab == 0)
        return conn.PegarTemRegistro(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA = :pEmpresa"),
                                     {{QStringLiteral("pEmpresa"), empresa}});
    return conn.PegarTemRegistro(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"),
                                 QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab"),
                                 {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pEstab"), estab}});
}

void definirEmpresa(Sessao& sessao, int empresa, int estab) {
    // Company 3 with establishment 0 gives "3", "3" and an empty gCodigoEstab. Company 0 with
    // establishment 2 empties all three, since an establishment means nothing without its company.
    const QString e = empresa > 0 ? QString::number(empresa) : QString();
    sessao.SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), e);
    sessao.SetExternalVar(QStringLiteral("gCodigoEmpresa"), e);
    sessao.SetExternalVar(QStringLiteral("gCodigoEstab"), empresa > 0 && estab > 0 ? QString::number(estab) : QString());
}

}  // namespace Inicio
