/*
 * Shows a grid manager's records as a tree, with a band strip above, a sum strip below and detail
 * levels nested under their master rows. The manager holds the state (order, widths, grouping,
 * expansion, filter); the person's actions are sent to it, and its signals and the data sets' lead
 * back to reconstruir, which rebuilds the whole model. While that runs, m_construindo keeps the
 * header's and the tree's own signals from being taken for the person's actions. Both strips are
 * painted from the header's current geometry, so any header change or horizontal scroll repaints
 * them. Screen rows, footer included, are also what the CSV export writes.
 */
#include "gui/grid/GradeBandas.h"

#include "data/ClientDataSet.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/ModeloDataSet.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// A strip drawn by its owner: the band row and the footer.
class Faixa : public QWidget {
public:
    explicit Faixa(QWidget* parent) : QWidget(parent) { setFixedHeight(fontMetrics().height() + 8); }
    // Set by the owner; while it is empty the strip shows only its background.
    std::function<void(QPainter&)> pintar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The button colour makes the strip look like a continuation of the header.
        p.fillRect(rect(), palette().button());
        if (pintar)
            pintar(p);
    }
};

QStandardItem* celula(const QString& texto) {
    auto* i = new QStandardItem(texto);
    i->setEditable(false);
    return i;
}

// A data set's own cursor for reading texts as its grid shows them.
std::unique_ptr<TnClientDataSet> cursorDe(TnClientDataSet& ds) {
    // The clone has a position of its own, so walking it leaves the current record of the source
    // data set where it was.
    auto c = std::make_unique<TnClientDataSet>();
    c->CloneCursor(ds, false);
    // Definitions and text handlers are carried over by index, so that TextoDoCampo gives on the
    // clone the text it gives on the source.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        c->Fields(i).setDefinicao(ds.Fields(i).definicao());
        c->Fields(i).OnGetText = ds.Fields(i).OnGetText;
    }
    return c;
}

// What a footer cell leaves around its text (the footer draws inside 2 px left, 4 px right).
constexpr int kMargemRodape = 8;

QFont emNegrito(QFont f) {
    f.setBold(true);
    return f;
}

// Field names in data set order; a detail level's cells follow this list, both in its title row
// and in its records.
QStringList camposVisiveis(const TnClientDataSet& ds) {
    QStringList r;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i).Visible())
            r << ds.Fields(i).FieldName();
    return r;
}

}  // namespace

