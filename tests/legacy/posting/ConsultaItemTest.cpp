// The older model's item query in both modes, as a person runs it and as the posting runs it by name.
#include "legacy/posting/ContabilizacaoFixture.h"

#include "data/ClientDataSet.h"
#include "legacy/posting/nRukDPConsultaItem.h"

#include <gtest/gtest.h>
#include <memory>
#include <cmath>

namespace {

class ConsultaItem : public ContabilizacaoTest {
protected:
    // Runs the query as the posting does: parameters as texts, then Executar alone.
    TnClientDataSet& executar(int modo, const QString& inicial, const QString& final_, int empresa = 1) {
        q.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(empresa));
        q.Param(QStringLiteral("pItem")).SetAsString(QString::number(modo));
        q.Param(QStringLiteral("pDataInicial")).SetAsString(inicial);
        q.Param(QStringLiteral("pDataFinal")).SetAsString(final_);
        q.Executar();
        return q.Itens();
    }
    struct Linha {
        qint64 item;
        double encargos;
        int parcial;
        int tipo;
        QDate data;
    };
    std::vector<Linha> linhas(TnClientDataSet& ds) {
        std::vector<Linha> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back({qint64(ds.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat()),
                         ds.FieldByName(QStringLiteral("Encargos")).AsFloat(), ds.FieldByName(QStringLiteral("BaixaParcial")).AsInteger(),
                         ds.FieldByName(QStringLiteral("TipoBaixa")).AsInteger(), ds.FieldByName(QStringLiteral("DataBaixa")).AsDate()});
        return r;
    }
    TnRukDPConsultaItem q;
};

TEST_F(ConsultaItem, WrittenOffItemsCarryTheirWholeOrWrittenOffShareOfCharges) {
    movimentoMarco();
    // Item 50 is sold again after the period: its type and date are of all its write-offs.
    baixaItem(50, 2, 2, QDate(2024, 5, 2), 600, 1000);
    const std::vector<Linha> r = linhas(executar(2, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].item, 30);
    EXPECT_DOUBLE_EQ(r[0].encargos, 200);  // 100 charged + 100 accumulated, all of it
    EXPECT_EQ(r[0].parcial, 0);
    EXPECT_EQ(r[1].item, 40);
    EXPECT_DOUBLE_EQ(r[1].encargos, 40);
    EXPECT_EQ(r[2].item, 50);
    EXPECT_DOUBLE_EQ(r[2].encargos, 8);  // 40 % of 20.00: a fraction of the charges, not 50 times them
    EXPECT_EQ(r[2].parcial, 1);
    EXPECT_EQ(r[2].tipo, 2);
    EXPECT_EQ(r[2].data, QDate(2024, 5, 2));
    // The details hold the write-offs of the listed items up to the final date.
    EXPECT_EQ(q.Baixas().RecordCount(), 3);
}

TEST_F(ConsultaItem, TwoWriteOffsInThePeriodAreTwoIdenticalRows) {
    movimentoMarco();
    baixaItem(50, 2, 1, QDate(2024, 3, 25), 100, 1000);
    const std::vector<Linha> r = linhas(executar(2, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].item, 50);
    EXPECT_EQ(r[3].item, 50);
    EXPECT_DOUBLE_EQ(r[2].encargos, 10);  // half written off
    EXPECT_DOUBLE_EQ(r[3].encargos, r[2].encargos);
    EXPECT_EQ(r[2].data, QDate(2024, 3, 25));
}

TEST_F(ConsultaItem, EachRunReadsItsOwnCompanyAndDates) {
    movimentoMarco();
    // Called by name, Executar alone: a second run with other dates must not keep the first's.
    EXPECT_EQ(linhas(executar(2, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"))).size(), 3u);
    const std::vector<Linha> dia = linhas(executar(2, QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024")));
    ASSERT_EQ(dia.size(), 1u);
    EXPECT_EQ(dia[0].item, 50);
    EXPECT_TRUE(linhas(executar(2, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), 2)).empty());
}

TEST_F(ConsultaItem, ActiveItemsAtTheEndOfThePeriod) {
    movimentoMarco();
    TnClientDataSet& ds = executar(1, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    QList<qint64> itens;
    for (ds.First(); !ds.Eof(); ds.Next())
        itens << qint64(ds.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat());
    std::sort(itens.begin(), itens.end());
    EXPECT_EQ(itens, (QList<qint64>{10, 11, 20}));
    // Before the write-offs the sold items are active with their full value.
    TnClientDataSet& antes = executar(1, QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024"));
    ASSERT_TRUE(antes.Locate(QStringLiteral("CodigoPatrimonioObjCtb"), 30.0));
    EXPECT_DOUBLE_EQ(antes.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(), 3000);
    EXPECT_DOUBLE_EQ(antes.FieldByName(QStringLiteral("Encargos")).AsFloat(), 200);
    EXPECT_DOUBLE_EQ(antes.FieldByName(QStringLiteral("ValorResidual")).AsFloat(), 2800);
    // A description filter in small letters finds capitals.
    q.Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("objeto 1"));
    TnClientDataSet& filtrado = executar(1, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    EXPECT_EQ(filtrado.RecordCount(), 2);  // "Objeto 10" and "Objeto 11"
}

TEST_F(ConsultaItem, ARowMadeByItsOriginsWriteOffWithRateZeroNeverDividesByZero) {
    Item origem;
    origem.codigo = 80;
    itemRow(origem);
    baixaItem(80, 1, 1, QDate(2024, 3, 10), 400, 12000);
    Item resto;
    resto.codigo = 81;
    resto.taxa = 0;
    resto.aquisicao = QDate(2024, 3, 10);
    itemRow(resto);
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOPATRIMONIOOBJCTBORI = 80, TIPOENTRADA = 2 WHERE CODIGOPATRIMONIOOBJCTB = 81"));
    encargo(81, QDate(2024, 3, 10), 12.5);
    TnClientDataSet& ds = executar(1, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("CodigoPatrimonioObjCtb"), 81.0));
    const double periodo = ds.FieldByName(QStringLiteral("ValorEncargoPeriodo")).AsFloat();
    EXPECT_TRUE(std::isfinite(periodo));
    EXPECT_DOUBLE_EQ(periodo, 0);
    // With a rate, a full month at it: 12,000 × 10 % / 12.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET PERCENTENCARGO = 10 WHERE CODIGOPATRIMONIOOBJCTB = 81"));
    TnClientDataSet& taxa = executar(1, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    ASSERT_TRUE(taxa.Locate(QStringLiteral("CodigoPatrimonioObjCtb"), 81.0));
    EXPECT_DOUBLE_EQ(taxa.FieldByName(QStringLiteral("ValorEncargoPeriodo")).AsFloat(), 100);
}

}  // namespace
