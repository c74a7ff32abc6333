// The item computation by account: the day rows of a month from the item's value, write-offs,
// percentages and the account's limit, and what storing a month replaces.
#include "legacy/charges/ApuracaoFixture.h"
#include "legacy/charges/EncargoContaMes.h"
#include "legacy/charges/nRukDPApurarEncObjRuk.h"
#include "suite/ControleEstab.h"
#include "support/Varredura.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One expected row of the work table, compared field by field with what the process computed. A
// case fails if a period starts a day late even when its charge happens to match.
struct Periodo {
    // Start day of the period when the month is built day by day, and 31 when it is computed as a
    // single row. That is why a whole April also expects 31, and why a write-off on the last day
    // expects 1 for an otherwise unchanged month.
    int dia;
    QDate inicial, final_;
    double valor;
    int quantidade;
    double encargo;
    bool operator==(const Periodo& o) const {
        // Dates, day and quantity must match exactly. The two amounts allow 0.001, which absorbs
        // binary rounding but is still a tenth of a cent, so 64.52 against 64.53 fails.
        return dia == o.dia && inicial == o.inicial && final_ == o.final_ && std::abs(valor - o.valor) < 0.001 && quantidade == o.quantidade
               && std::abs(encargo - o.encargo) < 0.001;
    }
    // GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails;
    // without it the failure would show raw bytes.
    friend void PrintTo(const Periodo& p, std::ostream* os) {
        *os << "dia " << p.dia << " " << p.inicial.toString(Qt::ISODate).toStdString() << ".." << p.final_.toString(Qt::ISODate).toStdString()
            << " " << p.valor << " × " << p.quantidade << " → " << p.encargo;
    }
};

// Copies the rows in the table's current order, and the vectors are then compared in that order,
// so expected periods have to be listed by date. The walk moves the cursor and leaves it past the
// last row.
std::vector<Periodo> periodos(TnClientDataSet& ds) {
    std::vector<Periodo> r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ds.FieldByName(QStringLiteral("Dia")).AsInteger(), ds.FieldByName(QStringLiteral("DataInicial")).AsDate(),
                     ds.FieldByName(QStringLiteral("DataFinal")).AsDate(), ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(),
                     ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(), ds.FieldByName(QStringLiteral("Encargo")).AsFloat()});
    return r;
}

