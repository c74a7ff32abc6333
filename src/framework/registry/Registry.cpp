/*
 * Maps class names to factories and keeps track of the modules those factories make. Registrations
 * of one class stack up and the newest is in effect; each instance remembers the registration that
 * made it, so that removing a registration can destroy its shared instances. CriarDM reuses one
 * shared instance per class and context, while CriarDMNovo makes a separate one on each call.
 * Instances are held through guarded pointers, so one deleted elsewhere simply drops out of the
 * lookups. A second table maps action types to runners and is independent of the classes.
 */
#include "registry/Registry.h"

#include "core/Exceptions.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <map>
#include <vector>

namespace {

// One registration. dono tells registrars of the same class apart on removal; id ties instances to
// the registration that made them.
struct Entrada {
    QString nome;  // as registered
    DMFactory fabrica;
    const void* dono = nullptr;
    quint64 id = 0;
};

struct Instancia {
    QPointer<TnDM> dm;
    QString chaveClasse;  // upper-case class name
    QString contexto;  // upper case; only for shared ones
    quint64 entrada = 0;  // the registration that made it
    bool compartilhada = false;
};

class Registro {
public:
    // A plain flag outside the object, so it can still be read after the registry is destroyed. It
    // is also false before the first use.
    static bool& vivo() {
        static bool v = false;
        return v;
    }
    Registro() { vivo() = true; }
    ~Registro() {
        // Cleared first, so that unregistering done while the shared instances are destroyed
        // returns without touching the registry.
        vivo() = false;
        destruirCompartilhadas([](const Instancia&) { return true; });
    }

    // Name, component name or class name in any case -> upper-case class key; empty when unknown.
    QString chave(const QString& nome) const {
        // The class name wins over the component name. With "TnDados" registered, "tndados" is
        // found directly and "nDados" through m_componentes; both give "TNDADOS".
        const QString up = nome.trimmed().toUpper();
        if (m_classes.contains(up))
            return up;
        return m_componentes.value(up);
    }

    const Entrada* entrada(const QString& chave) const {
        auto it = m_classes.constFind(chave);
        // A list can be empty for a moment, because remover destroys instances before it drops the
        // key; that counts as not registered.
        if (it == m_classes.constEnd() || it->empty())
            return nullptr;
        return &it->back();
    }

    void registrar(const QString& nome, DMFactory fabrica, const void* dono) {
        const QString up = nome.trimmed().toUpper();
        Q_ASSERT(!up.isEmpty() && fabrica);
        auto& lista = m_classes[up];
        // Only the first registration of a class sets its place in the listing; later ones stack
        // on top of it.
        if (lista.empty())
            m_ordem.push_back(up);
        lista.push_back(Entrada{nome.trimmed(), std::move(fabrica), dono, ++m_seq});
        m_componentes.insert(nNomeComponente(up), up);
    }

    void remover(const QString& nome, const void* dono) {
        const QString up = nome.trimmed().toUpper();
        auto it = m_classes.find(up);
        if (it == m_classes.end())
            return;
        auto& lista = *it;
        int pos = int(lista.size()) - 1;
        // Searches from the newest back for this dono: with owners A, B, A, removing A takes
        // position 2. A null dono takes the newest; an unknown one leaves pos at -1 and nothing
        // changes.
        if (dono)
            while (pos >= 0 && lista[pos].dono != dono)
                --pos;
        if (pos < 0)
            return;
        const quint64 id = lista[pos].id;
        lista.erase(lista.begin() + pos);
        // The code of the removed class may be about to leave memory: its shared instances go now.
        destruirCompartilhadas([id](const Instancia& i) { return i.entrada == id; });
        // Other registrations of the class may remain, and the previous one is then in effect
        // again. The name leaves the indexes only with the last.
        if (lista.empty()) {
            m_classes.erase(it);
            m_ordem.removeAll(up);
            m_componentes.remove(nNomeComponente(up));
        }
    }

    QStringList classes() const {
        QStringList out;
        for (const QString& k : m_ordem)
            if (const Entrada* e = entrada(k))
                out << e->nome;
        return out;
    }

