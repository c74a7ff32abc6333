// The purge of older-model item rows: each filter picks its rows (the situation by this company's
// write-offs only, the values bound as numbers), rows with charges, derived rows or a computed
// entry month stay with a warning, a purged row leaves no orphan, and a failure leaves nothing.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/Orfaos.h"
#include "legacy/movements/nRukDPLimparPatrimonioObjRuk.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Runs the purge on a small set of rows in two companies and compares what is left in the tables.
// SetUp writes four rows for company 1 and one for company 2; a test may add charges, derived rows
// or dependants, then calls limpar with its filters as text and reads the remaining codes, the
// object count and the message tree. The process stays in run after the call, so the messages read
// are those of the latest limpar, and one must have been made first. The expected lists name what
// remains, not what was deleted, so a row added to SetUp changes them.
class Limpar : public MovimentoTest {
protected:
    void SetUp() override {
        MovimentoTest::SetUp();
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPLimparPatrimonioObjRuk"));
        // 10 and 40 on 1101, 20 on 1105, 30 written off completely; 40 a revaluation.
        for (const auto& [codigo, conta, valor] :
             {std::tuple{10, 1101, 10000.0}, std::tuple{20, 1105, 5000.0}, std::tuple{30, 1101, 500.0}, std::tuple{40, 1101, 2000.0}}) {
            Item i = padrao(codigo);
            i.conta = conta;
            i.valor = valor;
            itemRow(i);
        }
        // The write-off takes the whole 500 of row 30, which makes it the one row of company 1
        // that situation 2 picks and situation 1 leaves.
        baixa(1, 30, 1, QDate(2024, 3, 1), 500, 10, 1);
        // The type is a column of the object, not of the item row, so this update needs the
        // PATRIMONIOOBJ row that itemRow has already written for code 40.
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJ SET TIPOPATRIMONIO = 2 WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJ = 40"));
        // Company 2's row 20 is written off completely: it says nothing of company 1's row 20.
        Item outra = padrao(20);
        outra.empresa = 2;
        outra.valor = 5000;
        itemRow(outra);
        baixa(2, 20, 1, QDate(2024, 3, 1), 5000, 10, 1);
    }
    // Returns what Processar returns: true after a purge, false when no row matched the filters or
    // the run failed.
    bool limpar(const std::map<QString, QString>& valores) {
        // A new process for each call, so neither filters nor messages of an earlier call in the
        // same test carry over.
        run = std::make_unique<TnRukDPLimparPatrimonioObjRuk>();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 1, 1));
        run->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 12, 31));
        // Applied after the defaults, so an entry for pDataInicial or pDataFinal replaces the
        // whole-year period set above.
        for (const auto& [alias, valor] : valores)
            run->Param(alias).SetAsString(valor);
        return run->Processar();
    }
    std::vector<qint64> restantes(int empresa = 1) {
        // Ordered by code, so the result can be compared directly with a literal list in ascending
        // order.
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = :pE ORDER BY 1"),
                                   {{QStringLiteral("pE"), empresa}});
        std::vector<qint64> r;
        for (; !ds->Eof(); ds->Next())
            r.push_back(ds->Value(0).toLongLong());
        return r;
    }
    // Counts the objects of company 1. In this fixture each item row has its own object, so after
    // a purge the count must equal the number of remaining rows; a higher one means an object
    // outlived its row.
    int objetos() {
        return db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("count(*)"), QStringLiteral("CODIGOEMPRESA = 1")).toInt();
    }
    std::unique_ptr<TnRukDPLimparPatrimonioObjRuk> run;
};

struct CasoFiltro {
    const char* nome;
    std::map<QString, QString> valores;
    // Codes of company 1 left after the purge, ascending; the expected number of deletions is
    // worked out from the size of this list.
    std::vector<qint64> restantes;
};
class FiltroLimpar : public Limpar, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltroLimpar, PurgesTheRowsTheFilterPicks) {
    const CasoFiltro& c = GetParam();
    ASSERT_TRUE(limpar(c.valores)) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(restantes(), c.restantes);
    EXPECT_EQ(objetos(), int(c.restantes.size()));
    // Company 2's row must survive each filter, even the empty one that takes all of company 1.
    EXPECT_EQ(restantes(2), std::vector<qint64>{20});
    EXPECT_EQ(orfaos(db()), QStringList{});
    const QString arvore = run->GetMsgTreeLista()->Texto();
    EXPECT_TRUE(arvore.contains(QStringLiteral("Operação concluída com sucesso!"))) << arvore.toStdString();
    // SetUp leaves four rows in company 1, so the count in the message is four minus those left:
    // with Valores 10 and 30 stay and the text must say 2. The 4 has to follow any change to the
    // rows of SetUp.
    EXPECT_TRUE(arvore.contains(QStringLiteral("Itens deletados: %1").arg(4 - c.restantes.size()))) << arvore.toStdString();
}

