// Copying one addition of an asset number onto other asset numbers: refused whole when a target
// already has that addition, every target once, everything in one transaction, charges rebuilt.
#include "base/RukServicos.h"
#include "movements/nRukDPDuplicarAdicao.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Codes are bound as an explicit 64-bit variant, so a CODIGOBEM above the int range reaches the
// query uncut.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// SetUp gives addition 2 of asset 100 at least one row in each table the copy has to follow, and
// duplicar() runs the process on a list of target numbers. The tests then read ok, the returned
// messages, the scripted dialogs and the database. The row counts in SetUp are what the copy test
// expects, so a change to one needs a change to the other.
class DuplicarAdicao : public EmpresaSessaoTest {
protected:
    // Returns the new row's CODIGOBEM, which the dependent inserts use as their key. Dates,
    // quantity and value are the same for every asset, so only number, addition and description
    // tell the rows apart.
    qint64 bem(qint64 numero, int adicao, const QString& descricao = QStringLiteral("Bem")) {
        return InsertRukBem()
            .SetCodigoEmpresa(1)
            .SetNumeroBem(numero)
            .SetAdicao(adicao)
            .SetDataAquisicao(QDate(2024, 2, 10))
            .SetDataIncorporacao(QDate(2024, 2, 10))
            .SetQuantidade(1)
            .SetValor(3000)
            .SetDescrisao(descricao)
            .ExecSQL();
    }
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        bem(100, 0);
        origem = bem(100, 2, QStringLiteral("Ampliação"));
        // These three columns are not set by bem(). With values of their own here, a copy that
        // rebuilt the asset from the basic fields alone would show up in the comparison.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 7, DATASITUACAO = :d, BEMAGLUTINADO = '1' WHERE CODIGOBEM = :b"),
                               {{QStringLiteral("d"), QDate(2024, 9, 1)}, {QStringLiteral("b"), grande(origem)}});
        // Allocated, transferred to another account in June (the first row closed, the second from it).
        const qint64 primeira = InsertRukBemContaContabil()
                                    .SetCodigoEmpresa(1)
                                    .SetCodigoBem(origem)
                                    .SetCodigoEstab(1)
                                    .SetContaCtb(10)
                                    .SetDataInicial(QDate(2024, 2, 10))
                                    .SetDataFinal(QDate(2024, 5, 31))
                                    .SetQuantidade(1)
                                    .SetValor(3000)
                                    .ExecSQL();
        // CODIGOORIGEM points at the closed allocation's own key. A copy has to translate that
        // link to its new row, because carrying the number over as it is would tie the copy to the
        // source asset.
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(origem)
            .SetCodigoEstab(1)
            .SetContaCtb(11)
            .SetDataInicial(QDate(2024, 6, 1))
            .SetQuantidade(1)
            .SetValor(3000)
            .SetCodigoOrigem(primeira)
            .ExecSQL();
        // One configuration for each of two depreciation types, the first by percentage and the
        // second by value and useful life, so the copy is tested on both shapes.
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(origem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 2, 1))
            .SetPercentualEncargo(10)
            .ExecSQL();
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(origem)
            .SetTipoDepreciacao(2)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 2, 1))
            .SetValorSocietario(3000)
            .SetValorResidual(0)
            .SetVidaUtil(60)
            .ExecSQL();
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, DATAINICIAL, VALOROPERACAO, BASECALCULO) "
                                              "VALUES (:b, 1, :d, 3000, 3000)"),
                               {{QStringLiteral("b"), grande(origem)}, {QStringLiteral("d"), QDate(2024, 2, 1)}});
        // The period is month 1 + parcela, so the three instalments fall in February, March and
        // April 2024. Their quotas add up to 3 x 62.5 = 187.5, the sum checked on the copy.
        for (int parcela = 1; parcela <= 3; ++parcela)
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, "
                               "VALORPIS, VALORCOFINS) VALUES (:b, 1, 1, :p, :d, 62.5, 1.03, 4.75)"),
                {{QStringLiteral("b"), grande(origem)}, {QStringLiteral("p"), parcela}, {QStringLiteral("d"), QDate(2024, 1 + parcela, 1)}});
    }
    // The run as the register starts it, with the person's answer to the question.
    QString duplicar(const QString& numeros, const char* resposta = "Sim") {
        TnRukDPDuplicarAdicao p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pNumeroBem")).SetAsString(numeros);
        p.Param(QStringLiteral("pNumeroBemOrigem")).SetAsString(QStringLiteral("100"));
        p.Param(QStringLiteral("pAdicaoOrigem")).SetAsString(QStringLiteral("2"));
        // The answer has to be queued before Processar(), which asks its question while it runs.
        dialogos.Responder(QString::fromUtf8(resposta));
        ok = p.Processar();
        return p.TextoMensagens();
    }
    // A copy is recognised only by being addition 2 of a number other than 100, so a test that
    // creates such a row itself would find it here too. The order by asset number makes first()
    // the lowest target.
    QList<qint64> copias() {
        QList<qint64> r;
        const auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOBEM FROM RUKBEM WHERE ADICAO = 2 AND NUMEROBEM <> 100 ORDER BY NUMEROBEM"));
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->Value(0).toLongLong();
        return r;
    }
    int contar(const QString& tabela, qint64 codigo) {
        return db()
            .PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(codigo)}})
            .toInt();
    }
    qint64 origem = 0;
    bool ok = false;
};

