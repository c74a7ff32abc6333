// Result grids of the demo company's reports as a person reads them, offscreen through the real
// screens: field labels instead of column names, no internal markers on total rows, money and
// percentages with two decimals, title and total rows drawn by their row kind, a captioned footer.
#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "forms/GerentecxGrid.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/FrmPowerParamCxGrid.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/ModeloDataSet.h"
#include "gui/grid/TelaResultado.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QApplication>
#include <QBrush>
#include <QDate>
#include <QFont>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Params = QList<QPair<QString, QString>>;

// Gives each test the demo company, an empty folder for grid settings and helpers that read a grid
// through its model: the text, font and background a person would see. The first two tests go
// through rodar, which keeps the process and its screen in the fixture; the later ones build their
// own screens or read the data sets without one.
class GradesResultadoDemo : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // Grid settings are read from a temporary folder, so a layout saved on the machine cannot
        // change titles or columns. The demo company is loaded after the base SetUp, which
        // provides the database.
        TnGerentecxGrid::SetPastaConfiguracao(m_cfg.path());
        CarregarEmpresaDemo(db());
        // The range is the whole current year, so the tests do not depend on a fixed date.
        const int ano = QDate::currentDate().year();
        m_inicio = QStringLiteral("01/01/%1").arg(ano);
        m_fim = QStringLiteral("31/12/%1").arg(ano);
    }
    void TearDown() override {
        TnGerentecxGrid::SetPastaConfiguracao(QString());
        // The screen was built on a plain pointer to the process, so it must go first. Both go
        // before the base class tears down the session they worked in.
        m_tela.reset();
        m_dp.reset();
        EmpresaSessaoTest::TearDown();
    }
    // The report run from its screen; the grid it shows.
    TnGradeDados* rodar(const char* classe, const Params& params) {
        m_dp.reset(qobject_cast<TnDMPowerParamGrid*>(CriarDMNovo(QString::fromLatin1(classe))));
        EXPECT_NE(m_dp, nullptr) << classe;
        if (!m_dp)
            return nullptr;
        for (const auto& [alias, valor] : params)
            m_dp->Param(alias).SetAsString(valor);
        m_tela = std::make_unique<TnTelaPowerParam>(m_dp.get());
        m_tela->resize(1200, 760);
        m_tela->show();
        EXPECT_TRUE(m_tela->executar()) << m_dp->TextoMensagens().toStdString();
        // Lets pending layout and paint events run before the grid is read or measured.
        QApplication::processEvents();
        EXPECT_NE(m_tela->resultado(), nullptr);
        return m_tela->resultado() ? m_tela->resultado()->grades().value(0) : nullptr;
    }
    static QString titulo(const TnGradeDados& g, int c) { return g.modelo()->headerData(c, Qt::Horizontal).toString(); }
    // Finds a column by its exact visible title and gives -1 when there is none. The tests use
    // this both ways: to require a column and to prove that one is hidden.
    static int coluna(const TnGradeDados& g, const QString& rotulo) {
        for (int c = 0; c < g.modelo()->columnCount(); ++c)
            if (titulo(g, c) == rotulo)
                return c;
        return -1;
    }
    // The text as displayed, after formatting, not the stored value.
    static QString texto(const TnGradeDados& g, int r, int c) { return g.modelo()->index(r, c).data().toString(); }
    // A cell that supplies no font counts as not bold.
    static bool negrito(const TnGradeDados& g, int r, int c) {
        const QVariant f = g.modelo()->index(r, c).data(Qt::FontRole);
        return f.isValid() && f.value<QFont>().bold();
    }
    static QColor fundo(const TnGradeDados& g, int r, int c) { return g.modelo()->index(r, c).data(Qt::BackgroundRole).value<QBrush>().color(); }
    // No title is a column name: upper-case identifiers or names glued in camel case.
    static void semNomesDeColuna(const TnGradeDados& g) {
        // Matches names such as TIPOREGISTRO or CodigoBem. A title with a space or an accent, such
        // as Número Bem, does not match, nor does a single capitalised word such as Valor. Four or
        // more capitals in a row do match, so a title made of a four-letter acronym would fail
        // too.
        static const QRegularExpression nome(QStringLiteral("^([A-Z0-9_]{4,}|[A-Za-z]+[a-z][A-Z][A-Za-z]*)$"));
        for (int c = 0; c < g.modelo()->columnCount(); ++c) {
            EXPECT_FALSE(nome.match(titulo(g, c)).hasMatch()) << titulo(g, c).toStdString();
            // Covers what the pattern misses: a name of three letters or fewer shown in capitals.
            EXPECT_NE(titulo(g, c), g.modelo()->campoDaColuna(c)->FieldName().toUpper()) << titulo(g, c).toStdString();
        }
    }
    QTemporaryDir m_cfg, m_fotos;
    QString m_inicio, m_fim;
    // Members are destroyed in reverse order, so the screen also goes before the process if
    // TearDown has not reset them.
    std::unique_ptr<TnDMPowerParamGrid> m_dp;
    std::unique_ptr<TnTelaPowerParam> m_tela;
};

