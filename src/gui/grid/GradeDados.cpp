#include "gui/grid/GradeDados.h"

#include "core/Exceptions.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>

namespace {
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
    seguirDataSet(m_modelo->linhaAtual());
}

bool TnGradeDados::exportarCsv(const QString& arquivo, QString* erro) const {
    return ExportarCsvArquivo(*m_modelo, arquivo, erro);
}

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
    if (m_sincronizando || !atual.isValid() || atual.row() == anterior.row())
        return;
    m_sincronizando = true;
    try {
        m_modelo->irParaLinha(atual.row());
    } catch (const nException& e) {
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
    if (!exportar(arquivo, &falha))
        QMessageBox::warning(pai, QStringLiteral("Exportar para CSV"), falha);
}
