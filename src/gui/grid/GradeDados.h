#pragma once
// The grid every screen uses: a table view over a data set model, following the data set's current
// row, with "Exportar para CSV..." on its context menu.
#include "gui/grid/ModeloDataSet.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTableView>
#include <functional>

class TnGradeDados : public QTableView {
    Q_OBJECT
public:
    explicit TnGradeDados(TnClientDataSet* ds, QWidget* parent);
    TnModeloDataSet* modelo() const { return m_modelo; }
    // Writes the grid as the person sees it; false with `erro` set when the file cannot be written.
    bool exportarCsv(const QString& arquivo, QString* erro = nullptr) const;
    // Asks for a file name and runs `exportar` on it, warning when it fails.
    static void perguntarExportacao(QWidget* pai, const std::function<bool(const QString&, QString*)>& exportar);

    // Column widths fit their title and their texts (up to a maximum; the description column may take
    // more and gets the width left over). They follow the rows (added, removed, new columns; not the
    // edit of a row) until the person resizes a column; a new set of columns sizes them again.
    void ajustarColunas();
    // The field whose column takes the room; empty: the first description-like text field.
    void setCampoDescricao(const QString& campo);
    int colunaDescricao() const;
    // Typing over the grid goes to the first row whose text in the current column starts with what
    // was typed (rows not read yet included).
    void keyboardSearch(const QString& search) override;

signals:
    // The person moved to another row and the data set refused to leave the current one.
    void erro(const QString& mensagem);

protected:
    void horizontalScrollbarValueChanged(int value) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;

private:
    void seguirDataSet(int linha);
    void agendarAjuste();
    QString chaveColunas() const;
    TnModeloDataSet* m_modelo;
    bool m_sincronizando = false;
    bool m_ajustando = false;
    bool m_ajustePendente = false;
    bool m_cabecalhoPressionado = false;
    bool m_larguraDaPessoa = false;  // the person resized a column of these columns
    QString m_colunasAjustadas;  // the field names the widths were made for
    int m_linhasAjustadas = -1;  // and the number of rows
    QString m_campoDescricao;
    QString m_busca;
    QElapsedTimer m_buscaTempo;
};

// CSV of a model: UTF-8, ';' between cells, a header of the column titles, cells as displayed;
// a cell holding ';', a quote or a line break goes in quotes with "" for quotes.
void ExportarCsv(const QAbstractItemModel& modelo, QIODevice& destino);
// The same for rows already turned into texts, the first one being the header.
void ExportarLinhasCsv(const QList<QStringList>& linhas, QIODevice& destino);
bool ExportarCsvArquivo(const QAbstractItemModel& modelo, const QString& arquivo, QString* erro = nullptr);
