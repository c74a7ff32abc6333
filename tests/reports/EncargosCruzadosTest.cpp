// One asset seen by every report and query of its charges: the same accumulated charge and the same
// split by allocation row, after a mid-month transfer, a partial write-off and two rows of one
// chart place.
#include "base/RukServicos.h"
#include "db/Connection.h"
#include "reports/RazaoFixture.h"
#include "gridqueries/nRukDPConsultaBensAtivos.h"
#include "reports/nRukDPRelacGeralBem.h"

#include <QMap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const PlanoRazao kOrigem{1, 100, 10, 7};
const PlanoRazao kDestino{2, 200, 20, 8};

class EncargosCruzados : public RazaoTest {
protected:
    // 9,000.00 from 10/01/2025, fiscal 10 % and corporate straight line over 120 months: 6,000.00
    // and 3,000.00 on one chart place; 1,000.00 of the second written off on 10/04; the first
    // transferred on 16/06 to establishment 2.
    void SetUp() override {
        RazaoTest::SetUp();
        bem(1, dia(10, 1), 9000);
        configuracao(1, 2, 1, 9000);
        sql(QStringLiteral("UPDATE RUKCFGBEM SET DATAINICIAL = :d WHERE CODIGOBEM = 1"), {{QStringLiteral("d"), dia(10, 1)}});
        alocacao(11, 1, kOrigem, dia(10, 1), 6000, dia(15, 6));
        alocacao(12, 1, kOrigem, dia(10, 1), 3000);
        baixa(12, dia(10, 4), 1000, 2);
        transferencia(11, dia(16, 6), 6000, kDestino);
        alocacao(13, 1, kDestino, dia(16, 6), 6000, {}, 11);
        Transacao tx(db());
        TnRukServicos::RegerarEncargos(1, QDate());
        tx.commit();
    }

    // What the charge rows hold per allocation once shared out: the engine's own account.
    double doMotor(const PlanoRazao& p, int depreciacao) {
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT SUM(VALOR * CASE WHEN TIPOENCARGO IN (1, 5, 6) THEN 1 ELSE -1 END) FROM RUKENCCONTACONTABIL "
                           "WHERE CODIGOBEM = 1 AND CODIGOESTAB = :e AND CONTACTB = :c AND DATAFINAL <= :d AND ")
                + (depreciacao == 1 ? QStringLiteral("TIPODEPRECIACAO = 1") : QStringLiteral("TIPODEPRECIACAO <> 1")),
            {{QStringLiteral("e"), p.estab}, {QStringLiteral("c"), p.conta}, {QStringLiteral("d"), dia(30, 9)}});
        ds->First();
        return std::round(ds->Value(0).toDouble() * 100) / 100;
    }

    // Active-assets query at 30/09: account → accumulated of the view.
    QMap<qint64, double> bensAtivos(const char* coluna) {
        TnRukDPConsultaBensAtivos::Selecao s;
        s.data = dia(30, 9);
        s.empresa = 1;
        const auto r = TnRukDPConsultaBensAtivos::ListaBensAtivosPeriodo(db(), s);
        QMap<qint64, double> m;
        for (r->First(); !r->Eof(); r->Next())
            m[qint64(r->FieldByName(QStringLiteral("CONTACTB")).AsFloat())] += r->FieldByName(QString::fromLatin1(coluna)).AsFloat();
        return m;
    }

    // General listing by account for September: account → accumulated on its asset rows.
    QMap<qint64, double> listagem(const QString& forma) {
        std::unique_ptr<TnRukDPRelacGeralBem> dp(
            qobject_cast<TnRukDPRelacGeralBem*>(CriarDMNovo(QStringLiteral("TnRukDPRelacGeralBemContaContabil"))));
        EXPECT_NE(dp, nullptr);
        QMap<qint64, double> m;
        if (!dp)
            return m;
        const QList<QPair<QString, QString>> p = {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                  {QStringLiteral("pDataInicial"), QStringLiteral("01/09/2025")},
                                                  {QStringLiteral("pDataFinal"), QStringLiteral("30/09/2025")},
                                                  {QStringLiteral("pDataAquisicaoInicial"), QStringLiteral("01/01/2000")},
                                                  {QStringLiteral("pDataAquisicaoFinal"), QStringLiteral("31/12/2099")},
                                                  {QStringLiteral("pModelo"), QStringLiteral("1")},
                                                  {QStringLiteral("pRelacionarContaCtb"), QStringLiteral("0")},
                                                  {QStringLiteral("pFormaDeprec"), forma}};
        for (const auto& [alias, valor] : p)
            dp->Param(alias).SetAsString(valor);
        EXPECT_TRUE(dp->Processar()) << dp->TextoMensagens().toStdString();
        TnClientDataSet& r = dp->cdsRelacao();
        for (r.First(); !r.Eof(); r.Next())
            if (r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == 3 && !r.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean())
                m[qint64(r.FieldByName(QStringLiteral("CODIGOCONTA")).AsFloat())] += r.FieldByName(QStringLiteral("ENCACUMULADO")).AsFloat();
        return m;
    }
};

