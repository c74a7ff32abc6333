// Splitting an asset by quantity: new additions of the same number, the asset's rows shared by value
// so that every total stays what it was to the cent, refusals that write nothing, one transaction.
#include "base/RukServicos.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "movements/nRukDMDesmembrarBem.h"
#include "movements/nRukDPDesmembrarBem.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <QMap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Exercises the splitting of one asset into several, from the opening of the grid to the rows left
// in the database. The fixture builds a source asset with its dependent rows and keeps its code in
// a shared field; a helper then opens the process, fills the grid, queues the answer to the
// confirmation and saves, in that order. The tests compare rows, sums in cents or database
// snapshots taken before and after. Parameterised suites cover accepted divisions, assets refused
// at opening and saves that write nothing, while the last tests cover the grid, write faults and
// menu actions.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }
// Rounds to whole cents so that sums of doubles can be compared exactly: a sum that lands a hair
// under 333.34 still gives 33334, where truncation would give 33333.
qint64 centavos(double v) { return std::llround(v * 100); }

// One grid row as a test types it. In a list of these the first is what the source asset keeps and
// the rest become new additions, so three rows mean two new assets.
struct Parte {
    const char* descricao;
    double quantidade;
    double valor;
};

class Desmembra : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // An empty handler leaves the real charge calculation in place, which criarBem needs to
        // build the source's charges.
        TnRukServicos::SetRegerarEncargos({});
    }
    void TearDown() override {
        // One test installs a handler that captures a local list by reference. Clearing it here as
        // well covers an assertion that leaves that test early, when the list is gone but the
        // handler would still point at it.
        TnRukServicos::SetRegerarEncargos({});
        EmpresaSessaoTest::TearDown();
    }

    // Asset 100/0: 10 units worth 1000.00 from March 2024, one allocation, a fiscal rate of 50 % with
    // an opening balance of 100.00, a corporate life of 24 months with residual 50.00, a credit rule
    // with three instalments of 10.00, a purchase and a sale document, a group detail, its charges built.
    qint64 criarBem(bool comAlocacao = true, int meses = 24, double residual = 50, bool duasAlocacoes = false) {
        const QDate aquisicao(2024, 3, 10);
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(100)
                  .SetDataAquisicao(aquisicao)
                  .SetDataIncorporacao(aquisicao)
                  .SetQuantidade(10)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Cadeiras"))
                  .SetNumeroChapeira(QStringLiteral("CH-1"))
                  .ExecSQL();
        // Asking for two allocations takes precedence over this single one, whatever comAlocacao
        // says; with comAlocacao false and duasAlocacoes false the asset gets none.
        if (comAlocacao && !duasAlocacoes)
            InsertRukBemContaContabil()
                .SetCodigoEmpresa(1)
                .SetCodigoBem(bem)
                .SetCodigoEstab(1)
                .SetContaCtb(10)
                .SetCodigoCentroCusto(5)
                .SetDataInicial(aquisicao)
                .SetQuantidade(10)
                .SetValor(1000)
                .SetValorSocietario(1000)
                .ExecSQL();
        // The two rows add up to the asset's 10 units and 1000.00, but 600.01 and 399.99 do not
        // divide evenly, so a split has to settle cents inside each allocation as well as between
        // assets.
        if (duasAlocacoes)
            for (int estab : {1, 2})
                InsertRukBemContaContabil()
                    .SetCodigoEmpresa(1)
                    .SetCodigoBem(bem)
                    .SetCodigoEstab(estab)
                    .SetContaCtb(10)
                    .SetDataInicial(aquisicao)
                    .SetQuantidade(estab == 1 ? 6 : 4)
                    .SetValor(estab == 1 ? 600.01 : 399.99)
                    .SetValorSocietario(estab == 1 ? 600.01 : 399.99)
                    .ExecSQL();
        // The yearly rate is derived from the life so that both books run equally long: 1200 / 24
        // gives 50 % a year, which reaches 100 % in 24 months, and 1200 / 12 gives 100 %. The
        // opening 100.00 counts towards the fiscal total, leaving 900.00 to charge.
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetPercentualEncargo(1200.0 / meses)
            .SetEncargoAcumulado(100)
            .SetContaCtbEncargo(30)
            .ExecSQL();
        // The corporate book charges value less residual, 1000 - 50 = 950.00 by default, and takes
        // its length from the life in months rather than from a rate.
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(2)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetValorSocietario(1000)
            .SetValorResidual(residual)
            .SetVidaUtil(meses)
            .SetContaCtbEncargo(31)
            .ExecSQL();
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, VALOROPERACAO, BASECALCULO, "
                           "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:b, 1, 4, :d, 1000, 1000, 50, 50)"),
            {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("d"), QDate(2024, 3, 1)}});
        // Instalments 1 to 3 fall in March, April and May 2024, since the month is 2 + parcela.
        // Amounts as small as 0.17 and 0.76 cannot be cut in three equal parts of whole cents, so
        // the split must round them.
        for (int parcela = 1; parcela <= 3; ++parcela)
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, "
                               "VALORPIS, VALORCOFINS, VALOROPERACAO, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) "
                               "VALUES (:b, 1, 1, :p, :d, 10, 0.17, 0.76, 1000, 50, 50)"),
                {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("p"), parcela}, {QStringLiteral("d"), QDate(2024, 2 + parcela, 1)}});
        // Documents 900 and 901 carry types 0 and 1, so a copy that dropped or mixed the types
        // would show.
        for (int tipo : {0, 1})
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :d, :t)"),
                {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("d"), 900 + tipo}, {QStringLiteral("t"), tipo}});
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) VALUES (:b, 1, 'Azul')"),
                               {{QStringLiteral("b"), grande(bem)}});
        {
            // The calculation reads the rows inserted above, so it comes last. The block commits
            // and closes this transaction before a test takes its snapshot or runs the process.
            Transacao t(db());
            TnRukServicos::RegerarEncargos(bem, QDate());
            t.commit();
        }
        return bem;
    }

    // Runs the process on the asset; the grid then holds its row.
    bool abrir(TnRukDPDesmembrarBem& p, qint64 codigo, const QString& empresa = QStringLiteral("1")) {
        // The company goes in as text, which lets a test pass something that is not a whole
        // number. A false result means the process refused the asset, and the reason is then in
        // its messages.
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresa);
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(codigo));
        return p.Processar();
    }
    // Only sets the three typed fields. The caller must already have put the dataset in edit or
    // insert state, and posts or cancels the row itself.
    static void editar(TnClientDataSet& g, const Parte& linha) {
        g.FieldByName(QStringLiteral("Descricao")).SetAsString(QString::fromUtf8(linha.descricao));
        g.FieldByName(QStringLiteral("Quantidade")).SetAsFloat(linha.quantidade);
        g.FieldByName(QStringLiteral("Valor")).SetAsFloat(linha.valor);
    }
    // The first row becomes what the asset keeps, the others are added as new parts.
    static void preencher(TnRukDPDesmembrarBem& p, const QList<Parte>& linhas) {
        TnClientDataSet& g = p.Dados();
        // Expects a grid that has just been opened, holding the asset's own row, and a list with
        // at least one entry. Between the posts the running total differs from the asset's value;
        // that is allowed, as the sum is checked on saving.
        g.First();
        g.Edit();
        editar(g, linhas.first());
        g.Post();
        for (int i = 1; i < linhas.size(); ++i) {
            g.Append();
            // The code is 0 because the new asset does not exist yet. It still has to be set,
            // since the grid refuses to post a row whose code is null.
            g.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(0);
            editar(g, linhas.at(i));
            g.Post();
        }
    }
    // False covers both a refusal at opening and one at saving; mensagens tells them apart. True
    // does not prove that something was written: with only the asset's own row, saving succeeds
    // and changes nothing.
    bool desmembrar(const QList<Parte>& linhas, const char* resposta = "Sim") {
        TnRukDPDesmembrarBem p;
        if (!abrir(p, bem)) {
            mensagens = p.TextoMensagens();
            return false;
        }
        preencher(p, linhas);
        // Queued before the save because the confirmation is asked while Gravar runs.
        dialogos.Responder(QString::fromUtf8(resposta));
        const bool ok = p.Gravar();
        mensagens = p.TextoMensagens();
        return ok;
    }

    // Every amount the split shares, summed over the asset number, in cents.
    QMap<QString, qint64> totais() {
        QMap<QString, qint64> r;
        // Each query puts its grouping columns first and the sum last. The key is the name
        // followed by the group values, so the monthly quota of rule 1, instalment 2 is stored as
        // parcelaQUOTAMENSAL|1|2 with 1000, that is 10.00. A query without groups uses the bare
        // name, and a null sum reads as 0.
        const auto somar = [&](const QString& nome, const QString& sql) {
            const auto ds = db().ExecutarSQL(sql);
            for (ds->First(); !ds->Eof(); ds->Next()) {
                QString chave = nome;
                for (int i = 0; i + 1 < ds->FieldCount(); ++i)
                    chave += QLatin1Char('|') + ds->Value(i).toString();
                r[chave] = centavos(ds->Value(ds->FieldCount() - 1).toDouble());
            }
        };
        // New parts take the source's number, so this selection finds one asset before the split
        // and the whole family after it. The same queries can therefore run on both sides.
        const QString bens = QStringLiteral("(SELECT CODIGOBEM FROM RUKBEM WHERE NUMEROBEM = 100)");
        somar(QStringLiteral("bem"), QStringLiteral("SELECT SUM(VALOR) FROM RUKBEM WHERE NUMEROBEM = 100"));
        somar(QStringLiteral("alocacao"), QStringLiteral("SELECT SUM(VALOR) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM IN ") + bens);
        somar(QStringLiteral("alocacaoSoc"), QStringLiteral("SELECT SUM(VALORSOCIETARIO) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM IN ") + bens);
        for (const char* coluna : {"ENCARGOACUMULADO", "VALORSOCIETARIO", "VALORRESIDUAL"})
            somar(QString::fromLatin1(coluna),
                  QStringLiteral("SELECT TIPODEPRECIACAO, SUM(%1) FROM RUKCFGBEM WHERE CODIGOBEM IN %2 GROUP BY TIPODEPRECIACAO")
                      .arg(QLatin1String(coluna), bens));
        // Grouping by month and charge type catches amounts that move between months, which a
        // grand total would hide: 5.00 shifted from April to May changes two keys.
        somar(QStringLiteral("encargo"), QStringLiteral("SELECT TIPODEPRECIACAO, TIPOENCARGO, DATAINICIAL, SUM(VALOR) FROM RUKENCCONTACONTABIL "
                                                        "WHERE CODIGOBEM IN %1 GROUP BY TIPODEPRECIACAO, TIPOENCARGO, DATAINICIAL")
                                             .arg(bens));
        for (const char* coluna : {"BASECALCULO", "VALOROPERACAO"})
            somar(QStringLiteral("regra") + QLatin1String(coluna),
                  QStringLiteral("SELECT SEQ, SUM(%1) FROM RUKCFGDACON WHERE CODIGOBEM IN %2 GROUP BY SEQ").arg(QLatin1String(coluna), bens));
        for (const char* coluna : {"QUOTAMENSAL", "VALORPIS", "VALORCOFINS", "VALOROPERACAO"})
            somar(QStringLiteral("parcela") + QLatin1String(coluna),
                  QStringLiteral("SELECT SEQ, PARCELA, SUM(%1) FROM RUKCREDITODACON WHERE CODIGOBEM IN %2 GROUP BY SEQ, PARCELA")
                      .arg(QLatin1String(coluna), bens));
        return r;
    }
    // The codes of the assets sharing number 100, without the source, in order of addition. As
    // additions are given in grid order, the first code belongs to the second grid row. An
    // unrelated asset with this number would be listed too.
    QList<qint64> partes() {
        QList<qint64> r;
        const auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOBEM FROM RUKBEM WHERE NUMEROBEM = 100 AND CODIGOBEM <> :b ORDER BY ADICAO"),
            {{QStringLiteral("b"), grande(bem)}});
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->Value(0).toLongLong();
        return r;
    }
    // The column may be an aggregate such as SUM(VALOR) or COUNT(*). The extra condition is
    // appended as it stands, so it must begin with a space and AND.
    QVariant valor(const QString& tabela, const QString& coluna, qint64 codigo, const QString& extra = {}) {
        return db().PegarValorCampo(tabela, coluna, QStringLiteral("CODIGOBEM = :b") + extra, {{QStringLiteral("b"), grande(codigo)}});
    }
    int contar(const QString& tabela, qint64 codigo) { return valor(tabela, QStringLiteral("COUNT(*)"), codigo).toInt(); }

    // Set by criarBem, or by the test that inserts its own asset, and read by most helpers; it
    // must hold the source's code before desmembrar, partes or valor is used on it.
    qint64 bem = 0;
    // The text of the latest desmembrar call, kept because the process object is gone when that
    // helper returns.
    QString mensagens;
};

