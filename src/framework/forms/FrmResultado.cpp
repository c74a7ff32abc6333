/*
 * Holds a result form's tabs and grids, binds the grids to a process's data sets and shows the
 * form through a function installed from outside. That function and the table of form factories
 * are shared by the whole program. A caller normally creates the form by class name, binds it with
 * SetarDataSets and then calls ExibirModal.
 */
#include "forms/FrmResultado.h"

#include "data/ClientDataSet.h"
#include "process/DMPower.h"

#include <QHash>

namespace {
TnFrmResultado::Exibidor& exibidor() {
    static TnFrmResultado::Exibidor e;
    return e;
}
// Built on first use, so static registrar objects can fill it whatever order the program's static
// objects are constructed in.
QHash<QString, TnFrmResultado::Fabrica>& fabricas() {
    static QHash<QString, TnFrmResultado::Fabrica> f;
    return f;
}
}  // namespace

TnGradeResultado& TnAbaResultado::CriarGrade(const QString& nomeGrade, const QString& dataSource) {
    auto g = std::make_unique<TnGradeResultado>();
    g->nome = nomeGrade;
    g->dataSource = dataSource;
    grades.push_back(std::move(g));
    return *grades.back();
}

TnAbaResultado& TnFrmResultado::CriarAba(const QString& nome, const QString& captionAba) {
    auto a = std::make_unique<TnAbaResultado>();
    a->nome = nome;
    a->caption = captionAba;
    m_abas.push_back(std::move(a));
    return *m_abas.back();
}

TnAbaResultado* TnFrmResultado::aba(const QString& nome) const {
    for (const auto& a : m_abas)
        if (a->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

TnGradeResultado* TnFrmResultado::grade(const QString& nome) const {
    for (TnGradeResultado* g : grades())
        if (g->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

QList<TnGradeResultado*> TnFrmResultado::grades() const {
    QList<TnGradeResultado*> l;
    for (const auto& a : m_abas)
        for (const auto& g : a->grades)
            l << g.get();
    return l;
}

void TnFrmResultado::SetarDataSets(TnDMPower& processo) {
    // The first two characters are dropped without being checked, so "dsItens" and "DSItens" both
    // lead to "cdsItens".
    for (TnGradeResultado* g : grades())
        g->dataSet = processo.DataSetAs<TnClientDataSet>(QStringLiteral("cds") + g->dataSource.mid(2));
}

int TnFrmResultado::ExibirModal() {
    if (m_exibindo || !exibidor())
        return 0;
    m_exibindo = true;
    // Clears the flag on every way out, an exception from the shower included; otherwise the form
    // could never be shown again.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_exibindo};
    return exibidor()(*this);
}

void TnFrmResultado::SetExibidor(Exibidor e) { exibidor() = std::move(e); }
bool TnFrmResultado::TemExibidor() { return bool(exibidor()); }

// QHash::emplace replaces an existing entry, so the last registration of a class name wins, and
// Remover then leaves no factory under that name.
void TnFrmResultado::Registrar(const QString& classe, Fabrica f) { fabricas().emplace(classe.toUpper(), std::move(f)); }
void TnFrmResultado::Remover(const QString& classe) { fabricas().remove(classe.toUpper()); }

TnFrmResultado* TnFrmResultado::Criar(const QString& classe, QObject* owner) {
    const auto it = fabricas().constFind(classe.toUpper());
    return it == fabricas().constEnd() ? nullptr : (*it)(owner);
}