// The manager is kept by reference and must outlive the widget. Signals are connected first, then
// the saved layout is loaded, and the first build comes last because it needs both the layout and
// the child widgets.
TnGradeBandas::TnGradeBandas(TnGerentecxGrid& gerente, QWidget* parent)
    : QWidget(parent), m_gerente(gerente), m_arvore(new QTreeView(this)), m_modelo(new QStandardItemModel(this)), m_filtro(new QLineEdit(this)),
      m_faixaBandas(new Faixa(this)), m_rodape(new Faixa(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filtro);
    layout->addWidget(m_faixaBandas);
    m_filtro->setPlaceholderText(QStringLiteral("Filtrar"));
    m_filtro->setClearButtonEnabled(true);
    connect(m_filtro, &QLineEdit::textChanged, this, [this](const QString& t) { m_gerente.SetFiltroTexto(t); });
    layout->addWidget(m_arvore, 1);
    layout->addWidget(m_rodape);
    m_arvore->setModel(m_modelo);
    m_arvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arvore->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arvore->setUniformRowHeights(true);
    // A stretched last section would change width with the window and no longer hold the width
    // reconstruir or the person gave it.
    m_arvore->header()->setStretchLastSection(false);
    m_arvore->header()->setContextMenuPolicy(Qt::CustomContextMenu);

    // A band split by a foreign column gets several rectangles, and each of them repeats the
    // caption.
    static_cast<Faixa*>(m_faixaBandas)->pintar = [this](QPainter& p) {
        for (const auto& b : m_gerente.bandas())
            for (const QRect& r : retangulosBanda(b.nome)) {
                p.setPen(palette().color(QPalette::Mid));
                // drawRect outlines one pixel beyond the rectangle's width and height, so the
                // right and bottom edges are pulled in to stay visible.
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawText(r, Qt::AlignCenter, b.caption);
            }
    };
    static_cast<Faixa*>(m_rodape)->pintar = [this](QPainter& p) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.setFont(emNegrito(p.font()));
        for (const QString& c : m_gerente.camposSoma()) {
            const QRect r = retanguloColuna(c).adjusted(2, 0, -4, 0);
            // A column the person narrowed shows its sum cut with an ellipsis, never clipped into
            // another number.
            if (r.isValid())
                p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, p.fontMetrics().elidedText(textoRodape(c), Qt::ElideRight, r.width()));
        }
        // The caption is drawn only when the first shown column carries no sum; otherwise the two
        // would overlap in one cell.
        const QString primeira = primeiraColunaRodape();
        if (!primeira.isEmpty()) {
            const QRect r = retanguloColuna(primeira);
            if (r.isValid())
                p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, captionRodape());
        }
    };
    // The strips hold no geometry of their own, so repainting is enough to bring them in line with
    // the header.
    auto repintar = [this] {
        m_faixaBandas->update();
        m_rodape->update();
    };
    QHeaderView* h = m_arvore->header();
    connect(h, &QHeaderView::sectionResized, this, [this, repintar](int coluna, int, int largura) {
        larguraMudou(coluna, largura);
        repintar();
    });
    connect(h, &QHeaderView::sectionMoved, this, [this, repintar] {
        repintar();
        // The model is rebuilt once the header has finished its move.
        QMetaObject::invokeMethod(this, &TnGradeBandas::colunaMovida, Qt::QueuedConnection);
    });
    connect(h, &QHeaderView::geometriesChanged, this, repintar);
    connect(h, &QHeaderView::customContextMenuRequested, this, &TnGradeBandas::menuCabecalho);
    connect(m_arvore->horizontalScrollBar(), &QScrollBar::valueChanged, this, repintar);
    connect(m_arvore, &QTreeView::expanded, this, [this](const QModelIndex& i) { expansao(i, true); });
    connect(m_arvore, &QTreeView::collapsed, this, [this](const QModelIndex& i) { expansao(i, false); });
    connect(m_arvore, &QTreeView::doubleClicked, this, &TnGradeBandas::duploClique);
    connect(&m_gerente, &TnGerentecxGrid::bandasMudaram, this, &TnGradeBandas::reconstruir);
    // During a build the rebuild is skipped, as it would clear the model under the running one,
    // but the layout is still saved.
    connect(&m_gerente, &TnGerentecxGrid::layoutMudou, this, [this] {
        if (!m_construindo)
            reconstruir();
        m_gerente.GravarCfg();
    });
    connect(&m_gerente, &TnGerentecxGrid::expansaoMudou, this, [this] {
        if (!m_construindo)
            reconstruir();
    });
    // Rows follow the data set and the detail levels known now.
    QList<TnClientDataSet*> fontes{m_gerente.dataSet()};
    // Collects nested detail data sets depth first; an empty master name asks for the levels
    // directly under the main data set. Null entries are dropped when connecting below.
    std::function<void(const QString&)> niveis = [&](const QString& mestre) {
        for (TnNivelDetalhe* nivel : m_gerente.Subniveis(mestre)) {
            fontes << nivel->dataSet.data();
            niveis(nivel->nome);
        }
    };
    niveis(QString());
    for (TnClientDataSet* ds : fontes)
        if (ds)
            m_conexoes << connect(ds, &TnClientDataSet::dadosMudaram, this, &TnGradeBandas::reconstruir);
    // Loaded before the first build, so that saved order and widths are already in the manager
    // when the columns are created.
    m_gerente.CarregarCfg();
    reconstruir();
}

// Cuts the data set connections while the members still exist; a change signalled later would
// otherwise call reconstruir on a half-destroyed grid.
TnGradeBandas::~TnGradeBandas() {
    for (const auto& c : std::as_const(m_conexoes))
        disconnect(c);
}

