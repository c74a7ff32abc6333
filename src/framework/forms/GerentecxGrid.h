#pragma once
// A banded grid over a client data set, as a model without widgets: options, bands over the
// columns, footer sums, grouping by a field, detail levels and the person's layout (order, widths,
// hidden columns, grouping) kept per user and grid name. The widget (gui/grid/GradeBandas) draws it.
// Reads go through clone cursors, so building the grid never moves the data set's current row.
// Not supported: editing cells in the grid, sorting by more than one field, grouping by two fields.
#include "forms/FrmResultado.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnField;

struct TnOpcoesGrid {
    bool zebra = true;
    bool filtro = false;
    bool moverColunas = true;
    bool totais = false;
    bool ocultarColunas = true;
    bool somenteLeitura = true;
    bool agrupar = false;
    bool expandirDetalhesVazios = false;  // a row without detail rows still opens (to an empty level)
};

struct TnBandaGrid {
    QString nome;
    QString caption;
};

// A detail level: its rows are those whose `camposDetalhe` equal the `camposMestre` of the row above
// (the grid's row for a first level, a row of the level named `mestre` otherwise).
struct TnNivelDetalhe {
    QString nome;  // "ViewnDatasourceDoc"
    QPointer<TnClientDataSet> dataSet;
    QStringList camposMestre;
    QStringList camposDetalhe;
    QString mestre;  // empty: the grid's own data set
};

// One group when grouped: the rows (1-based record numbers of the grid's data set) sharing a value.
struct TnGrupoGrid {
    QVariant valor;
    QString texto;  // the value as the field shows it
    QList<int> registros;
    QHash<QString, double> somas;  // per summed field
};

class TnGerentecxGrid : public QObject {
    Q_OBJECT
public:
    TnGerentecxGrid(const QString& nome, TnClientDataSet* ds, QObject* owner = nullptr);
    ~TnGerentecxGrid() override;

    const QString& nome() const { return m_nome; }
    TnClientDataSet* dataSet() const { return m_ds.data(); }
    TnOpcoesGrid opcoes;
    // How the record rows are drawn by their kind (synthetic rows bold…); empty: plain.
    TnEstiloGrade estilo;

    // ---- bands: created on demand by name; a field belongs to one band at most
    TnBandaGrid& Banda(const QString& nome);
    void SetCaptionBanda(const QString& nome, const QString& caption);
    const std::vector<TnBandaGrid>& bandas() const { return m_bandas; }
    void SetarBandaField(const QString& campo, const QString& banda);
    QString BandaDoCampo(const QString& campo) const;  // empty when none
    void LimparBandas();
    // Brings each band's columns together (in band order, ahead of the unbanded ones) and tells the widget.
    void AtualizarBandasGrid();

    // ---- columns as shown: the visible fields of the data set in the person's order
    QStringList colunas() const;
    QStringList todasColunas() const;  // hidden ones included
    void MoverColuna(const QString& campo, int posicao);  // position among todasColunas()
    // The shown columns take this order; hidden ones keep their places.
    void SetOrdemVisiveis(const QStringList& visiveis);
    void SetColunaOculta(const QString& campo, bool oculta);
    bool ColunaOculta(const QString& campo) const;
    void SetLargura(const QString& campo, int largura);
    int Largura(const QString& campo) const;  // 0 when the widget decides

    // ---- filter row: rows some shown cell of which holds the text (no case); empty shows all
    void SetFiltroTexto(const QString& texto);
    const QString& filtroTexto() const { return m_filtroTexto; }
    // The 1-based record numbers of the data set's rows that pass the filter, in its order.
    QList<int> Registros() const;

    // ---- footer totals
    void AdicionarSoma(const QString& campo);
    const QStringList& camposSoma() const { return m_somas; }
    double Soma(const QString& campo) const;  // over the rows the data set shows and the filter keeps
    static QString TextoSoma(double v);  // "1.234,56"