class ApurarEncObjRuk : public ApuracaoTest {
protected:
    // The item's month as the monthly run hands it over (or, with `individual`, as the write-off does).
    void preparar(TnDMPowerParam& p, const Item& i, const QDate& mes, bool individual = false, bool gravar = false) {
        // Every parameter is set on each call, so one process object can be prepared again for
        // another month without keeping values of the previous one.
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(i.empresa);
        p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(i.codigo);
        p.Param(QStringLiteral("pContaCtb")).SetAsInteger(i.conta);
        p.Param(QStringLiteral("pValorPatrimonio")).SetAsFloat(i.valor);
        p.Param(QStringLiteral("pQuantidade")).SetAsInteger(i.quantidade);
        p.Param(QStringLiteral("pPercentEncargo")).SetAsFloat(i.taxa);
        // Stays at 100 even for accounts with a lower limit. The cases on accounts 1103 and 1104
        // expect 6,000 and 0 out of 12,000, so that reduction cannot come from this parameter.
        p.Param(QStringLiteral("pLimiteEncargo")).SetAsFloat(100);
        p.Param(QStringLiteral("pDataAquisicao")).SetAsDate(i.aquisicao);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(texto(mes));
        // Gives the last day only if `mes` is the first of a month: 01/04 plus a month is 01/05,
        // less a day is 30/04.
        p.Param(QStringLiteral("pDataFinal")).SetAsString(texto(mes.addMonths(1).addDays(-1)));
        p.Param(QStringLiteral("pIndividual")).SetAsString(individual ? QStringLiteral("1") : QStringLiteral("0"));
        p.Param(QStringLiteral("pGravarEncargo")).SetAsString(gravar ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

// Declared ahead because the two types need each other: a case's callback takes the fixture, and
// the fixture is parameterised by the case.
class ApurarEncObjRukCasos;

// 12,000 at 20 % a year: 200.00 for a whole month.
struct Caso {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* nome;
    ItemPatrimonio item;
    // Adds write-offs, percentages or settings once the item's row exists. It may be left empty,
    // so callers test it first: calling an empty std::function throws.
    std::function<void(ApurarEncObjRukCasos&)> dados;
    // An empty list means no row at all, which differs from a row charging 0.00 as on account
    // 1104.
    std::vector<Periodo> esperado;
    bool individual = false;
    QDate mes = QDate(2024, 3, 1);
};

class ApurarEncObjRukCasos : public ApurarEncObjRuk, public ::testing::WithParamInterface<Caso> {
public:
    // The fixture's helpers, for the cases' data.
    using ApuracaoTest::baixa;
    using ApuracaoTest::percentual;
    // The company's CONTROLEENCARGO (2: the cap alone ends the charges).
    void controle(int v) {
        db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET CONTROLEENCARGO = :pC WHERE CODIGOEMPRESA = 1"),
                               {{QStringLiteral("pC"), QString::number(v)}});
        // The UPDATE goes straight to the table, so the settings read through ControleEstab() have
        // to be reloaded before the computation asks for them.
        ControleEstab().Refresh();
    }
};

// March has 31 days, hence the divisor in the partial charges: ten days of 200.00 are 200.00 × 10
// / 31 = 64.52.
const QDate m1(2024, 3, 1), m31(2024, 3, 31);
QDate d(int dia) { return QDate(2024, 3, dia); }

TEST_P(ApurarEncObjRukCasos, DayRowsOfTheMonth) {
    const Caso& c = GetParam();
    itemRow(c.item);
    if (c.dados)
        c.dados(*this);
    TnRukDPApurarEncObjRuk p;
    preparar(p, c.item, c.mes, c.individual);
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), c.esperado);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOENCCTB")), 0);  // computed only
}

// Fields not set here keep their defaults, and the cases count on them: company 1, item 10, 12,000
// at 20 % a year.
ItemPatrimonio itemDe(QDate aquisicao = QDate(2020, 1, 20), int conta = 1101, int quantidade = 1) {
    ItemPatrimonio i;
    i.aquisicao = aquisicao;
    i.conta = conta;
    i.quantidade = quantidade;
    return i;
}

