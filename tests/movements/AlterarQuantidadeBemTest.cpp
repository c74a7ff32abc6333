// Correcting an asset's quantity: only without merge, write-off or transfer, in the asset and its
// allocation rows, values untouched, refusals writing nothing.
#include "base/RukServicos.h"
#include "menu/Action.h"
#include "movements/nRukDPAlterarQuantidadeBem.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Keys are qint64 here; wrapping them as qlonglong binds the full 64-bit value, so no call site
// has to pick a QVariant type.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Each test starts from one asset of quantity 5 with one allocation row of the same quantity.
// alterar runs the process and leaves its result in ok, and the tests then read the tables back
// through quantidade or compare snapshots.
class AlterarQuantidade : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(100)
                  .SetDataAquisicao(QDate(2024, 3, 10))
                  .SetDataIncorporacao(QDate(2024, 3, 10))
                  .SetQuantidade(5)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Cadeiras"))
                  .ExecSQL();
        // Comes after the asset because it needs the key that insert returned in bem, which is not
        // the asset number 100. VALOR 1000 and VALORSOCIETARIO 900 differ on purpose: a mix-up of
        // the two columns would show.
        conta = InsertRukBemContaContabil()
                    .SetCodigoEmpresa(1)
                    .SetCodigoBem(bem)
                    .SetCodigoEstab(1)
                    .SetContaCtb(10)
                    .SetDataInicial(QDate(2024, 3, 10))
                    .SetQuantidade(5)
                    .SetValor(1000)
                    .SetValorSocietario(900)
                    .ExecSQL();
    }
    // Builds a new process for every call, so parameters and messages of an earlier run cannot
    // leak into the next. The quantity travels as text, which lets a test pass something like
    // "abc". The messages are returned and the outcome goes to ok, so read ok only after the call.
    QString alterar(const QString& quantidade, bool tela = false, const QString& empresa = QStringLiteral("1")) {
        TnRukDPAlterarQuantidadeBem p;
        p.SetTemTela(tela);
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresa);
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(bem));
        p.Param(QStringLiteral("pQuantidade")).SetAsString(quantidade);
        ok = p.Processar();
        return p.TextoMensagens();
    }
    // Sums over the rows of the asset, so the same query serves both tables: RUKBEM gives the
    // asset's own quantity, RUKBEMCONTACONTABIL the total of however many allocation rows there
    // are.
    double quantidade(const QString& tabela) {
        return db()
            .PegarValorCampo(tabela, QStringLiteral("SUM(QUANTIDADE)"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(bem)}})
            .toDouble();
    }
    // Writes a write-off of quantity 1 and value 100 straight into the table, against the
    // allocation row and without touching that row or the asset. The caller supplies the key, so
    // repeated calls need different numbers.
    void baixa(int chave) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, "
                           "QUANTIDADE, VALOR, TIPOBAIXA) VALUES (:k, :c, :d, 1, 100, 3)"),
            {{QStringLiteral("k"), chave}, {QStringLiteral("c"), grande(conta)}, {QStringLiteral("d"), QDate(2024, 6, 1)}});
    }
    // Both keys are filled by SetUp; ok holds the result of the latest alterar call only.
    qint64 bem = 0, conta = 0;
    bool ok = false;
};

TEST_F(AlterarQuantidade, TheQuantityChangesInTheAssetAndItsAllocationAndNothingElse) {
    const QString m = alterar(QStringLiteral("7"));
    // Stops the test on a refusal, since the checks below would only repeat the same failure; the
    // messages are printed to show why.
    ASSERT_TRUE(ok) << m.toStdString();
    EXPECT_EQ(quantidade(QStringLiteral("RUKBEM")), 7);
    EXPECT_EQ(quantidade(QStringLiteral("RUKBEMCONTACONTABIL")), 7);
    EXPECT_TRUE(m.contains(QStringLiteral("[OK] %1 - Cadeiras").arg(bem))) << m.toStdString();
    // Quantities appear in messages with a decimal comma and two places: 5 becomes "5,00" and 7
    // becomes "7,00".
    EXPECT_TRUE(m.contains(QStringLiteral("Quantidade Atual: 5,00")));
    EXPECT_TRUE(m.contains(QStringLiteral("[OK] Quantidade alterada com sucesso para 7,00")));
    // The join gives one row per allocation, so with the fixture's single allocation the three
    // values can be read from one row.
    const auto v = db().ExecutarSQL(QStringLiteral("SELECT B.VALOR, A.VALOR, A.VALORSOCIETARIO FROM RUKBEM B JOIN RUKBEMCONTACONTABIL A "
                                                   "ON A.CODIGOBEM = B.CODIGOBEM WHERE B.CODIGOBEM = :b"),
                                    {{QStringLiteral("b"), grande(bem)}});
    EXPECT_EQ(v->Value(0).toDouble(), 1000);
    EXPECT_EQ(v->Value(1).toDouble(), 1000);
    EXPECT_EQ(v->Value(2).toDouble(), 900);
}

