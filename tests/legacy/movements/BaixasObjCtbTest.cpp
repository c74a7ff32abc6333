// What is left of an item row after its write-off rows, and its BAIXADO flag kept in line with them
// (as a cancellation that removes rows relies on).
#include "base/RukServicosObjCtb.h"
#include "legacy/movements/MovimentosFixture.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* nome;
    // write-off rows: value, quantity, BAIXA (1 total, 2 partial)
    std::vector<std::tuple<double, int, int>> baixas;
    int quantidade;
    double valor;
    const char* baixado;
};

class BaixasObjCtb : public MovimentoTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(BaixasObjCtb, AvailableAmountsAndTheFlagFollowTheRows) {
    const Caso& c = GetParam();
    itemRow(padrao());
    // a flag out of line, as a removed write-off leaves it
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = :pB WHERE CODIGOPATRIMONIOOBJCTB = 10"),
                           {{QStringLiteral("pB"), QString::fromLatin1(c.baixado) == u"1" ? QStringLiteral("0") : QStringLiteral("1")}});
    int seq = 0;
    for (const auto& [v, q, b] : c.baixas) {
        ++seq;
        baixa(1, 10, seq, QDate(2024, 2, seq), v, q, b);
    }
    const ObjCtb::Disponivel d = ObjCtb::TotalMenosBaixados(db(), 1, 10);
    EXPECT_TRUE(d.existe);
    EXPECT_EQ(d.quantidade, c.quantidade);
    EXPECT_DOUBLE_EQ(d.valor, c.valor);
    EXPECT_EQ(AtualizaBaixaObjCtb(db(), 1, 10), QString::fromLatin1(c.baixado) == u"1");
    EXPECT_EQ(linha(10).baixado, QString::fromLatin1(c.baixado));
}

INSTANTIATE_TEST_SUITE_P(Casos, BaixasObjCtb,
                         ::testing::Values(Caso{"SemBaixas", {}, 10, 10000, "0"}, Caso{"ParcialFechaALinha", {{4000, 4, 2}}, 6, 6000, "1"},
                                           Caso{"ParcialPorValorNaoTiraQuantidade", {{2500.25, 0, 2}}, 10, 7499.75, "1"},
                                           Caso{"TotalTomaTudo", {{10000, 10, 1}}, 0, 0, "1"},
                                           Caso{"ParteSemFechar", {{1000, 1, 1}, {1500.25, 1, 1}}, 8, 7499.75, "0"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(MovimentoTest, AnItemRowThatDoesNotExistHasNothingAndKeepsNoFlag) {
    EXPECT_FALSE(ObjCtb::TotalMenosBaixados(db(), 1, 99).existe);
    EXPECT_FALSE(AtualizaBaixaObjCtb(db(), 1, 99));
}

}  // namespace
