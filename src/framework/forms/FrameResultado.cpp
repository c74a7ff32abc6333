/*
 * Builds the pages, grids and values of a result frame and finds them again by name. Pages sit in
 * one flat list, each naming its parent in pai, while grids and values live inside their page.
 * Adding a grid or value to an unknown page creates that page first. Lookups ignore case and take
 * the first match in creation order, and a setter given an unknown page or value does nothing. The
 * setters here emit no signal, so the drawn frame sees their changes only after the caller runs
 * Atualizar or AtualizarValores.
 */
#include "forms/FrameResultado.h"

#include "data/ClientDataSet.h"

TnFrameResultado::TnFrameResultado(QObject* owner) : QObject(owner) {}

TnFrameResultado::~TnFrameResultado() = default;

void TnFrameResultado::SetDataSource(const QString& nome, TnClientDataSet* ds) { m_fontes.insert(nome.toLower(), ds); }

// Gives null both for a name never set and for a data set since destroyed, because the table holds
// QPointers.
TnClientDataSet* TnFrameResultado::DataSource(const QString& nome) const { return m_fontes.value(nome.toLower()); }

void TnFrameResultado::SetCabecalho(const QString& fonte, const QList<QList<CampoCabecalho>>& linhas) {
    m_fonteCabecalho = fonte;
    m_linhasCabecalho = linhas;
}

void TnFrameResultado::SetListaLateral(const QString& grade, const QString& fonte, int percentual) {
    m_gradeLateral = grade;
    m_listaLateral = fonte;
    m_percentualLista = percentual;
}

TnPaginaFrame& TnFrameResultado::CriarPagina(const QString& nome, const QString& caption, const QString& pai) {
    auto p = std::make_unique<TnPaginaFrame>();
    p->nome = nome;
    p->caption = caption;
    p->pai = pai;
    m_paginas.push_back(std::move(p));
    return *m_paginas.back();
}

TnGradeFrame& TnFrameResultado::CriarGrade(const QString& pagina, const QString& nome, const QString& dataSource) {
    TnPaginaFrame* p = Pagina(pagina);
    // A page made here takes its name as its caption and has no parent, so a sub-page must be
    // created with CriarPagina beforehand.
    if (!p)
        p = &CriarPagina(pagina, pagina);
    TnGradeFrame g;
    g.nome = nome;
    g.dataSource = dataSource;
    p->grades.push_back(std::move(g));
    // Grids are stored by value, so this reference, like a pointer from Grade, holds only until
    // another grid is added to the same page.
    return p->grades.back();
}

TnValorFrame& TnFrameResultado::CriarValor(const QString& pagina, const QString& nome, const QString& texto, int linha) {
    TnPaginaFrame* p = Pagina(pagina);
    if (!p)
        p = &CriarPagina(pagina, pagina);
    TnValorFrame v;
    v.nome = nome;
    v.texto = texto;
    v.linha = linha;
    p->valores.push_back(std::move(v));
    // Valid until the next value is added to this page, as with grids.
    return p->valores.back();
}

TnPaginaFrame* TnFrameResultado::Pagina(const QString& nome) const {
    for (const auto& p : m_paginas)
        if (p->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

QStringList TnFrameResultado::SubPaginas(const QString& pagina) const {
    QStringList out;
    // Main pages have an empty pai, so without the isEmpty test an empty name would list all of
    // them as sub-pages.
    for (const auto& p : m_paginas)
        if (p->pai.compare(pagina, Qt::CaseInsensitive) == 0 && !pagina.isEmpty())
            out << p->nome;
    return out;
}

TnGradeFrame* TnFrameResultado::Grade(const QString& nome) const {
    for (const auto& p : m_paginas)
        for (TnGradeFrame& g : p->grades)
            if (g.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &g;
    return nullptr;
}

TnValorFrame* TnFrameResultado::Valor(const QString& nome) const {
    for (const auto& p : m_paginas)
        for (TnValorFrame& v : p->valores)
            if (v.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &v;
    return nullptr;
}

void TnFrameResultado::SetValor(const QString& nome, const QString& valor) {
    if (TnValorFrame* v = Valor(nome))
        v->valor = valor;
}

void TnFrameResultado::SetValorVisivel(const QString& nome, bool visivel) {
    if (TnValorFrame* v = Valor(nome))
        v->visivel = visivel;
}

bool TnFrameResultado::PaginaVisivel(const QString& pagina) const {
    const TnPaginaFrame* p = Pagina(pagina);
    return !p || p->visivel;
}

void TnFrameResultado::SetPaginaVisivel(const QString& pagina, bool visivel) {
    if (TnPaginaFrame* p = Pagina(pagina))
        p->visivel = visivel;
}
