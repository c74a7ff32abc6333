#pragma once
// A frame placed on a result tab of a process, as a model the desktop draws: an optional header
// (the current row of a data set as labelled read-only edits, and a situation text), an optional
// list beside the pages, and pages (a page may hold sub-pages) of grids bound by data-source name
// and of lines of values. The rules fill the data sets, switch pages and set the values, then call
// Atualizar; the drawn frame reads everything again and writes back which page the person sees.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;

struct TnGradeFrame {
    QString nome;  // "nDBGridAlocacoes"
    QString dataSource;  // "dsAlocacoes"
    int altura = 0;  // fixed height in pixels; 0: shares the rest of the page
    QString titulo;  // a caption drawn above the grid
    // RGB of the row's text (-1: the default colour); the data set argument is positioned on the row.
    std::function<int(const TnClientDataSet& linha)> corLinha;
    // A double click on a row (the data set is first placed on it).
    std::function<void()> duploClique;
};

struct TnValorFrame {
    QString nome;  // "TotalDebContabil"
    QString texto;  // "Total Débito:"
    QString valor = QStringLiteral("0");
    int linha = 0;  // values of one line are drawn side by side, lines in order
    bool visivel = true;
};

struct TnPaginaFrame {
    QString nome;  // "TabBaixa"
    QString caption;  // "Baixa"
    QString pai;  // the page holding this one as a sub-page; empty on the main page control
    bool visivel = true;
    std::vector<TnGradeFrame> grades;
    std::vector<TnValorFrame> valores;
};

class TnFrameResultado : public QObject {
    Q_OBJECT
public:
    explicit TnFrameResultado(QObject* owner = nullptr);
    ~TnFrameResultado() override;

    // Data sources by name (without case); grids and the header name them.
    void SetDataSource(const QString& nome, TnClientDataSet* ds);
    TnClientDataSet* DataSource(const QString& nome) const;

    // The header: lines of fields of `fonte`'s current row; a field listed with an empty label
    // stands beside the one before it without a caption of its own.
    struct CampoCabecalho {
        QString campo;
        QString label;
    };
    void SetCabecalho(const QString& fonte, const QList<QList<CampoCabecalho>>& linhas);
    const QString& FonteCabecalho() const { return m_fonteCabecalho; }
    const QList<QList<CampoCabecalho>>& LinhasCabecalho() const { return m_linhasCabecalho; }
    void AlterarSituacao(const QString& texto) { m_situacao = texto; }
    const QString& Situacao() const { return m_situacao; }

    // A grid beside the pages, over `fonte`, taking `percentual` of the width.
    void SetListaLateral(const QString& grade, const QString& fonte, int percentual);
    const QString& GradeLateral() const { return m_gradeLateral; }
    const QString& ListaLateral() const { return m_listaLateral; }
    int PercentualLista() const { return m_percentualLista; }

    TnPaginaFrame& CriarPagina(const QString& nome, const QString& caption, const QString& pai = {});
    TnGradeFrame& CriarGrade(const QString& pagina, const QString& nome, const QString& dataSource);
    TnValorFrame& CriarValor(const QString& pagina, const QString& nome, const QString& texto, int linha);
    const std::vector<std::unique_ptr<TnPaginaFrame>>& Paginas() const { return m_paginas; }
    TnPaginaFrame* Pagina(const QString& nome) const;
    QStringList SubPaginas(const QString& pagina) const;  // in creation order
    TnGradeFrame* Grade(const QString& nome) const;
    TnValorFrame* Valor(const QString& nome) const;
    void SetValor(const QString& nome, const QString& valor);
    void SetValorVisivel(const QString& nome, bool visivel);

    // Pages by name; an unknown page counts as visible.
    bool PaginaVisivel(const QString& pagina) const;
    void SetPaginaVisivel(const QString& pagina, bool visivel);
    // The page shown on the main page control, and the one shown inside a page with sub-pages.
    const QString& PaginaAtiva() const { return m_paginaAtiva; }
    void SetPaginaAtiva(const QString& pagina) { m_paginaAtiva = pagina; }
    QString SubPaginaAtiva(const QString& pagina) const { return m_subAtivas.value(pagina.toLower()); }
    void SetSubPaginaAtiva(const QString& pagina, const QString& sub) { m_subAtivas.insert(pagina.toLower(), sub); }
    // The grid that takes the input focus when drawn again (empty: the focus stays).
    const QString& GradeComFoco() const { return m_foco; }
    void SetGradeComFoco(const QString& grade) { m_foco = grade; }

    // Tells the drawn frame to read everything again; AtualizarValores only the values.
    void Atualizar() { emit mudou(); }
    void AtualizarValores() { emit valoresMudaram(); }

signals:
    void mudou();
    void valoresMudaram();

private:
    QHash<QString, QPointer<TnClientDataSet>> m_fontes;
    QString m_fonteCabecalho;
    QList<QList<CampoCabecalho>> m_linhasCabecalho;
    QString m_situacao;
    QString m_gradeLateral;
    QString m_listaLateral;
    int m_percentualLista = 0;
    std::vector<std::unique_ptr<TnPaginaFrame>> m_paginas;
    QHash<QString, QString> m_subAtivas;
    QString m_paginaAtiva;
    QString m_foco;
};