TEST_F(Desmembra, TheSplitWritesNewAdditionsInGridOrderAndReducesTheAsset) {
    criarBem();
    // Addition 3 is already taken under the same number, so the new parts must continue at 4 and
    // 5. Numbering by the count of rows or from 1 would fail here. This row's value of 10 takes no
    // part in the split.
    InsertRukBem()
        .SetCodigoEmpresa(1)
        .SetNumeroBem(100)
        .SetAdicao(3)
        .SetDataAquisicao(QDate(2024, 3, 10))
        .SetDataIncorporacao(QDate(2024, 3, 10))
        .SetQuantidade(1)
        .SetValor(10)
        .SetDescrisao(QStringLiteral("Ampliação"))
        .ExecSQL();
    TnRukDPDesmembrarBem p;
    // The form is attached before the asset is opened so that the state of its toolbar button can
    // be followed: enabled while the grid can be edited, disabled once the split is saved.
    TnFrmVisual form;
    p.DepoisConfigurar(&form);
    ASSERT_TRUE(abrir(p, bem)) << p.TextoMensagens().toStdString();
    ASSERT_EQ(p.Dados().RecordCount(), 1);
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Cadeiras"));
    EXPECT_TRUE(form.toolButton(QStringLiteral("Excluir Bem"))->habilitado);
    preencher(p, {{"Cadeiras sala", 4, 400}, {"Cadeiras recepção", 3, 300}, {"Cadeiras depósito", 3, 300}});
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    ASSERT_EQ(dialogos.mensagens().size(), 1);
    EXPECT_EQ(dialogos.mensagens().first(), QStringLiteral("Desmembramento realizado com sucesso!"));

    // Filtering above addition 3 leaves just the rows written by this save, and sorting by
    // addition lets their order be compared with the grid's second and third rows.
    const auto novos = db().ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEM, ADICAO, DESCRISAO, QUANTIDADE, VALOR, NUMEROCHAPEIRA FROM RUKBEM "
                       "WHERE NUMEROBEM = 100 AND ADICAO > 3 ORDER BY ADICAO"));
    ASSERT_EQ(novos->RecordCount(), 2);
    EXPECT_EQ(novos->ValueAt(0, 1).toInt(), 4);
    EXPECT_EQ(novos->ValueAt(0, 2).toString(), QStringLiteral("Cadeiras recepção"));
    EXPECT_EQ(novos->ValueAt(1, 1).toInt(), 5);
    EXPECT_EQ(novos->ValueAt(1, 2).toString(), QStringLiteral("Cadeiras depósito"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const qint64 novo = novos->ValueAt(i, 0).toLongLong();
        EXPECT_EQ(novos->ValueAt(i, 3).toDouble(), 3);
        EXPECT_EQ(novos->ValueAt(i, 4).toDouble(), 300);
        EXPECT_EQ(novos->ValueAt(i, 5).toString(), QStringLiteral("CH-1"));
        // With a single allocation the part's whole quantity lands on it: 3 of the source's 10
        // units. The cost centre is copied, and the final date stays null because the new
        // allocation is still open.
        EXPECT_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("QUANTIDADE"), novo).toDouble(), 3);
        EXPECT_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOCENTROCUSTO"), novo).toLongLong(), 5);
        EXPECT_TRUE(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("DATAFINAL"), novo).isNull());
        // Each document once, with its own type.
        const auto docs = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGODOCUMENTOFISCAL, TIPODOCUMENTO FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = :b "
                           "ORDER BY CODIGODOCUMENTOFISCAL"),
            {{QStringLiteral("b"), grande(novo)}});
        ASSERT_EQ(docs->RecordCount(), 2);
        EXPECT_EQ(docs->ValueAt(0, 0).toInt(), 900);
        EXPECT_EQ(docs->ValueAt(0, 1).toInt(), 0);
        EXPECT_EQ(docs->ValueAt(1, 1).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("RUKBEMGRUPODETALHE"), QStringLiteral("VALOR"), novo).toString(), QStringLiteral("Azul"));
        // The rows that hang from the asset are copied whole: both depreciation settings, fiscal
        // and corporate, and the three instalments, with only their amounts shared out.
        EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), novo), 2);
        EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), novo), 3);
    }
    // The source keeps its code and is updated in place with the first grid row; its allocation
    // shrinks to the same 4 units and 400.00.
    const auto original = db().ExecutarSQL(QStringLiteral("SELECT DESCRISAO, QUANTIDADE, VALOR FROM RUKBEM WHERE CODIGOBEM = :b"),
                                           {{QStringLiteral("b"), grande(bem)}});
    EXPECT_EQ(original->Value(0).toString(), QStringLiteral("Cadeiras sala"));
    EXPECT_EQ(original->Value(1).toDouble(), 4);
    EXPECT_EQ(original->Value(2).toDouble(), 400);
    EXPECT_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("QUANTIDADE"), bem).toDouble(), 4);
    EXPECT_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("VALOR"), bem).toDouble(), 400);

    TnClientDataSet& g = p.Dados();
    // The share comes from the value, 400 / 1000 = 0.4 for the first row, and is readable from the
    // grid after saving.
    QList<double> proporcoes;
    for (g.First(); !g.Eof(); g.Next())
        proporcoes << g.FieldByName(QStringLiteral("Proporcao")).AsFloat();
    EXPECT_EQ(proporcoes, (QList<double>{0.4, 0.3, 0.3}));
    // Saved: read-only, nothing to remove, Enter on the last value appends nothing.
    EXPECT_TRUE(p.DBGridReadOnly());
    EXPECT_FALSE(p.ExcluirHabilitado());
    EXPECT_FALSE(form.toolButton(QStringLiteral("Excluir Bem"))->habilitado);
    g.Last();
    p.nDBGridKeyDown(Qt::Key_Return, QStringLiteral("Valor"));
    EXPECT_EQ(g.RecordCount(), 3);
    EXPECT_FALSE(g.IsEditing());
}

