/*
 * Keeps a table view and its data set on the same row, sizes the columns and writes rows as CSV. A
 * row change travels both ways: the model's linhaAtualMudou reaches seguirDataSet, and a click or
 * key reaches currentChanged, which moves the data set; m_sincronizando stops one from setting off
 * the other. Widths go through agendarAjuste, which defers ajustarColunas to the event loop, and
 * stop following the rows once a header drag sets m_larguraDaPessoa. Exports read the texts back
 * from the model, so a styled text lands in the file as displayed.
 */
#include "gui/grid/GradeDados.h"

#include "core/Exceptions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

namespace {
// Taken by value because replace changes the text in place. For example a;b becomes "a;b" and 5" x
// becomes "5"" x", while a text with none of the four characters comes back as it is.
QString celulaCsv(QString s) {
    if (s.contains(u';') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        return u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}
}  // namespace

void ExportarLinhasCsv(const QList<QStringList>& linhas, QIODevice& destino) {
    for (const QStringList& linha : linhas) {
        QStringList celulas;
        for (const QString& c : linha)
            celulas << celulaCsv(c);
        destino.write((celulas.join(u';') + u'\n').toUtf8());
    }
}

// Takes the rows the model has now, so a model that reads in packets must be filled first, as
// TnGradeDados::exportarCsv does. The texts are gathered in memory before the first byte is
// written.
void ExportarCsv(const QAbstractItemModel& modelo, QIODevice& destino) {
    QList<QStringList> linhas;
    QStringList linha;
    for (int c = 0; c < modelo.columnCount(); ++c)
        linha << modelo.headerData(c, Qt::Horizontal).toString();
    linhas << linha;
    for (int r = 0; r < modelo.rowCount(); ++r) {
        linha.clear();
        for (int c = 0; c < modelo.columnCount(); ++c)
            linha << modelo.data(modelo.index(r, c)).toString();
        linhas << linha;
    }
    ExportarLinhasCsv(linhas, destino);
}

bool ExportarCsvArquivo(const QAbstractItemModel& modelo, const QString& arquivo, QString* erro) {
    QFile f(arquivo);
    // Opened without QIODevice::Text, so line ends stay a single \n on every platform. An existing
    // file loses its content as soon as the opening succeeds.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo);
        return false;
    }
    ExportarCsv(modelo, f);
    return true;
}

TnGradeDados::TnGradeDados(TnClientDataSet* ds, QWidget* parent) : QTableView(parent), m_modelo(new TnModeloDataSet(ds, this)) {
    setModel(m_modelo);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // No order until the person clicks a header (sorting on would otherwise sort by the first column).
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(m_modelo, &TnModeloDataSet::linhaAtualMudou, this, &TnGradeDados::seguirDataSet);
    // New rows or columns size them again; an edit of a row does not move the columns under the person.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        // Going into edit also resets the model, but with the same rows and fields, so the widths
        // stay. m_linhasAjustadas starts at -1, which makes the first reset count as a change.
        if (m_modelo->rowCount() != m_linhasAjustadas || chaveColunas() != m_colunasAjustadas)
            agendarAjuste();
    });
    // Only a drag of the header by the person keeps the widths (the last section's stretch does not).
    horizontalHeader()->viewport()->installEventFilter(this);
    // The signal also comes from ajustarColunas and from the stretched last section. Both flags
    // are needed to tell a drag from these.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_ajustando && m_cabecalhoPressionado)
            m_larguraDaPessoa = true;
    });
    // The model announced its row while it was being built, before the connection above existed,
    // so the first position is fetched by hand.
    seguirDataSet(m_modelo->linhaAtual());
    agendarAjuste();
}

void TnGradeDados::setCampoDescricao(const QString& campo) {
    m_campoDescricao = campo;
    agendarAjuste();
}

