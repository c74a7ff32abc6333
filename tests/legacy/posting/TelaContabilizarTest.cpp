// The posting screen (to the tables or to the import file) and the clearing of the older model's
// postings: the re-posting question, what each deletes, and what a refusal or a fault leaves.
#include "legacy/posting/ContabilizacaoFixture.h"

#include "legacy/posting/nRukDPContabilizar.h"
#include "legacy/posting/nRukDPLimparContabilizacao.h"
#include "menu/Action.h"
#include "support/Varredura.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Posts the movements of company 1, clears them again, and checks the entries, questions and
// messages that result, with a last test for the menu entries. movimentoMarco supplies the
// movements, contabilizar posts them and limpar removes postings by month and origin letter; both
// keep their process object so that its messages can be read after the call. entradas, and so
// letras, shows the older model's entries only, while contar sees the whole table. Clearing needs
// a posting first, and answers are set before the call that asks.
class TelaContabilizar : public ContabilizacaoTest {
protected:
    // Kinds are separated by semicolons; 2 stands for the charges and 3 for the sales. A destino
    // of 2 writes to the tables and 1 to the file named by arquivo. The period is fixed at March
    // 2024.
    bool contabilizar(const QString& tipos, int destino = 2, const QString& arquivo = {}) {
        tela = std::make_unique<TnRukDPContabilizar>();
        tela->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        tela->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
        tela->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
        tela->Param(QStringLiteral("pContabilizar")).SetAsString(tipos);
        tela->Param(QStringLiteral("pTipoContabilizar")).SetAsString(QString::number(destino));
        tela->Param(QStringLiteral("pArquivo")).SetAsString(arquivo);
        tela->Param(QStringLiteral("pOrigem")).SetAsString(QStringLiteral("0"));
        return tela->Processar();
    }
    // Takes whole months where the posting takes days, and origin letters where the posting takes
    // kinds.
    bool limpar(const QString& excluir, const QString& inicial = QStringLiteral("03/2024"), const QString& final_ = QStringLiteral("03/2024")) {
        limpeza = std::make_unique<TnRukDPLimparContabilizacao>();
        limpeza->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        limpeza->Param(QStringLiteral("pCompetInicial")).SetAsString(inicial);
        limpeza->Param(QStringLiteral("pCompetFinal")).SetAsString(final_);
        limpeza->Param(QStringLiteral("pExcluir")).SetAsString(excluir);
        limpeza->Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1"));
        return limpeza->Processar();
    }
    // A letter without entries is absent from the map, not zero, so comparing whole maps also
    // catches letters that should not be there.
    QMap<QChar, int> letras() {
        QMap<QChar, int> r;
        for (const Entrada& x : entradas())
            ++r[x.letra];
        return r;
    }
    std::unique_ptr<TnRukDPContabilizar> tela;
    std::unique_ptr<TnRukDPLimparContabilizacao> limpeza;
};

TEST_F(TelaContabilizar, ToTheTablesEveryTickedKindIsPostedAndRepostingAsksFirst) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("1;2;3;4"))) << tela->TextoMensagens().toStdString();
    EXPECT_TRUE(tela->TextoMensagens().contains(QStringLiteral("[OK] Contabilização com sucesso.")));
    EXPECT_TRUE(dialogos.perguntas().empty());
    // The nine are 2 E, 2 V, 3 B, 1 R and 1 P, as the clearing test below tells them apart.
    EXPECT_EQ(entradas().size(), 9u);
    // Again: asked once, "Sim" replaces.
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(contabilizar(QStringLiteral("1;2;3;4")));
    // A single question covers all four kinds.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto,
              QStringLiteral("Já existem lançamentos integrados com o módulo Contabilidade neste período, para esta empresa e filial. "
                             "Esses lançamentos serão excluídos  e contabilizados novamente, deseja continuar?"));
    // Still 9 and not 18: the new entries took the place of the old ones.
    EXPECT_EQ(entradas().size(), 9u);
    // "Não" keeps what is there.
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER")});
    dialogos.Responder(QStringLiteral("Não"));
    // The result is not checked, only that both tables stay as they were.
    contabilizar(QStringLiteral("2"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER")})));
}

TEST_F(TelaContabilizar, OnlyTheTickedKindsLettersAreLookedFor) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("2")));  // charges posted
    // Sales alone: the charges of the period ask nothing.
    ASSERT_TRUE(contabilizar(QStringLiteral("3"))) << tela->TextoMensagens().toStdString();
    EXPECT_TRUE(dialogos.perguntas().empty());
    // The sales add 2 V and 2 B, and the 2 E posted before stay beside them.
    EXPECT_EQ(letras(), (QMap<QChar, int>{{QLatin1Char('E'), 2}, {QLatin1Char('V'), 2}, {QLatin1Char('B'), 2}}));
    // Only charge write-offs left: they never make the question come.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOCTB WHERE CHAVEORIGEM NOT LIKE 'RUK________B%'"));
    // The pattern above finds the origin letter at a fixed place in CHAVEORIGEM, one character for
    // each underscore after RUK, so just the B entries are left when this kind is posted.
    ASSERT_TRUE(contabilizar(QStringLiteral("4")));
    EXPECT_TRUE(dialogos.perguntas().empty());
}