// A division to try and whether the source has two allocations. The name becomes part of the
// test's name, so it must be unique in the suite and hold only letters, digits or underscores.
struct CasoTotais {
    const char* nome;
    QList<Parte> linhas;
    bool duasAlocacoes = false;
};

class DesmembraTotais : public Desmembra, public ::testing::WithParamInterface<CasoTotais> {};

// Value, corporate value, accumulated charge, residual value, every month's charges and every
// credit amount: the parts and the reduced asset add up to what the asset had, cent for cent.
TEST_P(DesmembraTotais, EveryTotalStaysTheSourcesToTheCent) {
    criarBem(true, 24, 50, GetParam().duasAlocacoes);
    // Read after criarBem has built the charges and before the split, so the monthly charges
    // belong to the comparison.
    const QMap<QString, qint64> antes = totais();
    ASSERT_TRUE(desmembrar(GetParam().linhas)) << mensagens.toStdString();
    EXPECT_EQ(partes().size(), GetParam().linhas.size() - 1);
    const QMap<QString, qint64> depois = totais();
    // A key missing after the split yields -1, which cannot be mistaken for a legitimate total of
    // 0. This direction finds lost or altered amounts.
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(depois.value(it.key(), -1), it.value()) << it.key().toStdString();
    // The other direction finds amounts that appeared, such as a charge in a month the source did
    // not have.
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        EXPECT_TRUE(antes.contains(it.key())) << it.key().toStdString() << " = " << it.value();
    // The charge calculation reads the result as a whole life on each asset's own base.
    QList<qint64> todos = partes();
    todos << bem;
    for (qint64 codigo : todos) {
        SCOPED_TRACE(codigo == bem ? "o bem" : "uma parte");
        // The base is what the allocations hold, so the charges are checked against the value
        // really shared out and not against the grid.
        const double base = valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("SUM(VALOR)"), codigo).toDouble();
        const double acumulado = valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("SUM(ENCARGOACUMULADO)"), codigo,
                                       QStringLiteral(" AND TIPODEPRECIACAO = 1"))
                                     .toDouble();
        const double fiscal = valor(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("SUM(VALOR)"), codigo,
                                    QStringLiteral(" AND TIPODEPRECIACAO = 1"))
                                  .toDouble();
        // Opening balance plus monthly charges must exhaust the base. With thirds, a part of
        // 333.33 opens with 33.33 and so needs charges of exactly 300.00.
        EXPECT_EQ(centavos(fiscal + acumulado), centavos(base));
        const double societario = valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("SUM(VALORSOCIETARIO - VALORRESIDUAL)"), codigo,
                                        QStringLiteral(" AND TIPODEPRECIACAO = 2"))
                                      .toDouble();
        const double corporativo = valor(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("SUM(VALOR)"), codigo,
                                         QStringLiteral(" AND TIPODEPRECIACAO = 2"))
                                       .toDouble();
        // The corporate charges stop at the residual value. With thirds a part has 333.33 - 16.67
        // = 316.66 to charge and the source 333.34 - 16.66 = 316.68, which together make the
        // original 950.00.
        EXPECT_EQ(centavos(corporativo), centavos(societario));
        EXPECT_FALSE(valor(QStringLiteral("RUKBEM"), QStringLiteral("DATAFINALDEPRFISCAL"), codigo).isNull());
        // Allocation rows share the asset's quantity as they shared the source's.
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("SUM(QUANTIDADE)"), codigo).toDouble(),
                         valor(QStringLiteral("RUKBEM"), QStringLiteral("QUANTIDADE"), codigo).toDouble());
    }
}

