/*
 * Draws a result frame as widgets and keeps the two in step both ways. Construction builds the
 * header, the pages with their sub-pages and the optional side list, recording each widget beside
 * the name the frame knows it by. From then on atualizar pours the frame's state into those
 * widgets, while atualizarValores renews only the value labels. Tab changes made by the person go
 * back to the frame through paginaMudou, which stays silent while atualizar runs. The two free
 * functions keep a grid filtered to the current row of a master, through a helper object owned by
 * the grid.
 */
#include "gui/grid/TelaFrame.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "forms/FrameResultado.h"
#include "gui/QtDialogs.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compares as numbers when both sides convert, so the text "007" matches the number 7 and key
// fields of different types can still pair. Otherwise the texts must be equal, case included.
bool mesmoValor(const QVariant& a, const QVariant& b) {
    bool na = false, nb = false;
    const double da = a.toDouble(&na), db = b.toDouble(&nb);
    if (na && nb)
        return da == db;
    return a.toString() == b.toString();
}

// Splits a field list at semicolons and trims the names: "A; B;" gives A and B.
QStringList campos(const QString& lista) {
    QStringList out;
    for (const QString& c : lista.split(u';', Qt::SkipEmptyParts))
        out << c.trimmed();
    return out;
}

}  // namespace

// Derives the field pairs from the detail's own link settings. With master fields "A;B" and index
// "X;Y;Z", A pairs with X and B with Y, while Z only orders the rows. An index with fewer fields
// than the master list gives no full pairing, so the grid is left unfiltered.
void SeguirMestre(TnGradeDados& grade) {
    TnClientDataSet* detalhe = grade.modelo()->dataSet();
    TnClientDataSet* mestre = detalhe ? detalhe->MasterSource() : nullptr;
    // The detail's fields are the first ones of its index, paired in order with the master's.
    const QStringList deMestre = mestre ? campos(detalhe->MasterFields()) : QStringList();
    const QStringList deDetalhe = mestre ? campos(detalhe->IndexFieldNames()).mid(0, deMestre.size()) : QStringList();
    if (!mestre || deMestre.isEmpty() || deDetalhe.size() != deMestre.size()) {
        // Removing the helper cuts its connections; otherwise the former master's next move would
        // put a filter back. Deleting null does nothing when there was none.
        delete grade.findChild<QObject*>(QStringLiteral("seguidorMestre"), Qt::FindDirectChildrenOnly);
        grade.modelo()->setFiltroLinhas({});
        return;
    }
    SeguirLinhaAtual(grade, mestre, deMestre, deDetalhe);
}

// Replaces whatever link the grid had, so a grid follows one master at a time. Both lists must
// pair by position, and deDetalhe must not be longer than deMestre, since each of its fields reads
// the key value at the same index.
void SeguirLinhaAtual(TnGradeDados& grade, TnClientDataSet* mestre, const QStringList& deMestre, const QStringList& deDetalhe) {
    delete grade.findChild<QObject*>(QStringLiteral("seguidorMestre"), Qt::FindDirectChildrenOnly);
    TnModeloDataSet* modelo = grade.modelo();
    const QPointer<TnClientDataSet> m(mestre);
    // Reads the master's key once and hands the row filter a copy, so testing a row does not touch
    // the master. The copy goes stale when the master moves, which is why the whole filter is set
    // anew on each signal. With a key of 7, only rows whose paired field equals 7 pass; with no
    // master row, none do.
    const auto filtrar = [modelo, m, deMestre, deDetalhe] {
        QVariantList chave;
        const bool temLinha = m && m->Active() && !m->IsEmpty();
        if (temLinha)
            for (const QString& c : deMestre)
                chave << m->FieldByName(c).AsVariant();
        modelo->setFiltroLinhas([temLinha, chave, deDetalhe](TnClientDataSet& linha) {
            if (!temLinha)
                return false;
            for (int i = 0; i < deDetalhe.size(); ++i)
                if (!mesmoValor(linha.FieldByName(deDetalhe.at(i)).AsVariant(), chave.at(i)))
                    return false;
            return true;
        });
    };
    if (mestre) {
        // The helper is the context of both connections and a child of the grid, so they end when
        // it is deleted or the grid goes. Its name is how the next call finds it.
        auto* seguidor = new QObject(&grade);
        seguidor->setObjectName(QStringLiteral("seguidorMestre"));
        QObject::connect(mestre, &TnClientDataSet::registroAtualMudou, seguidor, filtrar);
        QObject::connect(mestre, &TnClientDataSet::dadosMudaram, seguidor, filtrar);
    }
    // The signals only report later changes, so the first filter is applied here. With a null
    // master this call hides every row.
    filtrar();
}

