// The banded grid offscreen: bands over their columns with captions set at run time, footer sums,
// group rows with their sums, detail levels under their rows, the person's layout kept (or not)
// per user and grid name, the CSV of what is shown, double clicks and the form of banded tabs.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/TelaFormResultado.h"
#include "support/Fotos.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Exercises the banded grid as two cooperating objects: a manager that holds bands, sums,
// grouping, detail levels and the saved layout, and a widget that draws them over an in-memory
// data set. Changes made on the manager reach the widget, and header moves or collapsed rows in
// the widget go back to the manager. Fields of the options object are plain values and take effect
// when the widget is built or rebuilt. Tests create the manager before the widget, which keeps a
// reference to it, and read the results from the widget's model and geometry.
void linha(TnClientDataSet& ds, const QVariantList& valores) {
    ds.Append();
    for (int i = 0; i < valores.size(); ++i)
        ds.Fields(i).SetValue(valores.at(i));
    ds.Post();
}

// Holds three linked data sets: documents point to assets by CODIGOBEM and items to documents by
// NUMERO. Every test starts from fresh rows and its own settings folder.
class GradeBandasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        // The settings folder is static, so it is pointed at this test's temporary directory; a
        // layout saved by one test is then not found by the next.
        TnGerentecxGrid::SetPastaConfiguracao(pasta.path());
        bens.FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Integer);
        bens.FieldDefs().Add(QStringLiteral("GRUPO"), TnFieldType::String, 10);
        bens.FieldDefs().Add(QStringLiteral("DESCRICAO"), TnFieldType::String, 30);
        bens.FieldDefs().Add(QStringLiteral("VALOR"), TnFieldType::Float);
        bens.FieldDefs().Add(QStringLiteral("DEPRECIACAO"), TnFieldType::Float);
        bens.CreateDataSet();
        // Labels are set after CreateDataSet, because the fields they belong to are created from
        // the definitions by that call.
        bens.FieldByName(QStringLiteral("CODIGOBEM")).SetDisplayLabel(QStringLiteral("Bem"));
        bens.FieldByName(QStringLiteral("GRUPO")).SetDisplayLabel(QStringLiteral("Grupo"));
        bens.FieldByName(QStringLiteral("DESCRICAO")).SetDisplayLabel(QStringLiteral("Descrição"));
        bens.FieldByName(QStringLiteral("VALOR")).SetDisplayLabel(QStringLiteral("Valor"));
        bens.FieldByName(QStringLiteral("DEPRECIACAO")).SetDisplayLabel(QStringLiteral("Depreciação"));
        // The figures the tests rely on: VALOR adds up to 3500.5, with 1500.5 in MAQ and 2000 in
        // VEI, and DEPRECIACAO to 400.25.
        linha(bens, {1, "MAQ", "Torno", 1000.5, 100});
        linha(bens, {2, "VEI", "Carro", 2000, 250.25});
        linha(bens, {3, "MAQ", "Prensa", 500, 50});

        docs.FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Integer);
        docs.FieldDefs().Add(QStringLiteral("NUMERO"), TnFieldType::String, 10);
        docs.FieldDefs().Add(QStringLiteral("VALORDOC"), TnFieldType::Float);
        docs.CreateDataSet();
        docs.FieldByName(QStringLiteral("NUMERO")).SetDisplayLabel(QStringLiteral("Documento"));
        // Asset 1 gets two documents, asset 3 one and asset 2 none, so the tests meet a level with
        // several rows and an empty one.
        linha(docs, {1, "NF-10", 600});
        linha(docs, {1, "NF-11", 400.5});
        linha(docs, {3, "NF-30", 500});

        itens.FieldDefs().Add(QStringLiteral("NUMERO"), TnFieldType::String, 10);
        itens.FieldDefs().Add(QStringLiteral("ITEM"), TnFieldType::String, 20);
        itens.CreateDataSet();
        // NF-10 and NF-30 have one item and NF-11 has none, which gives a document with nothing
        // beneath it.
        linha(itens, {"NF-10", "Parafuso"});
        linha(itens, {"NF-30", "Motor"});
        // Appending left the cursor on the last asset; the detail test expects it still on record
        // 1 at its end.
        bens.First();
    }

    // Two managers made here share the grid name, so the user decides whose saved layout is read.
    // The key field is what SetExpandido and Expandido use to identify a row.
    std::unique_ptr<TnGerentecxGrid> gerente(const QString& usuario = QStringLiteral("ana")) {
        auto g = std::make_unique<TnGerentecxGrid>(QStringLiteral("ConsultaBens"), &bens);
        g->SetUsuario(usuario);
        g->SetCampoChave(QStringLiteral("CODIGOBEM"));
        return g;
    }
    // The widget is shown and pending events are processed before it is returned, so visibility
    // and column rectangles reflect a finished layout.
    static std::unique_ptr<TnGradeBandas> grade(TnGerentecxGrid& g) {
        auto w = std::make_unique<TnGradeBandas>(g, nullptr);
        w->resize(900, 400);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Lists the first column of the rows directly under pai; the default invalid index stands for
    // the top level.
    static QStringList textos(const QStandardItemModel& m, const QModelIndex& pai = {}) {
        QStringList r;
        for (int i = 0; i < m.rowCount(pai); ++i)
            r << m.index(i, 0, pai).data().toString();
        return r;
    }
    static QString linhaTexto(const QStandardItemModel& m, int linha, const QModelIndex& pai = {}) {
        QStringList r;
        for (int c = 0; c < m.columnCount(pai); ++c)
            r << m.index(linha, c, pai).data().toString();
        return r.join(u'|');
    }
    // Bands are assigned field by field and take effect with AtualizarBandasGrid. bValores is
    // named first and so comes first, while GRUPO stays without a band.
    static void bandas(TnGerentecxGrid& g) {
        g.SetarBandaField(QStringLiteral("VALOR"), QStringLiteral("bValores"));
        g.SetarBandaField(QStringLiteral("DEPRECIACAO"), QStringLiteral("bValores"));
        g.SetarBandaField(QStringLiteral("CODIGOBEM"), QStringLiteral("bBem"));
        g.SetarBandaField(QStringLiteral("DESCRICAO"), QStringLiteral("bBem"));
        g.AtualizarBandasGrid();
    }

    QTemporaryDir pasta;
    TnClientDataSet bens, docs, itens;
};