// Where rounding can go wrong: 333.34 + 333.33 + 333.33 leaves a cent to place; a part of 0.01 has
// a share of 0.00001, so its part of the 100.00 opening balance rounds to nothing; 500.004 + 500
// makes 1000.004, which is still 1000.00 in cents and is accepted; and two allocations need the
// cents settled per row too.
INSTANTIATE_TEST_SUITE_P(Divisoes, DesmembraTotais,
                         ::testing::Values(CasoTotais{"QuatroTresTres", {{"A", 4, 400}, {"B", 3, 300}, {"C", 3, 300}}},
                                           CasoTotais{"TercosComCentavo", {{"A", 4, 333.34}, {"B", 3, 333.33}, {"C", 3, 333.33}}},
                                           CasoTotais{"UmaParte", {{"A", 9, 999.99}, {"B", 1, 0.01}}},
                                           CasoTotais{"MeioCentavoArredondado", {{"A", 5, 500.004}, {"B", 5, 500}}},
                                           CasoTotais{"DuasAlocacoes", {{"A", 4, 333.34}, {"B", 3, 333.33}, {"C", 3, 333.33}}, true}),
                         [](const ::testing::TestParamInfo<CasoTotais>& i) { return std::string(i.param.nome); });

// Totals alone would also hold if the spare cent went to a part, so this pins down who gets it. A
// part's share is 333.33 / 1000: the quota of 10.00 gives 3.3333, stored as 3.33, and the opening
// 100.00 gives 33.333, stored as 33.33. The residual 50.00 gives 16.6665, which rounds up to
// 16.67.
TEST_F(Desmembra, ThirdsGiveEachPartItsRoundedShareAndTheAssetTheRemainder) {
    criarBem();
    ASSERT_TRUE(desmembrar({{"A", 4, 333.34}, {"B", 3, 333.33}, {"C", 3, 333.33}})) << mensagens.toStdString();
    for (qint64 parte : partes()) {
        EXPECT_EQ(valor(QStringLiteral("RUKCREDITODACON"), QStringLiteral("QUOTAMENSAL"), parte, QStringLiteral(" AND PARCELA = 1")).toDouble(),
                  3.33);
        EXPECT_EQ(
            valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("ENCARGOACUMULADO"), parte, QStringLiteral(" AND TIPODEPRECIACAO = 1")).toDouble(),
            33.33);
        EXPECT_EQ(
            valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("VALORRESIDUAL"), parte, QStringLiteral(" AND TIPODEPRECIACAO = 2")).toDouble(),
            16.67);
    }
    // The source takes what is left instead of its own rounded share: 10.00 - 2 x 3.33 = 3.34 and
    // 100.00 - 2 x 33.33 = 33.34. For the residual, 50.00 - 2 x 16.67 = 16.66, one cent below its
    // rounded share of 16.67.
    EXPECT_EQ(valor(QStringLiteral("RUKCREDITODACON"), QStringLiteral("QUOTAMENSAL"), bem, QStringLiteral(" AND PARCELA = 1")).toDouble(), 3.34);
    EXPECT_EQ(valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("ENCARGOACUMULADO"), bem, QStringLiteral(" AND TIPODEPRECIACAO = 1")).toDouble(),
              33.34);
    EXPECT_EQ(valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("VALORRESIDUAL"), bem, QStringLiteral(" AND TIPODEPRECIACAO = 2")).toDouble(),
              16.66);
}

