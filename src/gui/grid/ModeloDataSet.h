#pragma once
// A table model over a client data set: one column per visible field (its DisplayLabel), texts as
// the field shows them (formats, name–value labels), refreshed on the data set's signals.
// The model reads through a clone cursor of its own, so painting never moves the data set's
// current row nor fires its scroll events; its order and row filter belong to the view only.
// Over a data set read in packets the view asks for the next packet as it scrolls (fetchMore), and
// while rows remain unread its order and its search go to the database.
#include "data/ClientDataSet.h"
#include "data/EstiloCelula.h"
#include "report/Relatorio.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

class TnModeloDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TnModeloDataSet(TnClientDataSet* ds, QObject* parent);
    ~TnModeloDataSet() override;

    void setDataSet(TnClientDataSet* ds);
    TnClientDataSet* dataSet() const { return m_ds.data(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // While set, the view gets no more rows (a sideways scroll reaching its end asks for them too).
    void setLeituraSuspensa(bool v) { m_leituraSuspensa = v; }

    // Cells are never editable when set (grid read-only); otherwise the field's ReadOnly decides.
    void setSomenteLeitura(bool v);
    bool somenteLeitura() const { return m_somenteLeitura; }
    // Rows for which `filtro` is false are left out of the view (the data set keeps them).
    void setFiltroLinhas(std::function<bool(TnClientDataSet&)> filtro);
    // A text condition of the filter language applied to the view.
    void setFiltroTexto(const QString& filtro);
    // Extra roles per cell (fonts, indentation); an invalid answer lets the model decide.
    using Estilo = std::function<QVariant(const TnClientDataSet& linha, const TnField& campo, int role)>;
    void setEstilo(Estilo e) { m_estilo = std::move(e); }

    TnField* campoDaColuna(int coluna) const;
    int colunaDoCampo(const QString& nome) const;
    // The data set's current row in the model, -1 when it is not shown.
    int linhaAtual() const;
    // Makes `linha` the data set's current row (its scroll events fire; a pending edit is posted).
    void irParaLinha(int linha);
    // The first row at or after `inicio` whose `coluna` text starts with `texto` (no case), -1 when none.
    int localizar(int coluna, const QString& texto, int inicio = 0) const;
    // The text of a cell as shown, for exports.
    QString texto(int linha, int coluna) const;

signals:
    void linhaAtualMudou(int linha);

private:
    void recarregar();
    void linhasLidas();
    void campoMudou(int campo);
    bool linhaInserida(int linha) const;
    bool linhaEmEdicao(int linha) const;
    // Positions the cursor on `linha`; gives the data set whose fields hold that row's values.
    const TnClientDataSet* posicionar(int linha) const;

    QPointer<TnClientDataSet> m_ds;
    TnClientDataSet* m_cursor = nullptr;  // child of the model
    QList<int> m_colunas;  // field indexes
    int m_linhasCursor = 0;
    bool m_somenteLeitura = false;
    bool m_leituraSuspensa = false;
    bool m_lendo = false;  // a packet is going in: the views' reactions ask for no other
    QString m_ordemCampo;
    bool m_ordemDesc = false;
    QString m_filtroTexto;
    std::function<bool(TnClientDataSet&)> m_filtro;
    Estilo m_estilo;
    QList<QMetaObject::Connection> m_conexoes;
};

// The text of a field as a grid shows it: the label of a listed value, "Sim"/"Não" for a yes/no
// check box, else the formatted text.
QString TextoDoCampo(const TnField& f);
// A column's title: the field's own label; for a field that has none but its name, the label of its
// definition or of the dictionary entry of that name; the name only when nothing else names it.
QString RotuloDoCampo(const TnField& f);
// A model's style from the rules' cell style (bold, colours, own texts), else their row style (the one
// printing uses: titles and totals bold, totals grey unless it gives a background), and the row
// colour (0xRRGGBB, -1 none) where neither gives one; any may be empty.
TnModeloDataSet::Estilo EstiloDasLinhas(TnEstiloGrade estilo, std::function<int(const TnClientDataSet&)> cor = {}, TnEstiloDeLinha linha = {});
