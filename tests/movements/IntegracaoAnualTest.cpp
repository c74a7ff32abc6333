// The client firm's annual file: the month's charges of each active establishment summed per debit
// account (its area configuration's) and cost centre; and the menu that exists only with the
// client integration on.
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "movements/nRukDMRukInfoCtbAdicOstrel.h"
#include "movements/nRukDPIntegracaoAnualOstrel.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test creates assets with bem() and charges with encargo(), runs the process through rodar()
// and reads the file back with linhas(). The debit account comes from the area row of location 7,
// which has a different account for each kind of charge, so the account in a record shows which
// kind it was taken for.
class IntegracaoAnual : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // This switch lives outside the fixture and outlasts it, so TearDown has to turn it off
        // again or later tests would run with the integration on.
        SetEhOstrel(true);
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
        for (auto [estab, apelido, ativo] : {std::tuple{1, "Matriz", "1"}, std::tuple{2, "Filial", "1"}, std::tuple{3, "Fechada", "0"}})
            sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, ATIVO) VALUES (1, :e, :n, :a, :t)"),
                {{QStringLiteral("e"), estab},
                 {QStringLiteral("n"), QString::fromLatin1(apelido)},
                 {QStringLiteral("a"), QString::fromLatin1(apelido)},
                 {QStringLiteral("t"), QString::fromLatin1(ativo)}});
        // Location 7 posts fiscal charges to 5001, corporate ones to 5002 and fair-value ones to 5003.
        sql(
            QStringLiteral("INSERT INTO RUKINFOCTBADICOSTREL (CODIGOEMPRESA, CODIGOLOCALFISICO, CONTACTBENCFISCAL, CONTACTBENCSOCIETARIO, "
                           "CONTACTBENCJUSTO) VALUES (1, 7, 5001, 5002, 5003)"));
    }
    void TearDown() override {
        SetEhOstrel(false);
        EmpresaSessaoTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& p = {}) { db().ExecutarSQLDireto(texto, p); }
    // An asset allocated to `conta` in the establishment, at location 7 and cost centre 3.
    qint64 bem(int estab, qint64 conta, qint64 local = 7) {
        // The pre-increment of numero gives every asset a number of its own within the test.
        const qint64 b = InsertRukBem()
                             .SetCodigoEmpresa(1)
                             .SetNumeroBem(++numero)
                             .SetDataAquisicao(QDate(2023, 1, 1))
                             .SetDataIncorporacao(QDate(2023, 1, 1))
                             .SetQuantidade(1)
                             .SetValor(1000)
                             .SetDescrisao(QStringLiteral("Bem"))
                             .ExecSQL();
        // The allocation starts in January 2023 and has no end date, so it covers each month the
        // tests use.
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(b)
            .SetCodigoEstab(estab)
            .SetContaCtb(conta)
            .SetCodigoCentroCusto(3)
            .SetCodigoLocalFisico(local)
            .SetDataInicial(QDate(2023, 1, 1))
            .SetQuantidade(1)
            .SetValor(1000)
            .ExecSQL();
        return b;
    }
    // mes has to be the first day of a month, because the end date is one month later less a day:
    // 1 February 2024 gives 29 February. Establishment, account and location are not read from the
    // asset, so the caller must repeat those given to bem(). The default types make a fiscal
    // charge.
    void encargo(qint64 b, int estab, qint64 conta, const QDate& mes, double valor, int tipoDepr = 1, int tipoCfg = 1, qint64 local = 7) {
        InsertRukEncContaContabil()
            .SetCodigoBem(b)
            .SetCodigoEmpresa(1)
            .SetCodigoEstab(estab)
            .SetContaCtb(conta)
            .SetCodigoCentroCusto(3)
            .SetCodigoLocalFisico(local)
            .SetDataInicial(mes)
            .SetDataFinal(mes.addMonths(1).addDays(-1))
            .SetValor(valor)
            .SetTipoEncargo(1)
            .SetTipoDepreciacao(tipoDepr)
            .SetTipoConfiguracao(tipoCfg)
            .ExecSQL();
    }
    // The months are passed as MM/yyyy texts. Account 11681 is the only one declared corporate, so
    // charges on any other account belong to the fiscal part.
    QString rodar(const QString& inicial, const QString& final_, const QString& caminho) {
        TnRukDPIntegracaoAnualOstrel p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(inicial);
        p.Param(QStringLiteral("pDataFinal")).SetAsString(final_);
        p.Param(QStringLiteral("pContasSocietarias")).SetAsString(QStringLiteral("11681"));
        p.Param(QStringLiteral("pCaminhoArquivo")).SetAsString(caminho);
        ok = p.Processar();
        return p.TextoMensagens();
    }
    static QStringList linhas(const QString& caminho) {
        QFile f(caminho);
        // The marker keeps a missing file apart from an empty one, which gives an empty list.
        // Without it the test of the empty range would pass with no file written.
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<sem arquivo>")};
        const QByteArray b = f.readAll();
        // A file that is not empty must end its last record with a line break too. The split then
        // drops the empty piece after that break.
        EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n"));
        return QString::fromLatin1(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    qint64 numero = 0;
    bool ok = false;
};

TEST_F(IntegracaoAnual, ChargesOfEachMonthAreSummedPerEstablishmentAccountAndCostCentre) {
    const QDate jan(2024, 1, 1), fev(2024, 2, 1);
    // a and b share account, location and cost centre, so their charges must be added together.
    // soc sits on the corporate account, and sem belongs to establishment 2 at location 9, which
    // has no area row.
    const qint64 a = bem(1, 1101), b = bem(1, 1101), soc = bem(1, 11681), sem = bem(2, 1101, 9);
    encargo(a, 1, 1101, jan, 100.10);
    // Adds up with the charge before it: 100.10 + 23.35 = 123.45, the value of the first record.
    encargo(b, 1, 1101, jan, 23.35);  // same account and cost centre: one record
    encargo(soc, 1, 11681, jan, 40, 2, 1);  // a corporate account: the corporate run
    encargo(soc, 1, 11681, jan, 5, 2, 2);  // and its fair value
    encargo(soc, 1, 11681, jan, 70);  // fiscal charge of a corporate account: left out
    // Same key as the first record but another month, so it gets a record of its own and is not
    // added to January.
    encargo(a, 1, 1101, fev, 50);
    // Location 9 has no area row: the configuration's charge account is the debit.
    InsertRukCFGBem()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(sem)
        .SetTipoDepreciacao(1)
        .SetTipoConfiguracao(1)
        .SetDataInicial(QDate(2023, 1, 1))
        .SetPercentualEncargo(10)
        .SetContaCtbEncargo(6001)
        .ExecSQL();
    encargo(sem, 2, 1101, jan, 8, 1, 1, 9);
    encargo(sem, 2, 1101, jan.addMonths(-1), 999, 1, 1, 9);  // outside the range

    const QString m = rodar(QStringLiteral("01/2024"), QStringLiteral("02/2024"), dir.path());
    ASSERT_TRUE(ok) << m.toStdString();
    const QString caminho = dir.filePath(QStringLiteral("IntegracaoContabilAnual2024.txt"));
    // A record holds establishment, debit account, cost centre, last day of the month and value,
    // the numbers padded with zeros and the value 11 wide with a decimal comma. The month comes
    // first in the order: establishment 2 in January stands before establishment 1 in February.
    // Both sides are joined to one text so that a failure prints whole records.
    EXPECT_EQ(linhas(caminho).join(u'\n').toStdString(), (QStringList{QStringLiteral("00000001;00005001;00000003;20240131;00000123,45"),
                                                                      QStringLiteral("00000001;00005002;00000003;20240131;00000040,00"),
                                                                      QStringLiteral("00000001;00005003;00000003;20240131;00000005,00"),
                                                                      QStringLiteral("00000002;00006001;00000003;20240131;00000008,00"),
                                                                      QStringLiteral("00000001;00005001;00000003;20240229;00000050,00")})
                                                             .join(u'\n')
                                                             .toStdString());
    EXPECT_TRUE(m.contains(QStringLiteral("Arquivo gerado com sucesso: ") + QDir::toNativeSeparators(caminho))) << m.toStdString();
}

TEST_F(IntegracaoAnual, AnEmptyRangeWritesAnEmptyFileNamedAfterTheFinalYear) {
    // The start lies after the end, so no month is covered. The run still succeeds, and the two
    // different years show that the name is taken from the final one.
    const QString m = rodar(QStringLiteral("03/2025"), QStringLiteral("12/2024"), dir.path());
    ASSERT_TRUE(ok) << m.toStdString();
    EXPECT_TRUE(linhas(dir.filePath(QStringLiteral("IntegracaoContabilAnual2024.txt"))).isEmpty());
    EXPECT_TRUE(m.contains(QStringLiteral("Arquivo gerado com sucesso: ")));
}

TEST_F(IntegracaoAnual, AFailureIsOneErrorLineAndAnEarlierFileIsKept) {
    const qint64 a = bem(1, 1101);
    encargo(a, 1, 1101, QDate(2024, 1, 1), 10);
    // This run leaves a good file of one record, which the failing run must not damage. Both runs
    // end in 2024 and so aim at the same file name.
    ASSERT_TRUE(rodar(QStringLiteral("01/2024"), QStringLiteral("01/2024"), dir.path()).contains(QStringLiteral("sucesso")));
    const QString caminho = dir.filePath(QStringLiteral("IntegracaoContabilAnual2024.txt"));
    const QStringList antes = linhas(caminho);
    // A charge too large for its 11 positions stops the file half way.
    encargo(a, 1, 1101, QDate(2024, 2, 1), 123456789);
    // Taken after the large charge is inserted, so that only changes made by the run itself can
    // show.
    const Snapshot banco = Snapshot::tomar(db());
    const QString m = rodar(QStringLiteral("01/2024"), QStringLiteral("02/2024"), dir.path());
    EXPECT_FALSE(ok);  // the error line makes the run a failure for the job runner
    EXPECT_TRUE(m.contains(QStringLiteral("Erro ao processar o arquivo: "))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("sucesso")));
    // January comes before the month that fails, so a process writing straight to the target would
    // already have replaced the file by then.
    EXPECT_EQ(linhas(caminho), antes);
    EXPECT_TRUE(semMudanca(banco, Snapshot::tomar(db())));
    // A folder that does not exist is reported with the same error text, so a failure to open the
    // file and one while filling it look alike to the caller.
    EXPECT_TRUE(rodar(QStringLiteral("01/2024"), QStringLiteral("01/2024"), dir.filePath(QStringLiteral("nao/existe")))
                    .contains(QStringLiteral("Erro ao processar o arquivo: ")));
}

