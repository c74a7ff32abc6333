// The posted-periods query and the residual-value change query: what each lists for its filters.
#include "base/RukServicos.h"
#include "data/ClientDataSet.h"
#include "forms/FormModels.h"
#include "movements/nRukDPConsultaCustoAtribuido.h"
#include "movements/nRukDPConsultaPeriodoContabilizado.h"
#include "support/Cadastros.h"
#include "support/EmpresaSessaoFixture.h"

#include <gtest/gtest.h>

namespace {

// Binds a generated key explicitly as a 64-bit value, whatever its size.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Both queries run over the same register: company 1 with establishments 1 to 3, company 2 with
// establishment 1.
class ConsultasPeriodoCusto : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {1, 2}, {1, 3}, {2, 1}});
    }
    void sql(const QString& t, const SqlParams& p = {}) { db().ExecutarSQLDireto(t, p); }
    // Stores a posted period of company 1 from `ini` to the day before the same day of the next
    // month. 1 March 2024 gives 1 to 31 March; from 31 March, addMonths stops at 30 April, so that
    // period ends on 29 April.
    void periodo(int estab, const QDate& ini, int usuario) {
        sql(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO) VALUES (1, :e, :i, :f, :u, :h)"),
            {{QStringLiteral("e"), estab},
             {QStringLiteral("i"), ini},
             {QStringLiteral("f"), ini.addMonths(1).addDays(-1)},
             {QStringLiteral("u"), usuario},
             {QStringLiteral("h"), QDateTime(ini, QTime(10, 30))}});
    }
    // Runs a fresh query for company 1 and flattens the rows to "start date|user name" in dataset
    // order. A failed run is reported without stopping, so the rows are still read.
    QStringList periodos(const char* inicial, const char* final_, int estab = 1) {
        TnRukDPConsultaPeriodoContabilizado p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(estab);
        p.Param(QStringLiteral("pPeriodoInicial")).SetAsString(QString::fromLatin1(inicial));
        p.Param(QStringLiteral("pPeriodoFinal")).SetAsString(QString::fromLatin1(final_));
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        QStringList r;
        for (p.Dados().First(); !p.Dados().Eof(); p.Dados().Next())
            r << p.Dados().FieldByName(QStringLiteral("DataInicial")).AsDate().toString(Qt::ISODate) + u'|'
                     + p.Dados().FieldByName(QStringLiteral("NomeUsuario")).AsString();
        return r;
    }
};

