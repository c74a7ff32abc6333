/*
 * Builds the menu tree from the actions that registered classes declare, and opens the action a
 * user picks. In construir each class is instantiated to declare its actions, lugar decides their
 * levels, inserir merges those into groups, and the finished tree is marked and then sorted;
 * marking comes first because the sort reads it. The hooks, the offers and the program's action
 * list are function-local statics shared by the free functions. ExecutarAction hands an action to
 * the GUI's hook, or creates the class itself when no hook is set.
 */
#include "menu/Menu.h"

#include "core/Exceptions.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"

#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>

namespace {
Menu::AbrirAcao& hookAbrir() {
    static Menu::AbrirAcao h;
    return h;
}
std::function<void()>& hookMudou() {
    static std::function<void()> h;
    return h;
}
TnActionList*& listaPrincipal() {
    static TnActionList* l = nullptr;
    return l;
}

// -1 is "no number" and comes after every number.
int menorNumero(int a, int b) {
    // A plain minimum would let -1 win: merging 2 with -1 must give 2, and -1 comes back only when
    // both are unnumbered.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}
bool antesNumero(int a, int b) {
    // With exactly one side unnumbered, the numbered one goes first: (3, -1) is true and (-1, 3)
    // false. Two unnumbered sides fall through and compare equal, which the sort needs for a
    // consistent order.
    if ((a < 0) != (b < 0))
        return b < 0;
    return a < b;
}

// A group holding only offered actions is offered itself.
bool marcarOfertas(MenuNo& no) {
    if (!no.ehGrupo())
        return no.oferta;
    // An empty group does not count as offered.
    bool todas = !no.filhos.empty();
    // The recursive call stands left of the && so that it runs for every child. The other way
    // round, the first declared item would stop the walk and leave later subgroups unmarked.
    for (auto& f : no.filhos)
        todas = marcarOfertas(*f) && todas;
    no.oferta = todas;
    return todas;
}

bool grupoOferecido(const MenuNo& n) { return n.ehGrupo() && n.oferta; }

void ordenar(MenuNo& no, bool raiz = true) {
    // The keys are tried in order and the first difference decides. Stable, so items equal in
    // every key keep the order in which they were inserted.
    std::stable_sort(no.filhos.begin(), no.filhos.end(), [raiz](const auto& a, const auto& b) {
        if (a->origem != b->origem)
            return antesNumero(a->origem, b->origem);
        // The framework's groups after what was declared; the top menus go by number alone.
        if (!raiz && grupoOferecido(*a) != grupoOferecido(*b))
            return grupoOferecido(*b);
        if (a->ehGrupo() != b->ehGrupo())
            return a->ehGrupo();  // groups first
        if (a->ehGrupo()) {
            if (a->numero != b->numero)
                return antesNumero(a->numero, b->numero);
            return a->titulo.compare(b->titulo, Qt::CaseInsensitive) < 0;
        }
        // Declared actions have an empty family and so come before the web reports, which are then
        // grouped by their base.
        if (a->familia != b->familia)
            return a->familia < b->familia;
        if (a->acao->index != b->acao->index)
            return a->acao->index < b->acao->index;
        return a->titulo.compare(b->titulo, Qt::CaseInsensitive) < 0;
    });
    // Separators depend on the neighbour above, so they are set only once this level is in its
    // final order.
    for (std::size_t i = 0; i < no.filhos.size(); ++i) {
        MenuNo& f = *no.filhos[i];
        if (i == 0) {
            f.separador = false;  // a menu never starts with a separator
        } else {
            const MenuNo& anterior = *no.filhos[i - 1];
            // A group has no action, so ehGrupo is tested before acao is read. The last condition
            // sets the offered groups apart only where they begin, not between two of them.
            f.separador = f.origem != anterior.origem || (!f.ehGrupo() && f.acao->separador)
                          || (!f.ehGrupo() && !anterior.ehGrupo() && f.familia != anterior.familia)
                          || (!raiz && grupoOferecido(f) && !grupoOferecido(anterior));
        }
        if (f.ehGrupo())
            ordenar(f, false);
    }
}

void escrever(const MenuNo& no, int nivel, QString& out) {
    const QString recuo(qsizetype(nivel) * 2, u' ');
    for (const auto& f : no.filhos) {
        if (f->separador)
            out += recuo + QStringLiteral("-----\n");
        if (f->ehGrupo()) {
            out += recuo + QStringLiteral("+ ") + f->titulo + u'\n';
            escrever(*f, nivel + 1, out);
        } else {
            out += recuo + QStringLiteral("- ") + f->titulo;
            if (!f->acao->shortcut().isEmpty())
                out += QStringLiteral(" [") + f->acao->shortcut() + u']';
            out += u'\n';
        }
    }
}

void caminhos(const MenuNo& no, const QString& prefixo, const QString& nomeAcao, QStringList& out) {
    for (const auto& f : no.filhos) {
        const QString c = prefixo.isEmpty() ? f->titulo : prefixo + u'\\' + f->titulo;
        if (f->ehGrupo())
            caminhos(*f, c, nomeAcao, out);
        else if (f->acao->name.compare(nomeAcao, Qt::CaseInsensitive) == 0)
            out << c;
    }
}

struct Oferta {
    const Menu::OfertaRegistrar* dono;
    QString caminho;
    QStringList acoes;
};
// Created on first use, so a static OfertaRegistrar can register during start-up. It is complete
// before that registrar's constructor ends and is therefore destroyed after it, when the
// destructor no longer needs it.
std::vector<Oferta>& ofertas() {
    static std::vector<Oferta> o;
    return o;
}
// The earliest registered offer wins when two name the same action. The pointer goes into the
// vector and is valid only until an offer is added or removed.
const Oferta* ofertaDe(const QString& nomeAcao) {
    for (const Oferta& o : ofertas())
        if (o.acoes.contains(nomeAcao, Qt::CaseInsensitive))
            return &o;
    return nullptr;
}

// Empty levels are dropped, so "\Cadastros\\Bem\" gives Cadastros and Bem.
QStringList niveisDe(const QString& caminho) {
    QStringList out;
    for (const QString& p : caminho.split(u'\\'))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

// The actions a class declares, from a fresh instance freed at once.
void coletar(const QString& classe, TnActionList& lista, const ModuleSet& modulos) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    dm->GerarPrincAction(lista, Menu::handlerPadrao(), modulos);
}
}  // namespace

namespace Menu {

// Setting an empty hook brings back the creation of the class in ExecutarAction.
void SetAbrirAcao(AbrirAcao hook) { hookAbrir() = std::move(hook); }
void SetAoMudarMenu(std::function<void()> hook) { hookMudou() = std::move(hook); }
void AvisarMenuMudou() {
    // A copy: the rebuild sets the hook again while it runs.
    if (const std::function<void()> h = hookMudou())
        h();
}

QString categoriaWeb() { return QStringLiteral("Ruk 2.0"); }
QString menuRelatorios() { return QStringLiteral("02 Relatórios"); }

Nivel nivel(const QString& declarado) {
    // "01 Cadastros", "99 -Exercício Social"; not "100% Depreciados" nor a bare number.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)(?:\\s+-?|\\s*-)\\s*(\\S.*)$"));
    const auto m = re.match(declarado);
    if (!m.hasMatch())
        return {-1, declarado.trimmed()};
    return {m.captured(1).toInt(), m.captured(2).trimmed()};
}

QString chaveCaminho(const QString& caminho) {
    QStringList partes;
    for (const QString& p : niveisDe(caminho))
        partes << nivel(p).titulo;
    return partes.join(u'\\').toUpper();
}

OfertaRegistrar::OfertaRegistrar(QString caminho, QStringList acoes) { ofertas().push_back({this, std::move(caminho), std::move(acoes)}); }

OfertaRegistrar::~OfertaRegistrar() {
    auto& o = ofertas();
    // Matched by the registrar's address, which works as an identity because registrars cannot be
    // copied.
    o.erase(std::remove_if(o.begin(), o.end(), [this](const Oferta& x) { return x.dono == this; }), o.end());
}

QString nomeClasseDaAcao(const QString& actionName) {
    if (actionName.startsWith(QLatin1String("act"), Qt::CaseInsensitive))
        return actionName.mid(3);
    return actionName;
}

void ExecutarAction(TnAction& acao) {
    // Must stay ahead of both ways of opening. The result is not used, so only an exception can
    // stop the action here.
    if (acao.controlaDireito)
        Direitos::VerificarDireito(acao);
    if (hookAbrir()) {
        hookAbrir()(acao);
        return;
    }
    if (acao.tipoAcao != 0 && PossuiActionPowerInfo(acao.tipoAcao))
        throw nException(QStringLiteral("Não há tela configurada para executar %1.").arg(acao.captionLimpo()));
    // A class named by the action wins over the one derived from the action's name.
    const QString classe = acao.nomeClasse.isEmpty() ? nomeClasseDaAcao(acao.name) : acao.nomeClasse;
    CriarDM(classe, &acao);
}

ActionHandler handlerPadrao() {
    // The lambda captures nothing, so the handler does not depend on the short-lived instance that
    // declared the action.
    return [](TnAction& a) { ExecutarAction(a); };
}

}  // namespace Menu

const MenuNo* MenuNo::filho(const QString& t) const {
    // The number is dropped for groups only: "01 Bem" finds the group "Bem", but an action has to
    // be asked for by its whole caption.
    const QString visivel = Menu::nivel(t).titulo;
    for (const auto& f : filhos)
        if (f->titulo.compare(t.trimmed(), Qt::CaseInsensitive) == 0 || (f->ehGrupo() && f->titulo.compare(visivel, Qt::CaseInsensitive) == 0))
            return f.get();
    return nullptr;
}

bool MenuModelo::abstrata(const TnAction& acao) { return acao.captionLimpo().endsWith(QLatin1String(" Base")); }

// An empty result keeps the action out of the menu. For web actions this reads m_classes by the
// action's address, so construir fills that table before it asks for places.
QStringList MenuModelo::lugar(const TnAction& a) const {
    // A negative index hides even an action that asks for a menu item.
    if (a.criarMenu)
        return a.index < 0 ? QStringList() : a.caminho();
    if (abstrata(a))
        return {};
    // A registered offer is tried before the web category, so it can place a web action elsewhere.
    if (const Oferta* o = ofertaDe(a.name))
        return niveisDe(o->caminho);
    QStringList niveis = a.caminho();
    if (niveis.isEmpty() || niveis.front().compare(Menu::categoriaWeb(), Qt::CaseInsensitive) != 0 || m_classes.value(&a).parametrosOcultos)
        return {};
    // Only the first level changes: "Ruk 2.0\Bens" becomes "02 Relatórios\Bens".
    niveis.front() = Menu::menuRelatorios();
    return niveis;
}

// Walks down the levels, creating the groups that do not exist yet, and hangs the action under the
// last one. The node keeps a plain pointer to the action, which m_acoes owns.
void MenuModelo::inserir(TnAction& a, const QStringList& niveis, const QString& familia, bool oferta) {
    MenuNo* no = &m_raiz;
    int origem = -1;
    for (const QString& declarado : niveis) {
        const Menu::Nivel n = Menu::nivel(declarado);
        MenuNo* g = nullptr;
        for (auto& f : no->filhos)
            if (f->ehGrupo() && f->titulo.compare(n.titulo, Qt::CaseInsensitive) == 0)
                g = f.get();
        if (!g) {
            no->filhos.push_back(std::make_unique<MenuNo>());
            g = no->filhos.back().get();
            g->titulo = n.titulo;
            g->numero = n.numero;
            g->origem = origem;
        } else {
            // "Cadastros" followed by "01 Cadastros" ends as one group numbered 1.
            g->numero = menorNumero(g->numero, n.numero);
            g->origem = menorNumero(g->origem, origem);
        }
        if (!g->declarados.contains(declarado, Qt::CaseInsensitive))
            g->declarados << declarado;
        // The number of this level becomes the origin of whatever is put below it; top-level
        // groups have -1.
        origem = n.numero;
        no = g;
    }
    for (const auto& f : no->filhos)
        if (!f->ehGrupo() && f->acao->name.compare(a.name, Qt::CaseInsensitive) == 0)
            return;  // declared again (another module): one item
    auto folha = std::make_unique<MenuNo>();
    folha->titulo = a.captionLimpo();
    folha->acao = &a;
    folha->origem = origem;
    folha->familia = familia;
    folha->oferta = oferta;
    no->filhos.push_back(std::move(folha));
}

void MenuModelo::construir(const ModuleSet& modulos, const QStringList& classes) {
    if (m_acoes.count() > 0) {
        m_anteriores.push_back(std::make_unique<TnActionList>(std::move(m_acoes)));
        m_acoes = TnActionList();
    }
    m_raiz.filhos.clear();
    m_erros.clear();
    m_classes.clear();
    const QStringList lista = classes.isEmpty() ? nClassesRegistradas() : classes;
    for (const QString& c : lista) {
        try {
            std::unique_ptr<TnDM> dm(CriarDMNovo(c));
            // Marks where this class's actions begin, so that the loop below ties only those to
            // its family and parameters.
            const int antes = m_acoes.count();
            dm->GerarPrincAction(m_acoes, Menu::handlerPadrao(), modulos);
            Classe info;
            const QMetaObject* base = dm->metaObject()->superClass();
            const QString nomeBase = base ? nNomeClasseRegistrada(QString::fromLatin1(base->className())) : QString();
            // Variants of one registered base share its name as family; a class whose base is not
            // registered is its own family.
            info.familia = nomeBase.isEmpty() ? nNomeClasseRegistrada(c) : nomeBase;
            if (auto* processo = qobject_cast<TnDMPowerParam*>(dm.get()); processo && processo->nkxPowerParam()) {
                const TnkxPowerParam& p = *processo->nkxPowerParam();
                // Starts false for a process without parameters, which therefore does not count as
                // having all of them hidden.
                bool todosOcultos = p.Count() > 0;
                for (int i = 0; i < p.Count(); ++i)
                    todosOcultos = todosOcultos && p.Item(i).Oculto();
                info.parametrosOcultos = todosOcultos;
            }
            for (int i = antes; i < m_acoes.count(); ++i)
                m_classes.insert(&m_acoes.at(i), info);
        } catch (const nException& e) {
            m_erros << QStringLiteral("%1: %2").arg(c, e.message());
            qWarning().noquote() << m_erros.back();
        }
    }
    for (const auto& a : m_acoes) {
        const QStringList niveis = lugar(*a);
        if (niveis.isEmpty())
            continue;
        // Each web report stands beside the other variants of its base.
        const bool oferta = !a->criarMenu && ofertaDe(a->name);
        // Only web reports keep a family. Elsewhere it would outrank the index and put separators
        // between declared items.
        inserir(*a, niveis, a->criarMenu || oferta ? QString() : m_classes.value(a.get()).familia, oferta);
    }
    marcarOfertas(m_raiz);
    ordenar(m_raiz);
}

// An empty path gives the root; a path that reaches an action gives null.
const MenuNo* MenuModelo::grupo(const QString& caminho) const {
    const MenuNo* no = &m_raiz;
    for (const QString& parte : niveisDe(caminho)) {
        no = no->filho(parte);
        if (!no || !no->ehGrupo())
            return nullptr;
    }
    return no;
}

QStringList MenuModelo::caminhosDe(const QString& nomeAcao) const {
    QStringList out;
    caminhos(m_raiz, {}, nomeAcao, out);
    return out;
}

QString MenuModelo::texto() const {
    QString out;
    escrever(m_raiz, 0, out);
    return out;
}

// The list is not owned here, so it must be replaced or set to null before it is destroyed.
void SetActionListPrincipal(TnActionList* lista) { listaPrincipal() = lista; }
TnActionList* ActionListPrincipal() { return listaPrincipal(); }

QString GetMenuAction(const QString& actionName) {
    if (TnActionList* l = listaPrincipal())
        if (TnAction* a = l->Find(actionName))
            return a->menuPath();
    const QString classe = Menu::nomeClasseDaAcao(actionName);
    // Checked before creating anything: an unknown class gives an empty path.
    if (!nClasseRegistrada(classe))
        return {};
    TnActionList tmp;
    coletar(classe, tmp, Sessao::atual().nDMPersonalizacao().modulos);
    TnAction* a = tmp.Find(actionName);
    return a ? a->menuPath() : QString();
}