TEST_F(GradeBandasTest, BandasCobremSuasColunasESeguemOCaptionDadoEmExecucao) {
    auto g = gerente();
    auto w = grade(*g);
    // With no band assigned, the strip above the header stays hidden.
    EXPECT_FALSE(w->faixaBandas()->isVisible());
    bandas(*g);
    // Each band's columns come together, in band order, the unbanded ones after them.
    EXPECT_EQ(g->colunas(), QStringList({"VALOR", "DEPRECIACAO", "CODIGOBEM", "DESCRICAO", "GRUPO"}));
    QApplication::processEvents();
    EXPECT_TRUE(w->faixaBandas()->isVisible());
    for (const auto& [banda, primeiro, ultimo] :
         {std::tuple{"bValores", "VALOR", "DEPRECIACAO"}, std::tuple{"bBem", "CODIGOBEM", "DESCRICAO"}}) {
        SCOPED_TRACE(banda);
        // One rectangle comes back for each unbroken run of the band's columns, so a band whose
        // columns are together gives exactly one.
        const QList<QRect> partes = w->retangulosBanda(QString::fromLatin1(banda));
        ASSERT_EQ(partes.size(), 1);
        EXPECT_EQ(partes[0].left(), w->retanguloColuna(QString::fromLatin1(primeiro)).left());
        EXPECT_EQ(partes[0].right(), w->retanguloColuna(QString::fromLatin1(ultimo)).right());
    }
    // An unknown band gives an empty list and not an error.
    EXPECT_TRUE(w->retangulosBanda(QStringLiteral("semBanda")).isEmpty());
    // Until a caption is set, the band's own name is shown.
    EXPECT_EQ(w->captionBanda(QStringLiteral("bValores")), QStringLiteral("bValores"));
    g->SetCaptionBanda(QStringLiteral("bValores"), QStringLiteral("Valores em R$"));
    EXPECT_EQ(w->captionBanda(QStringLiteral("bValores")), QStringLiteral("Valores em R$"));

    // A wider column widens its band; a foreign column moved inside splits it in two.
    w->arvore()->header()->resizeSection(w->colunaDoCampo(QStringLiteral("VALOR")), 200);
    QApplication::processEvents();
    // The band's width is the new 200 pixels of VALOR plus whatever DEPRECIACAO has.
    EXPECT_EQ(w->retangulosBanda(QStringLiteral("bValores"))[0].width(), 200 + w->retanguloColuna(QStringLiteral("DEPRECIACAO")).width());
    // GRUPO lands between VALOR and DEPRECIACAO, so bValores no longer forms a single run.
    g->MoverColuna(QStringLiteral("GRUPO"), 1);
    QApplication::processEvents();
    EXPECT_EQ(w->retangulosBanda(QStringLiteral("bValores")).size(), 2);

    // Clearing removes the field assignments as well as the strip, so VALOR belongs to no band
    // afterwards.
    g->LimparBandas();
    QApplication::processEvents();
    EXPECT_FALSE(w->faixaBandas()->isVisible());
    EXPECT_TRUE(g->BandaDoCampo(QStringLiteral("VALOR")).isEmpty());
}