// The annual file is the run's only write: it makes no database write a fault could hit (counted),
// and a failure keeps an earlier file whole (the test above).
TEST_F(IntegracaoAnual, TheRunMakesNoDatabaseWrite) {
    const qint64 a = bem(1, 1101);
    encargo(a, 1, 1101, QDate(2024, 1, 1), 10);
    encargo(a, 1, 1101, QDate(2024, 2, 1), 20);
    // Counting starts after the inserts of the setup, which would otherwise be counted with the
    // run.
    db().contarEscritas();
    EXPECT_TRUE(rodar(QStringLiteral("01/2024"), QStringLiteral("02/2024"), dir.path()).contains(QStringLiteral("sucesso")));
    EXPECT_EQ(db().escritasContadas(), 0);
    db().desarmarFalha();
}

TEST_F(IntegracaoAnual, AreaRegisterKeepsOneRowPerLocationAndRefusesAMissingAccount) {
    TnRukDMRukInfoCtbAdicOstrel dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CONTACTBENCSOCIETARIO")).DisplayLabel(), QStringLiteral("Conta para Encargos Societários"));
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    // Location 7 is taken by the row from SetUp, so the new row needs another one.
    ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).SetAsInteger(8);
    ds.FieldByName(QStringLiteral("CONTACTBENCFISCAL")).SetAsInteger(5001);
    ds.FieldByName(QStringLiteral("CONTACTBENCSOCIETARIO")).SetAsInteger(5002);
    const Snapshot antes = Snapshot::tomar(db());
    // mensagemDoPost() returns the refusal's text, or an empty one when the post goes through. The
    // snapshot confirms that the refused row did not reach the table.
    EXPECT_FALSE(mensagemDoPost(ds).isEmpty());  // no fair-value account
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // The row is still being edited after the refusal, so filling in the missing account and
    // posting again is enough.
    ds.FieldByName(QStringLiteral("CONTACTBENCJUSTO")).SetAsInteger(5003);
    EXPECT_EQ(mensagemDoPost(ds), QString());
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKINFOCTBADICOSTREL"), QStringLiteral("COUNT(*)"), {}).toInt(), 2);
}