TEST_F(TelaContabilizar, ToTheImportFileNothingIsWrittenToTheTables) {
    movimentoMarco();
    QTemporaryDir dir;
    // Given without an extension; the posting adds .txt.
    const QString nome = dir.filePath(QStringLiteral("antigo"));
    ASSERT_TRUE(contabilizar(QStringLiteral("1;2;3;4"), 1, nome)) << tela->TextoMensagens().toStdString();
    QFile f(nome + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A closing CRLF would yield an empty last piece, which SkipEmptyParts keeps out of the count.
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.size(), 9);
    // The date is day, month and year without separators, 10032024 for 10 March 2024; the value
    // has a point and two decimals, and the text is quoted.
    EXPECT_TRUE(linhas.contains(QStringLiteral("1, 10032024, 3201, 1101, 3000.00, 13, \"Venda Objeto 30\"")))
        << linhas.join(u'\n').toStdString();
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 0);
}

TEST_F(TelaContabilizar, DatesAndKindsAreChecked) {
    struct Caso {
        const char* inicial;
        const char* final_;
        const char* tipos;
        const char* alias;
        const char* texto;
    } const casos[] = {
        {"", "31/03/2024", "2", "pDataInicial", "obrigatório"},
        {"01/04/2024", "31/03/2024", "2", "pDataInicial", "Data inicial deve ser anteior a data final."},
        {"01/03/2024", "31/03/2024", "", "pContabilizar", "obrigatório"},
    };
    // Each case has one faulty parameter, so AliasErro has a single right answer. No movements are
    // needed, since the run must stop at the checks.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        tela = std::make_unique<TnRukDPContabilizar>();
        tela->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        tela->Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.inicial));
        tela->Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.final_));
        tela->Param(QStringLiteral("pContabilizar")).SetAsString(QString::fromLatin1(c.tipos));
        tela->Param(QStringLiteral("pTipoContabilizar")).SetAsString(QStringLiteral("2"));
        EXPECT_FALSE(tela->Processar());
        EXPECT_EQ(tela->AliasErro().toLower(), QString::fromLatin1(c.alias).toLower());
        EXPECT_TRUE(tela->TextoMensagens().contains(QString::fromUtf8(c.texto))) << tela->TextoMensagens().toStdString();
    }
}

TEST_F(TelaContabilizar, AFaultAnywhereLeavesTheEarlierPostingAsItWas) {
    movimentoMarco();
    // Leaves charges already posted, so the swept run has entries to delete as well as to write,
    // and a fault must bring the deleted ones back.
    ASSERT_TRUE(contabilizar(QStringLiteral("2")));
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    // Given again in each round, because kind 2 finds its earlier entries and asks
                    // before going on.
                    dialogos.Responder(QStringLiteral("Sim"));
                    return !contabilizar(QStringLiteral("1;2;3;4"));
                }).passou());
}

// ---- clearing

TEST_F(TelaContabilizar, ClearingDeletesOnlyTheChosenOlderModelOriginsOfTheRange) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("1;2;3;4")));
    lancamentoAtual(1, 1, QLatin1Char('V'), QDate(2024, 3, 10), 900001);  // the current model's sale
    // Both current-model entries must survive. The sale is the harder case, as it lies inside
    // March and carries the very letter being cleared.
    lancamentoAtual(1, 1, QLatin1Char('E'), QDate(2024, 4, 30), 900002);
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(limpar(QStringLiteral("V"))) << limpeza->TextoMensagens().toStdString();
    // Sales and the charge write-offs, the loss's too: the letter B does not tell whose a write-off is.
    EXPECT_EQ(letras(), (QMap<QChar, int>{{QLatin1Char('E'), 2}, {QLatin1Char('R'), 1}, {QLatin1Char('P'), 1}}));
    EXPECT_TRUE(limpeza->TextoMensagens().contains(QStringLiteral("[INFO] Excluídos 5 lançamentos contábeis.")))
        << limpeza->TextoMensagens().toStdString();
    // The 4 left are 2 E, 1 R and 1 P; the other 2 are the current model's, which entradas does
    // not show.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 4 + 2);
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(limpar(QStringLiteral("R;E;P")));
    EXPECT_TRUE(entradas().empty());
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 2);
    EXPECT_EQ(contar(QStringLiteral("LCTOGER")), 0);
}

