#pragma once
// The utility-object registry: services created once on first use (the field-expression functions,
// the asset duplication and revaluation services) and freed at shut-down, before the libraries that
// hold their code are unloaded. An object that is destroyed earlier removes itself.
#include <QString>
#include <memory>
#include <vector>

class nUtilitario {
public:
    nUtilitario() = default;
    virtual ~nUtilitario();
    nUtilitario(const nUtilitario&) = delete;
    nUtilitario& operator=(const nUtilitario&) = delete;
};

class Utilitarios {
public:
    // Takes ownership; `nome` finds it again (without case).
    nUtilitario& Registrar(const QString& nome, std::unique_ptr<nUtilitario> obj);
    nUtilitario* Buscar(const QString& nome) const;
    // The object registered under `nome`, created with `new T` on first use.
    template <class T>
    T& Obter(const QString& nome) {
        if (auto* o = dynamic_cast<T*>(Buscar(nome)))
            return *o;
        return static_cast<T&>(Registrar(nome, std::make_unique<T>()));
    }
    // Frees one object now; false when there is none under the name.
    bool Liberar(const QString& nome);
    // Shut-down: frees every object, the latest first.
    void LiberarTodos();
    int quantidade() const { return int(m_itens.size()); }

private:
    friend class nUtilitario;
    void esquecer(const nUtilitario* obj);  // called by the destructor; does not free
    struct Item {
        QString nome;
        nUtilitario* obj;
    };
    std::vector<Item> m_itens;
};

Utilitarios& CriarUtilitarios();