TEST_F(IntegracaoAnual, BothMenusExistOnlyWithTheClientIntegration) {
    for (bool ostrel : {true, false}) {
        SCOPED_TRACE(ostrel);
        // The switch has to be set before the actions are generated. TearDown turns it off
        // whichever value the loop ended with.
        SetEhOstrel(ostrel);
        QStringList captions;
        for (const char* classe : {"TnRukDMRukInfoCtbAdicOstrel", "TnRukDPIntegracaoAnualOstrel"}) {
            std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(classe)));
            // Creating the module must work in both rounds. With the integration off the classes
            // are still registered, and only their menu entries are missing.
            ASSERT_TRUE(dm);
            TnActionList acoes;
            dm->GerarPrincAction(acoes, {}, {12, 4});
            for (int i = 0; i < acoes.count(); ++i)
                captions << acoes.at(i).category + u'|' + acoes.at(i).caption + u'|' + QString::number(acoes.at(i).index);
        }
        // Each text is category, caption and index joined by a bar, in the order of the class list
        // above. With the integration off, the empty list also rules out an entry under some other
        // caption.
        const QStringList esperado = ostrel ? QStringList{QStringLiteral("Cadastros\\Contabilização|Configurações de Área|100"),
                                                          QStringLiteral("01 Movimentos\\25 Contabilização|Integração Anual Ostrel|10")}
                                            : QStringList{};
        EXPECT_EQ(captions, esperado);
    }
}

}  // namespace
