// The program's main batch job as the README shows it: a fresh database, the demo company, then the
// posting run of the current year to a file.
#include "launcher/NRukJobFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ContabilizacaoDemo = NRukJobTest;

// Loads the demo company, posts January to December of the current year to a file and checks the
// file's name, its first line and its number of entries against the runner's report. Each step
// needs the one before it, so exit codes and the opening of the file are fatal checks, while the
// contents are not.
TEST_F(ContabilizacaoDemo, PostsTheDemoCompanysYearToAFileNamedByCompanyEstablishmentAndTime) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    QTemporaryDir dir;
    const QString ano = QString::number(QDate::currentDate().year());
    // The value 1 in pTipoContabilizar sends the entries to the file named by pArquivo;
    // ConcorrenciaTest posts the same range with 0 and finds them in the tables.
    const int codigo = nRuk(
        {QStringLiteral("run"), QStringLiteral("TnRukDPContabilizarBem"), QStringLiteral("--empresa"), QStringLiteral("1"),
         QStringLiteral("--param"), QStringLiteral("pDataInicial=01/") + ano, QStringLiteral("--param"), QStringLiteral("pDataFinal=12/") + ano,
         QStringLiteral("--param"), QStringLiteral("pTipoContabilizar=1"), QStringLiteral("--param"), QStringLiteral("pTipoLancamento=LN;LF;LS"),
         QStringLiteral("--param"), QStringLiteral("pOrigem=0"), QStringLiteral("--param"),
         QStringLiteral("pArquivo=") + dir.filePath(QStringLiteral("lancamentos.txt"))},
        &saida);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[OK] Contabilizado com sucesso!"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("[AVISO]"))) << saida.toStdString();  // the demo passes the audit
    const QStringList arquivos = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(QLatin1Char(' ')).toStdString();
    // The runner puts company 1 and establishment 1 between the given name and its ending,
    // followed by a part that changes with the time, so only the beginning can be compared.
    EXPECT_TRUE(arquivos.first().startsWith(QStringLiteral("lancamentos_1_1_"))) << arquivos.first().toStdString();
    QFile f(dir.filePath(arquivos.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // The piece after the last line end counts too, so more than 10 pieces means at least 10
    // entries.
    EXPECT_GT(linhas.size(), 10);
    EXPECT_TRUE(linhas.first().startsWith("1, ")) << linhas.first().toStdString();
    // Every entry ends in a line feed, so the split leaves one empty piece at the end: 12 entries
    // give 13 pieces, hence the 1 taken off.
    EXPECT_TRUE(saida.contains(QStringLiteral("Gerados %1 lançamentos").arg(linhas.size() - 1))) << saida.toStdString();
}

}  // namespace