// Builds the cells of one main record with its detail rows. It relies on reconstruir having filled
// m_colunas, m_textos and m_numericas and set the model's column count; texts come from m_textos
// by record number, not from the data set.
QList<QStandardItem*> TnGradeBandas::linhaRegistro(int registro) {
    QList<QStandardItem*> linha;
    const QStringList textos = m_textos.value(registro);
    TnClientDataSet* cursor = m_cursorEstilo.get();
    // The style cursor exists only during a build and only when the manager has a style rule; it
    // is placed once and then read for every column.
    if (cursor)
        cursor->SetRecNo(registro);
    for (int c = 0; c < m_colunas.size(); ++c) {
        linha << celula(textos.value(c));
        if (m_numericas.contains(c))
            linha.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (cursor) {
            // The row's kind as the rules draw it.
            const TnEstiloCelula e = m_gerente.estilo(*cursor, m_colunas.at(c));
            // A rule may replace the text itself; without one the field's text stays.
            if (e.texto)
                linha.last()->setText(*e.texto);
            if (e.negrito) {
                QFont f = linha.last()->font();
                f.setBold(true);
                linha.last()->setFont(f);
            }
            // A negative colour means the rule sets none. Others are read as 0xRRGGBB with full
            // opacity, so 0xFF0000 is red.
            if (e.corFonte >= 0)
                linha.last()->setForeground(QColor::fromRgb(QRgb(e.corFonte)));
            if (e.corFundo >= 0)
                linha.last()->setBackground(QColor::fromRgb(QRgb(e.corFundo)));
        }
    }
    // A detail level can be wider than the main grid. With 3 main columns and a detail of 5
    // fields, the model has 5 columns and two blank cells are added here.
    while (linha.size() < m_modelo->columnCount())
        linha << celula(QString());
    // Row kind and record number sit on the first cell only, which is why the handlers look at
    // column 0.
    linha.first()->setData(Registro, TipoLinha);
    linha.first()->setData(registro, RegistroLinha);
    adicionarDetalhes(linha.first(), *m_gerente.dataSet(), registro, QString());
    return linha;
}

