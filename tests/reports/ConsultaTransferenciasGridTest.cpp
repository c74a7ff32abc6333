// The transfers-by-period query on a small company checked by hand (March 2025): origin and
// destination of each transfer, both ends of the range, split transfers, the asset's value, filters.
#include "base/ConfiguracaoRuk.h"
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "reports/RazaoFixture.h"
#include "gridqueries/nRukDPConsultaTransferenciasPeriodo.h"

#include <gtest/gtest.h>

namespace {

// Builds four assets with different transfer histories, runs the query for March 2025 and compares
// each row, flattened to text, with a fixed list. Each history in SetUp is a chain: an allocation
// row, a transfer out of it, and one or more new rows that point back to the first. The filter
// suite picks its expected rows from the same list by index, so the data in SetUp, todas and the
// filter cases must change together.
class ConsultaTransferencias : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // 1: moved on the range's first day.
        bem(1, dia(1, 1), 500);
        // The source row closes on the day before the transfer, 28/02 against 01/03, and its code
        // is the last argument of the row that follows it.
        alocacao(11, 1, Plano{1, 100, 10, 7}, dia(1, 1), 500, dia(28, 2));
        transferencia(11, dia(1, 3), 500, Plano{1, 200, 20, 8});
        alocacao(12, 1, Plano{1, 200, 20, 8}, dia(1, 3), 500, {}, 11);
        // 2: moved on the last day and split over two rows of establishment 2.
        bem(2, dia(1, 1), 800);
        alocacao(21, 2, Plano{1, 100, 10, 7}, dia(1, 1), 800, dia(30, 3));
        // The transfer is written with establishment 0, while rows 22 and 23 are in establishment
        // 2, which is the one the query must show.
        transferencia(21, dia(31, 3), 800, Plano{0, 200, 20, 8});
        alocacao(22, 2, Plano{2, 200, 20, 8}, dia(31, 3), 500, {}, 21);
        alocacao(23, 2, Plano{2, 300, 20, 8}, dia(31, 3), 300, {}, 21);
        // 3: after the range.
        bem(3, dia(1, 1), 200);
        // Its transfer on 15/04 falls outside March, so asset 3 must not appear in any result.
        alocacao(31, 3, Plano{1, 100, 10, 7}, dia(1, 1), 200, dia(14, 4));
        transferencia(31, dia(15, 4), 200, Plano{1, 300, 10, 7});
        alocacao(32, 3, Plano{1, 300, 10, 7}, dia(15, 4), 200, {}, 31);
        // 4: a part of its value moved from cost centre 20.
        bem(4, dia(1, 1), 1000);
        // Row 41 stays open because just 400 of its 1000 leaves. The expected value is still
        // 1000.00, so a query that showed the amount moved would fail here.
        alocacao(41, 4, Plano{1, 100, 20, 8}, dia(1, 1), 1000);
        transferencia(41, dia(10, 3), 400, Plano{1, 300, 10, 7});
        alocacao(42, 4, Plano{1, 300, 10, 7}, dia(10, 3), 400, {}, 41);
    }
    // March is set first and the extras after it, so a case can replace one end of the range.
    bool rodar(TnRukDPConsultaTransferenciasPeriodo& p, const QList<QPair<QString, QString>>& extras = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pDataInicial")).SetAsDate(dia(1, 3));
        p.Param(QStringLiteral("pDataFinal")).SetAsDate(dia(31, 3));
        for (const auto& [alias, valor] : extras)
            p.Param(alias).Digitar(valor);
        return p.Processar();
    }
    // "asset dd/MM estab/account/centre/location > estab/account/centre/location value" per row.
    static QStringList linhas(TnRukDPConsultaTransferenciasPeriodo& p) {
        QStringList out;
        TnClientDataSet& r = p.cdsDados();
        // Reads the row the cursor is on at the moment of the call, and drops the decimals of
        // codes held as floats.
        const auto i = [&](const char* c) { return QString::number(qint64(r.FieldByName(QString::fromLatin1(c)).AsFloat())); };
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3/%4/%5/%6 > %7/%8/%9/%10 %11")
                       .arg(i("CodigoBem"), r.FieldByName(QStringLiteral("DataTransferencia")).AsDate().toString(QStringLiteral("dd/MM")),
                            i("OrigemCodigoEstab"), i("OrigemContaContabil"), i("OrigemCentroCusto"), i("OrigemLocalFisico"),
                            i("DestinoCodigoEstab"), i("DestinoContaContabil"), i("DestinoCentroCusto"))
                       .arg(i("DestinoLocalFisico"))
                       .arg(r.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
        return out;
    }
    // Rows come in the order of assets 1, 2 and 4, not by date: 31/03 stands before 10/03. The
    // filter cases refer to these positions, so a new row here shifts their indexes.
    static const QStringList& todas() {
        static const QStringList t = {QStringLiteral("1 01/03 1/100/10/7 > 1/200/20/8 500.00"),
                                      QStringLiteral("2 31/03 1/100/10/7 > 2/200/20/8 800.00"),
                                      QStringLiteral("4 10/03 1/100/20/8 > 1/300/10/7 1000.00")};
        return t;
    }
};