// In Valores the limits 1.000,00 and 6000 take 20 (5000) and 40 (2000) and leave 10 (10000) and 30
// (500). Compared as text, 10000 and 500 would also fall between the limits, so this case tells
// the two comparisons apart; it also mixes a limit with separators and one without. In Ativos and
// Baixados row 20 counts as active, whatever the row of the same code in company 2 says.
INSTANTIATE_TEST_SUITE_P(Casos, FiltroLimpar,
                         ::testing::Values(CasoFiltro{"Todos", {}, {}},
                                           CasoFiltro{"Ativos", {{QStringLiteral("pSituacao"), QStringLiteral("1")}}, {30}},
                                           CasoFiltro{"Baixados", {{QStringLiteral("pSituacao"), QStringLiteral("2")}}, {10, 20, 40}},
                                           CasoFiltro{"Reavaliacao", {{QStringLiteral("pTipo"), QStringLiteral("2")}}, {10, 20, 30}},
                                           CasoFiltro{"Conta", {{QStringLiteral("pContaCtb"), QStringLiteral("1105")}}, {10, 30, 40}},
                                           CasoFiltro{"Valores",
                                                      {{QStringLiteral("pValorMinimo"), QStringLiteral("1.000,00")},
                                                       {QStringLiteral("pValorMaximo"), QStringLiteral("6000")}},
                                                      {10, 30}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Limpar, ByUserOnlyThatUsersRows) {
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOUSUARIO = 9 WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = 10"));
    ASSERT_TRUE(limpar({{QStringLiteral("pCodigoUsuario"), QStringLiteral("9")}})) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(restantes(), (std::vector<qint64>{20, 30, 40}));
    // a user without rows finds nothing
    EXPECT_FALSE(limpar({{QStringLiteral("pCodigoUsuario"), QStringLiteral("8")}}));
    EXPECT_EQ(restantes(), (std::vector<qint64>{20, 30, 40}));
}

TEST_F(Limpar, NothingFoundEndsBeforeWriting) {
    // Two ways to match nothing: a minimum above the maximum, and a period that starts on 1
    // February 2024, after the entry of the fixture's rows.
    for (const auto& valores : {std::map<QString, QString>{{QStringLiteral("pValorMinimo"), QStringLiteral("6000")},
                                                           {QStringLiteral("pValorMaximo"), QStringLiteral("1000")}},
                                std::map<QString, QString>{{QStringLiteral("pDataInicial"), QStringLiteral("01/02/2024")}}}) {
        // Taken anew in each round, just before the run, so the comparison covers that run alone.
        const Snapshot antes = Snapshot::tomar(db());
        EXPECT_FALSE(limpar(valores));
        EXPECT_EQ(run->GetMsgTreeLista()->Textos(TipoMsg::Erro),
                  QStringList{QStringLiteral("Não foram encontrados itens com estes filtros! Processo Cancelado!")});
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
}

// Leaves one reason to stay on each of four rows and none on 40, so the warnings show which rule
// kept which row.
TEST_F(Limpar, RowsWithChargesDerivedRowsOrAComputedEntryStayAndAPurgedRowTakesItsDependants) {
    // 10: a charge of another account and period still keeps it.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                       "VALORENCARGO) VALUES (1, 10, 1105, '2024-06-01', '2024-06-30', 10)"));
    // 20 gave a row (21) that stays for its charges.
    Item derivado = padrao(21);
    itemRow(derivado);
    // Row 21 exists in company 1 only, so the code alone is enough to find it. Naming 20 as its
    // origin is what ties the two: 20 has no charge of its own and stays only because 21 does.
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOPATRIMONIOOBJCTBORI = 20, TIPOENTRADA = 2 WHERE CODIGOPATRIMONIOOBJCTB = 21"));
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATAINICIAL, "
                       "DATAFINAL, CONTACTB, VALORENCARGO) VALUES (1, 21, 101, '2024-02-01', '2024-02-29', 1101, 10)"));
    // 30 entered in a computed month.
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE PATRIMONIOOBJCTB SET DATALCTORUK = '2024-03-10' WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = 30"));
    // Covers the entry date of 10 March just given to row 30. The other rows have no entry in
    // March, so the computed month holds back this one alone.
    computado(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // 40 goes with its allocation, write-off and rate; an object without rows goes as lost.
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 40, 101, QDate(2024, 1, 15), 2000, 10);
    baixa(1, 40, 1, QDate(2024, 2, 1), 100, 1, 1);
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJPERC (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL) "
                       "VALUES (1, 40, '2024-05-01', '2024-12-31', 10)"));
    // An object with no item row at all, counted by the purge in a message of its own and not
    // among the deleted items.
    objeto(1, 99);
    ASSERT_TRUE(limpar({})) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(restantes(), (std::vector<qint64>{10, 20, 21, 30}));
    // The warnings run from the highest code down: 21 is decided before its origin 20, so by the
    // time 20 is reached it is known that a row derived from it stays. Row 40 gives no warning
    // because it was deleted.
    EXPECT_EQ(run->GetMsgTreeLista()->Textos(TipoMsg::Aviso),
              (QStringList{QStringLiteral("Não foi possível deletar o item: 30 pois já existe apuração para este bem!"),
                           QStringLiteral("Não foi possível deletar o item: 21 pois já existe apuração para este bem!"),
                           QStringLiteral("Não foi possível deletar o item: 20 pois ele gera itens apartir dele que não serão deletados!"),
                           QStringLiteral("Não foi possível deletar o item: 10 pois já existe apuração para este bem!")}));
    EXPECT_TRUE(run->GetMsgTreeLista()->Texto().contains(QStringLiteral("Objetos perdidos deletados: 1")));
    EXPECT_EQ(orfaos(db()), QStringList{});
    // The objects of 10, 20, 21 and 30; that of 40 went with its row and 99 went as lost.
    EXPECT_EQ(objetos(), 4);
}

TEST_F(Limpar, AFailureAtAnyWriteLeavesNothing) {
    // Gives row 40 a dependant, so the sweep also passes through a purge that has an allocation to
    // remove.
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 40, 101, QDate(2024, 1, 15), 2000, 10);
    // The callback must answer true when the run failed, hence the negated result. limpar builds a
    // new process each time, so the sweep can repeat it.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !limpar({}); }).passou());
}

}  // namespace