// Missing allocations are no reason to refuse. The part still gets its 500 in RUKBEM, as that
// value comes from the grid row and not from an allocation.
TEST_F(Desmembra, AnAssetWithoutAllocationsGivesItsPartsNone) {
    criarBem(false);
    ASSERT_TRUE(desmembrar({{"A", 5, 500}, {"B", 5, 500}})) << mensagens.toStdString();
    ASSERT_EQ(partes().size(), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"), partes().first()), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"), bem), 0);
    EXPECT_EQ(valor(QStringLiteral("RUKBEM"), QStringLiteral("VALOR"), partes().first()).toDouble(), 500);
}

TEST_F(Desmembra, ChargesAreRebuiltFromTheLatestNonOpeningChargeAndOnlyThen) {
    struct Caso {
        const char* nome;
        bool comEncargos;
    };
    for (const Caso& caso : {Caso{"com encargos", true}, Caso{"só saldo inicial", false}}) {
        SCOPED_TRACE(caso.nome);
        // Both cases use number 100, so what the first one left must go before the second starts;
        // otherwise partes() would return old assets ahead of the new one.
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKENCCONTACONTABIL"));
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKBEM"));
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(100)
                  .SetDataAquisicao(QDate(2024, 3, 10))
                  .SetDataIncorporacao(QDate(2024, 3, 10))
                  .SetQuantidade(2)
                  .SetValor(100)
                  .SetDescrisao(QStringLiteral("Mesa"))
                  .ExecSQL();
        // Type 6 is the opening balance. It is present in both cases and must not by itself cause
        // a rebuild.
        InsertRukEncContaContabil()
            .SetCodigoBem(bem)
            .SetCodigoEmpresa(1)
            .SetCodigoEstab(1)
            .SetContaCtb(10)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetDataFinal(QDate(2024, 3, 31))
            .SetValor(10)
            .SetTipoEncargo(6)
            .ExecSQL();
        // Adding a month and stepping back a day gives the month's last day, 30 April and 31 May.
        // These rows set no charge type, unlike the opening one.
        if (caso.comEncargos)
            for (int mes : {4, 5})
                InsertRukEncContaContabil()
                    .SetCodigoBem(bem)
                    .SetCodigoEmpresa(1)
                    .SetCodigoEstab(1)
                    .SetContaCtb(10)
                    .SetDataInicial(QDate(2024, mes, 1))
                    .SetDataFinal(QDate(2024, mes, 1).addMonths(1).addDays(-1))
                    .SetValor(5)
                    .ExecSQL();
        QList<QPair<qint64, QDate>> chamadas;
        // Replaces the calculation with a recorder, so the rows written by the split stay as they
        // are and only the requests are observed. It is removed right after the save because it
        // refers to a list that lives for one turn of the loop.
        TnRukServicos::SetRegerarEncargos([&](qint64 b, const QDate& d) { chamadas.append({b, d}); });
        ASSERT_TRUE(desmembrar({{"A", 1, 50}, {"B", 1, 50}})) << mensagens.toStdString();
        TnRukServicos::SetRegerarEncargos({});
        if (caso.comEncargos) {
            // One request per resulting asset, the new part first and the source last. The date is
            // the start of the latest ordinary charge, May, and not the opening balance's March.
            ASSERT_EQ(chamadas.size(), 2);
            EXPECT_EQ(chamadas.at(0).first, partes().first());
            EXPECT_EQ(chamadas.at(1).first, bem);
            EXPECT_EQ(chamadas.at(1).second, QDate(2024, 5, 1));
        } else {
            EXPECT_TRUE(chamadas.isEmpty());
        }
        // The opening balance is shared like any charge.
        EXPECT_EQ(valor(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("VALOR"), partes().first(), QStringLiteral(" AND TIPOENCARGO = 6"))
                      .toDouble(),
                  5);
    }
}

