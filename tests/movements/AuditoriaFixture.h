/*
 * Fills the session database for each test and gives the tests helpers to add to it or break it.
 * SetUp inserts the companies first, then company 1's accounts, cost centres, locations and
 * posting table, and last the two assets. An asset is written by bem as a set of rows sharing one
 * number, with its monthly charges going through encargo and a key counter. Tests change the data
 * afterwards through sql, on the same connection. Accounts, cost centres, locations and posting
 * tables exist for company 1 alone, so an asset of company 2 points at records its company does
 * not have.
 */
#pragma once
// A company whose two assets pass every audit check: asset 1 stays clean, tests plant one fault on
// asset 2. Both are worth 1,000.00, bought on 10/01/2025, allocated to the analytic account 1101 in
// cost centre 10 and location 20, with a fiscal configuration charging account 3101, three monthly
// charges and a linked purchase invoice. Account 1101's posting table has one fiscal line to 9000.
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "support/SessaoFixture.h"

#include <QDate>

class AuditoriaTest : public DbSessaoTest {
protected:
    // A derived fixture must call this before planting its own faults, which are updates of the
    // rows inserted here.
    void SetUp() override {
        DbSessaoTest::SetUp();
        ControleRuk().Limpar();
        empresa(1);
        empresa(2);
        // Type "1" is a synthetic account and "2" an analytic one. Account 1100 serves the faults
        // that need a synthetic account, and 1201 is valid but has no posting table.
        for (auto [conta, tipo] : {std::pair{1100, "1"}, std::pair{1101, "2"}, std::pair{1201, "2"}, std::pair{3101, "2"}, std::pair{9000, "2"}})
            sql(QStringLiteral(
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :c, :cl, :d, :t)"),
                {{QStringLiteral("c"), conta},
                 {QStringLiteral("cl"), QString::number(conta)},
                 {QStringLiteral("d"), QStringLiteral("Conta %1").arg(conta)},
                 {QStringLiteral("t"), QString::fromLatin1(tipo)}});
        // Cost centre 1 is synthetic and 10 analytic, with the type stored as text.
        for (auto [codigo, tipo] : {std::pair{1, "1"}, std::pair{10, "2"}})
            sql(QStringLiteral(
                    "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) "
                    "VALUES (1, :c, :cl, :d, :t)"),
                {{QStringLiteral("c"), codigo},
                 {QStringLiteral("cl"), QString::number(codigo)},
                 {QStringLiteral("d"), QStringLiteral("Centro %1").arg(codigo)},
                 {QStringLiteral("t"), QString::fromLatin1(tipo)}});
        // The same split for locations, 2 synthetic and 20 analytic, but here the type is bound as
        // a number.
        for (auto [codigo, tipo] : {std::pair{2, 1}, std::pair{20, 2}})
            sql(QStringLiteral(
                    "INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO) "
                    "VALUES (1, :c, :t, :cl, :d)"),
                {{QStringLiteral("c"), codigo},
                 {QStringLiteral("t"), tipo},
                 {QStringLiteral("cl"), QString::number(codigo)},
                 {QStringLiteral("d"), QStringLiteral("Local %1").arg(codigo)}});
        tabela(1101);
        // The only line is fiscal and has sequence 1. Tests rely on both: a missing LS line is a
        // fault to find, and a planted second line uses sequence 2.
        linha(1101, 1, QStringLiteral("LF"), 9000);
        bem(1);
        bem(2);
    }

    void sql(const QString& texto, const SqlParams& params = {}) { db().ExecutarSQLDireto(texto, params); }
    // Gives a variant that is 64-bit whatever the value. Tests also use it to write the keys they
    // expect.
    static QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