TEST_F(TelaContabilizar, ClearingRefusesAnEmptyOrForeignChoiceAndANo) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("1;2;3;4")));
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER")});
    // Nothing, a bare separator, a letter not on offer, and a text that begins with a valid E but
    // goes on: a piece has to be an allowed letter in full.
    for (const char* excluir : {"", ";", "A", "E'); delete from LCTOCTB; --"}) {
        SCOPED_TRACE(excluir);
        EXPECT_FALSE(limpar(QString::fromLatin1(excluir)));
        EXPECT_EQ(limpeza->AliasErro().toLower(), QStringLiteral("pexcluir"));
    }
    // The choice is checked before the question, so none of the four refusals asked anything.
    EXPECT_TRUE(dialogos.perguntas().empty());
    dialogos.Responder(QStringLiteral("Não"));
    // Declining here must return false and leave a message, while the posting test does not check
    // the result of a declined run.
    EXPECT_FALSE(limpar(QStringLiteral("E")));
    EXPECT_TRUE(limpeza->TextoMensagens().contains(QStringLiteral("[ERRO] Processo cancelado pelo usuário.")));
    EXPECT_FALSE(limpar(QStringLiteral("E"), QStringLiteral("04/2024"), QStringLiteral("03/2024")));
    EXPECT_TRUE(limpeza->TextoMensagens().contains(QStringLiteral("Competência inicial não pode ser maior que a competência final!")));
    // One comparison covers all six refusals: four choices, the declined question and the reversed
    // range.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER")})));
}

TEST_F(TelaContabilizar, ClearingAFebruaryRangeReachesItsLastDayAndAFaultKeepsEverything) {
    Item i;
    i.codigo = 10;
    itemRow(i);
    encargo(10, QDate(2024, 2, 1), 50);
    // Set up by hand because contabilizar is fixed to March.
    tela = std::make_unique<TnRukDPContabilizar>();
    tela->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    tela->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/02/2024"));
    tela->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("29/02/2024"));
    tela->Param(QStringLiteral("pContabilizar")).SetAsString(QStringLiteral("2"));
    tela->Param(QStringLiteral("pTipoContabilizar")).SetAsString(QStringLiteral("2"));
    ASSERT_TRUE(tela->Processar()) << tela->TextoMensagens().toStdString();
    ASSERT_EQ(entradas().size(), 2u);
    // The charge is dated the 1st but posted on the month's last day, the 29th in the leap year
    // 2024. A clearing that stopped at the 28th would leave this entry behind.
    EXPECT_EQ(entradas().front().data, QDate(2024, 2, 29));
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    dialogos.Responder(QStringLiteral("Sim"));
                    return !limpar(QStringLiteral("E"), QStringLiteral("02/2024"), QStringLiteral("02/2024"));
                }).passou());
    // The sweep includes a round without a fault, which deletes both entries and so shows that the
    // range reached the 29th.
    EXPECT_TRUE(entradas().empty());
}

TEST_F(TelaContabilizar, MenuEntries) {
    struct Acao {
        const char* classe;
        const char* categoria;
        const char* caption;
        int indice;
        bool menu;
    } const acoes[] = {
        {"TnRukDPContabilizar", "999 Antigo Patrimonial\\02 Movimentos\\25 Contabilização", "Contabilização dos Movimentos", 1, true},
        {"TnRukDPLimparContabilizacao", "999 Antigo Patrimonial\\02 Movimentos\\20 Contabilização\\", "Limpar", 2, true},
        {"TnRukDPConsultaItem", "999 Antigo Patrimonial\\04 Consultas", "Itens", 2, true},
        {"TnRukDPContabilizacao", "Processos", "Contabilização dos Patrimônios", 10, false},
        {"TnRukDPContabiliza", "Processos", "Contabilização Individual", 10, false},
    };
    // The objects are created by class name, so the classes need no header here, and the
    // unique_ptr takes ownership of each.
    for (const Acao& a : acoes) {
        SCOPED_TRACE(a.classe);
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(a.classe)));
        ASSERT_NE(dm, nullptr);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio});
        const TnAction* acao = lista.Find(QStringLiteral("act") + QString::fromLatin1(a.classe), Modulo::Patrimonio);
        // Ends the test here, before a null action would be read below.
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->category, QString::fromUtf8(a.categoria));
        EXPECT_EQ(acao->caption, QString::fromUtf8(a.caption));
        EXPECT_EQ(acao->index, a.indice);
        // The two entries under Processos exist as actions but ask for no menu item.
        EXPECT_EQ(acao->criarMenu, a.menu);
        TnActionList outros;
        // The same object, asked for another module, must offer no action at all.
        dm->GerarPrincAction(outros, {}, {Modulo::GestaoEmpresarial});
        EXPECT_EQ(outros.count(), 0);
    }
}

}  // namespace