// A field set by setCampoDescricao that is not shown gives -1, without falling back to the guess
// below.
int TnGradeDados::colunaDescricao() const {
    if (!m_campoDescricao.isEmpty())
        return m_modelo->colunaDoCampo(m_campoDescricao);
    // A description, a name or a history; else the longest text field.
    int maior = -1, tamanho = 0;
    // The first matching name in column order wins at once, even after a longer text field. Among
    // fields of equal size the leftmost stays, because the comparison is strict.
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const TnField* f = m_modelo->campoDaColuna(c);
        if (!f || f->DataType() != TnFieldType::String)
            continue;
        const QString n = f->FieldName().toUpper();
        if (n.startsWith(QLatin1String("DESCR")) || n.startsWith(QLatin1String("NOME")) || n.startsWith(QLatin1String("HISTORICO")))
            return c;
        if (f->Size() > tamanho) {
            tamanho = f->Size();
            maior = c;
        }
    }
    // Short texts do not deserve the extra room: sizes 40 and 80 give the column of 80, sizes 40
    // and 50 give -1.
    return tamanho >= 60 ? maior : -1;
}

// The order of the fields is part of the key, so the same columns in another order count as a new
// set.
QString TnGradeDados::chaveColunas() const {
    QStringList nomes;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        nomes << m_modelo->campoDaColuna(c)->FieldName();
    return nomes.join(u';');
}

void TnGradeDados::agendarAjuste() {
    if (m_ajustePendente)
        return;
    m_ajustePendente = true;
    // Once per burst of changes: a run that appends many rows sizes the columns once.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the sizing, so a change that arrives during it can schedule another
        // round.
        m_ajustePendente = false;
        ajustarColunas();
    });
}

void TnGradeDados::ajustarColunas() {
    QHeaderView* h = horizontalHeader();
    const int colunas = m_modelo->columnCount();
    const QString chave = chaveColunas();
    // Must come before the test below: a drag made on other columns says nothing about these, and
    // would otherwise block their sizing.
    if (chave != m_colunasAjustadas)
        m_larguraDaPessoa = false;
    if (m_larguraDaPessoa || colunas == 0)
        return;
    m_colunasAjustadas = chave;
    m_linhasAjustadas = m_modelo->rowCount();
    const QFontMetrics fm(font());
    const int folga = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    const int maxima = fm.averageCharWidth() * 40;
    const int descricao = colunaDescricao();
    // Measuring asks the model for each cell, so the cost is capped at the first 300 rows; a
    // longer text further down does not widen its column.
    const int linhas = qMin(m_modelo->rowCount(), 300);
    QFont negrito = font();
    negrito.setBold(true);
    const QFontMetrics fmNegrito(negrito);
    m_ajustando = true;
    int total = 0;
    for (int c = 0; c < colunas; ++c) {
        if (h->isSectionHidden(c))
            continue;
        int conteudo = 0;
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m_modelo->index(r, c);
            const QString texto = i.data(Qt::DisplayRole).toString();
            if (texto.isEmpty())
                continue;
            const QVariant fonte = i.data(Qt::FontRole);
            const bool bold = fonte.isValid() && fonte.value<QFont>().bold();
            conteudo = qMax(conteudo, (bold ? fmNegrito : fm).horizontalAdvance(texto));
        }
        // With an average character of 7 pixels the limit is 280, or 560 for the description. A
        // content of 300 plus a folga of 14 gives 280 in a common column and 314 in the
        // description, unless the title needs more.
        const int teto = c == descricao ? maxima * 2 : maxima;
        // The title is never cut: it is the least a column takes.
        const int largura = qMax(h->sectionSizeHint(c), qMin(conteudo + folga, teto));
        if (h->sectionResizeMode(c) == QHeaderView::Interactive)
            h->resizeSection(c, largura);
        total += largura;
    }
    // The room the columns leave goes to the description.
    const int sobra = viewport()->width() - total;
    if (descricao >= 0 && sobra > 0 && h->sectionResizeMode(descricao) == QHeaderView::Interactive)
        h->resizeSection(descricao, h->sectionSize(descricao) + sobra);
    m_ajustando = false;
}

