/*
 * Keeps users, their password hashes and their rights to actions in two tables, and decides who
 * may log in and what they may run. entrar goes through autenticar, which derives a hash from the
 * typed password with the stored salt and round count and compares it with the stored one; only
 * then do the session and the connection learn the user. The rights checks read that session user,
 * and podeExecutar gives the answer on which both Verificar functions rely, throwing an nException
 * on refusal. The tables are declared by a static object when the code is loaded.
 */
#include "session/Usuarios.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "menu/Menu.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

// In hex, 64 characters hold 32 bytes and 32 hold 16, so a longer hash or salt needs wider
// columns. The round count is stored with each user, so a new default leaves existing passwords
// usable.
const SchemaRegistrar esquema([](Schema& s) {
    s.tabela(QStringLiteral("USUARIO"))
        .col(QStringLiteral("CODIGOUSUARIO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("NOMEUSUARIO"), TipoColuna::Varchar, 60)
        .notNull()
        .col(QStringLiteral("SENHAHASH"), TipoColuna::Varchar, 64)
        .col(QStringLiteral("SENHASAL"), TipoColuna::Varchar, 32)
        .col(QStringLiteral("SENHAITERACOES"), TipoColuna::Integer)
        .col(QStringLiteral("ADMINISTRADOR"), TipoColuna::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("ATIVO"), TipoColuna::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"))
        .chave({QStringLiteral("CODIGOUSUARIO")})
        .indice(QStringLiteral("IDX_USUARIO_NOME"), {QStringLiteral("NOMEUSUARIO")}, true);
    // One row per user and action. conceder stores the name trimmed and in upper case, and
    // look-ups must spell it the same way.
    s.tabela(QStringLiteral("USUARIODIREITO"))
        .col(QStringLiteral("CODIGOUSUARIO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("NOMEACAO"), TipoColuna::Varchar, 100)
        .notNull()
        .col(QStringLiteral("PERMITIDO"), TipoColuna::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"))
        .chave({QStringLiteral("CODIGOUSUARIO"), QStringLiteral("NOMEACAO")})
        .estrangeira({QStringLiteral("CODIGOUSUARIO")}, QStringLiteral("USUARIO"), {QStringLiteral("CODIGOUSUARIO")}, true);
});

// One text for an unknown name, a wrong password and an inactive user, so the answer does not tell
// which it was.
QString invalidos() { return QStringLiteral("Usuário ou senha inválidos."); }

void validarSenha(const QString& senha) {
    if (senha.isEmpty())
        throw nException(QStringLiteral("A senha não pode ser vazia."));
}

struct Segredo {
    QString hash, sal;
    int iteracoes;
};

// Draws a new salt on each call, so two users with the same password get different hashes.
Segredo novoSegredo(const QString& senha) {
    const QByteArray sal = Senha::novoSal();
    const QByteArray hash = Senha::pbkdf2Sha256(senha.toUtf8(), sal, Senha::iteracoesPadrao);
    return {QString::fromLatin1(hash.toHex()), QString::fromLatin1(sal.toHex()), Senha::iteracoesPadrao};
}

}  // namespace

namespace Senha {

// PBKDF2 with HMAC-SHA-256: blocks of 32 bytes are added until `tamanho` is reached, and the
// surplus is cut. For 40 bytes, two blocks give 64 and the last 24 are dropped. Both counts must
// be positive.
QByteArray pbkdf2Sha256(const QByteArray& senha, const QByteArray& sal, int iteracoes, int tamanho) {
    Q_ASSERT(iteracoes > 0 && tamanho > 0);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, senha);
    QByteArray out;
    for (quint32 bloco = 1; out.size() < tamanho; ++bloco) {
        QByteArray inicio = sal;
        // The block number, from 1, follows the salt as four bytes, highest first; another order
        // would give other hashes and lock out existing users.
        inicio.append(char(bloco >> 24)).append(char(bloco >> 16)).append(char(bloco >> 8)).append(char(bloco));
        mac.reset();
        mac.addData(inicio);
        QByteArray u = mac.result();
        QByteArray t = u;
        // The first round is already in u, so the loop starts at 1. Each further round hashes the
        // previous result and is XORed into t; reset() keeps the key.
        for (int i = 1; i < iteracoes; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(tamanho);
    return out;
}

QByteArray novoSal() {
    QByteArray sal(tamanhoSal, Qt::Uninitialized);
    // The generator fills whole 32-bit words, so tamanhoSal must be a multiple of 4, or the last
    // bytes would stay uninitialised.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), tamanhoSal / 4);
    return sal;
}

// Goes through all bytes without stopping at the first difference, so the time taken does not tell
// how much of the hash matched.
bool iguais(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char dif = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        dif |= static_cast<unsigned char>(a[i] ^ b[i]);
    return dif == 0;
}

}  // namespace Senha

namespace Usuarios {

Usuario criar(Connection& conn, int codigo, const QString& nome, const QString& senha, bool administrador) {
    const QString n = nome.trimmed();
    if (n.isEmpty())
        throw nException(QStringLiteral("Informe o nome do usuário."));
    validarSenha(senha);
    Transacao tx(conn);  // the check and the insert see the same table
    // Names are compared without case because autenticar looks them up that way: with Ana present,
    // ANA is refused, since a login could not tell the two apart.
    if (conn.PegarTemRegistro(QStringLiteral("USUARIO"), QStringLiteral("CODIGOUSUARIO"),
                              QStringLiteral("UPPER(NOMEUSUARIO) = UPPER(:pNome) OR CODIGOUSUARIO = :pCodigo"),
                              {{QStringLiteral("pNome"), n}, {QStringLiteral("pCodigo"), codigo}}))
        throw nException(QStringLiteral("Já existe um usuário com o código %1 ou o nome %2.").arg(codigo).arg(n));
    const Segredo s = novoSegredo(senha);
    conn.ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, SENHAHASH, SENHASAL, SENHAITERACOES, "
                                          "ADMINISTRADOR, ATIVO) VALUES (:pCodigo, :pNome, :pHash, :pSal, :pIter, :pAdm, '1')"),
                           {{QStringLiteral("pCodigo"), codigo},
                            {QStringLiteral("pNome"), n},
                            {QStringLiteral("pHash"), s.hash},
                            {QStringLiteral("pSal"), s.sal},
                            {QStringLiteral("pIter"), s.iteracoes},
                            {QStringLiteral("pAdm"), administrador ? QStringLiteral("1") : QStringLiteral("0")}});
    tx.commit();
    return Usuario{codigo, n, administrador};
}

Usuario autenticar(Connection& conn, const QString& nome, const QString& senha) {
    const auto ds = conn.ExecutarSQL(
        QStringLiteral("SELECT CODIGOUSUARIO, NOMEUSUARIO, SENHAHASH, SENHASAL, SENHAITERACOES, ADMINISTRADOR, ATIVO "
                       "FROM USUARIO WHERE UPPER(NOMEUSUARIO) = UPPER(:pNome)"),
        {{QStringLiteral("pNome"), nome.trimmed()}});
    if (ds->IsEmpty()) {
        // The same work as for a real user, so the time taken does not tell which names exist.
        Senha::pbkdf2Sha256(senha.toUtf8(), QByteArray(Senha::tamanhoSal, '\0'), Senha::iteracoesPadrao);
        throw nException(invalidos());
    }
    const QByteArray esperado = QByteArray::fromHex(ds->Value(QStringLiteral("SENHAHASH")).toString().toLatin1());
    const QByteArray sal = QByteArray::fromHex(ds->Value(QStringLiteral("SENHASAL")).toString().toLatin1());
    const int iteracoes = ds->Value(QStringLiteral("SENHAITERACOES")).toInt();
    // The secret columns may be null; such a user cannot log in with any password.
    if (esperado.isEmpty() || iteracoes <= 0)
        throw nException(invalidos());
    // Takes the stored round count and length, not the present defaults, so entries made under
    // other settings can still be checked.
    const QByteArray dado = Senha::pbkdf2Sha256(senha.toUtf8(), sal, iteracoes, int(esperado.size()));
    const bool ativo = ds->Value(QStringLiteral("ATIVO")).toString().trimmed() == QLatin1String("1");
    if (!Senha::iguais(dado, esperado) || !ativo)
        throw nException(invalidos());
    return Usuario{ds->Value(QStringLiteral("CODIGOUSUARIO")).toInt(), ds->Value(QStringLiteral("NOMEUSUARIO")).toString(),
                   ds->Value(QStringLiteral("ADMINISTRADOR")).toString().trimmed() == QLatin1String("1")};
}

// Does not ask for the present password; the overload below does that first. An unknown code shows
// as zero updated rows and raises an exception.
void alterarSenha(Connection& conn, int codigo, const QString& novaSenha) {
    validarSenha(novaSenha);
    const Segredo s = novoSegredo(novaSenha);
    const int n = conn.ExecutarSQLDireto(QStringLiteral("UPDATE USUARIO SET SENHAHASH = :pHash, SENHASAL = :pSal, SENHAITERACOES = :pIter "
                                                        "WHERE CODIGOUSUARIO = :pCodigo"),
                                         {{QStringLiteral("pHash"), s.hash},
                                          {QStringLiteral("pSal"), s.sal},
                                          {QStringLiteral("pIter"), s.iteracoes},
                                          {QStringLiteral("pCodigo"), codigo}});
    if (n == 0)
        throw nException(QStringLiteral("Usuário %1 não encontrado.").arg(codigo));
}

void alterarSenha(Connection& conn, const QString& nome, const QString& senhaAtual, const QString& novaSenha) {
    // Throws before anything is written when the present password is wrong or the user is
    // inactive.
    const Usuario u = autenticar(conn, nome, senhaAtual);
    alterarSenha(conn, u.codigo, novaSenha);
}

Usuario entrar(Sessao& sessao, Connection& conn, const QString& nome, const QString& senha) {
    // A failed login throws here, so the session and the connection keep their former user.
    const Usuario u = autenticar(conn, nome, senha);
    sessao.setUsuario(u);
    conn.setCodigoUsuario(u.codigo);
    return u;
}

}  // namespace Usuarios

namespace Direitos {

// Refuses unless something allows: the administrator flag, an entry in the main action list that
// does not control rights, or a stored '1'. A missing row reads as empty text and refuses just as
// '0' does.
bool podeExecutar(Connection& conn, const Usuario& usuario, const QString& nomeAcao) {
    if (usuario.administrador)
        return true;
    if (TnActionList* l = ActionListPrincipal())
        if (const TnAction* a = l->Find(nomeAcao); a && !a->controlaDireito)
            return true;
    if (usuario.codigo == 0)
        return false;
    const QVariant v = conn.PegarValorCampo(
        QStringLiteral("USUARIODIREITO"), QStringLiteral("PERMITIDO"), QStringLiteral("CODIGOUSUARIO = :pUsuario AND NOMEACAO = :pAcao"),
        {{QStringLiteral("pUsuario"), usuario.codigo}, {QStringLiteral("pAcao"), nomeAcao.trimmed().toUpper()}});
    return v.toString().trimmed() == QLatin1String("1");
}

bool podeExecutar(Connection& conn, const Usuario& usuario, const TnAction& acao) {
    if (!acao.controlaDireito)
        return true;
    return podeExecutar(conn, usuario, acao.name);
}

void conceder(Connection& conn, int codigoUsuario, const QString& nomeAcao, bool permitido) {
    Transacao tx(conn);
    // The key allows one row per user and action, so the old one must go first. The transaction
    // joins both steps, so that a failed insert does not cost the user the earlier right.
    revogar(conn, codigoUsuario, nomeAcao);
    conn.ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEACAO, PERMITIDO) VALUES (:pUsuario, :pAcao, :pPerm)"),
                           {{QStringLiteral("pUsuario"), codigoUsuario},
                            {QStringLiteral("pAcao"), nomeAcao.trimmed().toUpper()},
                            {QStringLiteral("pPerm"), permitido ? QStringLiteral("1") : QStringLiteral("0")}});
    tx.commit();
}

void revogar(Connection& conn, int codigoUsuario, const QString& nomeAcao) {
    conn.ExecutarSQLDireto(QStringLiteral("DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = :pUsuario AND NOMEACAO = :pAcao"),
                           {{QStringLiteral("pUsuario"), codigoUsuario}, {QStringLiteral("pAcao"), nomeAcao.trimmed().toUpper()}});
}

void VerificarDireito(const TnAction& acao) {
    if (!acao.controlaDireito)
        return;
    Sessao& s = Sessao::atual();
    if (s.usuario().administrador)
        return;
    if (!podeExecutar(s.nDMConexao(), s.usuario(), acao))
        throw nException(QStringLiteral("Usuário sem direito de acesso a %1.").arg(acao.captionLimpo()));
}

// Checks the right to a class through the action it generates for itself, named "act" plus the
// class name: TnRukDMRUKBEM gives actTnRukDMRUKBEM. Administrators and user code 0 are not
// checked.
void VerificarDireitoDaClasse(TnDM& dm, const QString& acaoHospedeira, const QString& caption) {
    Sessao& s = Sessao::atual();
    if (s.usuario().administrador || s.usuario().codigo == 0)
        return;
    const QString classe = dm.nomeClasse().isEmpty() ? QString::fromLatin1(dm.metaObject()->className()) : dm.nomeClasse();
    const QString nome = QStringLiteral("act") + classe;
    TnActionList acoes;
    dm.GerarPrincAction(acoes, {}, s.nDMPersonalizacao().modulos);
    const TnAction* acao = acoes.Find(nome);
    const auto negar = [](const QString& oque) { throw nException(QStringLiteral("Usuário sem direito de acesso a %1.").arg(oque)); };
    Connection& conn = s.nDMConexao();
    // A class that generates no such action is still checked under that name, so a right stored
    // for it counts.
    if (!acao) {
        if (!podeExecutar(conn, s.usuario(), nome))
            negar(caption.trimmed().isEmpty() ? classe : caption.trimmed());
        return;
    }
    if (acao->controlaDireito) {
        if (!podeExecutar(conn, s.usuario(), *acao))
            negar(acao->captionLimpo());
        return;
    }
    // An action that does not control rights leaves the decision to the action hosting it; with no
    // host named, access is granted.
    if (!acaoHospedeira.isEmpty() && !podeExecutar(conn, s.usuario(), acaoHospedeira))
        negar(acao->captionLimpo());
}

}  // namespace Direitos