    TnDM* criar(const QString& chave, TnAction* acao, QObject* owner, bool compartilhada, const QString& contexto) {
        const Entrada* e = entrada(chave);
        Q_ASSERT(e);
        const quint64 id = e->id;
        const QString nomeClasse = e->nome;
        const DMFactory fabrica = e->fabrica;  // a constructor may register or create other classes
        // A shared instance without an owner gets the registry's own parent object; a separate one
        // without an owner has no parent, so its caller must delete it.
        TnDM* dm = fabrica(owner ? owner : (compartilhada ? &m_donoCompartilhadas : nullptr));
        if (!dm)
            throw nException(QStringLiteral("Não foi possível criar a classe \"%1\".").arg(nomeClasse));
        // Set after the factory returns, so a constructor cannot count on its name, context or
        // action.
        dm->setNomeClasse(nomeClasse);
        dm->setContexto(contexto);
        dm->setAcao(acao);
        if (dm->objectName().isEmpty())
            dm->setObjectName(nNomeComponente(nomeClasse));
        limpar();
        // Listed only now, so a lookup made from within the constructor does not find this
        // instance.
        m_instancias.push_back(Instancia{dm, chave, contexto.toUpper(), id, compartilhada});
        return dm;
    }

    TnDM* compartilhada(const QString& chave, const QString& contexto) {
        const QString ctx = contexto.toUpper();
        for (const Instancia& i : m_instancias)
            if (i.compartilhada && i.dm && i.chaveClasse == chave && i.contexto == ctx)
                return i.dm;
        return nullptr;
    }

    // Live instances matching a predicate, copied so that callbacks may create or destroy others.
    template <class Pred>
    QList<QPointer<TnDM>> instancias(Pred pred) const {
        QList<QPointer<TnDM>> out;
        for (const Instancia& i : m_instancias)
            if (i.dm && pred(i))
                out << i.dm;
        return out;
    }

    template <class Pred>
    void destruirCompartilhadas(Pred pred) {
        // Works on a copied list. If deleting one instance destroys another, its pointer reads
        // null and the delete does nothing.
        const auto alvo = instancias([&](const Instancia& i) { return i.compartilhada && pred(i); });
        for (const QPointer<TnDM>& p : alvo)
            delete p.data();
        limpar();
    }

    void limpar() {
        std::erase_if(m_instancias, [](const Instancia& i) { return i.dm.isNull(); });
    }

    std::map<int, DMFactory> runners;

private:
    QHash<QString, std::vector<Entrada>> m_classes;
    QHash<QString, QString> m_componentes;  // upper component name -> upper class name
    QStringList m_ordem;
    std::vector<Instancia> m_instancias;
    QObject m_donoCompartilhadas;
    // Incremented before use, so ids start at 1 and are not reused; the 0 default matches no
    // registration.
    quint64 m_seq = 0;
};

Registro& registro() {
    // Built on first use, so static registrars can call it whatever the initialisation order.
    static Registro r;
    return r;
}

QString erroClasse(const QString& nome) { return QStringLiteral("A classe \"%1\" não está registrada.").arg(nome); }

}  // namespace

// Strips one leading T without looking at the next letter: "TnDados" gives "nDados", and a lone
// "T" stays.
QString nNomeComponente(const QString& className) {
    const QString n = className.trimmed();
    if (n.size() > 1 && (n.front() == u'T' || n.front() == u't'))
        return n.mid(1);
    return n;
}

void nRegisterClass(const QString& className, DMFactory factory, const void* dono) { registro().registrar(className, std::move(factory), dono); }

void nUnRegisterClass(const QString& className, const void* dono) {
    // A registrar outliving the registry at process exit has nothing left to remove.
    if (!Registro::vivo())
        return;
    registro().remover(className, dono);
}

bool nClasseRegistrada(const QString& name) { return !registro().chave(name).isEmpty(); }

QString nNomeClasseRegistrada(const QString& name) {
    const QString k = registro().chave(name);
    return k.isEmpty() ? QString() : registro().entrada(k)->nome;
}

QStringList nClassesRegistradas() { return registro().classes(); }