TEST_F(GradeBandasTest, RodapeSomaOsCamposEAcompanhaOsDados) {
    auto g = gerente();
    // Set before the widget is built, so no rebuild is needed for the footer to appear.
    g->opcoes.totais = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    g->AdicionarSoma(QStringLiteral("DEPRECIACAO"));
    auto w = grade(*g);
    EXPECT_TRUE(w->rodape()->isVisible());
    EXPECT_EQ(w->textoRodape(QStringLiteral("VALOR")), QStringLiteral("3.500,50"));
    EXPECT_EQ(w->textoRodape(QStringLiteral("DEPRECIACAO")), QStringLiteral("400,25"));
    // A column without a registered sum has an empty footer text, not a zero.
    EXPECT_EQ(w->textoRodape(QStringLiteral("DESCRICAO")), QString());
    // Posting a row is enough to refresh the grid: 3500.5 plus 10.25 gives 3.510,75 with no call
    // to reconstruir.
    linha(bens, {4, "VEI", "Moto", 10.25, 1});
    EXPECT_EQ(w->textoRodape(QStringLiteral("VALOR")), QStringLiteral("3.510,75"));
    EXPECT_EQ(w->modelo()->rowCount(), 4);
}

// A sum is wider than any of its rows ("1.364,00" over rows of "682,00") and drawn bold: its cell
// holds the whole text, in the footer and on the group rows alike.
struct CasoSomaLarga {
    const char* nome;
    // Decides whether the rows are also grouped, which puts the same sum on a group row besides
    // the footer.
    bool agrupar;
};

class GradeBandasSomaLargaTest : public GradeBandasTest, public ::testing::WithParamInterface<CasoSomaLarga> {};

TEST_P(GradeBandasSomaLargaTest, SomaCabeInteiraNaSuaCelula) {
    // Drops the fixture's rows but keeps the fields; the two new ones of 682 add up to 1.364,00,
    // which is longer text than either row.
    bens.EmptyDataSet();
    linha(bens, {1, "MAQ", "A", 682, 1});
    linha(bens, {2, "MAQ", "B", 682, 1});
    auto g = gerente();
    g->opcoes.totais = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    g->AdicionarSoma(QStringLiteral("DEPRECIACAO"));
    if (GetParam().agrupar)
        g->SetAgrupamento(QStringLiteral("GRUPO"));
    auto w = grade(*g);
    // Measures with the footer's own font set to bold, since bold text is wider and the normal
    // font would ask for too little room.
    QFont negrito = w->rodape()->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    ASSERT_EQ(w->textoRodape(QStringLiteral("VALOR")), QStringLiteral("1.364,00"));
    for (const char* campo : {"VALOR", "DEPRECIACAO"}) {
        SCOPED_TRACE(campo);
        const QString texto = w->textoRodape(QString::fromLatin1(campo));
        // The footer draws inside 2 px on the left and 4 on the right.
        EXPECT_GE(w->retanguloColuna(QString::fromLatin1(campo)).width() - 6, fm.horizontalAdvance(texto));
        if (GetParam().agrupar) {
            // Both rows are in MAQ, so there is a single group at row 0 and its sum must equal the
            // footer's.
            const QModelIndex grupo = w->modelo()->index(0, w->colunaDoCampo(QString::fromLatin1(campo)));
            ASSERT_EQ(grupo.data().toString(), texto);
            EXPECT_GE(w->arvore()->visualRect(grupo).width() - 8, fm.horizontalAdvance(texto));
        }
    }
    SalvarFoto(*w, QDir(pasta.path()), QStringLiteral("grade_bandas_soma_larga_%1").arg(QString::fromLatin1(GetParam().nome)), {600, 200});
}