// Brazilian format: 1.234,56 and -0,50 match, while 1234,56 fails for the missing thousands point
// and 12,5 for its single decimal.
const QRegularExpression kDuasCasas(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));

// Row kinds are told apart by what is visible, since the column that holds the kind must not be
// shown.
TEST_F(GradesResultadoDemo, GeneralListingShowsLabelsFormatsAndDrawsTitlesAndTotals) {
    TnGradeDados* g = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                                  {QStringLiteral("pDataInicial"), m_inicio},
                                                                  {QStringLiteral("pDataFinal"), m_fim},
                                                                  {QStringLiteral("pDataAquisicaoInicial"), QStringLiteral("01/01/2000")},
                                                                  {QStringLiteral("pDataAquisicaoFinal"), m_fim},
                                                                  {QStringLiteral("pModelo"), QStringLiteral("1")},
                                                                  {QStringLiteral("pFormaDeprec"), QStringLiteral("0")},
                                                                  {QStringLiteral("pRelacionarContaCtb"), QStringLiteral("0")}});
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->modelo()->rowCount(), 3);
    semNomesDeColuna(*g);
    const int descricao = coluna(*g, QStringLiteral("Descrição"));
    const int adicao = coluna(*g, QStringLiteral("Adição"));
    const int numero = coluna(*g, QStringLiteral("Número Bem"));
    const int valor = coluna(*g, QStringLiteral("Valor Aquisição"));
    const int depreciado = coluna(*g, QStringLiteral("Depreciado (%)"));
    // Each index must be valid before the loop, because a missing column would give empty texts
    // and the rows would be taken for titles.
    ASSERT_GE(descricao, 0);
    ASSERT_GE(adicao, 0);
    ASSERT_GE(numero, 0);
    ASSERT_GE(valor, 0);
    ASSERT_GE(depreciado, 0);
    EXPECT_EQ(coluna(*g, QStringLiteral("TIPOREGISTRO")), -1);
    int totais = 0, titulos = 0, bens = 0;
    for (int r = 0; r < g->modelo()->rowCount(); ++r) {
        // Trimmed so that an indented total is still recognised by its prefix.
        const QString d = texto(*g, r, descricao).trimmed();
        for (int c = 0; c < g->modelo()->columnCount(); ++c)
            EXPECT_NE(texto(*g, r, c), QStringLiteral("9999")) << r << " " << titulo(*g, c).toStdString();
        // The order of the branches matters: totals are taken out by their text first, then a row
        // without a value is a title, and what remains is an asset.
        if (d.startsWith(QLatin1String("*** Total"))) {
            ++totais;
            EXPECT_TRUE(negrito(*g, r, valor)) << d.toStdString();
            EXPECT_EQ(fundo(*g, r, descricao), QColor::fromRgb(0xE2E2E2)) << d.toStdString();
            EXPECT_EQ(texto(*g, r, adicao), QString()) << d.toStdString();
            EXPECT_EQ(texto(*g, r, numero), QString()) << d.toStdString();
            EXPECT_TRUE(kDuasCasas.match(texto(*g, r, valor)).hasMatch()) << texto(*g, r, valor).toStdString();
        } else if (texto(*g, r, valor).isEmpty()) {
            ++titulos;
            EXPECT_TRUE(negrito(*g, r, descricao)) << d.toStdString();
        } else {
            ++bens;
            EXPECT_FALSE(negrito(*g, r, descricao)) << d.toStdString();
            EXPECT_TRUE(kDuasCasas.match(texto(*g, r, valor)).hasMatch()) << texto(*g, r, valor).toStdString();
            // An asset may show no percentage, but one that is shown needs two decimals.
            const QString p = texto(*g, r, depreciado);
            EXPECT_TRUE(p.isEmpty() || kDuasCasas.match(p).hasMatch()) << p.toStdString();
        }
    }
    // Without these counts the loop would pass on a listing that lacks one of the three kinds.
    EXPECT_GT(totais, 0);
    EXPECT_GT(titulos, 0);
    EXPECT_GT(bens, 0);
    // Titles are whole and bold rows fit their columns.
    QHeaderView* h = g->horizontalHeader();
    for (int c = 0; c < g->modelo()->columnCount(); ++c)
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo(*g, c))) << titulo(*g, c).toStdString();
    SalvarFoto(*m_tela, QDir(m_fotos.path()), QStringLiteral("report-result"), {1200, 760});
}