// Hangs under a master row one title row per detail level, and under each title the matching
// records. It calls itself for every detail record with that level's name as the new master, and
// stops where a level has no sublevels.
void TnGradeBandas::adicionarDetalhes(QStandardItem* pai, TnClientDataSet& ds, int registro, const QString& mestre) {
    for (TnNivelDetalhe* nivel : m_gerente.Subniveis(mestre)) {
        if (!nivel->dataSet || !nivel->dataSet->Active())
            continue;
        // The master's key values select the detail records; the result is a list of record
        // numbers in the detail data set.
        const QList<int> linhas = m_gerente.LinhasDetalhe(*nivel, TnGerentecxGrid::Valores(ds, registro, nivel->camposMestre));
        // A level without records is left out, unless the options ask for its title to be shown
        // alone.
        if (linhas.isEmpty() && !m_gerente.opcoes.expandirDetalhesVazios)
            continue;
        TnClientDataSet& det = *nivel->dataSet;
        const QStringList campos = camposVisiveis(det);
        QList<QStandardItem*> titulo;
        for (const QString& c : campos) {
            titulo << celula(RotuloDoCampo(det.FieldByName(c)));
            QFont f = titulo.last()->font();
            f.setBold(true);
            titulo.last()->setFont(f);
        }
        // With no visible field there is no first cell to carry the row kind or the child rows, so
        // the level is skipped along with its sublevels.
        if (titulo.isEmpty())
            continue;
        titulo.first()->setData(TituloDetalhe, TipoLinha);
        titulo.first()->setData(nivel->nome, NivelLinha);
        auto cursor = cursorDe(det);
        for (int r : linhas) {
            cursor->SetRecNo(r);
            QList<QStandardItem*> linha;
            for (const QString& c : campos) {
                const TnField& f = cursor->FieldByName(c);
                linha << celula(TextoDoCampo(f));
                if (f.IsNumeric())
                    linha.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            linha.first()->setData(Detalhe, TipoLinha);
            linha.first()->setData(r, RegistroLinha);
            linha.first()->setData(nivel->nome, NivelLinha);
            // The recursion gets the data set and the record number, not this cursor, so the
            // loop's position is not disturbed.
            adicionarDetalhes(linha.first(), det, r, nivel->nome);
            titulo.first()->appendRow(linha);
        }
        pai->appendRow(titulo);
        // Titles are only noted here: expanding needs a model index, which exists once the whole
        // branch is attached to the model.
        m_titulos << titulo.first();
    }
}

// Rebuilds everything in a fixed order: columns, texts, rows, expansion, widths, strips. Clearing
// the model deletes its items, so no item pointer or index from before may be used afterwards.
void TnGradeBandas::reconstruir() {
    m_construindo = true;
    m_colunas = m_gerente.colunas();
    m_textos.clear();
    m_modelo->clear();
    TnClientDataSet* ds = m_gerente.dataSet();
    // Detail rows share the tree's columns, so the widest level sets the count. With 4 main
    // columns and a detail of 6 fields there are 6, the last two having no entry in m_colunas.
    int colunas = int(m_colunas.size());
    std::function<void(const QString&)> largura = [&](const QString& mestre) {
        for (TnNivelDetalhe* n : m_gerente.Subniveis(mestre)) {
            if (n->dataSet)
                colunas = std::max(colunas, int(camposVisiveis(*n->dataSet).size()));
            largura(n->nome);
        }
    };
    largura(QString());
    m_modelo->setColumnCount(colunas);
    QStringList titulos;
    m_numericas.clear();
    for (const QString& c : m_colunas) {
        // A column the data set lacks is titled with its raw field name.
        titulos << (ds && ds->FindField(c) ? RotuloDoCampo(ds->FieldByName(c)) : c);
        if (ds && ds->FindField(c) && ds->FieldByName(c).IsNumeric())
            m_numericas.insert(int(titulos.size()) - 1);
    }
    m_modelo->setHorizontalHeaderLabels(titulos);

    QList<int> registros;
    if (ds && ds->Active()) {
        auto cursor = cursorDe(*ds);
        // One pass reads the texts of all records the cursor walks, keyed by record number. Which
        // rows appear, and in what order, is decided separately by the manager's Registros or
        // Grupos.
        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            QStringList textos;
            for (const QString& c : m_colunas)
                textos << TextoDoCampo(cursor->FieldByName(c));
            m_textos.insert(cursor->RecNo(), textos);
        }
        registros = m_gerente.Registros();
    }
    // Created before any row is built, because linhaRegistro styles its cells only if this cursor
    // is there.
    if (m_gerente.estilo && ds && ds->Active())
        m_cursorEstilo = cursorDe(*ds);
    QList<QStandardItem*> expandir;
    // The room the widest bold sum of each model column takes (group rows and footer).
    QHash<int, int> somas;
    const int folga = 16;  // a cell's room around its text
    const QFontMetrics fmSoma(emNegrito(m_arvore->font()));
    // Keeps the largest width seen per column, whichever of the group rows or the footer it came
    // from.
    auto medirSoma = [&somas](int coluna, int largura) { somas[coluna] = qMax(somas.value(coluna), largura); };
    auto adicionar = [&](QStandardItem* pai, int registro) {
        const QList<QStandardItem*> linha = linhaRegistro(registro);
        pai->appendRow(linha);
        // Expansion is remembered by the manager under the record's key, so it survives the
        // rebuild. The row is queued because its group may not be in the model yet.
        if (m_gerente.Expandido(m_gerente.ChaveDoRegistro(registro)))
            expandir << linha.first();
    };
    // Without a grouping field, or with one the data set does not have, the records are listed
    // flat.
    if (!m_gerente.agrupamento().isEmpty() && ds && ds->FindField(m_gerente.agrupamento())) {
        const QString rotulo = RotuloDoCampo(ds->FieldByName(m_gerente.agrupamento()));
        for (const TnGrupoGrid& g : m_gerente.Grupos()) {
            QList<QStandardItem*> linha;
            for (int c = 0; c < colunas; ++c) {
                const QString campo = m_colunas.value(c);
                const bool somado = !campo.isEmpty() && m_gerente.camposSoma().contains(campo, Qt::CaseInsensitive);
                linha << celula(somado ? TnGerentecxGrid::TextoSoma(g.somas.value(campo)) : QString());
                if (somado) {
                    linha.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    // The first column is also indented by the tree, so its sum needs that much
                    // more room.
                    medirSoma(c, fmSoma.horizontalAdvance(linha.last()->text()) + folga + (c == 0 ? 2 * m_arvore->indentation() : 0));
                }
                QFont f = linha.last()->font();
                f.setBold(true);
                linha.last()->setFont(f);
            }
            // The first cell holds the group's label in place of a sum: label "UF", text "SP" and
            // 12 records give "UF: SP (12)".
            linha.first()->setText(QStringLiteral("%1: %2 (%3)").arg(rotulo, g.texto).arg(g.registros.size()));
            linha.first()->setData(Grupo, TipoLinha);
            for (int r : g.registros)
                adicionar(linha.first(), r);
            m_modelo->invisibleRootItem()->appendRow(linha);
            // Groups open again on every rebuild; expansao records only record rows, so a
            // collapsed group is not remembered.
            expandir << linha.first();
        }
    } else {
        for (int r : registros)
            adicionar(m_modelo->invisibleRootItem(), r);
    }
    // Rows are finished, so the style cursor is released; each build clones a new one.
    m_cursorEstilo.reset();
    // A level's title row only heads its rows: it is open whenever its row is.
    expandir << m_titulos;
    // The items belong to the model and die at its next clear, so the pointers are not kept past
    // this build.
    m_titulos.clear();
    for (QStandardItem* i : std::as_const(expandir))
        m_arvore->expand(i->index());

    QHeaderView* h = m_arvore->header();
    h->setSectionsMovable(m_gerente.opcoes.moverColunas);
    m_arvore->setAlternatingRowColors(m_gerente.opcoes.zebra);
    // The person's widths; the other columns fit their title and texts (as the plain grid's do).
    const QFontMetrics fm(m_arvore->font());
    // Caps a fitted text column at about 40 average characters; names starting with DESCR or NOME
    // get twice that.
    const int maxima = fm.averageCharWidth() * 40;
    const bool comRodape = m_gerente.opcoes.totais && !m_gerente.camposSoma().isEmpty();
    if (comRodape) {
        const QFontMetrics fmRodape(emNegrito(m_rodape->font()));
        // A summed field that is not among the shown columns yields -1 and needs no room.
        for (const QString& c : m_gerente.camposSoma())
            if (const int coluna = colunaDoCampo(c); coluna >= 0)
                medirSoma(coluna, fmRodape.horizontalAdvance(textoRodape(c)) + kMargemRodape);
    }
    for (int c = 0; c < m_colunas.size(); ++c) {
        const int w = m_gerente.Largura(m_colunas.at(c));
        // A positive width stored in the manager wins over any fitting, even when it cuts the
        // texts.
        if (w > 0) {
            h->resizeSection(c, w);
            continue;
        }
        int conteudo = 0, n = 0;
        // At most 300 records are measured, which bounds the cost on large data sets; a longer
        // text beyond them can end up cut.
        for (auto it = m_textos.cbegin(); it != m_textos.cend() && n < 300; ++it, ++n)
            conteudo = qMax(conteudo, fm.horizontalAdvance(it.value().value(c)));
        const QString nome = m_colunas.at(c).toUpper();
        const bool descricao = nome.startsWith(QLatin1String("DESCR")) || nome.startsWith(QLatin1String("NOME"));
        // Suppose texts of 500 px, a cap of 280 px and an indentation of 20 px: the first column
        // gets 280 + 40 = 320 px. A sum needing 350 px raises it to 350, and so would a wider
        // title.
        const int recuo = c == 0 ? 2 * m_arvore->indentation() : 0;  // the tree's own indentation
        // A sum is never cut, whatever the cap on the other texts.
        h->resizeSection(c, std::max({h->sectionSizeHint(c), qMin(conteudo + folga, descricao ? 2 * maxima : maxima) + recuo, somas.value(c)}));
    }
    m_filtro->setVisible(m_gerente.opcoes.filtro);
    m_faixaBandas->setVisible(!m_gerente.bandas().empty());
    m_rodape->setVisible(comRodape);
    m_faixaBandas->update();
    m_rodape->update();
    // Lowered last: the expand and resizeSection calls above emit signals that would otherwise
    // store computed widths and expansions as the person's choices.
    m_construindo = false;
}

