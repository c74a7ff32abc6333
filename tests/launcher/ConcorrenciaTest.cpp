// Several job runners on one database at once, as a batch and a person would run them: each end
// state is exactly what the same work run one after the other leaves.
#include "db/TravaEmpresa.h"
#include "launcher/NRukJobFixture.h"
#include "support/Snapshot.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Starts several job runner processes against one database and compares what they leave with what
// runs one after the other leave. The fixture loads the demo company, builds the command lines and
// starts them together through juntos(), which hands back an exit code and the printed text for
// each command. The tests then read the tables through the fixture's own connection, either as a
// summary of postings or as a sorted charge schedule. They cover postings, recalculations,
// imports, refused writes and first conversions of an empty database.
struct Execucao {
    int codigo = -1;
    QString saida;
};

// The processes share nothing but the database, so whatever keeps them apart has to work there and
// not inside one program. The test's own connection only prepares data, holds a turn or reads
// results.
class Concorrencia : public NRukJobTest {
protected:
    // The demo is loaded before every test, as the assets, groups and accounts the commands refer
    // to come from it. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        NRukJobTest::SetUp();
        QString saida;
        ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
        ano = QString::number(QDate::currentDate().year());
    }
    // Starts every command at once on `dbUrl` and waits for all.
    std::vector<Execucao> juntos(const std::vector<QStringList>& comandos, const QString& dbUrl = {}, int esperaSegundos = 120) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> ps;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no DISPLAY the runner has to manage without an X server, as it would in a batch.
        env.remove(QStringLiteral("DISPLAY"));
        // How many seconds a run waits for its turn to write. The long default lets queued runs
        // finish; the test of the run-out wait passes 1 and finds that number in the message.
        env.insert(QStringLiteral("RUK_ESPERA_GRAVACAO"), QString::number(esperaSegundos));
        for (const QStringList& args : comandos) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(RUK_NRUK), QStringList{QStringLiteral("--db"), dbUrl.isEmpty() ? url() : dbUrl} + args);
            // EXPECT and not ASSERT: the fatal macros return without a value, which a function
            // returning a vector does not allow.
            EXPECT_TRUE(p->waitForStarted());
            // A command that reads standard input gets end of file at once instead of waiting for
            // a person.
            p->closeWriteChannel();
            ps.push_back(std::move(p));
        }
        // Waiting begins only when every process has been started; waiting inside the loop above
        // would run them one by one. Results are collected in starting order, so r.at(i) belongs
        // to comandos[i] whichever ended first.
        std::vector<Execucao> r;
        for (auto& p : ps) {
            EXPECT_TRUE(p->waitForFinished(240000));
            // A process that crashed has no meaningful exit code and is given -1, which matches
            // none of the codes expected. Standard output and standard error are joined, so a test
            // need not know which one carried a message.
            r.push_back({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                         QString::fromUtf8(p->readAllStandardOutput()) + QString::fromUtf8(p->readAllStandardError())});
        }
        return r;
    }
    // With pTipoContabilizar=0 the entries go to the tables that contabilizado() reads;
    // ContabilizacaoDemoTest passes 1 and gets a file. The range is given as month and year,
    // January to December.
    QStringList contabilizar() const {
        return {QStringLiteral("run"),       QStringLiteral("TnRukDPContabilizarBem"),
                QStringLiteral("--empresa"), QStringLiteral("1"),
                QStringLiteral("--param"),   QStringLiteral("pDataInicial=01/") + ano,
                QStringLiteral("--param"),   QStringLiteral("pDataFinal=12/") + ano,
                QStringLiteral("--param"),   QStringLiteral("pTipoContabilizar=0"),
                QStringLiteral("--param"),   QStringLiteral("pTipoLancamento=LN;LF;LS")};
    }
    // `bens` is a range of asset codes such as 1-3. The company is given twice, and the two must
    // agree: JobRunnerTest shows the runner refusing a pCodigoEmpresa that differs from --empresa.
    QStringList recalcular(const QString& bens) const {
        return {QStringLiteral("run"),       QStringLiteral("TnRukDPRecalculoEncargo"),
                QStringLiteral("--empresa"), QStringLiteral("1"),
                QStringLiteral("--param"),   QStringLiteral("pCodigoEmpresa=1"),
                QStringLiteral("--param"),   QStringLiteral("pCodigobem=") + bens,
                QStringLiteral("--param"),   QStringLiteral("pPeriodoInicial=01/") + ano};
    }
    // Entries, their total and the posted periods: what a posting run leaves.
    QString contabilizado() {
        // Several columns in one call come back as a list in the order asked. The sum is rounded
        // to cents so that the order in which rows are added cannot make two equal states differ.
        const QVariantList l = db().PegarValorCampo(QStringLiteral("LCTOCTB"),
                                                    QStringLiteral("COUNT(*), ROUND(CAST(SUM(VALORLCTOCTB) AS NUMERIC), 2)"),
                                                    QStringLiteral("CODIGOEMPRESA = 1"))
                                   .toList();
        // The entry count comes first, and the posting test relies on that: text starting with "0
        // " means nothing was posted, while "10 lançamentos" does not match.
        return QStringLiteral("%1 lançamentos, %2; %3 períodos")
            .arg(l.at(0).toInt())
            .arg(l.at(1).toDouble(), 0, 'f', 2)
            .arg(contar(QStringLiteral("RUKPERIODOCONTABILIZADO"), QStringLiteral("CODIGOEMPRESA = 1")));
    }
    // Every asset's charge schedule, without the generated keys a rebuild draws anew.
    QStringList encargos() {
        // One line of text per row, repeated rows included, so a charge written twice makes the
        // list longer and the comparison fail.
        QStringList r;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOBEM, TIPOENCARGO, TIPODEPRECIACAO, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
                           "DATAINICIAL, DATAFINAL, ROUND(CAST(VALOR AS NUMERIC), 2) FROM RUKENCCONTACONTABIL"));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList linha;
            for (int i = 0; i < ds->FieldCount(); ++i)
                linha << Snapshot::normalizar(ds->Value(i));
            r << linha.join(u'|');
        }
        // The query has no ORDER BY and a rebuild may store rows in another order; sorting makes
        // two equal schedules compare equal.
        r.sort();
        return r;
    }
    // The current year as text, set in SetUp. The command lines and the dates in the import files
    // are built from it.
    QString ano;
};

