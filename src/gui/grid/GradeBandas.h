#pragma once
// The banded grid drawn from its manager: a band row above the column headers (each band over its
// columns), the rows (under group rows when grouped, with detail levels below each row), and a
// footer row of sums. Moving, resizing and hiding columns and grouping go to the manager, which
// saves the person's layout. The grid is read-only: it shows a snapshot rebuilt on every change.
#include "forms/GerentecxGrid.h"

#include "data/ClientDataSet.h"

#include <QSet>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QStandardItem;

class TnGradeBandas : public QWidget {
    Q_OBJECT
public:
    // Kinds of rows, in the first cell's TipoLinha role.
    enum Tipo { Grupo = 0, Registro = 1, TituloDetalhe = 2, Detalhe = 3 };
    static constexpr int TipoLinha = Qt::UserRole + 1;
    static constexpr int RegistroLinha = Qt::UserRole + 2;  // 1-based record number of its data set
    static constexpr int NivelLinha = Qt::UserRole + 3;  // the detail level's name

    TnGradeBandas(TnGerentecxGrid& gerente, QWidget* parent);
    ~TnGradeBandas() override;

    TnGerentecxGrid& gerente() const { return m_gerente; }
    QTreeView* arvore() const { return m_arvore; }
    QStandardItemModel* modelo() const { return m_modelo; }
    QWidget* faixaBandas() const { return m_faixaBandas; }
    QWidget* rodape() const { return m_rodape; }
    QLineEdit* filtro() const { return m_filtro; }  // shown when the options allow filtering

    // Rebuilds rows and columns from the data set and the manager.
    void reconstruir();
    // The model column of a field, -1 when it is not shown.
    int colunaDoCampo(const QString& campo) const;
    // Where a column and the pieces of a band lie, in the coordinates of the band row (and footer).
    QRect retanguloColuna(const QString& campo) const;
    QList<QRect> retangulosBanda(const QString& banda) const;
    QString captionBanda(const QString& banda) const;
    // The footer text under a field ("" when it is not summed); the first shown column, when it is
    // not summed, carries the footer's caption.
    QString textoRodape(const QString& campo) const;
    static QString captionRodape() { return QStringLiteral("Total"); }
    // What is shown (expanded levels included) as lines of cell texts, the header first.
    QList<QStringList> linhasExibidas() const;
    bool exportarCsv(const QString& arquivo, QString* erro = nullptr) const;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void colunaMovida();
    QString primeiraColunaRodape() const;  // the field under the footer's caption, empty when summed
    void larguraMudou(int coluna, int largura);
    void expansao(const QModelIndex& indice, bool expandido);
    void duploClique(const QModelIndex& indice);
    void menuCabecalho(const QPoint& pos);
    void adicionarDetalhes(QStandardItem* pai, TnClientDataSet& ds, int registro, const QString& mestre);
    QList<QStandardItem*> linhaRegistro(int registro);

    TnGerentecxGrid& m_gerente;
    QTreeView* m_arvore;
    QStandardItemModel* m_modelo;
    QLineEdit* m_filtro;
    QWidget* m_faixaBandas;
    QWidget* m_rodape;
    QStringList m_colunas;
    QHash<int, QStringList> m_textos;  // record → texts of m_colunas
    QSet<int> m_numericas;  // model columns of numeric fields, drawn to the right
    QList<QStandardItem*> m_titulos;  // title rows of detail levels, while building
    std::unique_ptr<TnClientDataSet> m_cursorEstilo;  // the rows' own cursor for their style, while building
    bool m_construindo = false;
    QList<QMetaObject::Connection> m_conexoes;
};

// A form of banded tabs: one TnGradeBandas per grid of the form, on a tab titled by its caption.
class TnTelaBandas : public QTabWidget {
    Q_OBJECT
public:
    TnTelaBandas(TnFrmBandas& form, QWidget* parent);
    TnGradeBandas* grade(const QString& caption) const;
};