// Zero is the inclusive lower bound: it is accepted here, while -1 is refused in the cases of
// AlterarQuantidadeRecusa.
TEST_F(AlterarQuantidade, ZeroIsAQuantityLikeAnyOther) {
    alterar(QStringLiteral("0"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(quantidade(QStringLiteral("RUKBEM")), 0);
}

TEST_F(AlterarQuantidade, SeveralAllocationRowsShareTheNewQuantityAsTheyDidTheOld) {
    // Lowers the fixture's row from 5 to 3, so that with the second row of 2 the allocations still
    // add up to the asset's 5.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET QUANTIDADE = 3 WHERE CODIGOBEM = :b"),
                           {{QStringLiteral("b"), grande(bem)}});
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem)
        .SetCodigoEstab(2)
        .SetContaCtb(10)
        .SetDataInicial(QDate(2024, 3, 10))
        .SetQuantidade(2)
        .SetValor(400)
        .ExecSQL();
    alterar(QStringLiteral("10"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(quantidade(QStringLiteral("RUKBEMCONTACONTABIL")), 10);
    // The split is proportional: the first row held 3 of 5, so of the new 10 it gets 10 * 3 / 5 =
    // 6. As the total above is 10, the second row must hold the other 4.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("QUANTIDADE"),
                                   QStringLiteral("CODIGOBEMCONTACONTABIL = :c"), {{QStringLiteral("c"), grande(conta)}})
                  .toDouble(),
              6);
}

// The flags say which movements to create before the run. Texts in avisos must appear behind an
// "[AVISO] " prefix; texts in ausentes must not appear anywhere in the messages.
struct CasoMovimento {
    const char* nome;
    int baixas;
    bool transferencia;
    bool aglutinado;
    QStringList avisos;
    QStringList ausentes;
};

class AlterarQuantidadeMovimento : public AlterarQuantidade, public ::testing::WithParamInterface<CasoMovimento> {};