// Gives the model column of a field, ignoring case, or -1 when it is not shown.
int TnGradeBandas::colunaDoCampo(const QString& campo) const {
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives a column's rectangle in strip coordinates, or an invalid one for an unknown field. Both
// strips can use it, being the same kind of widget with the same height.
QRect TnGradeBandas::retanguloColuna(const QString& campo) const {
    const int c = colunaDoCampo(campo);
    if (c < 0)
        return {};
    QHeaderView* h = m_arvore->header();
    // The viewport position already counts the horizontal scroll; mapping through this widget then
    // adds the header's offset inside the tree.
    const int x = h->mapTo(this, QPoint(h->sectionViewportPosition(c), 0)).x() - m_faixaBandas->x();
    return QRect(x, 0, h->sectionSize(c), m_faixaBandas->height());
}

QList<QRect> TnGradeBandas::retangulosBanda(const QString& banda) const {
    // One piece per run of adjacent columns of the band, in the order they are shown.
    QList<QRect> r;
    QHeaderView* h = m_arvore->header();
    bool continuo = false;
    // Walks in visual order. If A and B belong to the band, C to another and D to the band again,
    // the result is two rectangles, one over A and B and one over D. Columns without a field break
    // a run too.
    for (int v = 0; v < h->count(); ++v) {
        const QString campo = m_colunas.value(h->logicalIndex(v));
        const bool dela = !campo.isEmpty() && m_gerente.BandaDoCampo(campo).compare(banda, Qt::CaseInsensitive) == 0
                          && !h->isSectionHidden(h->logicalIndex(v));
        if (dela) {
            const QRect c = retanguloColuna(campo);
            if (continuo)
                r.last() = r.last().united(c);
            else
                r << c;
        }
        continuo = dela;
    }
    return r;
}

// Empty when no band has that name.
QString TnGradeBandas::captionBanda(const QString& banda) const {
    for (const auto& b : m_gerente.bandas())
        if (b.nome.compare(banda, Qt::CaseInsensitive) == 0)
            return b.caption;
    return {};
}

// Empty for a field that is not summed, so callers may ask for any column.
QString TnGradeBandas::textoRodape(const QString& campo) const {
    if (!m_gerente.camposSoma().contains(campo, Qt::CaseInsensitive))
        return {};
    return TnGerentecxGrid::TextoSoma(m_gerente.Soma(campo));
}

// Names the column that can hold the footer's caption: the first one shown, or nothing when that
// one displays a sum.
QString TnGradeBandas::primeiraColunaRodape() const {
    QHeaderView* h = m_arvore->header();
    for (int v = 0; v < h->count(); ++v) {
        if (h->isSectionHidden(h->logicalIndex(v)))
            continue;
        const QString campo = m_colunas.value(h->logicalIndex(v));
        return m_gerente.camposSoma().contains(campo, Qt::CaseInsensitive) ? QString() : campo;
    }
    return {};
}

// Returns the grid as text in the order on screen: the titles, the rows depth first, then the
// totals line.
QList<QStringList> TnGradeBandas::linhasExibidas() const {
    QList<QStringList> linhas;
    QHeaderView* h = m_arvore->header();
    QStringList cab;
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            cab << m_modelo->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    linhas << cab;
    std::function<void(const QModelIndex&)> percorrer = [&](const QModelIndex& pai) {
        for (int r = 0; r < m_modelo->rowCount(pai); ++r) {
            QStringList linha;
            const int tipo = m_modelo->index(r, 0, pai).data(TipoLinha).toInt();
            if (tipo == TituloDetalhe || tipo == Detalhe) {
                // A detail level's cells are its own fields, in their order.
                for (int c = 0; c < m_modelo->columnCount(pai); ++c)
                    linha << m_modelo->index(r, c, pai).data().toString();
            } else {
                for (int v = 0; v < h->count(); ++v)
                    if (!h->isSectionHidden(h->logicalIndex(v)))
                        linha << m_modelo->index(r, h->logicalIndex(v), pai).data().toString();
            }
            linhas << linha;
            // A collapsed row is listed itself, but its children are left out.
            const QModelIndex i = m_modelo->index(r, 0, pai);
            if (m_arvore->isExpanded(i))
                percorrer(i);
        }
    };
    percorrer({});
    // isVisible is false while the grid sits on a hidden tab or an unopened window, so the options
    // are checked as well to keep the totals in the export.
    if (m_rodape->isVisible() || (m_gerente.opcoes.totais && !m_gerente.camposSoma().isEmpty())) {
        QStringList total;
        const QString primeira = primeiraColunaRodape();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) {
                const QString campo = m_colunas.value(h->logicalIndex(v));
                total << (!primeira.isEmpty() && campo == primeira ? captionRodape() : textoRodape(campo));
            }
        linhas << total;
    }
    return linhas;
}