// The ledger's rows are also recognised by their text: an operation that starts with Saldo is a
// balance, and a row with neither operation nor value is a title. Other rows are checked just for
// the format of their value.
TEST_F(GradesResultadoDemo, LedgerDrawsBalancesAndTitlesBoldAndShowsItsLabels) {
    TnGradeDados* g = rodar("TnRukDPRazaoContaCtb", {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                     {QStringLiteral("pDataInicial"), m_inicio},
                                                     {QStringLiteral("pDataFinal"), m_fim}});
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->modelo()->rowCount(), 3);
    semNomesDeColuna(*g);
    const int operacao = coluna(*g, QStringLiteral("Operação"));
    const int valor = coluna(*g, QStringLiteral("Valor"));
    ASSERT_GE(operacao, 0);
    ASSERT_GE(valor, 0);
    int saldos = 0, titulos = 0;
    for (int r = 0; r < g->modelo()->rowCount(); ++r) {
        const QString op = texto(*g, r, operacao);
        if (op.startsWith(QLatin1String("Saldo"))) {
            ++saldos;
            EXPECT_TRUE(negrito(*g, r, valor)) << op.toStdString();
        } else if (op.isEmpty() && texto(*g, r, valor).isEmpty()) {
            ++titulos;
            // A title has its text outside the operation and value columns, so the style is read
            // from the first column.
            EXPECT_TRUE(negrito(*g, r, 0)) << r;
            EXPECT_EQ(fundo(*g, r, 0), QColor::fromRgb(0xE2E2E2)) << r;
        }
        const QString v = texto(*g, r, valor);
        EXPECT_TRUE(v.isEmpty() || kDuasCasas.match(v).hasMatch()) << v.toStdString();
    }
    EXPECT_GT(saldos, 0);
    EXPECT_GT(titulos, 0);
    SalvarFoto(*m_tela, QDir(m_fotos.path()), QStringLiteral("ledger-result"), {1200, 760});
}

TEST_F(GradesResultadoDemo, ChargesQueryBoldsSyntheticRowsAndCaptionsItsFooter) {
    TnDM* dm = CriarDMNovo(QStringLiteral("TnRukDPConsultaEncargos"));
    auto* p = qobject_cast<TnDMPowerParam*>(dm);
    ASSERT_NE(p, nullptr);
    p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    // The last month with charges.
    const QDate mes = db().PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("MAX(DATAFINAL)"),
                                           QStringLiteral("CODIGOEMPRESA = 1 AND TIPOENCARGO = 1"))
                          .toDate();
    ASSERT_TRUE(mes.isValid());
    p->Param(QStringLiteral("pPeriodo")).SetAsString(mes.toString(QStringLiteral("MM/yyyy")));
    std::unique_ptr<QWidget> w(Telas::criarTela(dm, nullptr));
    auto* tela = qobject_cast<TnFrmPowerParamCxGrid*>(w.get());
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(tela->telaParametros()->executar()) << p->TextoMensagens().toStdString();
    TnGradeBandas* g = tela->grades().first();
    // This window is not shown, so the grid's model is built explicitly before its rows are read.
    g->reconstruir();
    QStandardItemModel* m = g->modelo();
    ASSERT_GT(m->rowCount(), 0);
    TnClientDataSet* ds = g->gerente().dataSet();
    int sinteticas = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        // A grid row carries the number of its record, and the data set is moved there, so the
        // test does not assume that both have the same order.
        ds->SetRecNo(i.data(TnGradeBandas::RegistroLinha).toInt());
        const bool sintetica = ds->FieldByName(QStringLiteral("TipoConta")).AsString() == u"S";
        sinteticas += sintetica;
        // Checked in both directions: synthetic rows must be bold and the others must not.
        EXPECT_EQ(i.data(Qt::FontRole).value<QFont>().bold(), sintetica) << r;
    }
    EXPECT_GT(sinteticas, 0);
    // The first displayed line holds the column titles.
    EXPECT_FALSE(g->linhasExibidas().first().contains(QStringLiteral("CodigoAlocacao")));
}