TEST_P(AlterarQuantidadeMovimento, WarnsAndWritesNothing) {
    const CasoMovimento& c = GetParam();
    // The loop index doubles as the write-off's key, so two write-offs get keys 1 and 2 and do not
    // collide; with baixas at 0 nothing is inserted.
    for (int i = 1; i <= c.baixas; ++i)
        baixa(i);
    if (c.transferencia)
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATATRANSF, "
                           "QUANTIDADE, VALOR) VALUES (1, :c, :d, 1, 100)"),
            {{QStringLiteral("c"), grande(conta)}, {QStringLiteral("d"), QDate(2024, 7, 1)}});
    // A merge is set up in two places, the asset's SITUACAO and a row in RUKAGLUTINACAO. Keep both
    // together, so the data stays consistent whichever of them is consulted.
    if (c.aglutinado) {
        db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 3 WHERE CODIGOBEM = :b"), {{QStringLiteral("b"), grande(bem)}});
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKAGLUTINACAO (CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO) "
                                              "VALUES (1, :b, 999, :d)"),
                               {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("d"), QDate(2024, 8, 1)}});
    }
    // Taken after the movements are inserted; any earlier and the test's own rows would count as
    // changes made by the process.
    const Snapshot antes = Snapshot::tomar(db());
    const QString m = alterar(QStringLiteral("7"));
    EXPECT_FALSE(ok);
    for (const QString& aviso : c.avisos)
        EXPECT_TRUE(m.contains(QStringLiteral("[AVISO] ") + aviso)) << m.toStdString();
    for (const QString& ausente : c.ausentes)
        EXPECT_FALSE(m.contains(ausente)) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("[ERRO] Não foi possível alterar a quantidade do bem")));
    EXPECT_FALSE(m.contains(QStringLiteral("alterada com sucesso")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The last case also has a write-off, yet expects the merge warning alone: a merged asset does not
// get its write-offs listed. The first case shows that write-offs and transfers are both reported,
// each with its count. Names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Casos, AlterarQuantidadeMovimento,
    ::testing::Values(
        CasoMovimento{
            "BaixasETransferencia",
            2,
            true,
            false,
            {QStringLiteral("Há 2 Baixa(s) de Conta Contábil deste bem"), QStringLiteral("Há 1 Transferência(s) de Conta Contábil deste bem")},
            {}},
        CasoMovimento{
            "SoBaixa", 1, false, false, {QStringLiteral("Há 1 Baixa(s) de Conta Contábil deste bem")}, {QStringLiteral("Transferência")}},
        CasoMovimento{"AglutinadoSoAvisaAAglutinacao",
                      1,
                      false,
                      true,
                      {QStringLiteral("Há movimento de aglutinação deste Bem")},
                      {QStringLiteral("Baixa(s)")}}),
    [](const ::testing::TestParamInfo<CasoMovimento>& i) { return std::string(i.param.nome); });

struct CasoRecusa {
    const char* nome;
    const char* quantidade;
    const char* empresa;
    const char* mensagem;
};

class AlterarQuantidadeRecusa : public AlterarQuantidade, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(AlterarQuantidadeRecusa, NothingIsWritten) {
    const Snapshot antes = Snapshot::tomar(db());
    // The expected texts hold accented letters in plain char literals, hence fromUtf8. The run is
    // without a screen, so no confirmation is involved.
    const QString m = alterar(QString::fromUtf8(GetParam().quantidade), false, QString::fromUtf8(GetParam().empresa));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().mensagem))) << m.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Three different grounds for refusal: text that does not parse, a number that parses but is below
// zero, and a valid quantity for company 2 while the fixture's asset belongs to company 1. The
// last only looks for the word "empresa", not the full message.
INSTANTIATE_TEST_SUITE_P(Casos, AlterarQuantidadeRecusa,
                         ::testing::Values(CasoRecusa{"TextoNaoNumerico", "abc", "1", "Quantidade: 'abc' não é um valor numérico válido."},
                                           CasoRecusa{"Negativa", "-1", "1", "Quantidade inválida"},
                                           CasoRecusa{"BemDeOutraEmpresa", "7", "2", "empresa"}),
                         [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(AlterarQuantidade, FromTheScreenTheChangeIsConfirmedFirst) {
    const Snapshot antes = Snapshot::tomar(db());
    // The answer must be queued before the run, because the question comes up inside Processar.
    dialogos.Responder(QStringLiteral("Não"));
    QString m = alterar(QStringLiteral("7"), true);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m.contains(QStringLiteral("[ERRO] Cancelado pelo Usuário."))) << m.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    dialogos.Responder(QStringLiteral("Sim"));
    m = alterar(QStringLiteral("7"), true);
    EXPECT_TRUE(ok) << m.toStdString();
    EXPECT_EQ(quantidade(QStringLiteral("RUKBEM")), 7);
    // Two runs, two questions: the earlier refusal is not remembered, and the second run asks
    // afresh.
    ASSERT_EQ(dialogos.perguntas().size(), 2u);
}

TEST_F(AlterarQuantidade, AFaultInEitherWriteLeavesNothing) {
    // The callback tells the sweep whether the run failed, hence !ok rather than ok.
    const auto r = varrer(db(), [&](Connection&) {
        alterar(QStringLiteral("7"));
        return !ok;
    });
    EXPECT_TRUE(r.passou());
    // One write for the asset and one for its allocation. A further write added to the process
    // changes this count.
    EXPECT_EQ(r.escritas, 2);
}

TEST_F(AlterarQuantidade, ItsMenuEntry) {
    TnRukDPAlterarQuantidadeBem p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, ModuleSet{12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDPAlterarQuantidadeBem"));
    // The doubled backslash matters: "\105" in a literal would be an octal escape and turn into
    // the letter E.
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("Utilitários\\105 Bem"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Alterar Quantidade do Bem"));
}

}  // namespace