bool TnGradeBandas::exportarCsv(const QString& arquivo, QString* erro) const {
    QFile f(arquivo);
    // Truncate empties an existing file on opening; on failure the message is set only if the
    // caller passed a place for it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo);
        return false;
    }
    ExportarLinhasCsv(linhasExibidas(), f);
    return true;
}

// Turns the header's visual order into field names for the manager. It runs queued after the move,
// since a rebuild inside the header's own signal would clear the sections it is still handling.
void TnGradeBandas::colunaMovida() {
    QHeaderView* h = m_arvore->header();
    QStringList ordem;
    for (int v = 0; v < h->count(); ++v) {
        const QString campo = m_colunas.value(h->logicalIndex(v));
        if (!campo.isEmpty())
            ordem << campo;
    }
    // The order can already match, for instance when a rebuild came before this queued call.
    if (ordem == m_colunas)
        return;
    m_gerente.SetOrdemVisiveis(ordem);
}

void TnGradeBandas::larguraMudou(int coluna, int largura) {
    // Widths set by a build are not the person's, and columns beyond m_colunas serve only detail
    // levels and have no field to store a width under.
    if (m_construindo || coluna >= m_colunas.size())
        return;
    m_gerente.SetLargura(m_colunas.at(coluna), largura);
    m_gerente.GravarCfg();
}