// Both runs must succeed: the second waits for its turn and then replaces the first one's entries.
// Had each added its own, the count and the total would be twice those of the lone run made
// afterwards.
TEST_F(Concorrencia, TwoPostingRunsOfTheSameRangeLeaveExactlyOneRunsEntriesAndPeriods) {
    const auto r = juntos({contabilizar(), contabilizar()});
    for (const Execucao& e : r) {
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
        EXPECT_TRUE(e.saida.contains(QStringLiteral("[OK] Contabilizado com sucesso!"))) << e.saida.toStdString();
    }
    const QString juntas = contabilizado();
    QString saida;
    ASSERT_EQ(nRuk(contabilizar(), &saida), 0) << saida.toStdString();  // one run alone replaces them
    EXPECT_EQ(juntas, contabilizado());
    EXPECT_FALSE(juntas.startsWith(QStringLiteral("0 ")));
}

// The ranges 1-2, 2-3 and 1-3 all contain asset 2, so three processes rebuild the same rows.
// Together they cover 1 to 3, the range of the reference run, which makes the two schedules
// comparable.
TEST_F(Concorrencia, OverlappingRecalculationsAndOneDuringAPostingRunLeaveTheSequentialSchedule) {
    QString saida;
    // The reference is a recalculation's own result and not the schedule as the demo loaded it.
    ASSERT_EQ(nRuk(recalcular(QStringLiteral("1-3")), &saida), 0) << saida.toStdString();
    const QStringList sequencial = encargos();
    ASSERT_FALSE(sequencial.isEmpty());
    for (const Execucao& e : juntos({recalcular(QStringLiteral("1-2")), recalcular(QStringLiteral("2-3")), recalcular(QStringLiteral("1-3"))}))
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
    EXPECT_EQ(encargos(), sequencial);

    // Either the recalculation went first, or it finds the period posted and refuses as the rules say.
    const auto r = juntos({contabilizar(), recalcular(QStringLiteral("1-3"))});
    // The posting has to succeed in either order; only the recalculation may be refused.
    EXPECT_EQ(r.at(0).codigo, 0) << r.at(0).saida.toStdString();
    if (r.at(1).codigo != 0) {
        EXPECT_TRUE(r.at(1).saida.contains(QStringLiteral("[ERRO] Operação cancelada, existem períodos apurados após o período informado!")))
            << r.at(1).saida.toStdString();
    }
    // This holds on both paths: a refused recalculation changes nothing, and a completed one
    // rebuilds the same rows.
    EXPECT_EQ(encargos(), sequencial);
    const QString juntas = contabilizado();
    ASSERT_EQ(nRuk(contabilizar(), &saida), 0) << saida.toStdString();
    EXPECT_EQ(juntas, contabilizado());  // the postings agree with the charges
}