TEST_F(DuplicarAdicao, AnExistingAdditionOnATargetStopsTheRunBeforeAnythingIsWritten) {
    for (qint64 n : {101, 102, 103})
        bem(n, 0);
    // Only 102 is in conflict. 101 and 103 could take the copy, so the unchanged snapshot shows
    // that valid targets are not written ahead of the refusal.
    bem(102, 2);
    const Snapshot antes = Snapshot::tomar(db());
    const QString m = duplicar(QStringLiteral("101-103"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m.contains(QStringLiteral("Adição 2 já existe para o bem 102."))) << m.toStdString();
    EXPECT_EQ(m.count(QStringLiteral("já existe")), 1);
    EXPECT_TRUE(m.contains(QStringLiteral("Nenhuma adição foi duplicada")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(DuplicarAdicao, EveryTargetNumberGetsOneCopyWithTheSourcesRowsAndRebuiltCharges) {
    bem(101, 0);
    bem(101, 1);
    bem(103, 0);
    // Of the range 99 to 103, the numbers 99 and 102 do not exist and 100 is the source. That
    // leaves 101 and 103, hence the two additions in the message.
    const QString m = duplicar(QStringLiteral("99-103"));
    ASSERT_TRUE(ok) << m.toStdString();
    // Calling last() on an empty list is undefined, so the test has to stop here when no dialog
    // was shown.
    ASSERT_FALSE(dialogos.mensagens().isEmpty());
    EXPECT_EQ(dialogos.mensagens().last(), QStringLiteral("2 Adições incluídas com sucesso."));
    const QList<qint64> c = copias();
    ASSERT_EQ(c.size(), 2);  // 101 once although it has two additions; 100 is the source
    for (qint64 copia : c) {
        SCOPED_TRACE(copia);
        const auto b = db().ExecutarSQL(QStringLiteral("SELECT DESCRISAO, SITUACAO, DATASITUACAO, BEMAGLUTINADO, DATAAQUISICAO FROM RUKBEM "
                                                       "WHERE CODIGOBEM = :b"),
                                        {{QStringLiteral("b"), grande(copia)}});
        EXPECT_EQ(b->Value(0).toString(), QStringLiteral("Ampliação"));
        EXPECT_EQ(b->Value(1).toInt(), 7);
        EXPECT_EQ(b->Value(2).toDate(), QDate(2024, 9, 1));
        EXPECT_EQ(b->Value(3).toString().trimmed(), QStringLiteral("1"));
        EXPECT_EQ(b->Value(4).toDate(), QDate(2024, 2, 10));
        EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"), copia), 2);
        EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), copia), 2);
        EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON"), copia), 1);
        EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), copia), 3);
        // SetUp inserts no charge for the source, so rows found here were produced by the run and
        // not copied.
        EXPECT_GT(contar(QStringLiteral("RUKENCCONTACONTABIL"), copia), 0);
        // The open allocation comes from the copy's own closed one.
        const auto a = db().ExecutarSQL(QStringLiteral("SELECT S.CODIGOBEM FROM RUKBEMCONTACONTABIL D JOIN RUKBEMCONTACONTABIL S "
                                                       "ON S.CODIGOBEMCONTACONTABIL = D.CODIGOORIGEM WHERE D.CODIGOBEM = :b"),
                                        {{QStringLiteral("b"), grande(copia)}});
        // The inner join drops the closed allocation, which has no origin, and leaves one row: the
        // open one with the asset its origin belongs to.
        ASSERT_EQ(a->RecordCount(), 1);
        EXPECT_EQ(a->Value(0).toLongLong(), copia);
    }
    // Instalments keep their periods and values.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKCREDITODACON"), QStringLiteral("SUM(QUOTAMENSAL)"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), grande(c.first())}})
                  .toDouble(),
              187.5);
    // COUNT(DISTINCT) skips nulls and merges repeats, so equal counts mean each allocation, copied
    // or not, has a key of its own.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("COUNT(DISTINCT CODIGOBEMCONTACONTABIL)"), {}).toInt(),
              db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("COUNT(*)"), {}).toInt());
}

// Declining is a normal end: ok is true, although nothing was written or shown.
TEST_F(DuplicarAdicao, AnsweringNoWritesNothingAndSaysNothing) {
    bem(101, 0);
    const Snapshot antes = Snapshot::tomar(db());
    duplicar(QStringLiteral("101"), "Não");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialogos.mensagens().isEmpty());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(DuplicarAdicao, AFailureAnywhereUndoesEveryTarget) {
    bem(101, 0);
    bem(102, 0);
    const auto r = varrer(db(), [&](Connection&) {
        // A fresh script for each pass, so that answers and messages left by the pass before
        // cannot affect this one.
        dialogos = DialogosRoteirizados();
        const QString m = duplicar(QStringLiteral("101;102"));
        if (!ok) {
            EXPECT_TRUE(m.contains(QStringLiteral("Erro ao gravar as adições: "))) << m.toStdString();
        }
        // The sweep is told whether this pass failed. The message is checked only then, as a pass
        // that succeeds has no error to show.
        return !ok;
    });
    EXPECT_TRUE(r.passou());
    // Guards against an empty proof: a sweep that met only a few writes would say little about
    // copying two targets with all their rows.
    EXPECT_GT(r.escritas, 12);
}

}  // namespace