TnDM* CriarDM(const QString& className, TnAction* action, const QString& contexto) {
    const QString k = registro().chave(className);
    if (k.isEmpty())
        throw nException(erroClasse(className));
    // An existing instance is returned as it is; the action passed here does not replace its own.
    if (TnDM* dm = registro().compartilhada(k, contexto))
        return dm;
    return registro().criar(k, action, nullptr, true, contexto);
}

TnDM* CriarDMNovo(const QString& className, TnAction* action, QObject* owner) {
    const QString k = registro().chave(className);
    if (k.isEmpty())
        throw nException(erroClasse(className));
    return registro().criar(k, action, owner, false, {});
}

// Like CriarDM, but an unregistered class gives null instead of raising.
TnDM* PrepararDM(const QString& className, const QString& contexto) {
    if (!nClasseRegistrada(className))
        return nullptr;
    return CriarDM(className, nullptr, contexto);
}

void DestruirDM(const QString& className, const QString& contexto) {
    const QString k = registro().chave(className);
    if (k.isEmpty())
        return;
    // Touches only the shared instance of this exact context, in any case; with none, deleting
    // null does nothing.
    delete registro().compartilhada(k, contexto);
    registro().limpar();
}

void DestruirDMDefinitivo(const QString& name) {
    const QString k = registro().chave(name);
    // Covers shared instances of every context, matched by class or by object name. Separate ones
    // are left alone.
    registro().destruirCompartilhadas(
        [&](const Instancia& i) { return i.chaveClasse == k || i.dm->objectName().compare(name, Qt::CaseInsensitive) == 0; });
}

void DestruirDMDefinitivo(TnDM* instance) {
    delete instance;
    registro().limpar();
}

TnDM* FindGlobalDataModule(const QString& name) {
    const QString k = registro().chave(name);
    const auto achadas = registro().instancias([&](const Instancia& i) {
        return i.compartilhada && (i.chaveClasse == k || i.dm->objectName().compare(name, Qt::CaseInsensitive) == 0);
    });
    // The instance without a context is preferred; failing that, the earliest created match is
    // returned. Nothing is created here.
    for (const QPointer<TnDM>& p : achadas)
        if (p->contexto().isEmpty())
            return p;
    return achadas.isEmpty() ? nullptr : achadas.front().data();
}

void AtualizarDM(const QString& className, const QString& texto, int empresa) {
    Q_UNUSED(texto);
    Q_UNUSED(empresa);
    const QString k = registro().chave(className);
    if (k.isEmpty())
        return;
    // Shared and separate instances alike. The list is a copy, so instances opened during a
    // Refresh are not refreshed in this pass.
    const auto abertas = registro().instancias([&](const Instancia& i) { return i.chaveClasse == k; });
    for (const QPointer<TnDM>& p : abertas)
        if (p)  // an earlier Refresh may have closed it
            p->Refresh();
}

int nInstanciasAbertas(const QString& className) {
    const QString k = registro().chave(className);
    if (k.isEmpty())
        return 0;
    return int(registro().instancias([&](const Instancia& i) { return i.chaveClasse == k; }).size());
}

// One runner per action type: a new one replaces the old instead of stacking, and an empty
// function removes it.
void SetActionPowerInfo(int tipoAcao, DMFactory runner) {
    if (runner)
        registro().runners[tipoAcao] = std::move(runner);
    else
        registro().runners.erase(tipoAcao);
}

void RemoverActionPowerInfo(int tipoAcao) {
    // Same guard as for classes: after the registry is gone there is nothing to erase.
    if (Registro::vivo())
        registro().runners.erase(tipoAcao);
}

bool PossuiActionPowerInfo(int tipoAcao) { return registro().runners.count(tipoAcao) > 0; }

// Gives null, without raising, when the type has no runner or the runner makes nothing. This
// function does not add the result to the instance list itself.
TnDM* CriarDMActionPower(int tipoAcao, TnAction* action, QObject* owner) {
    auto it = registro().runners.find(tipoAcao);
    if (it == registro().runners.end())
        return nullptr;
    TnDM* dm = it->second(owner);
    if (dm)
        dm->setAcao(action);
    return dm;
}
