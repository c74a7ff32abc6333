#pragma once
// Users and their rights. A password is kept only as PBKDF2-HMAC-SHA256 of a random salt; the
// comparison takes the same time whatever the bytes.
#include "core/Sessao.h"

#include <QByteArray>
#include <QString>

class Connection;
class TnAction;
class TnDM;

namespace Senha {
constexpr int iteracoesPadrao = 120000;
constexpr int tamanhoSal = 16;
constexpr int tamanhoHash = 32;
QByteArray pbkdf2Sha256(const QByteArray& senha, const QByteArray& sal, int iteracoes, int tamanho = tamanhoHash);
QByteArray novoSal();  // from the system's random source
bool iguais(const QByteArray& a, const QByteArray& b);  // constant time
}  // namespace Senha

namespace Usuarios {
// Creates the user with a new salt; raises when the code or name is taken or the password is empty.
Usuario criar(Connection& conn, int codigo, const QString& nome, const QString& senha, bool administrador = false);
// The active user of that name (without case) whose password matches; otherwise
// "Usuário ou senha inválidos.", the same text whatever was wrong.
Usuario autenticar(Connection& conn, const QString& nome, const QString& senha);
// Sets a new password (new salt, current iteration count).
void alterarSenha(Connection& conn, int codigo, const QString& novaSenha);
// Checks the current password first, as a user changing his own does.
void alterarSenha(Connection& conn, const QString& nome, const QString& senhaAtual, const QString& novaSenha);
// Authenticates and makes the user the session's (and the connection's CODIGOUSUARIO).
Usuario entrar(Sessao& sessao, Connection& conn, const QString& nome, const QString& senha);
}  // namespace Usuarios

namespace Direitos {
// Whether the user may run the action: administrators always; others when USUARIODIREITO allows it.
// When the program's action list knows the action and its rights flag is off, no right is needed.
bool podeExecutar(Connection& conn, const Usuario& usuario, const QString& nomeAcao);
bool podeExecutar(Connection& conn, const Usuario& usuario, const TnAction& acao);
void conceder(Connection& conn, int codigoUsuario, const QString& nomeAcao, bool permitido = true);
void revogar(Connection& conn, int codigoUsuario, const QString& nomeAcao);
// The menu handler's check for the session's user: "Usuário sem direito de acesso a <caption>."
void VerificarDireito(const TnAction& acao);
// The same check for work of a class run off the menu (job runner, import, a writing process): the
// class's own action for the session's modules when it is rights-controlled; when it is not, the
// right of `acaoHospedeira` (the register that opens it), none without one; a class that declares
// no action needs a right by its action's name ("act" + class). `caption` names it in the refusal
// when it has no action. Administrators, and a session nobody logged in to, pass.
void VerificarDireitoDaClasse(TnDM& dm, const QString& acaoHospedeira = {}, const QString& caption = {});
}  // namespace Direitos