TnTelaFrame::TnTelaFrame(TnFrameResultado& frame, QWidget* parent) : QWidget(parent), m_frame(&frame) {
    setObjectName(QStringLiteral("TnTelaFrame"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);

    // Without header lines no panel is made and m_situacao stays null, which atualizar checks for.
    if (!frame.LinhasCabecalho().isEmpty()) {
        auto* painel = new QFrame(this);
        painel->setObjectName(QStringLiteral("nPanelBem"));
        painel->setFrameShape(QFrame::StyledPanel);
        auto* topo = new QHBoxLayout(painel);
        auto* grade = new QGridLayout;
        grade->setHorizontalSpacing(8);
        int linha = 0;
        for (const auto& daLinha : frame.LinhasCabecalho()) {
            int coluna = 0;
            for (const auto& c : daLinha) {
                if (!c.label.isEmpty()) {
                    auto* rotulo = new QLabel(c.label, painel);
                    QFont f = rotulo->font();
                    f.setBold(true);
                    rotulo->setFont(f);
                    grade->addWidget(rotulo, linha, coluna++);
                }
                auto* edit = new QLineEdit(painel);
                edit->setObjectName(c.campo);
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::ClickFocus);  // the tab key passes over the header
                // A field without a caption of its own (the description) takes the rest of the line.
                edit->setAlignment(c.label.isEmpty() ? Qt::AlignLeft : Qt::AlignRight);
                // The header has four columns, label and edit twice. After a label in 0 and its
                // edit in 1, an unlabelled edit starts at 2 and spans 4 - 2 = 2 columns, to the
                // edge. It must start before column 4 to have any span.
                grade->addWidget(edit, linha, coluna, 1, c.label.isEmpty() ? 4 - coluna : 1);
                ++coluna;
                m_cabecalho.append({c.campo, edit});
            }
            ++linha;
        }
        grade->setColumnStretch(1, 1);
        grade->setColumnStretch(3, 1);
        topo->addLayout(grade, 1);
        m_situacao = new QLabel(painel);
        m_situacao->setObjectName(QStringLiteral("nLabelSituacao"));
        m_situacao->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QFont fs = m_situacao->font();
        fs.setPointSize(12);
        m_situacao->setFont(fs);
        m_situacao->setStyleSheet(QStringLiteral("color: red;"));
        topo->addWidget(m_situacao, 0, Qt::AlignTop | Qt::AlignRight);
        l->addWidget(painel);
    }

    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("nPageControl"));
    for (const auto& p : frame.Paginas()) {
        // Sub-pages are skipped here because criarPagina builds them inside their parent.
        if (!p->pai.isEmpty())
            continue;
        m_paginas->addTab(criarPagina(p->nome, m_paginas), p->caption);
        m_controles.append({p->nome, m_paginas});
    }
    // Connected after the tabs are in, so the change of current tab caused by adding the first one
    // does not reach the frame.
    connect(m_paginas, &QTabWidget::currentChanged, this, [this](int i) { paginaMudou(m_paginas, i); });

    if (!frame.GradeLateral().isEmpty()) {
        auto* divisor = new QSplitter(Qt::Horizontal, this);
        // The list is created before the pages are added to the splitter, which puts it on the
        // left.
        criarGrade(frame.GradeLateral(), frame.ListaLateral(), divisor);
        divisor->addWidget(m_paginas);
        // The limits keep both sides from starting with nothing: 0 becomes 5. The sizes matter
        // only as a proportion, so 30 gives 300 to 700 and the splitter scales that to its real
        // width.
        const int lista = qBound(5, frame.PercentualLista(), 95);
        divisor->setStretchFactor(0, lista);
        divisor->setStretchFactor(1, 100 - lista);
        divisor->setSizes({lista * 10, (100 - lista) * 10});
        l->addWidget(divisor, 1);
    } else {
        l->addWidget(m_paginas, 1);
    }
    connect(&frame, &TnFrameResultado::mudou, this, &TnTelaFrame::atualizar);
    connect(&frame, &TnFrameResultado::valoresMudaram, this, &TnTelaFrame::atualizarValores);
    // Fills the widgets for the first time; everything it walks through must exist by now.
    atualizar();
}