// Only watches the button; the event goes on to the base class, so the header still sorts and
// drags.
bool TnGradeDados::eventFilter(QObject* obj, QEvent* e) {
    if (obj == horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress)
            m_cabecalhoPressionado = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            m_cabecalhoPressionado = false;
    }
    return QTableView::eventFilter(obj, e);
}

// The room left for the description depends on the width of the view, so it is worked out again
// unless the person chose the widths.
void TnGradeDados::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    if (!m_larguraDaPessoa)
        agendarAjuste();
}

bool TnGradeDados::exportarCsv(const QString& arquivo, QString* erro) const {
    // The file holds every row, also those a grid read in packets has not reached.
    if (TnClientDataSet* ds = m_modelo->dataSet(); ds && ds->Active())
        ds->LerTodos();
    return ExportarCsvArquivo(*m_modelo, arquivo, erro);
}

// While suspended, the model's canFetchMore answers false, so the base class finds nothing to
// fetch.
void TnGradeDados::horizontalScrollbarValueChanged(int value) {
    // Rows come as the grid scrolls down, not when it reaches its right edge.
    m_modelo->setLeituraSuspensa(true);
    QTableView::horizontalScrollbarValueChanged(value);
    m_modelo->setLeituraSuspensa(false);
}

void TnGradeDados::keyboardSearch(const QString& search) {
    if (search.isEmpty())
        return;
    // Keys typed within the system's interval add up: M then A looks for "MA", while a late A
    // starts again as "A". The search runs from the first row each time.
    if (!m_buscaTempo.isValid() || m_buscaTempo.elapsed() > QApplication::keyboardInputInterval())
        m_busca.clear();
    m_busca += search;
    m_buscaTempo.start();
    const int coluna = qMax(0, currentIndex().column());
    const int linha = m_modelo->localizar(coluna, m_busca);
    if (linha >= 0)
        setCurrentIndex(m_modelo->index(linha, coluna));
}

// Setting the current index calls currentChanged at once; the flag keeps that call from sending
// the data set to the row it just announced. A row of -1, a record not in the view, leaves nothing
// selected.
void TnGradeDados::seguirDataSet(int linha) {
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    const QModelIndex atual = currentIndex();
    if (linha < 0)
        clearSelection();
    else if (atual.row() != linha)
        setCurrentIndex(m_modelo->index(linha, qMax(0, atual.column())));
    m_sincronizando = false;
}

void TnGradeDados::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableView::currentChanged(atual, anterior);
    // A move between cells of the same row is not a change of record.
    if (m_sincronizando || !atual.isValid() || atual.row() == anterior.row())
        return;
    m_sincronizando = true;
    try {
        m_modelo->irParaLinha(atual.row());
    } catch (const nException& e) {
        // Released before seguirDataSet, which returns at once while the flag is set and would
        // leave the view on the refused row.
        m_sincronizando = false;
        emit erro(e.message());
        seguirDataSet(m_modelo->linhaAtual());
        return;
    }
    m_sincronizando = false;
}

void TnGradeDados::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* exportar = menu.addAction(QStringLiteral("Exportar para CSV..."));
    if (menu.exec(e->globalPos()) != exportar)
        return;
    perguntarExportacao(this, [this](const QString& arquivo, QString* erro) { return exportarCsv(arquivo, erro); });
}

void TnGradeDados::perguntarExportacao(QWidget* pai, const std::function<bool(const QString&, QString*)>& exportar) {
    const QString arquivo = QFileDialog::getSaveFileName(pai, QStringLiteral("Exportar para CSV"), QString(),
                                                         QStringLiteral("Arquivos CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    QString falha;
    // The function given must fill falha when it returns false, as that is the text of the
    // warning.
    if (!exportar(arquivo, &falha))
        QMessageBox::warning(pai, QStringLiteral("Exportar para CSV"), falha);
}