// The files have no NUMEROBEM column, so both processes must draw numbers for company 1 from the
// same sequence while the other is importing.
TEST_F(Concorrencia, TwoImportsOfNewAssetsNumberEveryAssetOnceAndConsecutively) {
    const QVariant grupo = db().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("CODIGOGRUPO"),
                                                QStringLiteral("CODIGOEMPRESA = 1 AND CLASSIFICACAO = '1.02'"));
    ASSERT_FALSE(grupo.isNull());
    const int antes = contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA = 1"));
    QTemporaryDir dir;
    std::vector<QStringList> comandos;
    for (const char* lote : {"A", "B"}) {
        const QString nome = dir.filePath(QStringLiteral("bens%1.csv").arg(QLatin1String(lote)));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The type is the register's own (acquisition); a file may not give it.
        f.write("CODIGOEMPRESA;DESCRISAO;DATAAQUISICAO;QUANTIDADE;VALOR;CODIGOGRUPO\n");
        for (int i = 0; i < 60; ++i)
            f.write(QStringLiteral("1;Bem %1%2;%3-01-15;1;1000;%4\n").arg(QLatin1String(lote)).arg(i).arg(ano).arg(grupo.toInt()).toUtf8());
        // Closing writes out what is still buffered; the file must be complete before another
        // process reads it.
        f.close();
        comandos.push_back({QStringLiteral("import"), QStringLiteral("TnRukDMRUKBEM"), QStringLiteral("--file"), nome});
    }
    for (const Execucao& e : juntos(comandos))
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
    const QVariantList l = db().PegarValorCampo(QStringLiteral("RUKBEM"),
                                                QStringLiteral("COUNT(*), COUNT(DISTINCT NUMEROBEM), MIN(NUMEROBEM), MAX(NUMEROBEM)"),
                                                QStringLiteral("CODIGOEMPRESA = 1"))
                               .toList();
    // Two files of 60 rows each. An equal count of distinct numbers means that no number was given
    // twice.
    EXPECT_EQ(l.at(0).toInt(), antes + 120);
    EXPECT_EQ(l.at(1).toInt(), antes + 120);
    // The span from lowest to highest equals the count only without gaps: with 10 assets before,
    // numbers 1 to 130 give 130 - 1 + 1 = 130, while one skipped number would give 131.
    EXPECT_EQ(l.at(3).toLongLong() - l.at(2).toLongLong() + 1, antes + 120);
}