TEST_F(ConsultaTransferencias, OrigemEDestinoComOsDoisExtremos) {
    TnRukDPConsultaTransferenciasPeriodo p;
    ASSERT_TRUE(rodar(p)) << p.TextoMensagens().toStdString();
    // The split transfer shows once, with its first destination; the value is the asset's.
    EXPECT_EQ(linhas(p), todas());
    // linhas left the cursor at the end, so it goes back to the first row before a field is read.
    p.cdsDados().First();
    EXPECT_EQ(p.cdsDados().FieldByName(QStringLiteral("DescricaoBem")).AsString(), QStringLiteral("Bem 1"));
    EXPECT_EQ(p.Gerente().BandaDoCampo(QStringLiteral("OrigemContaContabil")), QStringLiteral("Origem"));
    EXPECT_EQ(p.Gerente().BandaDoCampo(QStringLiteral("DestinoLocalFisico")), QStringLiteral("Destino"));
}

// One filter typed into one parameter, with the rows of todas that must remain. centros tells
// whether the company is first set to use cost centres.
struct Filtro {
    const char* nome;
    bool centros;
    const char* alias;
    const char* valor;
    QList<int> linhas;  // indexes into todas()
};

class ConsultaTransferenciasFiltro : public ConsultaTransferencias, public ::testing::WithParamInterface<Filtro> {};

TEST_P(ConsultaTransferenciasFiltro, FiltraPelaOrigem) {
    const Filtro& f = GetParam();
    if (f.centros)
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '1' WHERE CODIGOEMPRESA = 1"));
    // Runs in each case, after the setting is written and before the process is built, so that the
    // query works with the setting of this case and not with one read earlier.
    ControleRuk().Limpar();
    TnRukDPConsultaTransferenciasPeriodo p;
    ASSERT_TRUE(rodar(p, {{QString::fromLatin1(f.alias), QString::fromLatin1(f.valor)}})) << p.TextoMensagens().toStdString();
    QStringList esperado;
    for (int i : f.linhas)
        esperado << todas().at(i);
    EXPECT_EQ(linhas(p), esperado);
}

// Filters look at the origin. Centre 20 keeps asset 4 alone, as assets 1 and 2 have it just as
// destination, and it filters nothing while the company does not use cost centres. Establishment 2
// gives no rows although asset 2 went there, and account 100 keeps all three because each of them
// left it.
INSTANTIATE_TEST_SUITE_P(Filtros, ConsultaTransferenciasFiltro,
                         ::testing::Values(Filtro{"CentroSemUso", false, "pCentroCusto", "20", {0, 1, 2}},
                                           Filtro{"CentroEmUso", true, "pCentroCusto", "20", {2}},
                                           Filtro{"VariasFiliais", false, "pCodigoEstab", "1;2", {0, 1, 2}},
                                           Filtro{"OutraFilial", false, "pCodigoEstab", "2", {}},
                                           Filtro{"Conta", false, "pContaContabil", "100", {0, 1, 2}}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(ConsultaTransferencias, RecusaParametrosInvalidos) {
    TnRukDPConsultaTransferenciasPeriodo p;
    // The start stays at 01/03/2025, so 28/02/2025 is one day too early.
    EXPECT_FALSE(rodar(p, {{QStringLiteral("pDataFinal"), QStringLiteral("28/02/2025")}}));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("A data final deve ser igual ou posterior à data inicial.")))
        << p.TextoMensagens().toStdString();
    // A new process, so that the message and alias of the first refusal cannot be mistaken for
    // those of the second.
    TnRukDPConsultaTransferenciasPeriodo q;
    EXPECT_FALSE(rodar(q, {{QStringLiteral("pContaContabil"), QStringLiteral("100 OR 1=1")}}));
    EXPECT_EQ(q.AliasErro(), QStringLiteral("pContaContabil"));
    EXPECT_TRUE(q.cdsDados().IsEmpty());
}

}  // namespace