// An asset state that must be refused. The SQL turns the asset from criarBem into that state, and
// the message needs to be only a fragment of what the process says. An empty SQL string would
// leave the asset untouched; a null pointer is not allowed, as its first character is read.
struct CasoRecusa {
    const char* nome;
    const char* preparo;  // SQL over :b, the asset
    const char* mensagem;
};

class DesmembraRecusa : public Desmembra, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(DesmembraRecusa, TheRunStopsAndNothingIsWritten) {
    criarBem();
    if (*GetParam().preparo)
        db().ExecutarSQLDireto(QString::fromUtf8(GetParam().preparo), {{QStringLiteral("b"), grande(bem)}});
    // Taken after the preparation, so the test's own change is not counted as something the
    // process wrote.
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPDesmembrarBem p;
    // The refusal comes at opening, before a row can be typed, and the grid is left empty.
    EXPECT_FALSE(abrir(p, bem));
    EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(GetParam().mensagem))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.Dados().RecordCount(), 0);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Shared by the five movement cases. It is matched as an exact fragment, accents included, so a
// change to the wording in the process has to be repeated here.
const char* const kMovimento = "Não é possível desmembrar o bem pois o mesmo possúi movimentação, cancele a mesma antes de proseguir!";

// The first three cases change only SITUACAO. The transfer and the partial write-off leave it
// alone and add a movement row, so looking at the situation would not be enough to refuse them.
// Their inserts use the fixed key 1 and select from the allocations, which works because criarBem
// makes a single one by default. For the other company, the asset moves to 2 while abrir still
// asks for 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, DesmembraRecusa,
    ::testing::Values(
        CasoRecusa{"Perdido", "UPDATE RUKBEM SET SITUACAO = 1 WHERE CODIGOBEM = :b", kMovimento},
        CasoRecusa{"Vendido", "UPDATE RUKBEM SET SITUACAO = 2 WHERE CODIGOBEM = :b", kMovimento},
        CasoRecusa{"Aglutinado", "UPDATE RUKBEM SET SITUACAO = 3 WHERE CODIGOBEM = :b", kMovimento},
        CasoRecusa{"Transferido",
                   "INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATATRANSF, VALOR) "
                   "SELECT 1, CODIGOBEMCONTACONTABIL, DATAINICIAL, 10 FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b",
                   kMovimento},
        CasoRecusa{"BaixaParcial",
                   "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, VALOR, QUANTIDADE) "
                   "SELECT 1, CODIGOBEMCONTACONTABIL, DATAINICIAL, 100, 1 FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b",
                   kMovimento},
        CasoRecusa{"OrigemDeAglutinacao", "UPDATE RUKBEM SET BEMAGLUTINADO = '1' WHERE CODIGOBEM = :b",
                   "Não é possível desmembrar um bem que seja origem de uma aglutinação!"},
        CasoRecusa{"OutraEmpresa", "UPDATE RUKBEM SET CODIGOEMPRESA = 2 WHERE CODIGOBEM = :b", "empresa"}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(Desmembra, ACompanyThatIsNotAWholeNumberIsRefused) {
    criarBem();
    TnRukDPDesmembrarBem p;
    // The company is checked as text before use: 1,5 is reported with its original spelling and is
    // not cut down to 1.
    EXPECT_FALSE(abrir(p, bem, QStringLiteral("1,5")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Empresa: '1,5' não é um valor inteiro válido.")))
        << p.TextoMensagens().toStdString();
}

TEST_F(Desmembra, DepreciatedOrReturnedAssetsWithoutMovementsCanBeSplit) {
    criarBem();
    // The counterpart of situations 1 to 3, which are refused. The asset is only opened and not
    // saved, so the same one serves for the four values.
    for (int situacao : {4, 5, 6, 7}) {
        SCOPED_TRACE(situacao);
        db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = :s WHERE CODIGOBEM = :b"),
                               {{QStringLiteral("s"), situacao}, {QStringLiteral("b"), grande(bem)}});
        TnRukDPDesmembrarBem p;
        EXPECT_TRUE(abrir(p, bem)) << p.TextoMensagens().toStdString();
    }
}

struct CasoGravacao {
    const char* nome;
    QList<Parte> linhas;
    const char* resposta;
    const char* mensagem;  // empty: saving ends without a word
};

// Saves that must leave the database as it was, whether they end in a refusal or in a silent
// success.
class DesmembraGravacaoRecusada : public Desmembra, public ::testing::WithParamInterface<CasoGravacao> {};

TEST_P(DesmembraGravacaoRecusada, NothingIsWritten) {
    criarBem();
    const Snapshot antes = Snapshot::tomar(db());
    const bool ok = desmembrar(GetParam().linhas, GetParam().resposta);
    if (*GetParam().mensagem) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(mensagens.contains(QString::fromUtf8(GetParam().mensagem))) << mensagens.toStdString();
    } else {
        // With no new part there is nothing to split, so the save reports success without writing
        // and without a message.
        EXPECT_TRUE(ok);
        EXPECT_TRUE(mensagens.trimmed().isEmpty()) << mensagens.toStdString();
    }
    // The success notice must not appear in either branch, not even when saving returned true.
    EXPECT_TRUE(dialogos.mensagens().isEmpty());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The sums are 999.99 and 1000.01, so one cent either way is enough to refuse. In the case
// answered with no, the values do add up to 1000, which leaves the answer as the only reason to
// stop.
INSTANTIATE_TEST_SUITE_P(Casos, DesmembraGravacaoRecusada,
                         ::testing::Values(CasoGravacao{"UmCentavoAMenos",
                                                        {{"A", 4, 400}, {"B", 3, 300}, {"C", 3, 299.99}},
                                                        "Sim",
                                                        "O valor total dos bens deve ser igual ao valor do bem original"},
                                           CasoGravacao{"UmCentavoAMais",
                                                        {{"A", 4, 400.01}, {"B", 6, 600}},
                                                        "Sim",
                                                        "O valor total dos bens deve ser igual ao valor do bem original"},
                                           CasoGravacao{"RespostaNao", {{"A", 4, 400}, {"B", 6, 600}}, "Não", "Cancelado pelo Usuário!"},
                                           CasoGravacao{"SoALinhaDoBem", {{"A", 10, 1000}}, "Sim", ""}),
                         [](const ::testing::TestParamInfo<CasoGravacao>& i) { return std::string(i.param.nome); });

// Only the values are held to the original sum. Here 1 + 1 replaces 10 units and the save goes
// through, with each asset taking the quantity typed in its row.
TEST_F(Desmembra, QuantitiesNeedNotAddUp) {
    criarBem();
    ASSERT_TRUE(desmembrar({{"A", 1, 400}, {"B", 1, 600}})) << mensagens.toStdString();
    EXPECT_EQ(valor(QStringLiteral("RUKBEM"), QStringLiteral("QUANTIDADE"), bem).toDouble(), 1);
}

TEST_F(Desmembra, TheGridChecksEachRowAndKeepsTheRunningTotal) {
    criarBem();
    TnRukDPDesmembrarBem p;
    ASSERT_TRUE(abrir(p, bem));
    TnClientDataSet& g = p.Dados();
    TnClientDataSet& t = p.Totais();
    // Moves the cursor of the totals dataset to the row it reads. It uses EXPECT because a lambda
    // that returns a value cannot contain ASSERT, which returns without one.
    const auto totalBens = [&] {
        EXPECT_TRUE(t.Locate(QStringLiteral("Descricao"), QStringLiteral("Total dos Bens")));
        return t.FieldByName(QStringLiteral("Valor")).AsFloat();
    };
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Valor do Bem Original"));
    EXPECT_EQ(totalBens(), 1000);

    struct Caso {
        const char* nome;
        Parte linha;
        bool semCodigo;
        const char* mensagem;
    };
    // Each row breaks a single rule, so the message can only come from that check. Two spaces
    // count as a blank description, and both 0 and -1 are invalid quantities.
    for (const Caso& c : {Caso{"descrição em branco", {"  ", 1, 10}, false, "Descrição não pode ser nula"},
                          Caso{"quantidade zero", {"X", 0, 10}, false, "Quantidade inválida"},
                          Caso{"quantidade negativa", {"X", -1, 10}, false, "Quantidade inválida"},
                          Caso{"código vazio", {"X", 1, 10}, true, "O campo CodigoBem não pode ser nulo"}}) {
        SCOPED_TRACE(c.nome);
        g.Append();
        if (!c.semCodigo)
            g.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(0);
        editar(g, c.linha);
        EXPECT_EQ(mensagemDoPost(g), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(g.IsEditing());
        EXPECT_EQ(totalBens(), 1000);  // a refused row is not counted
        // A refused post leaves the row being typed, so it has to be dropped before the next case
        // appends its own.
        g.Cancel();
    }
    // The value of the first row moves the total; its quantity does not.
    g.First();
    g.Edit();
    g.FieldByName(QStringLiteral("Valor")).SetAsFloat(700);
    g.Post();
    EXPECT_EQ(totalBens(), 700);
    g.Edit();
    g.FieldByName(QStringLiteral("Quantidade")).SetAsFloat(7);
    g.Post();
    EXPECT_EQ(totalBens(), 700);
    EXPECT_EQ(p.Param(QStringLiteral("pTeveAlteracao")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(p.TemAlteracao());
    // Enter on the last value appends a row; on another column it does not.
    g.Last();
    p.nDBGridKeyDown(Qt::Key_Return, QStringLiteral("Descricao"));
    EXPECT_FALSE(g.IsEditing());
    p.nDBGridKeyDown(Qt::Key_Return, QStringLiteral("Valor"));
    // An ASSERT, since the removal below behaves differently on a row being typed and on a posted
    // one.
    ASSERT_EQ(g.State(), TnDataSetState::dsInsert);
    // Removing a row being typed only cancels the typing.
    p.actLimparValor();
    EXPECT_EQ(g.RecordCount(), 1);
    // The part brings the total back to 700 + 300 = 1000, and removing it at the end must bring it
    // down to 700 again.
    g.Append();
    g.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(0);
    editar(g, {"B", 3, 300});
    g.Post();
    EXPECT_EQ(totalBens(), 1000);
    // The first row cannot be removed; another one can, and leaves the total.
    g.First();
    p.actLimparValor();
    EXPECT_EQ(g.RecordCount(), 2);
    g.Last();
    p.actLimparValor();
    EXPECT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(totalBens(), 700);
}

TEST_F(Desmembra, CancelDropsTheEditsAndShowsTheAssetAgain) {
    criarBem();
    TnRukDPDesmembrarBem p;
    ASSERT_TRUE(abrir(p, bem));
    preencher(p, {{"A", 4, 400}, {"B", 6, 600}});
    // Cancelling reads the asset again instead of leaving an empty grid: its value is 1000, not
    // the 400 typed, and the totals are back to two rows rather than four.
    ASSERT_TRUE(p.Cancelar()) << p.TextoMensagens().toStdString();
    ASSERT_EQ(p.Dados().RecordCount(), 1);
    p.Dados().First();
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("Valor")).AsFloat(), 1000);
    EXPECT_EQ(p.Totais().RecordCount(), 2);
}

TEST_F(Desmembra, ARowStillBeingTypedCountsInTheTotalsCheck) {
    criarBem();
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPDesmembrarBem p;
    ASSERT_TRUE(abrir(p, bem));
    preencher(p, {{"A", 4, 400}, {"B", 3, 300}, {"C", 3, 300}});
    // The three posted rows already make 1000. Only the unposted 50 breaks the sum, so a save that
    // overlooked it would pass the check and write the split.
    p.Dados().Append();
    p.Dados().FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(0);
    editar(p.Dados(), {"D", 1, 50});
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("O valor total dos bens deve ser igual ao valor do bem original")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // The grid stays editable after a refusal.
    EXPECT_FALSE(p.DBGridReadOnly());
    EXPECT_EQ(p.Dados().RecordCount(), 4);
}

TEST_F(Desmembra, AFaultInAnyWriteOfTheSaveLeavesNothing) {
    // A 12-month life without residual gives the asset fewer monthly charges than the default 24,
    // and so fewer writes to go through.
    criarBem(true, 12, 0);
    const auto r = varrer(db(), [&](Connection&) {
        // Each run starts with fresh dialogs and a new process, because a run that fails before
        // the confirmation would leave its answer queued for the next one.
        dialogos = DialogosRoteirizados();
        TnRukDPDesmembrarBem p;
        if (!abrir(p, bem))
            return true;
        preencher(p, {{"A", 6, 600}, {"B", 4, 400}});
        dialogos.Responder(QStringLiteral("Sim"));
        // The callback reports whether the run failed; a refusal at opening counts the same as one
        // at saving.
        return !p.Gravar();
    });
    EXPECT_TRUE(r.passou());
    // Guards against a sweep that passes because it met hardly any writes.
    EXPECT_GT(r.escritas, 20);
}

// Two actions take part: the asset list registers one that asks for no menu item, under both
// modules tried, and the split process registers the one that does.
TEST_F(Desmembra, TheAssetListHasItsActionWithoutMenuItem) {
    TnRukDMDesmembrarBem dm;
    EXPECT_EQ(dm.PegarTipoObjeto(), 1);
    EXPECT_EQ(dm.ChavePrimaria(), QStringLiteral("CodigoBem"));
    for (int modulo : {12, 4}) {
        TnActionList acoes;
        dm.GerarPrincAction(acoes, {}, ModuleSet{modulo});
        ASSERT_EQ(acoes.count(), 1);
        EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDMDesmembrarBem"));
        EXPECT_EQ(acoes.at(0).category, QStringLiteral("Utilitários\\108 Desmembramento"));
        EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Pela Quantidade"));
        EXPECT_FALSE(acoes.at(0).criarMenu);
    }
    TnRukDPDesmembrarBem p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, ModuleSet{12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDPDesmembrarBem"));
    EXPECT_TRUE(acoes.at(0).criarMenu);
}

}  // namespace
