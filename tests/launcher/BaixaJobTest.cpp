// The write-off from the command line, as the client firm's batch would run it: a sale of one of the
// demo company's assets (the company item taken from --empresa), then the same write-off again, which
// the tree reports as an error.
#include "db/Connection.h"
#include "launcher/NRukJobFixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using BaixaJob = NRukJobTest;

TEST_F(BaixaJob, SellsAnAssetAndRefusesToSellItTwice) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    const qint64 bem = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("MIN(CODIGOBEM)"),
                                            QStringLiteral("CODIGOEMPRESA = 1 AND SITUACAO = 0"))
                           .toLongLong();
    ASSERT_GT(bem, 0);
    const QStringList run{
        QStringLiteral("run"),       QStringLiteral("TnRukDPBaixarRukBem"),
        QStringLiteral("--empresa"), QStringLiteral("1"),
        QStringLiteral("--param"),   QStringLiteral("pCodigoBem=%1").arg(bem),
        QStringLiteral("--param"),   QStringLiteral("pTipoBaixa=3"),
        QStringLiteral("--param"),   QStringLiteral("pDataBaixa=") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral("--param"),   QStringLiteral("pSumaria=Venda pelo lote"),
        QStringLiteral("--param"),   QStringLiteral("pChaveLctoFisSai=-1")};
    ASSERT_EQ(nRuk(run, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[OK] Baixa realizada com sucesso!"))) << saida.toStdString();
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}})
                  .toInt(),
              2);
    EXPECT_EQ(nRuk(run, &saida), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[ERRO] Ocorreu um erro ao executar a baixa: O bem já foi baixado!"))) << saida.toStdString();
}

}  // namespace