TEST_F(ConsultasPeriodoCusto, PostedPeriodsStartingInsideTheMonthsAreListedWithTheirUser) {
    sql(QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (5, 'ana')"));
    periodo(1, QDate(2024, 3, 1), 5);
    periodo(1, QDate(2024, 3, 31), 9);  // a user that no longer exists
    periodo(1, QDate(2024, 4, 1), 5);
    periodo(2, QDate(2024, 3, 1), 5);
    // The period of 31 March counts although it runs into April: the start date decides. User 9
    // has no USUARIO row, which empties the name but keeps the row. The lists are compared by
    // position, so the order matters too.
    EXPECT_EQ(periodos("03/2024", "03/2024"), (QStringList{QStringLiteral("2024-03-01|ana"), QStringLiteral("2024-03-31|")}));
    EXPECT_EQ(periodos("03/2024", "04/2024").size(), 3);
    // An inverted range is an empty result here, not a refusal: the helper still expects Processar
    // to succeed.
    EXPECT_TRUE(periodos("05/2024", "03/2024").isEmpty());
    EXPECT_TRUE(periodos("01/2024", "12/2024", 3).isEmpty());
}

TEST_F(ConsultasPeriodoCusto, ResidualValueChangesListOneRowPerLaterConfigurationWithTheLatestAllocation) {
    const qint64 bem = InsertRukBem()
                           .SetCodigoEmpresa(1)
                           .SetNumeroBem(1)
                           .SetDataAquisicao(QDate(2023, 1, 1))
                           .SetDataIncorporacao(QDate(2023, 1, 1))
                           .SetQuantidade(1)
                           .SetValor(1200)
                           .SetDescrisao(QStringLiteral("Prensa"))
                           .ExecSQL();
    // In force on 1 June 2024, when the value changed. Looking up the allocation at that date
    // would give account 10 and establishment 1, which the checks below reject.
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem)
        .SetCodigoEstab(1)
        .SetContaCtb(10)
        .SetDataInicial(QDate(2023, 1, 1))
        .SetDataFinal(QDate(2024, 7, 31))
        .SetQuantidade(1)
        .SetValor(1200)
        .ExecSQL();
    // Transferred after the change: listed under its new establishment.
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem)
        .SetCodigoEstab(2)
        .SetContaCtb(11)
        .SetDataInicial(QDate(2024, 8, 1))
        .SetQuantidade(1)
        .SetValor(1200)
        .ExecSQL();
    // The configurations differ only in start, useful life and residual value, so the last two
    // identify a row in the results.
    const auto cfg = [&](const QDate& ini, int vida, double residual) {
        return InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(2)
            .SetTipoConfiguracao(1)
            .SetDataInicial(ini)
            .SetValorSocietario(1200)
            .SetValorResidual(residual)
            .SetVidaUtil(vida)
            .ExecSQL();
    };
    // The starting configuration: the revaluation points to it, and its 60/0 must not appear among
    // the rows.
    const qint64 antiga = cfg(QDate(2023, 1, 1), 60, 0);
    cfg(QDate(2024, 6, 1), 48, 100);
    cfg(QDate(2025, 1, 1), 36, 150);
    // The 340 differs from the residual of all three configurations (0, 100 and 150), so
    // ValorResidualEncargo cannot pass by showing one of those.
    sql(QStringLiteral("INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                       "VALUES (1, :c, :d, 1200, 1200, 340)"),
        {{QStringLiteral("c"), grande(antiga)}, {QStringLiteral("d"), QDate(2024, 6, 1)}});
    struct Caso {
        const char *ini, *fim, *empresa, *estab;
        int linhas;
    };
    // An empty company or establishment leaves that filter off. The single day 1 June 2024 finds
    // both later configurations, even the one starting in 2025, while a range from 2 June finds
    // none. Establishment 2 gives both rows and establishment 1 none, because the asset's latest
    // allocation is in 2.
    for (const Caso& c : {Caso{"01/06/2024", "01/06/2024", "", "", 2}, Caso{"01/01/2024", "31/12/2024", "1", "2", 2},
                          Caso{"01/01/2024", "31/12/2024", "", "1", 0}, Caso{"02/06/2024", "31/12/2024", "", "", 0}}) {
        SCOPED_TRACE(c.ini);
        TnRukDPConsultaCustoAtribuido p;
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.ini));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.fim));
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(c.empresa));
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::fromLatin1(c.estab));
        ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        TnClientDataSet& d = p.cdsDados();
        ASSERT_EQ(d.RecordCount(), c.linhas);
        if (c.linhas == 0)
            continue;
        QStringList vidas;
        for (d.First(); !d.Eof(); d.Next()) {
            EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoEstab")).AsInteger(), 2);
            EXPECT_EQ(d.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), 11);
            EXPECT_EQ(d.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Prensa"));
            EXPECT_DOUBLE_EQ(d.FieldByName(QStringLiteral("ValorResidualEncargo")).AsFloat(), 340);
            vidas << d.FieldByName(QStringLiteral("VidaUtil")).AsString() + u'/' + d.FieldByName(QStringLiteral("ValorResidual")).AsString();
        }
        // Sorted as text, so the order in which the query returns the rows is not checked.
        vidas.sort();
        EXPECT_EQ(vidas, (QStringList{QStringLiteral("36/150"), QStringLiteral("48/100")}));
    }
}

TEST_F(ConsultasPeriodoCusto, ResidualValueQueryRefusesAnInvertedRangeAndOffersTheRegisterButton) {
    TnRukDPConsultaCustoAtribuido p;
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("02/06/2024"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("01/06/2024"));
    // Unlike the posted-periods query, this one fails on an inverted range and explains why in its
    // messages.
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Data inicial deve ser menor ou igual a data final")));
    TnFrmPowerParam form;
    // The form receives its button in this call, so the lookup has to come after it. The
    // double-click handler is only tested for being set, not called.
    p.DepoisConfigurar(&form);
    EXPECT_NE(form.toolButton(QStringLiteral("Abrir Cadastro")), nullptr);
    EXPECT_TRUE(bool(p.duploCliqueGrade()));
}

}  // namespace