// The movements compute many rows' months in memory: the same charge as the process, to the cent.
TEST_P(ApurarEncObjRukCasos, TheMonthInMemoryChargesTheSame) {
    const Caso& c = GetParam();
    // The input built below carries neither the account's code nor the individual flag, so the
    // memory version could not return nothing for those reasons.
    if (c.individual)
        GTEST_SKIP() << "the movements check the account and the fiscal year themselves";
    itemRow(c.item);
    if (c.dados)
        c.dados(*this);
    TnRukDPApurarEncObjRuk p;
    preparar(p, c.item, c.mes, c.individual);
    p.Executar();
    // Calcular() returns one total for the month, so the process's periods are added up first:
    // 64.52 + 67.74 = 132.26 for the write-off on the 10th.
    double processo = 0;
    for (p.cdsEncargo().First(); !p.cdsEncargo().Eof(); p.cdsEncargo().Next())
        processo += p.cdsEncargo().FieldByName(QStringLiteral("Encargo")).AsFloat();

    const SqlParams chave{{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(c.item.codigo)}};
    // Read back from the tables the process has just used, in date order, so both computations
    // start from the same movements.
    std::vector<EncargoContaMes::Baixa> baixas;
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT DATABAIXA, VALORBAIXA, QUANTIDADEBAIXA, BAIXA FROM PATRIMONIOOBJBAIXA WHERE "
                                                   "CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI ORDER BY DATABAIXA"),
                                    chave);
         !ds->Eof(); ds->Next())
        baixas.push_back({ds->Value(0).toDate(), ds->Value(1).toDouble(), ds->Value(2).toInt(), ds->Value(3).toInt()});
    std::vector<EncargoContaMes::Percentual> percentuais;
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT DATAINICIAL, DATAFINAL, PERCENTUAL FROM PATRIMONIOOBJPERC WHERE CODIGOEMPRESA = 1 "
                                                   "AND CODIGOPATRIMONIOOBJCTB = :pI ORDER BY DATAINICIAL"),
                                    chave);
         !ds->Eof(); ds->Next())
        percentuais.push_back({ds->Value(0).toDate(), ds->Value(1).toDate(), ds->Value(2).toDouble()});
    EncargoContaMes::Entrada e;
    e.dataInicial = c.mes;
    e.dataFinal = c.mes.addMonths(1).addDays(-1);
    // The full value goes in, not yet reduced by the account's limit, which travels separately in
    // `limiteConta`.
    e.valorPatrimonio = Currency::fromDouble(c.item.valor);
    e.quantidade = c.item.quantidade;
    e.percentEncargo = Currency::fromDouble(c.item.taxa);
    e.dataAquisicao = c.item.aquisicao;
    e.controleEncargo = ControleEstab().AsInteger(1, 0, QStringLiteral("CONTROLEENCARGO"));
    const QVariant limite = ControleContaCtb().Valor(1, c.item.conta, QStringLiteral("LimiteEncargo"));
    // Only a missing limit becomes 100, the whole value. A stored 0 has to stay 0, or account 1104
    // would be charged in full here and nothing by the process.
    e.limiteConta = limite.isNull() ? 100.0 : limite.toDouble();
    // Allows only a few units in the last place, so a single cent of difference in the total
    // fails.
    EXPECT_DOUBLE_EQ(EncargoContaMes::Calcular(e, baixas, percentuais), processo);
}