// Builds a page and, by calling itself, the pages under it. The page name becomes the widget's
// object name, which the tab lookups and paginaMudou rely on, so it must not be altered later. The
// frame must know the name, as its page is used without a null check.
QWidget* TnTelaFrame::criarPagina(const QString& nome, QWidget* pai) {
    auto* pagina = new QWidget(pai);
    pagina->setObjectName(nome);
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    const QStringList subs = m_frame->SubPaginas(nome);
    if (!subs.isEmpty()) {
        auto* controle = new QTabWidget(pagina);
        controle->setObjectName(nome + QStringLiteral("Paginas"));
        for (const QString& sub : subs) {
            controle->addTab(criarPagina(sub, controle), m_frame->Pagina(sub)->caption);
            m_controles.append({sub, controle});
        }
        connect(controle, &QTabWidget::currentChanged, this, [this, controle](int i) { paginaMudou(controle, i); });
        l->addWidget(controle, 1);
    }
    const TnPaginaFrame& p = *m_frame->Pagina(nome);
    QSplitter* divisor = nullptr;
    // A single grid goes straight into the page's layout; a splitter is needed only to share the
    // height among several.
    if (p.grades.size() > 1) {
        divisor = new QSplitter(Qt::Vertical, pagina);
        divisor->setHandleWidth(3);
        l->addWidget(divisor, 1);
    }
    for (const TnGradeFrame& g : p.grades) {
        QWidget* dono = divisor ? static_cast<QWidget*>(divisor) : pagina;
        QWidget* bloco = dono;
        QVBoxLayout* lb = nullptr;
        // A titled grid is wrapped with its label in a block, and the block is what the splitter
        // or layout receives. Without a title the block is still the owner itself, which the
        // comparisons below use to add the bare grid instead.
        if (!g.titulo.isEmpty()) {
            bloco = new QWidget(dono);
            lb = new QVBoxLayout(bloco);
            lb->setContentsMargins(0, 0, 0, 0);
            auto* titulo = new QLabel(g.titulo, bloco);
            titulo->setFrameShape(QFrame::StyledPanel);
            titulo->setMinimumHeight(29);
            lb->addWidget(titulo);
        }
        TnGradeDados* grade = criarGrade(g.nome, g.dataSource, bloco);
        grade->modelo()->setEstilo(EstiloCorLinha(g.corLinha));
        if (g.altura > 0)
            grade->setMinimumHeight(g.altura);
        if (lb)
            lb->addWidget(grade, 1);
        if (divisor)
            divisor->addWidget(bloco == dono ? static_cast<QWidget*>(grade) : bloco);
        else
            l->addWidget(bloco == dono ? static_cast<QWidget*>(grade) : bloco, 1);
    }
    // For two grids, a first height of 200 asks for a split of 200 to 1000. The minimum height set
    // above still holds, so the first grid does not shrink below 200 when the page is short.
    if (divisor && !p.grades.empty() && p.grades.front().altura > 0)
        divisor->setSizes({p.grades.front().altura, 1000});
    // The lines of values under the grids.
    int ultima = -1;
    QHBoxLayout* linha = nullptr;
    QList<QHBoxLayout*> linhas;
    for (const TnValorFrame& v : p.valores) {
        // A new line starts whenever the number differs from the previous value's, so values of
        // one line must be adjacent: numbers 0, 0, 1 make two lines, but 0, 1, 0 make three.
        if (!linha || v.linha != ultima) {
            linha = new QHBoxLayout;
            l->addLayout(linha);
            linhas << linha;
            ultima = v.linha;
        }
        auto* texto = new QLabel(v.texto, pagina);
        // atualizarValores finds this caption by the same suffix, so the two places must change
        // together.
        texto->setObjectName(v.nome + QStringLiteral("Texto"));
        auto* valor = new QLabel(pagina);
        valor->setObjectName(v.nome);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(90);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        linha->addWidget(texto);
        linha->addWidget(valor);
        linha->addSpacing(16);
        m_valores.append({v.nome, valor});
    }
    // Added once the lines are complete, so that the spare width falls after the last value and
    // the values stay together on the left.
    for (QHBoxLayout* lh : linhas)
        lh->addStretch(1);
    return pagina;
}

