// Users and rights on the database under test: passwords only as salted slow hashes, one message for
// every failed log-in, rights per action checked by the menu handler.
#include "core/Exceptions.h"
#include "menu/Menu.h"
#include "session/Usuarios.h"
#include "support/DbFixture.h"
#include "support/Varredura.h"

#include <ostream>

namespace {

// One input set for PBKDF2 with its expected result. hex has two lower-case digits for each byte
// of tamanho, so 32 bytes make 64 digits.
struct Pbkdf2Case {
    const char* name;
    const char* senha;
    const char* sal;
    int iteracoes;
    int tamanho;
    const char* hex;
};

// Prints the inputs that tell one case from another and leaves out the long expected key.
void PrintTo(const Pbkdf2Case& c, std::ostream* os) { *os << c.senha << '/' << c.sal << '/' << c.iteracoes; }

class Pbkdf2 : public ::testing::TestWithParam<Pbkdf2Case> {};

TEST_P(Pbkdf2, MatchesThePublishedVectors) {
    const Pbkdf2Case& c = GetParam();
    // toHex writes lower-case digits and the comparison minds case, so the table must be in lower
    // case.
    EXPECT_EQ(Senha::pbkdf2Sha256(QByteArray(c.senha), QByteArray(c.sal), c.iteracoes, c.tamanho).toHex(), QByteArray(c.hex));
}

// SHA-256 yields 32 bytes per block. The last case asks for 40, so it needs a second block cut to
// 8 bytes and checks block numbering and joining, which the 32-byte cases can't.
const Pbkdf2Case pbkdf2Cases[] = {
    {"OneIteration", "password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
    {"TwoIterations", "password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
    {"ManyIterations", "password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    {"LongerThanOneBlock", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
     "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pbkdf2, ::testing::ValuesIn(pbkdf2Cases), [](const auto& info) { return std::string(info.param.name); });

TEST(Senha, ComparisonAndSalt) {
    EXPECT_TRUE(Senha::iguais(QByteArray("abc"), QByteArray("abc")));
    EXPECT_FALSE(Senha::iguais(QByteArray("abc"), QByteArray("abd")));
    // A shared beginning is not enough: different lengths must compare as different.
    EXPECT_FALSE(Senha::iguais(QByteArray("abc"), QByteArray("abcd")));
    const QByteArray a = Senha::novoSal(), b = Senha::novoSal();
    EXPECT_EQ(a.size(), 16);
    // Two draws in a row must differ, or users with the same password would end up with the same
    // hash.
    EXPECT_NE(a, b);
}

class UsuariosTest : public DbTest {
protected:
    void TearDown() override {
        // The session may still point to this test's connection, so it is reset before the base
        // class tears the database down.
        Sessao::atual().reiniciar();
        // Drops the opener set by a test: it captures a local counter by reference, which is gone
        // once the test body ends.
        Menu::SetAbrirAcao({});
        DbTest::TearDown();
    }
    // Turns a log-in attempt into text that can be compared: the refusal's message, or "(aceito)"
    // when it went through, so an unexpected success shows up plainly in the failure.
    QString erroAutenticar(const QString& nome, const QString& senha) {
        try {
            Usuarios::autenticar(db(), nome, senha);
        } catch (const nException& e) {
            return e.message();
        }
        return QStringLiteral("(aceito)");
    }
};

TEST_F(UsuariosTest, RightPasswordLogsInAndEveryWrongOneGetsTheSameMessage) {
    Usuarios::criar(db(), 1, QStringLiteral("Maria"), QStringLiteral("s3nh@-Forte"));
    Usuarios::criar(db(), 2, QStringLiteral("Admin"), QStringLiteral("outra"), true);

    // The name is matched without case, and the result carries the stored spelling "Maria".
    const Usuario u = Usuarios::autenticar(db(), QStringLiteral("maria"), QStringLiteral("s3nh@-Forte"));
    EXPECT_EQ(u.codigo, 1);
    EXPECT_EQ(u.nome, QStringLiteral("Maria"));
    EXPECT_FALSE(u.administrador);
    EXPECT_TRUE(Usuarios::autenticar(db(), QStringLiteral("Admin"), QStringLiteral("outra")).administrador);

    const QString msg = QStringLiteral("Usuário ou senha inválidos.");
    // The refusals differ in cause: wrong case in the password, an empty one, another user's
    // password, and a name that doesn't exist. One text for all of them keeps a caller from
    // learning which names exist.
    EXPECT_EQ(erroAutenticar(QStringLiteral("Maria"), QStringLiteral("s3nh@-forte")), msg);
    EXPECT_EQ(erroAutenticar(QStringLiteral("Maria"), QString()), msg);
    EXPECT_EQ(erroAutenticar(QStringLiteral("Maria"), QStringLiteral("outra")), msg);
    EXPECT_EQ(erroAutenticar(QStringLiteral("Joao"), QStringLiteral("s3nh@-Forte")), msg);

    // Sets the user inactive directly in the table. Even the right password must now be refused,
    // again with the same text.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE USUARIO SET ATIVO = '0' WHERE CODIGOUSUARIO = 1"));
    EXPECT_EQ(erroAutenticar(QStringLiteral("Maria"), QStringLiteral("s3nh@-Forte")), msg);
}

TEST_F(UsuariosTest, NoPasswordIsStoredInClearAndEachUserHasHisOwnSalt) {
    const QString senha = QStringLiteral("senha-secreta-123");
    Usuarios::criar(db(), 1, QStringLiteral("Maria"), senha);
    // Both users get the same password on purpose: without a salt of their own their hashes would
    // be equal.
    Usuarios::criar(db(), 2, QStringLiteral("Pedro"), senha);

    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT * FROM USUARIO ORDER BY CODIGOUSUARIO"));
    ASSERT_EQ(ds->RecordCount(), 2);
    // The password's bytes in hexadecimal are searched for as well, since a column could hold it
    // in that form and pass the plain text search.
    const QString hex = QString::fromLatin1(senha.toUtf8().toHex());
    // Goes through every column of the row and not only the password ones, so a column added later
    // is checked too.
    for (int r = 0; r < ds->RecordCount(); ++r)
        for (int c = 0; c < ds->FieldCount(); ++c) {
            const QString v = ds->ValueAt(r, c).toString();
            EXPECT_FALSE(v.contains(senha, Qt::CaseInsensitive)) << ds->columns().at(c).toStdString();
            EXPECT_FALSE(v.contains(hex, Qt::CaseInsensitive)) << ds->columns().at(c).toStdString();
        }
    const int iHash = ds->FieldIndex(QStringLiteral("SENHAHASH"));
    const int iSal = ds->FieldIndex(QStringLiteral("SENHASAL"));
    // The iteration count is stored with the user, and 100000 is the least this test accepts.
    EXPECT_GE(ds->ValueAt(0, ds->FieldIndex(QStringLiteral("SENHAITERACOES"))).toInt(), 100000);
    // Salt and hash are kept as hexadecimal text, so they are decoded before measuring: 16 bytes
    // of salt and the 32 bytes of a SHA-256 block.
    EXPECT_EQ(QByteArray::fromHex(ds->ValueAt(0, iSal).toString().toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromHex(ds->ValueAt(0, iHash).toString().toLatin1()).size(), 32);
    EXPECT_NE(ds->ValueAt(0, iSal), ds->ValueAt(1, iSal));
    EXPECT_NE(ds->ValueAt(0, iHash), ds->ValueAt(1, iHash));
}

TEST_F(UsuariosTest, ChangingThePasswordRetiresTheOldOne) {
    Usuarios::criar(db(), 1, QStringLiteral("Maria"), QStringLiteral("antiga"));
    // The next call succeeds with "antiga", so this refused change must have left the old password
    // in force.
    EXPECT_THROW(Usuarios::alterarSenha(db(), QStringLiteral("Maria"), QStringLiteral("errada"), QStringLiteral("nova")), nException);
    Usuarios::alterarSenha(db(), QStringLiteral("Maria"), QStringLiteral("antiga"), QStringLiteral("nova"));
    EXPECT_EQ(erroAutenticar(QStringLiteral("Maria"), QStringLiteral("antiga")), QStringLiteral("Usuário ou senha inválidos."));
    EXPECT_EQ(Usuarios::autenticar(db(), QStringLiteral("Maria"), QStringLiteral("nova")).codigo, 1);
    // The overload by user code asks for no old password, but still refuses an empty new one and a
    // code that doesn't exist.
    EXPECT_THROW(Usuarios::alterarSenha(db(), 1, QString()), nException);
    EXPECT_THROW(Usuarios::alterarSenha(db(), 99, QStringLiteral("x")), nException);
}

TEST_F(UsuariosTest, CodeOrNameTakenIsRefusedAndWritesNothing) {
    Usuarios::criar(db(), 1, QStringLiteral("Maria"), QStringLiteral("a"));
    // Each of the three attempts has a single reason to fail: the name is taken apart from case,
    // the code is taken, the password is empty.
    EXPECT_THROW(Usuarios::criar(db(), 2, QStringLiteral("MARIA"), QStringLiteral("b")), nException);
    EXPECT_THROW(Usuarios::criar(db(), 1, QStringLiteral("Pedro"), QStringLiteral("b")), nException);
    EXPECT_THROW(Usuarios::criar(db(), 3, QStringLiteral("Pedro"), QString()), nException);
    EXPECT_EQ(contar(QStringLiteral("USUARIO")), 1);
}

TEST_F(UsuariosTest, RightsRefuseAndAllowPerUserAndAction) {
    const Usuario maria = Usuarios::criar(db(), 1, QStringLiteral("Maria"), QStringLiteral("a"));
    const Usuario admin = Usuarios::criar(db(), 2, QStringLiteral("Admin"), QStringLiteral("b"), true);
    const QString acao = QStringLiteral("actTnRukDMRUKBEM");

    // Without a stored right an ordinary user is refused, while an administrator needs none.
    EXPECT_FALSE(Direitos::podeExecutar(db(), maria, acao));
    EXPECT_TRUE(Direitos::podeExecutar(db(), admin, acao));
    Direitos::conceder(db(), 1, acao);
    EXPECT_TRUE(Direitos::podeExecutar(db(), maria, QStringLiteral("ACTTNRUKDMRUKBEM")));
    // A grant with false withdraws the permission without a call to revogar.
    Direitos::conceder(db(), 1, acao, false);
    EXPECT_FALSE(Direitos::podeExecutar(db(), maria, acao));
    Direitos::conceder(db(), 1, acao);
    Direitos::revogar(db(), 1, QStringLiteral("acttnrukdmrukbem"));
    EXPECT_FALSE(Direitos::podeExecutar(db(), maria, acao));
    // The right was set three times and revoked once, in other letter case, and no row is left.
    EXPECT_EQ(contar(QStringLiteral("USUARIODIREITO")), 0);

    TnAction semControle(QStringLiteral("TnRukDCRUKBEM"));
    // An action that doesn't control rights is open to a user without a grant.
    semControle.SetControlaDireito(false);
    EXPECT_TRUE(Direitos::podeExecutar(db(), maria, semControle));
}

TEST_F(UsuariosTest, MenuHandlerRefusesAnActionWithoutTheRightAndOpensItWithTheRight) {
    Usuarios::criar(db(), 5, QStringLiteral("Maria"), QStringLiteral("a"));
    Sessao& s = Sessao::atual();
    // The menu handler receives only the action, so it depends on the session for the connection
    // and the user.
    s.setConexao(&db());
    const Usuario u = Usuarios::entrar(s, db(), QStringLiteral("Maria"), QStringLiteral("a"));
    EXPECT_EQ(s.usuario().codigo, 5);
    EXPECT_EQ(db().codigoUsuario(), 5);

    int aberturas = 0;
    // Stands in for opening a window: the count shows whether the handler got past the rights
    // check.
    Menu::SetAbrirAcao([&](TnAction&) { ++aberturas; });
    TnAction bem(QStringLiteral("TnRukDMRUKBEM"));
    // The & marks the shortcut letter and must not appear in the refusal, which says "Bens".
    bem.caption = QStringLiteral("&Bens");
    bem.onExecute = Menu::handlerPadrao();
    try {
        bem.Execute();
        FAIL() << "executou sem direito";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Usuário sem direito de acesso a Bens."));
    }
    EXPECT_EQ(aberturas, 0);

    // Granted under the action's own name, so that the grant and the handler's check use the same
    // key.
    Direitos::conceder(db(), u.codigo, bem.name);
    bem.Execute();
    EXPECT_EQ(aberturas, 1);

    TnAction consulta(QStringLiteral("TnRukDCRUKBEM"));
    consulta.SetControlaDireito(false);
    consulta.Execute();
    EXPECT_EQ(aberturas, 2);
}

// `user add` and granting a right: a fault at any write leaves the users and rights as they were.
TEST_F(UsuariosTest, AddingAUserOrGrantingARightFailingAtAnyWriteLeavesNothing) {
    Usuarios::criar(db(), 1, QStringLiteral("ana"), QStringLiteral("segredo-1"), true);
    // Stores a refusal first, so the sweep below changes an existing right and a half-done change
    // would be noticeable.
    Direitos::conceder(db(), 1, QStringLiteral("actTnRukDMRUKBEM"), false);
    // The operation works on the connection that varrer passes in, not on db() directly.
    EXPECT_TRUE(varrer(db(), [](Connection& c) { Usuarios::criar(c, 2, QStringLiteral("bia"), QStringLiteral("segredo-2")); }).passou());
    EXPECT_TRUE(varrer(db(), [](Connection& c) { Direitos::conceder(c, 1, QStringLiteral("actTnRukDMRUKBEM"), true); }).passou());
    // Built with administrador false, although ana was created as an administrator: otherwise that
    // flag alone would allow the action and say nothing about the stored right.
    EXPECT_TRUE(Direitos::podeExecutar(db(), Usuario{1, QStringLiteral("ana"), false}, QStringLiteral("actTnRukDMRUKBEM")));
}

}  // namespace
