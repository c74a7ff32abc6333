// The import from the command line, as a batch feeds a spreadsheet's rows: the file is one
// transaction, so a run killed halfway leaves the database as it was and the same file can simply be
// run again.
#include "launcher/NRukJobFixture.h"
#include "support/Snapshot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ImportacaoJob = NRukJobTest;

constexpr int kLinhas = 20000;

TEST_F(ImportacaoJob, KilledMidFileLeavesTheDatabaseAsBeforeAndTheFileCanBeRunAgain) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("historicos.csv"));
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b = "CodigoEmpresa;CodigoHistCtb;DescrHistCtb\n";
        for (int i = 1; i <= kLinhas; ++i)
            b += "1;" + QByteArray::number(i) + ";Histórico " + QByteArray::number(i) + '\n';
        f.write(b);
    }
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("convert")}, &saida), 0) << saida.toStdString();  // the deliverables' tables first
    const QStringList importar{QStringLiteral("--db"),   url(), QStringLiteral("import"), QStringLiteral("TnLuxDMHistoricoCtb"),
                               QStringLiteral("--file"), nome};
    const Snapshot antes = Snapshot::tomar(db());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RUK_NRUK), importar);
    ASSERT_TRUE(p.waitForStarted());
    // Killed once it reports having gone through a part of the rows.
    QByteArray lido;
    while (!lido.contains("linha") && p.state() == QProcess::Running) {
        p.waitForReadyRead(1000);
        lido += p.readAllStandardOutput();
    }
    ASSERT_EQ(p.state(), QProcess::Running) << lido.toStdString() << p.readAllStandardError().toStdString();
    p.kill();  // SIGKILL: no destructor, no rollback of its own
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));

    ASSERT_EQ(nRuk({QStringLiteral("import"), QStringLiteral("TnLuxDMHistoricoCtb"), QStringLiteral("--file"), nome}, &saida), 0)
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Importação concluída."))) << saida.toStdString();
    EXPECT_EQ(contar(QStringLiteral("HISTORICOCTB")), kLinhas);
    // The same file again: every row is refused as a repeated code, and none is added.
    EXPECT_EQ(nRuk({QStringLiteral("import"), QStringLiteral("TnLuxDMHistoricoCtb"), QStringLiteral("--file"), nome}, &saida), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("line 2: Já existe um histórico com o código 1 nesta empresa."))) << saida.left(400).toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Nenhuma linha foi gravada"))) << saida.right(400).toStdString();
    EXPECT_EQ(contar(QStringLiteral("HISTORICOCTB")), kLinhas);
}

}  // namespace