    // ---- grouping
    void SetAgrupamento(const QString& campo);  // empty: no grouping
    const QString& agrupamento() const { return m_agrupamento; }
    QList<TnGrupoGrid> Grupos() const;  // in the order of their values

    // ---- detail levels
    TnNivelDetalhe& AdicionarDetalhe(const QString& nome, TnClientDataSet* ds, const QStringList& camposMestre, const QStringList& camposDetalhe,
                                     const QString& mestre = {});
    TnNivelDetalhe* Detalhe(const QString& nome) const;  // without case
    QList<TnNivelDetalhe*> Subniveis(const QString& mestre) const;  // levels right below `mestre`
    // The 1-based record numbers of `nivel`'s rows matching the key values of the row above.
    QList<int> LinhasDetalhe(const TnNivelDetalhe& nivel, const QVariantList& chaveMestre) const;
    // The values of `campos` on record `registro` of `ds` (1-based), read through a clone.
    static QVariantList Valores(TnClientDataSet& ds, int registro, const QStringList& campos);
    static QStringList Textos(TnClientDataSet& ds, int registro, const QStringList& campos);

    // ---- expanded rows, by the key field's value (the record number without one)
    void SetCampoChave(const QString& campo) { m_campoChave = campo; }
    const QString& campoChave() const { return m_campoChave; }
    QVariant ChaveDoRegistro(int registro) const;
    void SetExpandido(const QVariant& chave, bool expandido);
    bool Expandido(const QVariant& chave) const;
    void RecolherTodos();

    // ---- double click on a cell: the data set stands on the row, `campo` is the column's field
    std::function<void(TnGerentecxGrid&, const QString& campo)> OnDuploClique;
    void DuploClique(int registro, const QString& campo);

    // ---- the person's layout, in "<folder>/<user>/grids.ini", group = grid name
    void SetGravarCfgGrid(bool v) { m_gravarCfg = v; }
    bool gravarCfgGrid() const { return m_gravarCfg; }
    void SetUsuario(const QString& u) { m_usuario = u; }
    QString usuario() const;  // the session's user when none was set
    void GravarCfg() const;  // nothing when saving is off
    void CarregarCfg();
    static void SetPastaConfiguracao(const QString& pasta);  // tests; default the user's data folder
    static QString PastaConfiguracao();
    // Other screen settings of the session's person in the same file (a register's split): a value
    // by group and key, invalid when none was saved.
    static QVariant LerCfgUsuario(const QString& grupo, const QString& chave);
    static void GravarCfgUsuario(const QString& grupo, const QString& chave, const QVariant& valor);

signals:
    void bandasMudaram();
    void layoutMudou();
    void expansaoMudou();

private:
    void normalizarOrdem() const;
    QString m_nome;
    QPointer<TnClientDataSet> m_ds;
    std::vector<TnBandaGrid> m_bandas;
    QHash<QString, QString> m_bandaDoCampo;  // upper-case field → band
    mutable QStringList m_ordem;  // field names, hidden included
    QStringList m_ocultas;
    QHash<QString, int> m_larguras;
    QStringList m_somas;
    QString m_agrupamento;
    QString m_filtroTexto;
    std::vector<std::unique_ptr<TnNivelDetalhe>> m_niveis;
    QString m_campoChave;
    QList<QVariant> m_expandidos;
    bool m_gravarCfg = true;
    QString m_usuario;
};

// A form holding one banded grid per data set, each on its own tab titled by its caption.
class TnFrmBandas : public TnFrmResultado {
    Q_OBJECT
public:
    explicit TnFrmBandas(QObject* owner = nullptr) : TnFrmResultado(owner) {}
    TnGerentecxGrid& CriarTabSheetBanded(const QString& caption, TnClientDataSet* ds);
    TnGerentecxGrid* GetDetalhes(const QString& caption) const;  // without case; nullptr when none
    QList<TnGerentecxGrid*> gradesBandas() const;
    QStringList captionsBandas() const;

private:
    QList<QPair<QString, TnGerentecxGrid*>> m_bandas;  // children of the form
};
