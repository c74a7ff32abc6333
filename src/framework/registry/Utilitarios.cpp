#include "registry/Utilitarios.h"

#include <algorithm>

nUtilitario::~nUtilitario() { CriarUtilitarios().esquecer(this); }

nUtilitario& Utilitarios::Registrar(const QString& nome, std::unique_ptr<nUtilitario> obj) {
    Q_ASSERT(obj);
    Liberar(nome);  // a second registration under a name replaces the first
    nUtilitario* o = obj.release();
    m_itens.push_back(Item{nome, o});
    return *o;
}

nUtilitario* Utilitarios::Buscar(const QString& nome) const {
    for (const Item& i : m_itens)
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i.obj;
    return nullptr;
}

bool Utilitarios::Liberar(const QString& nome) {
    nUtilitario* o = Buscar(nome);
    delete o;  // its destructor takes it off the list
    return o != nullptr;
}

void Utilitarios::LiberarTodos() {
    while (!m_itens.empty())
        delete m_itens.back().obj;
}

void Utilitarios::esquecer(const nUtilitario* obj) {
    std::erase_if(m_itens, [obj](const Item& i) { return i.obj == obj; });
}

Utilitarios& CriarUtilitarios() {
    // Never destroyed: utilities are freed by LiberarTodos at shut-down, and one that outlives it
    // must still find the registry in its destructor.
    static Utilitarios* u = new Utilitarios;
    return *u;
}