    // Both flags are stored as the text '1' or '0'. They default to on, so a test that needs a
    // company without cost centres has to switch the flag off.
    void empresa(int codigo, bool centroCusto = true, bool localFisico = true) {
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)"),
            {{QStringLiteral("e"), codigo}, {QStringLiteral("n"), QStringLiteral("Empresa %1").arg(codigo)}});
        sql(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (:e, :cc, :lf)"),
            {{QStringLiteral("e"), codigo},
             {QStringLiteral("cc"), centroCusto ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("lf"), localFisico ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    void tabela(qint64 conta) {
        sql(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (1, :c, :d)"),
            {{QStringLiteral("c"), grande(conta)}, {QStringLiteral("d"), QStringLiteral("Tabela %1").arg(conta)}});
    }
    void linha(qint64 conta, int seq, const QString& livro, qint64 contaLcto) {
        sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                           "COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, :c, :s, :t, 1, :cl, 10, 'Encargo', 'VLRENC')"),
            {{QStringLiteral("c"), grande(conta)},
             {QStringLiteral("s"), seq},
             {QStringLiteral("t"), livro},
             {QStringLiteral("cl"), grande(contaLcto)}});
    }
    // Asset N with allocation N, configuration N, charges and invoice N of company `empresaBem`.
    void bem(qint64 n, int empresaBem = 1) {
        // Code and number are both n, so messages about the asset start with "Bem n/0".
        // TipoPatrimonio 1 is a kind that needs a purchase invoice.
        InsertRukBem()
            .SetCodigoBem(n)
            .SetCodigoEmpresa(empresaBem)
            .SetNumeroBem(n)
            .SetDataAquisicao(kAquisicao)
            .SetDataIncorporacao(kAquisicao)
            .SetTipoPatrimonio(1)
            .SetQuantidade(1)
            .SetValor(1000)
            .SetDescrisao(QStringLiteral("Bem %1").arg(n))
            .ExecSQL();
        // The single allocation carries the whole 1,000.00, so the allocated sum equals the
        // asset's value. No final date is set, which keeps it in force.
        InsertRukBemContaContabil()
            .SetCodigoBemContaContabil(n)
            .SetCodigoEmpresa(empresaBem)
            .SetCodigoBem(n)
            .SetCodigoEstab(1)
            .SetContaCtb(1101)
            .SetCodigoCentroCusto(10)
            .SetCodigoLocalFisico(20)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(1)
            .SetValor(1000)
            .ExecSQL();
        sql(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
                           "PERCENTUALENCARGO, CONTACTBENCARGO, ENCARGOACUMULADO) VALUES (:n, :e, :n, 1, 1, :d, 10, 3101, 0)"),
            {{QStringLiteral("n"), grande(n)}, {QStringLiteral("e"), empresaBem}, {QStringLiteral("d"), kAquisicao}});
        // January to March 2025. The amount is 1,000.00 at 10 percent a year over twelve months,
        // 8.33 when rounded.
        for (int m = 1; m <= 3; ++m)
            encargo(n, QDate(2025, m, 1), 8.33, 1, 1, empresaBem);
        sql(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, NUMERONF) VALUES (:n, :e, :n)"),
            {{QStringLiteral("n"), grande(n)}, {QStringLiteral("e"), empresaBem}});
        // Type 0 links the invoice as a purchase; a link of type 1 does not satisfy the document
        // check.
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:n, :n, 0)"),
            {{QStringLiteral("n"), grande(n)}});
    }
    // mes must be the first day of a month, because the final date is one month later less one
    // day: 2025-02-01 gives 2025-03-01 and then 2025-02-28.
    void encargo(qint64 bem, const QDate& mes, double valor, int tipoEncargo, int tipoDepreciacao = 1, int empresaBem = 1) {
        sql(QStringLiteral(
                "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, "
                "DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) VALUES (:k, :b, :e, 1, 1101, :i, :f, :v, :t, :d, 1)"),
            {{QStringLiteral("k"), grande(++m_encargos)},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("e"), empresaBem},
             {QStringLiteral("i"), mes},
             {QStringLiteral("f"), mes.addMonths(1).addDays(-1)},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipoEncargo},
             {QStringLiteral("d"), tipoDepreciacao}});
    }

    // Expected messages quote this date as 10/01/2025, so changing it breaks them.
    static inline const QDate kAquisicao{2025, 1, 10};

private:
    // Last charge key handed out. SetUp uses 1 to 6, and tests that insert a charge by hand take
    // 90 to stay clear of them.
    qint64 m_encargos = 0;
};