// Two refusals are provoked, a number already taken and a wait that runs out. One snapshot taken
// before both shows at the end that neither wrote anything.
TEST_F(Concorrencia, ARepeatedNumberAndARunOutWaitReachThePersonAsOnePortugueseLine) {
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("repetido.csv"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QVariant grupo = db().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("CODIGOGRUPO"),
                                                QStringLiteral("CODIGOEMPRESA = 1 AND CLASSIFICACAO = '1.02'"));
    f.write(QStringLiteral("CODIGOEMPRESA;NUMEROBEM;ADICAO;DESCRISAO;DATAAQUISICAO;QUANTIDADE;VALOR;CODIGOGRUPO\n"
                           "1;2;0;Repetido;%1-01-15;1;1000;%2\n")
                .arg(ano)
                .arg(grupo.toInt())
                .toUtf8());
    f.close();
    const Snapshot antes = Snapshot::tomar(db());
    auto r = juntos({{QStringLiteral("import"), QStringLiteral("TnRukDMRUKBEM"), QStringLiteral("--file"), nome}});
    EXPECT_EQ(r.at(0).codigo, 1);
    // One refusal line for the row, in Portuguese, and the import's summary; no server text.
    const QStringList refusas = r.at(0).saida.split(u'\n').filter(QRegularExpression(QStringLiteral("^line ")));
    // The whole list is compared, so a second refusal for the same row would fail as well.
    EXPECT_EQ(refusas, QStringList{QStringLiteral("line 2: Já existe um bem com o número 2 na empresa 1.")}) << r.at(0).saida.toStdString();
    EXPECT_FALSE(r.at(0).saida.contains(QStringLiteral("duplicate key"))) << r.at(0).saida.toStdString();

    // Another writer of company 1 holds its turn past the recalculation's wait.
    auto outra = outraConexao();
    {
        // The turn and the transaction last until the end of this block, and juntos() returns only
        // when the recalculation has ended, so it meets the held turn for its whole wait of 1 s.
        const GravacaoDaEmpresa escrita(*outra, 1);
        Transacao t(*outra);
        r = juntos({recalcular(QStringLiteral("1-3"))}, {}, 1);
    }
    EXPECT_EQ(r.at(0).codigo, 1);
    // The message names what is being waited for: the company on PostgreSQL, the whole database on
    // SQLite.
    const QString onde = testdb::usandoPostgres() ? QStringLiteral("na empresa 1") : QStringLiteral("no banco de dados");
    EXPECT_TRUE(r.at(0).saida.contains(
        QStringLiteral("Outro processo está gravando %1 e a espera de 1 s terminou; nada foi gravado. Tente novamente.\n").arg(onde)))
        << r.at(0).saida.toStdString();
    EXPECT_FALSE(r.at(0).saida.contains(QStringLiteral("database is locked"))) << r.at(0).saida.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Concorrencia, TwoConversionsAtOnceOnAFreshDatabaseConvertOnce) {
    // On SQLite a start can still meet a busy file outside the writer's wait while another one
    // converts; until that is mended the case stands for the shared server only.
    if (!testdb::usandoPostgres())
        GTEST_SKIP() << "conversões simultâneas de um arquivo SQLite novo ainda podem encontrar o arquivo ocupado";
    QString fresco;
    QTemporaryDir dir;
    std::unique_ptr<Connection> admin;
    // The clock in milliseconds, cut to eight digits, keeps the names of successive runs apart;
    // the same number comes round again only after about 28 hours.
    const QString esquema = QStringLiteral("conv_%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
    if (testdb::usandoPostgres()) {
        admin = Connection::open(qEnvironmentVariable("RUK_TEST_PG"));
        admin->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA ") + esquema);
        // The schema is added as the first query item, so RUK_TEST_PG must hold an address without
        // a query of its own.
        fresco = qEnvironmentVariable("RUK_TEST_PG") + QStringLiteral("?schema=") + esquema;
    } else {
        fresco = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("fresco.db"));
    }
    // The address given here takes the place of the fixture's, whose database already holds the
    // demo.
    const auto r = juntos({{QStringLiteral("convert")}, {QStringLiteral("convert")}, {QStringLiteral("convert")}}, fresco);
    for (const Execucao& e : r) {
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
        EXPECT_FALSE(e.saida.contains(QStringLiteral("Erro"))) << e.saida.toStdString();
    }
    {
        // The block closes this connection before the schema is dropped, so it cannot hold a lock
        // that the DROP would wait for.
        auto c = Connection::open(fresco);
        EXPECT_EQ(c->PegarValorCampo(QStringLiteral("RUK_VERSAOESQUEMA"), QStringLiteral("COUNT(*)"), {}).toInt(), 1);
        EXPECT_TRUE(c->tableExists(QStringLiteral("RUKBEM")));
    }
    if (admin)
        admin->ExecutarSQLDireto(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
}

}  // namespace
