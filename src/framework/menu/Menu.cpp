#include "menu/Menu.h"

#include "core/Exceptions.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"

#include <QtDebug>
#include <algorithm>

namespace {
Menu::AbrirAcao& hookAbrir() {
    static Menu::AbrirAcao h;
    return h;
}
TnActionList*& listaPrincipal() {
    static TnActionList* l = nullptr;
    return l;
}

void ordenar(MenuNo& no) {
    std::stable_sort(no.filhos.begin(), no.filhos.end(), [](const auto& a, const auto& b) {
        if (a->ehGrupo() != b->ehGrupo())
            return a->ehGrupo();  // groups first
        if (a->ehGrupo())
            return a->titulo.compare(b->titulo, Qt::CaseInsensitive) < 0;
        if (a->acao->index != b->acao->index)
            return a->acao->index < b->acao->index;
        return a->titulo.compare(b->titulo, Qt::CaseInsensitive) < 0;
    });
    for (auto& f : no.filhos)
        if (f->ehGrupo())
            ordenar(*f);
}

void escrever(const MenuNo& no, int nivel, QString& out) {
    const QString recuo(nivel * 2, u' ');
    for (const auto& f : no.filhos) {
        if (f->ehGrupo()) {
            out += recuo + QStringLiteral("+ ") + f->titulo + u'\n';
            escrever(*f, nivel + 1, out);
        } else {
            if (f->acao->separador)
                out += recuo + QStringLiteral("-----\n");
            out += recuo + QStringLiteral("- ") + f->titulo;
            if (!f->acao->shortcut().isEmpty())
                out += QStringLiteral(" [") + f->acao->shortcut() + u']';
            out += u'\n';
        }
    }
}

// The actions a class declares, from a fresh instance freed at once.
void coletar(const QString& classe, TnActionList& lista, const ModuleSet& modulos) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    dm->GerarPrincAction(lista, Menu::handlerPadrao(), modulos);
}
}  // namespace

namespace Menu {

void SetAbrirAcao(AbrirAcao hook) { hookAbrir() = std::move(hook); }

QString nomeClasseDaAcao(const QString& actionName) {
    if (actionName.startsWith(QLatin1String("act"), Qt::CaseInsensitive))
        return actionName.mid(3);
    return actionName;
}

void ExecutarAction(TnAction& acao) {
    if (acao.controlaDireito)
        Direitos::VerificarDireito(acao);
    if (hookAbrir()) {
        hookAbrir()(acao);
        return;
    }
    if (acao.tipoAcao != 0 && PossuiActionPowerInfo(acao.tipoAcao))
        throw nException(QStringLiteral("Não há tela configurada para executar %1.").arg(acao.captionLimpo()));
    const QString classe = acao.nomeClasse.isEmpty() ? nomeClasseDaAcao(acao.name) : acao.nomeClasse;
    CriarDM(classe, &acao);
}

ActionHandler handlerPadrao() {
    return [](TnAction& a) { ExecutarAction(a); };
}

}  // namespace Menu

const MenuNo* MenuNo::filho(const QString& t) const {
    for (const auto& f : filhos)
        if (f->titulo.compare(t, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

void MenuModelo::construir(const ModuleSet& modulos, const QStringList& classes) {
    m_acoes.clear();
    m_raiz.filhos.clear();
    m_erros.clear();
    const QStringList lista = classes.isEmpty() ? nClassesRegistradas() : classes;
    for (const QString& c : lista) {
        try {
            coletar(c, m_acoes, modulos);
        } catch (const nException& e) {
            m_erros << QStringLiteral("%1: %2").arg(c, e.message());
            qWarning().noquote() << m_erros.back();
        }
    }
    for (const auto& a : m_acoes) {
        if (!a->criarMenu || a->index < 0)
            continue;
        MenuNo* no = &m_raiz;
        for (const QString& parte : a->caminho()) {
            MenuNo* achado = const_cast<MenuNo*>(no->filho(parte));
            if (!achado || !achado->ehGrupo()) {
                no->filhos.push_back(std::make_unique<MenuNo>());
                achado = no->filhos.back().get();
                achado->titulo = parte;
            }
            no = achado;
        }
        auto folha = std::make_unique<MenuNo>();
        folha->titulo = a->captionLimpo();
        folha->acao = a.get();
        no->filhos.push_back(std::move(folha));
    }
    ordenar(m_raiz);
}

const MenuNo* MenuModelo::grupo(const QString& caminho) const {
    const MenuNo* no = &m_raiz;
    for (const QString& parte : caminho.split(u'\\', Qt::SkipEmptyParts)) {
        no = no->filho(parte.trimmed());
        if (!no || !no->ehGrupo())
            return nullptr;
    }
    return no;
}

QString MenuModelo::texto() const {
    QString out;
    escrever(m_raiz, 0, out);
    return out;
}

void SetActionListPrincipal(TnActionList* lista) { listaPrincipal() = lista; }
TnActionList* ActionListPrincipal() { return listaPrincipal(); }

QString GetMenuAction(const QString& actionName) {
    if (TnActionList* l = listaPrincipal())
        if (TnAction* a = l->Find(actionName))
            return a->menuPath();
    const QString classe = Menu::nomeClasseDaAcao(actionName);
    if (!nClasseRegistrada(classe))
        return {};
    TnActionList tmp;
    coletar(classe, tmp, Sessao::atual().nDMPersonalizacao().modulos);
    TnAction* a = tmp.Find(actionName);
    return a ? a->menuPath() : QString();
}