// The last argument names the cases after nome, so it has to be unique and made of characters that
// are allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Casos, GradeBandasSomaLargaTest,
                         ::testing::Values(CasoSomaLarga{"rodape", false}, CasoSomaLarga{"agrupado", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(GradeBandasTest, FiltroDeixaAsLinhasQueContemOTextoESuasSomas) {
    auto g = gerente();
    g->opcoes.totais = true;
    g->opcoes.agrupar = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    auto w = grade(*g);
    EXPECT_FALSE(w->filtro()->isVisible());
    g->opcoes.filtro = true;
    // Changing the option alone does not touch the widget; the rebuild brings the filter box into
    // view.
    w->reconstruir();
    EXPECT_TRUE(w->filtro()->isVisible());
    // Typed in lower case and matched against "MAQ", so the filter ignores case.
    w->filtro()->setText(QStringLiteral("maq"));
    EXPECT_EQ(textos(*w->modelo()), QStringList({"1", "3"}));
    // The footer follows the rows left by the filter: 1000.5 and 500.
    EXPECT_EQ(w->textoRodape(QStringLiteral("VALOR")), QStringLiteral("1.500,50"));
    g->SetAgrupamento(QStringLiteral("GRUPO"));
    // VEI has no row left after filtering, so its group disappears and is not shown with a count
    // of 0.
    EXPECT_EQ(textos(*w->modelo()), QStringList({"Grupo: MAQ (2)"}));
    w->filtro()->clear();
    EXPECT_EQ(textos(*w->modelo()), QStringList({"Grupo: MAQ (2)", "Grupo: VEI (1)"}));
    EXPECT_EQ(w->textoRodape(QStringLiteral("VALOR")), QStringLiteral("3.500,50"));
    EXPECT_EQ(bens.RecordCount(), 3);  // the data set keeps every row
}

TEST_F(GradeBandasTest, AgrupamentoDaLinhasDeGrupoComSuasSomas) {
    auto g = gerente();
    g->opcoes.agrupar = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    auto w = grade(*g);
    // Grouping is set after the widget exists and is expected to show without a rebuild.
    g->SetAgrupamento(QStringLiteral("GRUPO"));
    // The reference is taken once and read again after grouping is removed, so the widget has to
    // refill the same model and not replace it.
    const QStandardItemModel& m = *w->modelo();
    const int valor = w->colunaDoCampo(QStringLiteral("VALOR"));
    ASSERT_EQ(textos(m), QStringList({"Grupo: MAQ (2)", "Grupo: VEI (1)"}));
    EXPECT_EQ(m.index(0, valor).data().toString(), QStringLiteral("1.500,50"));
    EXPECT_EQ(m.index(1, valor).data().toString(), QStringLiteral("2.000,00"));
    // Column 0 carries the kind of row in its own role, which tells a group row from a data row
    // without reading its text.
    EXPECT_EQ(m.index(0, 0).data(TnGradeBandas::TipoLinha).toInt(), TnGradeBandas::Grupo);
    // The group's own rows beneath it, open from the start.
    const QModelIndex maq = m.index(0, 0);
    EXPECT_TRUE(w->arvore()->isExpanded(maq));
    EXPECT_EQ(textos(m, maq), QStringList({"1", "3"}));
    // Prensa is the third record but the second row of its group; indexes under a group count from
    // that group.
    EXPECT_EQ(m.index(1, w->colunaDoCampo(QStringLiteral("DESCRICAO")), maq).data().toString(), QStringLiteral("Prensa"));

    // An empty name removes the grouping, and the rows return in data set order.
    g->SetAgrupamento(QString());
    EXPECT_EQ(textos(m), QStringList({"1", "2", "3"}));
}

TEST_F(GradeBandasTest, NiveisDeDetalheMostramAsLinhasDoRegistro) {
    auto g = gerente();
    // The two lists pair the linking fields of the two data sets. The second level names the first
    // as its parent, so items hang from documents and not from assets.
    g->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), &docs, {QStringLiteral("CODIGOBEM")}, {QStringLiteral("CODIGOBEM")});
    g->AdicionarDetalhe(QStringLiteral("ViewnDatasourceItem"), &itens, {QStringLiteral("NUMERO")}, {QStringLiteral("NUMERO")},
                        QStringLiteral("ViewnDatasourceDoc"));
    // Level names are found whatever their case; an unknown one gives null.
    ASSERT_NE(g->Detalhe(QStringLiteral("viewndatasourcedoc")), nullptr);
    EXPECT_EQ(g->Detalhe(QStringLiteral("ViewnDatasourceNada")), nullptr);
    auto w = grade(*g);
    const QStandardItemModel& m = *w->modelo();
    // Asset 1: a title row of the level's labels, then its two documents; the first has an item.
    const QModelIndex bem1 = m.index(0, 0);
    // The one child of an asset is the level's title row, and the documents are children of that
    // title. A document is therefore two steps below its asset.
    ASSERT_EQ(m.rowCount(bem1), 1);
    const QModelIndex titulo = m.index(0, 0, bem1);
    EXPECT_EQ(linhaTexto(m, 0, bem1), QStringLiteral("Bem|Documento|VALORDOC"));
    EXPECT_EQ(titulo.data(TnGradeBandas::NivelLinha).toString(), QStringLiteral("ViewnDatasourceDoc"));
    ASSERT_EQ(m.rowCount(titulo), 2);
    EXPECT_EQ(m.index(0, 1, titulo).data().toString(), QStringLiteral("NF-10"));
    EXPECT_EQ(m.index(1, 1, titulo).data().toString(), QStringLiteral("NF-11"));
    const QModelIndex nf10 = m.index(0, 0, titulo);
    // The same shape repeats one level down: NF-10 has one title row, and the item is the first
    // child of that title.
    ASSERT_EQ(m.rowCount(nf10), 1);
    EXPECT_EQ(m.index(0, 1, m.index(0, 0, nf10)).data().toString(), QStringLiteral("Parafuso"));
    EXPECT_EQ(m.rowCount(m.index(1, 0, titulo)), 0);
    // Asset 2 has no documents: nothing to open unless empty levels are asked for.
    EXPECT_EQ(m.rowCount(m.index(1, 0)), 0);
    g->opcoes.expandirDetalhesVazios = true;
    w->reconstruir();
    // With empty levels asked for, asset 2 gets the title row even though it has no documents
    // beneath it.
    ASSERT_EQ(m.rowCount(m.index(1, 0)), 1);
    EXPECT_EQ(m.rowCount(m.index(0, 0, m.index(1, 0))), 0);

    // A new document of asset 2 shows under it at once.
    g->opcoes.expandirDetalhesVazios = false;
    // Posting to the detail data set refreshes the asset grid by itself, with no rebuild
    // requested.
    linha(docs, {2, "NF-20", 75});
    ASSERT_EQ(m.rowCount(m.index(1, 0)), 1);
    EXPECT_EQ(m.index(0, 1, m.index(0, 0, m.index(1, 0))).data().toString(), QStringLiteral("NF-20"));

    // Opening follows the key field; closing all closes every row.
    g->SetExpandido(1, true);
    // The arguments are CODIGOBEM values and not row numbers: key 3 opens the row at index 2, and
    // row 1 stays closed.
    g->SetExpandido(3, true);
    EXPECT_TRUE(w->arvore()->isExpanded(m.index(0, 0)));
    EXPECT_FALSE(w->arvore()->isExpanded(m.index(1, 0)));
    EXPECT_TRUE(w->arvore()->isExpanded(m.index(2, 0)));
    // Closing the row in the tree, as a person would, has to reach the manager's record of open
    // rows too.
    w->arvore()->collapse(m.index(2, 0));
    EXPECT_FALSE(g->Expandido(3));
    g->RecolherTodos();
    EXPECT_FALSE(w->arvore()->isExpanded(m.index(0, 0)));
    EXPECT_FALSE(g->Expandido(1));
    // The data set's current row never moved.
    EXPECT_EQ(bens.RecNo(), 1);
}