TnGradeDados* TnTelaFrame::criarGrade(const QString& nome, const QString& fonte, QWidget* pai) {
    auto* grade = new TnGradeDados(m_frame->DataSource(fonte), pai);
    grade->setObjectName(nome);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->modelo()->setSomenteLeitura(true);
    // Both lists grow together, because atualizar takes the source of a grid from the same index.
    // The source is kept by name so that it can be looked up again at each update.
    m_grades.append({nome, grade});
    m_fontes.append({nome, fonte});
    // The frame's grid is looked up at the time of the click, so a handler set after construction
    // is still found. A grid the frame does not know, or one without a handler, ignores the click.
    connect(grade, &QAbstractItemView::doubleClicked, this, [this, nome, grade](const QModelIndex& indice) {
        const TnGradeFrame* g = m_frame ? m_frame->Grade(nome) : nullptr;
        if (!g || !g->duploClique)
            return;
        try {
            // The clicked row must become current first, since the handler takes no row of its
            // own. Moving may post a pending edit, so it is inside the try as well.
            grade->modelo()->irParaLinha(indice.row());
            g->duploClique();
        } catch (const nException& e) {
            QtDialogs(this).nShowMessage(e.message());
        }
    });
    return grade;
}

QTabWidget* TnTelaFrame::controleDaPagina(const QString& pagina) const {
    for (const auto& [n, c] : m_controles)
        if (n.compare(pagina, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TnGradeDados* TnTelaFrame::grade(const QString& nome) const {
    for (const auto& [n, g] : m_grades)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

// In order of creation: a page's sub-page grids come before its own, and the side list comes last.
QList<TnGradeDados*> TnTelaFrame::grades() const {
    QList<TnGradeDados*> out;
    for (const auto& item : m_grades)
        out << item.second;
    return out;
}

QLabel* TnTelaFrame::valor(const QString& nome) const {
    for (const auto& [n, v] : m_valores)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

// Null for an unknown field, and for all fields when the frame has no header.
QLineEdit* TnTelaFrame::campoCabecalho(const QString& campo) const {
    for (const auto& [n, e] : m_cabecalho)
        if (n.compare(campo, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// Tells only about the page's own tab: a sub-page can be visible here while the page holding it is
// hidden. An unknown page counts as not visible.
bool TnTelaFrame::paginaVisivel(const QString& pagina) const {
    QTabWidget* c = controleDaPagina(pagina);
    if (!c)
        return false;
    for (int i = 0; i < c->count(); ++i)
        if (c->widget(i)->objectName().compare(pagina, Qt::CaseInsensitive) == 0)
            return c->isTabVisible(i);
    return false;
}

// Climbs to the outermost page first, then selects downwards. Outside an update, each change of
// tab also reaches the frame through paginaMudou.
void TnTelaFrame::mostrarPagina(const QString& pagina) {
    const TnPaginaFrame* p = m_frame ? m_frame->Pagina(pagina) : nullptr;
    if (p && !p->pai.isEmpty())
        mostrarPagina(p->pai);
    QTabWidget* c = controleDaPagina(pagina);
    if (!c)
        return;
    for (int i = 0; i < c->count(); ++i)
        if (c->widget(i)->objectName().compare(pagina, Qt::CaseInsensitive) == 0)
            c->setCurrentIndex(i);
}

void TnTelaFrame::paginaMudou(QTabWidget* controle, int indice) {
    // Changes made by atualizar itself are not choices of the person. The index is -1 when a
    // control has no current tab.
    if (m_atualizando || !m_frame || indice < 0)
        return;
    const QString nome = controle->widget(indice)->objectName();
    if (controle == m_paginas) {
        m_frame->SetPaginaAtiva(nome);
        return;
    }
    if (const TnPaginaFrame* p = m_frame->Pagina(nome))
        m_frame->SetSubPaginaAtiva(p->pai, nome);
}

// Order matters here: tab visibility is set before the active pages are chosen, and data sets are
// bound before their master links are read. The flag covers all of it so that passing tab changes
// do not overwrite the frame's active pages while they are still being read.
void TnTelaFrame::atualizar() {
    if (!m_frame)
        return;
    m_atualizando = true;
    if (TnClientDataSet* ds = m_frame->DataSource(m_frame->FonteCabecalho())) {
        const bool linha = ds->Active() && !ds->IsEmpty();
        for (const auto& [campo, edit] : m_cabecalho) {
            // With no current row, or no such field, the edit is blanked rather than left with the
            // previous row's text.
            const TnField* f = linha ? ds->FindField(campo) : nullptr;
            edit->setText(f ? TextoDoCampo(*f) : QString());
            // Setting a text leaves the cursor at its end, so a long one would show only its tail.
            edit->setCursorPosition(0);
        }
    }
    if (m_situacao)
        m_situacao->setText(m_frame->Situacao());
    for (const auto& [pagina, controle] : m_controles)
        for (int i = 0; i < controle->count(); ++i)
            if (controle->widget(i)->objectName() == pagina)
                controle->setTabVisible(i, m_frame->PaginaVisivel(pagina));
    // The active pages, the sub-pages first so that the main page shows them as chosen.
    for (const auto& p : m_frame->Paginas()) {
        // Showing a sub-page also raises the page holding it, so this loop can leave the wrong
        // main page in front; the step after it settles that.
        const QString sub = m_frame->SubPaginaAtiva(p->nome);
        if (!sub.isEmpty() && m_frame->PaginaVisivel(sub))
            mostrarPagina(sub);
    }
    if (!m_frame->PaginaAtiva().isEmpty() && m_frame->PaginaVisivel(m_frame->PaginaAtiva())) {
        for (int i = 0; i < m_paginas->count(); ++i)
            if (m_paginas->widget(i)->objectName().compare(m_frame->PaginaAtiva(), Qt::CaseInsensitive) == 0)
                m_paginas->setCurrentIndex(i);
    }
    for (int i = 0; i < m_grades.size(); ++i) {
        TnGradeDados* g = m_grades.at(i).second;
        // A fresh binding also re-reads which columns are visible.
        g->modelo()->setDataSet(m_frame->DataSource(m_fontes.at(i).second));
        // Needed after each binding, since the grid may now have another data set or master and
        // the old helper would still follow the former one.
        SeguirMestre(*g);
        g->resizeColumnsToContents();
    }
    atualizarValores();
    // The signals were ignored until here, so the pages that ended up in front are now reported by
    // direct calls. This matters when the frame's active page is hidden and another one took its
    // place.
    m_atualizando = false;
    // The page the person sees now is the frame's too.
    if (m_paginas->currentIndex() >= 0)
        m_frame->SetPaginaAtiva(m_paginas->currentWidget()->objectName());
    for (const auto& [pagina, controle] : m_controles)
        if (controle != m_paginas && controle->currentIndex() >= 0)
            if (const TnPaginaFrame* p = m_frame->Pagina(controle->currentWidget()->objectName()))
                m_frame->SetSubPaginaAtiva(p->pai, p->nome);
    // A name that matches no grid leaves the focus where it is.
    if (TnGradeDados* g = grade(m_frame->GradeComFoco()))
        g->setFocus();
}

// Runs alone on valoresMudaram, so a change of totals does not rebind the grids or resize their
// columns.
void TnTelaFrame::atualizarValores() {
    if (!m_frame)
        return;
    for (const auto& [nome, rotulo] : m_valores) {
        // A value the frame no longer gives is emptied and hidden, along with its caption.
        const TnValorFrame* v = m_frame->Valor(nome);
        rotulo->setText(v ? v->valor : QString());
        rotulo->setVisible(v && v->visivel);
        if (auto* texto = findChild<QLabel*>(nome + QStringLiteral("Texto")))
            texto->setVisible(v && v->visivel);
    }
}