INSTANTIATE_TEST_SUITE_P(
    , ApurarEncObjRukCasos,
    ::testing::Values(
        // From the acquisition day: 200.00 × 17 / 31; the next month is one row, day 31.
        Caso{"AdquiridoNoDia15", itemDe(d(15)), {}, {{15, d(15), m31, 12000, 1, 109.68}}},
        Caso{"MesSeguinteUmaLinha", itemDe(d(15)), {}, {{31, QDate(2024, 4, 1), QDate(2024, 4, 30), 12000, 1, 200.0}}, false, QDate(2024, 4, 1)},
        // A write-off counts from the day after it: 200.00 × 10 / 31, then 100.00 × 21 / 31.
        Caso{"BaixaNoDia10",
             itemDe(QDate(2020, 1, 20), 1101, 2),
             [](ApurarEncObjRukCasos& t) { t.baixa(1, 10, 1, d(10), 6000, 1, 1); },
             {{1, m1, d(10), 12000, 2, 64.52}, {11, d(11), m31, 6000, 1, 67.74}}},
        Caso{"BaixaNoUltimoDiaNaoMudaOMes",
             itemDe(QDate(2020, 1, 20), 1101, 2),
             [](ApurarEncObjRukCasos& t) { t.baixa(1, 10, 1, m31, 6000, 1, 1); },
             {{1, m1, m31, 12000, 2, 200.0}}},
        // The rest goes on in a new item row: nothing from the next day.
        Caso{"BaixaComRestoEmOutroItem",
             itemDe(),
             [](ApurarEncObjRukCasos& t) { t.baixa(1, 10, 1, d(10), 0, 0, 2); },
             {{1, m1, d(10), 12000, 1, 64.52}, {11, d(11), m31, 0, 1, 0.0}}},
        Caso{"LimiteDaContaMetade", itemDe(QDate(2020, 1, 20), 1103), {}, {{31, m1, m31, 6000, 1, 100.0}}},
        Caso{"LimiteDaContaZero", itemDe(QDate(2020, 1, 20), 1104), {}, {{31, m1, m31, 0, 1, 0.0}}},
        // 24 % a year is 2 % a month on the 1st to the 15th, for its days; the rate after.
        Caso{"PercentualAteODia15",
             itemDe(),
             [](ApurarEncObjRukCasos& t) { t.percentual(1, 10, QDate(2024, 2, 1), d(15), 24); },
             {{1, m1, d(15), 12000, 1, 116.13}, {16, d(16), m31, 12000, 1, 103.23}}},  // 240.00 × 15 / 31
        // Fully charged on the 10th (60 months at 20 %): the month's row ends there, 200.00 × 10 / 31.
        Caso{"UltimoMesDaDepreciacao", itemDe(QDate(2019, 3, 10)), {}, {{31, m1, d(10), 12000, 1, 64.52}}},
        Caso{"ValorResidualNaoTerminaPorData",
             itemDe(QDate(2019, 3, 10)),
             [](ApurarEncObjRukCasos& t) { t.controle(2); },
             {{31, m1, m31, 12000, 1, 200.0}}},
        // Acquired on the 5th with a rate period from the 20th and a write-off on the 25th.
        Caso{"AdquiridoComPercentualEBaixa",
             itemDe(d(5), 1101, 4),
             [](ApurarEncObjRukCasos& t) {
                 // 36 % a year is 3 % a month, 360.00 on 12,000: six days up to the write-off give
                 // 360.00 × 6 / 31 = 69.68.
                 t.percentual(1, 10, d(20), QDate(2024, 4, 30), 36);
                 // From the 26th the value is 9,000 and the percentage still applies: 270.00 × 6 /
                 // 31 = 52.26.
                 t.baixa(1, 10, 1, d(25), 3000, 1, 1);
             },
             {{5, d(5), d(19), 12000, 4, 96.77}, {20, d(20), d(25), 12000, 4, 69.68}, {26, d(26), m31, 9000, 3, 52.26}}},
        Caso{"IndividualContaSemEncargo", itemDe(QDate(2020, 1, 20), 1102), {}, {}, true},
        Caso{"IndividualAntesDoExercicio", itemDe(), {}, {}, true, QDate(2023, 12, 1)},
        Caso{"IndividualNoExercicio", itemDe(), {}, {{31, m1, m31, 12000, 1, 200.0}}, true}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST_F(ApurarEncObjRuk, StoringAMonthReplacesItAndEveryLaterMonth) {
    Item i;
    itemRow(i);
    TnRukDPApurarEncObjRuk p;
    // March twice shows that a repeated month leaves no duplicate; April after it shows that
    // storing a month keeps the earlier ones.
    for (const QDate mes : {QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 4, 1)}) {
        preparar(p, i, mes, false, true);
        p.Executar();
    }
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, QDate(2024, 3, 1), QDate(2024, 3, 31), 1101, 200.0},
                                                                       {0, QDate(2024, 4, 1), QDate(2024, 4, 30), 1101, 200.0}}));
    // The row carries the item's establishment, value and quantity.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("CODIGOESTAB = 1 AND VALORPATRIMONIO = 12000 AND QUANTIDADE = 1")), 2);

    // March again takes April with it.
    preparar(p, i, QDate(2024, 3, 1), false, true);
    p.Executar();
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, QDate(2024, 3, 1), QDate(2024, 3, 31), 1101, 200.0}}));
}

TEST_F(ApurarEncObjRuk, AloneFromItsScreenTheMonthIsStoredInOneTransaction) {
    Item i;
    itemRow(i);
    TnRukDPApurarEncObjRuk p;
    preparar(p, i, QDate(2024, 3, 1), false, true);
    // Stores March as one row first, so that the runs below have an earlier result to replace.
    p.Executar();
    percentual(1, 10, QDate(2024, 3, 10), QDate(2024, 3, 20), 24);  // three periods now
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    // Prepared inside the callback, so that a call does not depend on the
                    // parameters or state an earlier one left in `p`.
                    preparar(p, i, QDate(2024, 3, 1), false, true);
                    return !p.Processar();
                }).passou());
    // The periods are 1 to 9, 10 to 20 and 21 to 31. Had the old whole-month row survived beside
    // them there would be four.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10).size(), 3u);
}

}  // namespace