TEST_F(GradesResultadoDemo, ActiveAssetsFooterCarriesItsCaption) {
    TnDM* dm = CriarDMNovo(QStringLiteral("TnRukDPConsultaBensAtivos"));
    auto* p = qobject_cast<TnDMPowerParam*>(dm);
    ASSERT_NE(p, nullptr);
    p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pPeriodo")).SetAsString(QStringLiteral("12/%1").arg(QDate::currentDate().year()));
    p->Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).SetAsString(QStringLiteral("0"));
    std::unique_ptr<QWidget> w(Telas::criarTela(dm, nullptr));
    auto* tela = qobject_cast<TnFrmPowerParamCxGrid*>(w.get());
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(tela->telaParametros()->executar()) << p->TextoMensagens().toStdString();
    TnGradeBandas* g = tela->grades().first();
    g->reconstruir();
    // The footer line exists for the summed fields, so without any of them the checks below would
    // have nothing to look at.
    ASSERT_FALSE(g->gerente().camposSoma().isEmpty());
    const QList<QStringList> linhas = g->linhasExibidas();
    // Titles, at least one asset and the footer.
    ASSERT_GE(linhas.size(), 3);
    // The sums' row starts with its caption; the sums stay under their columns.
    EXPECT_EQ(linhas.last().first(), QStringLiteral("Total"));
    // The footer is read at the same position as the title Valor, which proves that the sum stands
    // under its own column. A footer that is too short gives an empty text and fails the pattern.
    const int valor = int(linhas.first().indexOf(QStringLiteral("Valor")));
    ASSERT_GE(valor, 0);
    EXPECT_TRUE(kDuasCasas.match(linhas.last().value(valor)).hasMatch()) << linhas.last().value(valor).toStdString();
    // The window is sized and shown just for the picture, after the checks are done.
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    SalvarFoto(*w, QDir(m_fotos.path()), QStringLiteral("active-assets"), {1200, 700});
}

// Every registered process with a result grid: the columns its grid would show, as built, carry
// labels and not column names; money and percentage columns carry their formats.
TEST_F(GradesResultadoDemo, EveryResultGridColumnHasALabel) {
    static const QRegularExpression nome(QStringLiteral("^([A-Z0-9_]{4,}|[A-Za-z]+[a-z][A-Z][A-Za-z]*)$"));
    // Failures are collected and reported together at the end, so one run names each class, data
    // set and field that needs a label or a format.
    QStringList faltas;
    for (const QString& classe : nClassesRegistradas()) {
        std::unique_ptr<TnDM> dm;
        try {
            dm.reset(CriarDMNovo(classe));
        } catch (const nException&) {
            continue;  // needs its context to exist
        }
        // Processes without a result grid have no columns to check.
        auto* p = qobject_cast<TnDMPowerParamGrid*>(dm.get());
        if (!p)
            continue;
        // Takes the data sets that belong directly to the process. The main one may have another
        // owner, so it is added when missing, and the test for its presence keeps it from being
        // checked twice.
        QList<TnClientDataSet*> dados = p->findChildren<TnClientDataSet*>(QString(), Qt::FindDirectChildrenOnly);
        if (auto* principal = qobject_cast<TnClientDataSet*>(p->nClientDataSet()); principal && !dados.contains(principal))
            dados.prepend(principal);
        for (TnClientDataSet* ds : std::as_const(dados)) {
            // A data set that is not open as built is passed over.
            if (!ds->Active())
                continue;
            // The model can be built on a data set alone, so titles are checked without running
            // the process or opening a screen.
            TnModeloDataSet m(ds, nullptr);
            for (int c = 0; c < m.columnCount(); ++c) {
                const QString t = m.headerData(c, Qt::Horizontal).toString();
                const TnField& f = *m.campoDaColuna(c);
                // The second condition catches short names in capitals, which the pattern lets
                // through when they have fewer than four letters.
                if (nome.match(t).hasMatch() || (t == f.FieldName() && t.toUpper() == t))
                    faltas << classe + u'.' + ds->objectName() + u'.' + f.FieldName() + QStringLiteral(" \"") + t + u'"';
                const QString n = f.FieldName().toUpper();
                // Money and percentages are recognised by the start of the field name, for example
                // VALOR or ENCACUMULADO. A field with another prefix is not held to this rule.
                const bool valor = n.startsWith(QLatin1String("VAL")) || n.startsWith(QLatin1String("PERC"))
                                   || n.startsWith(QLatin1String("ENC"));
                // A field with its own OnGetText writes its text itself, so it passes without a
                // display format.
                if (f.DataType() == TnFieldType::Float && valor && f.DisplayFormat().isEmpty() && !f.OnGetText)
                    faltas << classe + u'.' + ds->objectName() + u'.' + f.FieldName() + QStringLiteral(" sem formato");
            }
        }
    }
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
}

}  // namespace