struct CasoOpcao {
    const char* nome;
    // Changes one option away from its default, which is on for some cases and off for others.
    std::function<void(TnOpcoesGrid&)> mudar;
    std::function<bool(TnGradeBandas&)> desenhado;  // what the option turns on, read off the widget
};

class GradeBandasOpcaoTest : public GradeBandasTest, public ::testing::WithParamInterface<CasoOpcao> {};

TEST_P(GradeBandasOpcaoTest, OpcaoChegaAoDesenho) {
    auto g = gerente();
    g->AdicionarSoma(QStringLiteral("VALOR"));
    auto w = grade(*g);
    // Comparing with the state before the change lets one test serve options that start on and
    // those that start off.
    const bool antes = GetParam().desenhado(*w);
    GetParam().mudar(g->opcoes);
    // The options are plain fields with no notification, so the widget reads them again in the
    // rebuild.
    w->reconstruir();
    EXPECT_NE(GetParam().desenhado(*w), antes);
}

// A case passes an option change together with the way to see it on the widget, so a further
// option takes one more entry here.
INSTANTIATE_TEST_SUITE_P(
    Casos, GradeBandasOpcaoTest,
    ::testing::Values(CasoOpcao{"zebra", [](TnOpcoesGrid& o) { o.zebra = false; },
                                [](TnGradeBandas& w) { return w.arvore()->alternatingRowColors(); }},
                      CasoOpcao{"moverColunas", [](TnOpcoesGrid& o) { o.moverColunas = false; },
                                [](TnGradeBandas& w) { return w.arvore()->header()->sectionsMovable(); }},
                      CasoOpcao{"totais", [](TnOpcoesGrid& o) { o.totais = true; }, [](TnGradeBandas& w) { return w.rodape()->isVisible(); }},
                      CasoOpcao{"filtro", [](TnOpcoesGrid& o) { o.filtro = true; }, [](TnGradeBandas& w) { return w.filtro()->isVisible(); }}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoLayout {
    const char* nome;
    // Whether layouts are saved at all; the same value applies to both managers in the test.
    bool gravar;
    // The user of the second manager; the first one works as "ana" in each of the cases.
    const char* usuarioRelido;
    bool restaurado;
};

class GradeBandasLayoutTest : public GradeBandasTest, public ::testing::WithParamInterface<CasoLayout> {};

TEST_P(GradeBandasLayoutTest, LayoutDaPessoaGravadoERelido) {
    const CasoLayout caso = GetParam();
    // The order of the field definitions, which is what a grid shows when no layout is found.
    const QStringList padrao{"CODIGOBEM", "GRUPO", "DESCRICAO", "VALOR", "DEPRECIACAO"};
    {
        // The inner block destroys the widget and then the manager, so the layout must be on disk
        // by the time the block ends.
        auto g = gerente();
        g->opcoes.agrupar = true;
        g->SetGravarCfgGrid(caso.gravar);
        auto w = grade(*g);
        QHeaderView* h = w->arvore()->header();
        // moveSection works on visual positions while colunaDoCampo gives a logical column, hence
        // the conversion. The move is done on the header, as dragging would, and the manager must
        // pick it up.
        h->moveSection(h->visualIndex(w->colunaDoCampo(QStringLiteral("VALOR"))), 0);
        QApplication::processEvents();
        EXPECT_EQ(g->colunas(), QStringList({"VALOR", "CODIGOBEM", "GRUPO", "DESCRICAO", "DEPRECIACAO"}));
        g->SetColunaOculta(QStringLiteral("DESCRICAO"), true);
        h->resizeSection(w->colunaDoCampo(QStringLiteral("VALOR")), 173);
        g->SetAgrupamento(QStringLiteral("GRUPO"));
        // A hidden column is taken out of the model, so its field no longer has an index.
        EXPECT_EQ(w->colunaDoCampo(QStringLiteral("DESCRICAO")), -1);
    }
    // The layout file is kept in a folder named after the user, and must not appear when saving is
    // off.
    EXPECT_EQ(QFile::exists(pasta.path() + QStringLiteral("/ana/grids.ini")), caso.gravar);
    auto g = gerente(QString::fromLatin1(caso.usuarioRelido));
    // The option is set again because this is a new manager, and grouping depends on it.
    g->opcoes.agrupar = true;
    g->SetGravarCfgGrid(caso.gravar);
    auto w = grade(*g);
    if (caso.restaurado) {
        // DESCRICAO is missing here because it was saved as hidden; the remaining columns keep the
        // order given by the move.
        EXPECT_EQ(g->colunas(), QStringList({"VALOR", "CODIGOBEM", "GRUPO", "DEPRECIACAO"}));
        EXPECT_TRUE(g->ColunaOculta(QStringLiteral("DESCRICAO")));
        EXPECT_EQ(g->agrupamento(), QStringLiteral("GRUPO"));
        EXPECT_EQ(w->arvore()->header()->sectionSize(w->colunaDoCampo(QStringLiteral("VALOR"))), 173);
        // Two top-level rows, MAQ and VEI, show that the saved grouping is applied to the rows and
        // not just remembered.
        EXPECT_EQ(w->modelo()->rowCount(), 2);  // the groups
    } else {
        EXPECT_EQ(g->colunas(), padrao);
        EXPECT_TRUE(g->agrupamento().isEmpty());
        EXPECT_EQ(w->modelo()->rowCount(), 3);
    }
}

// "outroUsuario" saves as ana and reads as bruno, so the file exists but the default layout is
// expected.
INSTANTIATE_TEST_SUITE_P(Casos, GradeBandasLayoutTest,
                         ::testing::Values(CasoLayout{"gravado", true, "ana", true}, CasoLayout{"outroUsuario", true, "bruno", false},
                                           CasoLayout{"semGravar", false, "ana", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(GradeBandasTest, CsvTrazOQueEstaNaTela) {
    auto g = gerente();
    g->opcoes.totais = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    g->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), &docs, {QStringLiteral("CODIGOBEM")}, {QStringLiteral("CODIGOBEM")});
    // A hidden column must be missing from the file as well, in the header, the rows and the total
    // line.
    g->SetColunaOculta(QStringLiteral("DEPRECIACAO"), true);
    // Opened before the widget exists, so the state is kept by the manager. Asset 3 stays closed
    // and its document must not be written.
    g->SetExpandido(1, true);
    auto w = grade(*g);
    bens.Edit();
    // The value contains the separator, so the field has to be written between quotes to remain
    // one column.
    bens.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Torno; CNC"));
    bens.Post();
    const QString arquivo = pasta.path() + QStringLiteral("/bens.csv");
    ASSERT_TRUE(w->exportarCsv(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Cells are written without thousands separators, as in 1000,5, while the total keeps the
    // footer's text 3.500,50. The open asset is followed by its level's title line and documents,
    // which have columns of their own.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), QStringLiteral("Bem;Grupo;Descrição;Valor\n"
                                                                           "1;MAQ;\"Torno; CNC\";1000,5\n"
                                                                           "Bem;Documento;VALORDOC\n"
                                                                           "1;NF-10;600\n"
                                                                           "1;NF-11;400,5\n"
                                                                           "2;VEI;Carro;2000\n"
                                                                           "3;MAQ;Prensa;500\n"
                                                                           "Total;;;3.500,50\n")
                                                                .toStdString());
    QString erro;
    // The folder "nada" does not exist, so the file cannot be opened; the call returns false and
    // the reason comes back through the pointer.
    EXPECT_FALSE(w->exportarCsv(pasta.path() + QStringLiteral("/nada/bens.csv"), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}

TEST_F(GradeBandasTest, FotoComBandasDetalheERodape) {
    auto g = gerente();
    g->opcoes.totais = true;
    g->AdicionarSoma(QStringLiteral("VALOR"));
    g->AdicionarSoma(QStringLiteral("DEPRECIACAO"));
    g->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), &docs, {QStringLiteral("CODIGOBEM")}, {QStringLiteral("CODIGOBEM")});
    // Bands have to exist before the widget is built here, so that the picture shows them together
    // with the open detail rows and the footer.
    bandas(*g);
    g->SetCaptionBanda(QStringLiteral("bBem"), QStringLiteral("Identificação"));
    g->SetCaptionBanda(QStringLiteral("bValores"), QStringLiteral("Valores"));
    g->SetExpandido(1, true);
    auto w = grade(*g);
    SalvarFoto(*w, QDir(pasta.path()), QStringLiteral("grade_bandas"), {700, 300});
}

TEST_F(GradeBandasTest, DuploCliquePosicionaOsDadosNaLinha) {
    auto g = gerente();
    QString campo;
    int bem = 0;
    // The callback reads the key from the data set's current row, so it gets the right asset only
    // if the grid moves the cursor before calling.
    g->OnDuploClique = [&](TnGerentecxGrid& gg, const QString& c) {
        campo = c;
        bem = gg.dataSet()->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger();
    };
    g->opcoes.agrupar = true;
    auto w = grade(*g);
    g->SetAgrupamento(QStringLiteral("GRUPO"));
    const QStandardItemModel& m = *w->modelo();
    emit w->arvore()->doubleClicked(m.index(0, 0));  // a group row opens nothing
    // bem keeps its initial 0, which shows that the callback was not called for the group row.
    EXPECT_EQ(bem, 0);
    // Child 1 of the first group is the third record, so a grid that used the row number within
    // the group as a record number would end on another asset.
    emit w->arvore()->doubleClicked(m.index(1, w->colunaDoCampo(QStringLiteral("DESCRICAO")), m.index(0, 0)));
    EXPECT_EQ(bem, 3);
    EXPECT_EQ(campo, QStringLiteral("DESCRICAO"));
    EXPECT_EQ(bens.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Prensa"));
}

TEST_F(GradeBandasTest, FormularioTemUmaAbaBandadaPorDataSet) {
    TnFrmBandas form;
    // The form returns references to its own managers, so it is declared before the two windows
    // that use them and is destroyed after both.
    TnGerentecxGrid& gb = form.CriarTabSheetBanded(QStringLiteral("Bens"), &bens);
    TnGerentecxGrid& gd = form.CriarTabSheetBanded(QStringLiteral("Documentos"), &docs);
    EXPECT_EQ(form.GetDetalhes(QStringLiteral("documentos")), &gd);
    EXPECT_EQ(form.GetDetalhes(QStringLiteral("Bens")), &gb);
    EXPECT_EQ(form.GetDetalhes(QStringLiteral("Itens")), nullptr);
    // Layouts are stored by grid name, so two tabs with the same name would overwrite each other.
    EXPECT_NE(gb.nome(), gd.nome());  // each keeps its own layout
    TnTelaBandas tela(form, nullptr);
    ASSERT_EQ(tela.count(), 2);
    ASSERT_NE(tela.grade(QStringLiteral("Documentos")), nullptr);
    EXPECT_EQ(tela.grade(QStringLiteral("Documentos"))->modelo()->rowCount(), 3);
    // Compares addresses: the tab must draw the form's own manager and not a copy of it.
    EXPECT_EQ(&tela.grade(QStringLiteral("Bens"))->gerente(), &gb);
    // The result form's window draws them after the form's own tabs.
    form.CriarAba(QStringLiteral("tsResumo"), QStringLiteral("Resumo"));
    TnTelaFormResultado janela(form);
    // One plain tab and two banded ones; the plain tab is at index 0 although it was created last.
    ASSERT_EQ(janela.abas()->count(), 3);
    EXPECT_EQ(janela.abas()->tabText(1), QStringLiteral("Bens"));
    ASSERT_NE(janela.gradeBandas(QStringLiteral("documentos")), nullptr);
    EXPECT_EQ(&janela.gradeBandas(QStringLiteral("Documentos"))->gerente(), &gd);
}

}  // namespace