TEST_F(EncargosCruzados, EveryReportGivesTheSameAccumulatedChargeAndTheSameSplit) {
    struct Visao {
        const char* nome;
        int depreciacao;
        const char* coluna;
        const char* forma;
    };
    for (const Visao& v : {Visao{"fiscal", 1, "EncargoFiscal", "0"}, Visao{"corporate", 2, "EncargoSocietario", "1"}}) {
        SCOPED_TRACE(v.nome);
        const QMap<qint64, double> ativos = bensAtivos(v.coluna);
        const QMap<qint64, double> lista = listagem(QString::fromLatin1(v.forma));
        ASSERT_EQ(ativos.keys(), (QList<qint64>{100, 200}));
        EXPECT_EQ(lista.keys(), ativos.keys());
        for (qint64 conta : {100, 200}) {
            EXPECT_NEAR(lista.value(conta), ativos.value(conta), 0.001) << conta;
            // All the account's charge rows, the closed source row's too: it keeps nothing, as the
            // transfer took the June days before it as well.
            EXPECT_NEAR(doMotor(conta == 100 ? kOrigem : kDestino, v.depreciacao), ativos.value(conta), 0.001) << conta;
        }
        EXPECT_GT(ativos.value(100), 0);
        EXPECT_GT(ativos.value(200), 0);
    }
}

// Two rows on one chart place share its charges by live value, not all on the first.
TEST_F(EncargosCruzados, RowsOfOneChartPlaceShareItsChargesByLiveValue) {
    sql(
        QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOESTAB = 1, CONTACTB = 100, CODIGOCENTROCUSTO = 10, CODIGOLOCALFISICO = 7 "
                       "WHERE CODIGOBEMCONTACONTABIL = 13"));
    sql(QStringLiteral("UPDATE RUKTRANSFBEMCONTACONTABIL SET CONTACTB = 100, CODIGOCENTROCUSTO = 10, CODIGOLOCALFISICO = 7"));
    {
        Transacao tx(db());
        TnRukServicos::RegerarEncargos(1, QDate());
        tx.commit();
    }
    TnRukDPConsultaBensAtivos::Selecao s;
    s.data = dia(30, 9);
    s.empresa = 1;
    const auto r = TnRukDPConsultaBensAtivos::ListaBensAtivosPeriodo(db(), s);
    ASSERT_EQ(r->RecordCount(), 2);
    double total = 0;
    QList<double> partes;
    for (r->First(); !r->Eof(); r->Next()) {
        partes << r->FieldByName(QStringLiteral("EncargoFiscal")).AsFloat();
        total += partes.last();
    }
    EXPECT_NEAR(total, doMotor(kOrigem, 1), 0.001);
    // 2,000.00 live on row 12 and 6,000.00 on row 13.
    EXPECT_NEAR(partes.at(0), std::round(total * 2000 / 8000 * 100) / 100, 0.011);
    EXPECT_NEAR(partes.at(0) + partes.at(1), total, 0.001);
    const QMap<qint64, double> lista = listagem(QStringLiteral("0"));
    EXPECT_NEAR(lista.value(100), total, 0.001);
}

}  // namespace