void TnGradeBandas::expansao(const QModelIndex& indice, bool expandido) {
    if (m_construindo || indice.data(TipoLinha).toInt() != Registro)
        return;
    // Raised so that the manager's expansaoMudou does not rebuild the model while the tree is
    // still handling this row.
    m_construindo = true;
    m_gerente.SetExpandido(m_gerente.ChaveDoRegistro(indice.data(RegistroLinha).toInt()), expandido);
    m_construindo = false;
}

void TnGradeBandas::duploClique(const QModelIndex& indice) {
    // The click may land on any cell, but row kind and record number are on the first. Group,
    // title and detail rows are ignored.
    const QModelIndex primeiro = indice.siblingAtColumn(0);
    if (primeiro.data(TipoLinha).toInt() != Registro)
        return;
    m_gerente.DuploClique(primeiro.data(RegistroLinha).toInt(), m_colunas.value(indice.column()));
}

void TnGradeBandas::menuCabecalho(const QPoint& pos) {
    QMenu menu(this);
    // A click outside the columns gives index -1 and so an empty name, which leaves out the
    // grouping entries.
    const QString campo = m_colunas.value(m_arvore->header()->logicalIndexAt(pos));
    TnClientDataSet* ds = m_gerente.dataSet();
    if (m_gerente.opcoes.agrupar && !campo.isEmpty()) {
        menu.addAction(QStringLiteral("Agrupar por esta coluna"), this, [this, campo] { m_gerente.SetAgrupamento(campo); });
        if (!m_gerente.agrupamento().isEmpty())
            menu.addAction(QStringLiteral("Desagrupar"), this, [this] { m_gerente.SetAgrupamento(QString()); });
    }
    menu.addAction(QStringLiteral("Recolher todos"), this, [this] { m_gerente.RecolherTodos(); });
    if (m_gerente.opcoes.ocultarColunas && ds) {
        QMenu* colunas = menu.addMenu(QStringLiteral("Colunas"));
        // Lists hidden columns as well, so that they can be ticked back.
        for (const QString& c : m_gerente.todasColunas()) {
            QAction* a = colunas->addAction(ds->FindField(c) ? RotuloDoCampo(ds->FieldByName(c)) : c);
            a->setCheckable(true);
            // Ticked before toggled is connected; the other way round, opening the menu would
            // already send changes to the manager.
            a->setChecked(!m_gerente.ColunaOculta(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { m_gerente.SetColunaOculta(c, !on); });
        }
    }
    menu.exec(m_arvore->header()->mapToGlobal(pos));
}

void TnGradeBandas::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* exportar = menu.addAction(QStringLiteral("Exportar para CSV..."));
    // Dismissing the menu returns null, which also ends here.
    if (menu.exec(e->globalPos()) != exportar)
        return;
    // The plain grid's dialog flow, on this grid's rows.
    TnGradeDados::perguntarExportacao(this, [this](const QString& arquivo, QString* erro) { return exportarCsv(arquivo, erro); });
}

// Captions and managers are matched by position, so the form must give at least one caption per
// manager.
TnTelaBandas::TnTelaBandas(TnFrmBandas& form, QWidget* parent) : QTabWidget(parent) {
    const QStringList captions = form.captionsBandas();
    const QList<TnGerentecxGrid*> grades = form.gradesBandas();
    for (int i = 0; i < grades.size(); ++i)
        addTab(new TnGradeBandas(*grades.at(i), this), captions.at(i));
}

// Finds a grid by its tab's caption, ignoring case; null when no tab has it.
TnGradeBandas* TnTelaBandas::grade(const QString& caption) const {
    for (int i = 0; i < count(); ++i)
        if (tabText(i).compare(caption, Qt::CaseInsensitive) == 0)
            return qobject_cast<TnGradeBandas*>(widget(i));
    return nullptr;
}
