/*
 * Holds the description of a form as data: its buttons, labels, panels, detail pages and the
 * actions switched off. The Criar methods add elements the form owns and return a reference for
 * further setup, and the lookups find them by caption or name without case. Display is left to a
 * single replaceable function, set through SetExibidorForm and called by ExibirFormModulo.
 */
#include "forms/FormModels.h"

#include "core/DM.h"
#include "core/Exceptions.h"

// Each button lives in its own heap allocation, so the returned reference stays valid when
// m_botoes grows and its elements move.
TnToolButton& TnFrmVisual::CriarToolButton(const QString& caption, const QString& hint, int imagem, const QString& atalho,
                                           std::function<void()> handler) {
    auto b = std::make_unique<TnToolButton>();
    b->caption = caption;
    b->hint = hint;
    b->imagem = imagem;
    b->atalho = atalho;
    b->handler = std::move(handler);
    m_botoes.push_back(std::move(b));
    return *m_botoes.back();
}

// Returns the first match, so of two buttons with the same caption the later one cannot be reached
// here. The pointer still belongs to the form.
TnToolButton* TnFrmVisual::toolButton(const QString& caption) const {
    for (const auto& b : m_botoes)
        if (b->caption.compare(caption, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

TnLabel& TnFrmVisual::CriarLabel(const QString& nome, const QString& texto) {
    auto l = std::make_unique<TnLabel>();
    l->nome = nome;
    l->texto = texto;
    m_labels.push_back(std::move(l));
    return *m_labels.back();
}

TnLabel* TnFrmVisual::label(const QString& nome) const {
    for (const auto& l : m_labels)
        if (l->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

TnPainel& TnFrmVisual::CriarPainel(const QString& nome, const QString& alinhamento) {
    auto p = std::make_unique<TnPainel>();
    p->nome = nome;
    p->alinhamento = alinhamento;
    m_paineis.push_back(std::move(p));
    return *m_paineis.back();
}

TnGrupoSeparador& TnFrmVisual::CriarGrupoSeparador(const QString& titulo, const QString& alinhamento, const QString& controle) {
    m_separadores.push_back(std::make_unique<TnGrupoSeparador>(TnGrupoSeparador{titulo, alinhamento, controle}));
    return *m_separadores.back();
}

TnControleColuna& TnFrmVisual::CriarControleColuna(const QString& controleBase) {
    auto c = std::make_unique<TnControleColuna>();
    c->controleBase = controleBase;
    m_colunas.push_back(std::move(c));
    return *m_colunas.back();
}

void TnFrmVisual::ConfigurarActionForm(const QList<int>& botoes, bool habilitado) {
    for (int b : botoes) {
        if (habilitado)
            m_actionsFormDesligadas.remove(b);
        else
            m_actionsFormDesligadas.insert(b);
    }
}

void TnFrmVisual::HabilitaDesabilitaActions(int de, int ate, bool habilitado) {
    // Both ends are included and may come in either order: 5 and 3 cover 3, 4 and 5.
    for (int a = qMin(de, ate); a <= qMax(de, ate); ++a) {
        if (habilitado)
            m_actionsDataSetDesligadas.remove(a);
        else
            m_actionsDataSetDesligadas.insert(a);
    }
}

std::optional<EstadoControle> TnFrmVisual::estadoControle(const QString& campo) const {
    const auto it = m_controles.constFind(campo.toUpper());
    if (it == m_controles.constEnd())
        return std::nullopt;
    return *it;
}

TnPaginaDetalhe& TnFrmCadastro::CriarDetalheEmPage(const QString& classe, const QString& caption, const CriadorModulo& criar) {
    auto p = std::make_unique<TnPaginaDetalhe>();
    p->classe = classe;
    p->caption = caption;
    // The module is created before the page is stored, so when criar is empty or returns null the
    // exception leaves m_paginas unchanged.
    p->modulo = criar ? criar(classe, this) : nullptr;
    if (!p->modulo)
        throw nException(QStringLiteral("Não foi possível criar o detalhe %1 (%2).").arg(caption, classe));
    m_paginas.push_back(std::move(p));
    return *m_paginas.back();
}

// Null can mean that no page has the caption or that the page found holds no module.
TnDM* TnFrmCadastro::GetDetalhe(const QString& caption) const {
    for (const auto& p : m_paginas)
        if (p->caption.compare(caption, Qt::CaseInsensitive) == 0)
            return p->modulo.data();
    return nullptr;
}

// There is no early exit: every page with the caption is unmarked, and the pages and their modules
// stay.
void TnFrmCadastro::DetalheUnRegister(const QString& caption) {
    for (const auto& p : m_paginas)
        if (p->caption.compare(caption, Qt::CaseInsensitive) == 0)
            p->registradaNoForm = false;
}

// Calling it again with the same caption returns the existing page unchanged, even one that holds
// a detail.
TnPaginaDetalhe& TnFrmCadastro::CriarPagina(const QString& caption) {
    if (TnPaginaDetalhe* p = pagina(caption))
        return *p;
    auto p = std::make_unique<TnPaginaDetalhe>();
    p->caption = caption;
    p->registradaNoForm = false;
    m_paginas.push_back(std::move(p));
    return *m_paginas.back();
}

TnPaginaDetalhe* TnFrmCadastro::pagina(const QString& caption) const {
    for (const auto& p : m_paginas)
        if (p->caption.compare(caption, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

void TnFrmCadastro::AddControlCad(TnFrmVisual* form) {
    // Null entries are cleared first, and a form already listed is not added twice.
    m_navegador.removeAll(nullptr);
    if (form && !m_navegador.contains(form))
        m_navegador.append(form);
}

void TnFrmCadastro::RemoveControlCad(TnFrmVisual* form) {
    m_navegador.removeAll(form);
    m_navegador.removeAll(nullptr);
}

namespace {
TnExibidorForm& exibidorForm() {
    static TnExibidorForm e;
    return e;
}
}  // namespace

void SetExibidorForm(TnExibidorForm exibidor) { exibidorForm() = std::move(exibidor); }

// False means no display function is set and nothing was shown; true says only that it was called.
bool ExibirFormModulo(TnDM& modulo, ExibicaoForm modo) {
    if (!exibidorForm())
        return false;
    exibidorForm()(modulo, modo);
    return true;
}
