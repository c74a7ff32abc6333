// The older model's posting as the README shows it: a fresh database, the demo company, then the
// job runner posting the year's charges, sales and losses of the older model's items to a file,
// beside the current model's entries, which it leaves alone.
#include "launcher/NRukJobFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ContabilizacaoAntigaDemo = NRukJobTest;

// Posts one year of the older model's items to a file through the built job runner and checks the
// file against the runner's own report. The demo is loaded first, and if it brings no charges for
// such items a small set is inserted by hand: accounts, one item, three monthly charges, its
// write-off and the table of posting accounts. The number of entries in LCTOCTB is taken before
// the run and compared after it, since posting to a file must leave that table as it was.
TEST_F(ContabilizacaoAntigaDemo, PostsTheOlderModelsItemsOfTheYearToAFile) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    const int ano = QDate::currentDate().year();
    // The demo's older-model items, or a small set of them when the demo brings none.
    if (db().ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOENCCTB WHERE CODIGOEMPRESA = 1"))->Value(0).toInt() == 0) {
        // Account, classification and the CONTAIMOB flag. Only 91101, the account the item itself
        // stands in, carries the flag; the other three are named as posting accounts in
        // TABELACTBRUK below.
        for (const auto& [conta, classif, imob] : {std::tuple{91101, "9.1.01", "1"}, std::tuple{93101, "9.3.01", "0"},
                                                   std::tuple{91201, "9.2.01", "0"}, std::tuple{93201, "9.3.02", "0"}})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, CONTAIMOB) VALUES "
                                                  "(1, :pC, :pCl, 'ANTIGA', :pI)"),
                                   {{QStringLiteral("pC"), conta},
                                    {QStringLiteral("pCl"), QString::fromLatin1(classif)},
                                    {QStringLiteral("pI"), QString::fromLatin1(imob)}});
        // Dated in the year before, so the item already exists when the posted year begins.
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, "
                "DESCRPATRIMONIO) VALUES (1, 9001, 1, :pD, 1, 6000, 'Torno')"),
            {{QStringLiteral("pD"), QDate(ano - 1, 5, 2)}});
        // The charges and the write-off point to this row by CODIGOPATRIMONIOOBJCTB 9001, and this
        // row points to the item above by CODIGOPATRIMONIOOBJ. The two codes merely have the same
        // value here.
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, "
                "NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM) VALUES "
                "(1, 9001, 9001, 1, 91101, 1, 0, :pD, 1, 6000, 10, 0)"),
            {{QStringLiteral("pD"), QDate(ano - 1, 5, 2)}});
        // January to March, 50 each. The last day is found as the first of the next month less one
        // day, which gives 28 or 29 February for m = 2 without a table of month lengths.
        for (int m = 1; m <= 3; ++m)
            db().ExecutarSQLDireto(
                QStringLiteral(
                    "INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, VALORENCARGO, "
                    "VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) VALUES (1, 9001, 91101, :pA, :pB, 50, 6000, 1, 1)"),
                {{QStringLiteral("pA"), QDate(ano, m, 1)}, {QStringLiteral("pB"), QDate(ano, m, 1).addMonths(1).addDays(-1)}});
        // The write-off takes the whole item, quantity 1 of 1 and value 6000 of 6000, on the day
        // the last charge period ends, so no charge falls after it.
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, TIPOBAIXA, DATABAIXA, "
                "QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) VALUES "
                "(1, 9001, 1, 1, 91101, 1, :pD, 1, 6000, 1, 6000, 1, :pH, 2)"),
            {{QStringLiteral("pD"), QDate(ano, 3, 31)}, {QStringLiteral("pH"), QDateTime(QDate(ano, 3, 31), QTime(12, 0))}});
        // The row belongs to account 91101 in establishment 1, the pair that the item, its charges
        // and its write-off carry. The words in brackets are placeholders inside the history
        // texts.
        db().ExecutarSQLDireto(QStringLiteral(
            "INSERT INTO TABELACTBRUK (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, CONTACTBDEBENC, COMPLHISTCTBDEBENC, CONTACTBCREDENC, "
            "COMPLHISTCTBCREDENC, CONTACTBVENDACUSTO, COMPLHISTCTBVENDACUSTO, CONTACTBBAIXAENC, COMPLHISTCTBBAIXAENC) VALUES "
            "(1, 91101, 1, 93101, 'Encargo [COMPET]', 91201, 'Encargo [COMPET]', 93201, 'Venda [DESCRBEM]', 93201, 'Baixa')"));
    }
    const int atuais = db().ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM LCTOCTB"))->Value(0).toInt();
    QTemporaryDir dir;
    const QString y = QString::number(ano);
    // This job is given full dates, day first, where TnRukDPContabilizarBem is given month and
    // year. The range covers the whole year, so the three charges and the write-off of 31 March
    // all fall inside it.
    const int codigo = nRuk(
        {QStringLiteral("run"), QStringLiteral("TnRukDPContabilizar"), QStringLiteral("--empresa"), QStringLiteral("1"),
         QStringLiteral("--param"), QStringLiteral("pDataInicial=01/01/") + y, QStringLiteral("--param"),
         QStringLiteral("pDataFinal=31/12/") + y, QStringLiteral("--param"), QStringLiteral("pContabilizar=1;2;3;4"), QStringLiteral("--param"),
         QStringLiteral("pTipoContabilizar=1"), QStringLiteral("--param"), QStringLiteral("pOrigem=0"), QStringLiteral("--param"),
         QStringLiteral("pArquivo=") + dir.filePath(QStringLiteral("antigos.txt"))},
        &saida);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[OK] Contabilização com sucesso."))) << saida.toStdString();
    // The directory is listed because the written file need not have exactly the name given in
    // pArquivo. It was empty before the run, so whatever is found there came from the job.
    const QStringList arquivos = QDir(dir.path()).entryList(QDir::Files);
    // Fatal, as first() on an empty list is not allowed.
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(QLatin1Char(' ')).toStdString();
    QFile f(dir.filePath(arquivos.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 with CR LF line ends. The empty piece after the last line end is
    // dropped, so the size is the number of lines.
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // An entry's cost-centre shares follow it on lines of their own.
    linhas.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("XX;")); });
    EXPECT_GE(linhas.size(), 2);
    // Compared after the XX; lines are gone, because the runner reports entries and not the lines
    // written for them: 4 entries with 3 share lines are reported as 4.
    EXPECT_TRUE(saida.contains(QStringLiteral("Gerados %1 lançamentos").arg(linhas.size()))) << saida.toStdString();
    // To a file: nothing was written to the tables.
    EXPECT_EQ(db().ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM LCTOCTB"))->Value(0).toInt(), atuais);
}

}  // namespace
