#pragma once
// Steps that subsystems add to the demonstration company. The loader sits above every subsystem, so
// a subsystem cannot call it; it registers a step here instead, one line in a file of its own:
//   static const RegistroCargaDemo passo(QStringLiteral("bens antigos"), carregarBensAntigos);
// The loader runs the steps in registration order after its own rows, inside its transaction, with
// the demo company in the session. A step leaves alone what is there already and returns how many
// rows it wrote, so that a second run adds nothing.
#include <QList>
#include <QString>
#include <functional>

class Connection;

namespace CargaDemo {

struct Contexto {
    Connection& conexao;
    int empresa;
    int ano;  // the demo's financial year
};

using Passo = std::function<int(const Contexto&)>;

// Adds or replaces the step of that name.
void Registrar(const QString& nome, Passo passo);
void Remover(const QString& nome);
// Runs every step and gives the rows they wrote.
int ExecutarPassos(const Contexto& ctx);

}  // namespace CargaDemo

// A step for as long as its library is loaded.
class RegistroCargaDemo {
public:
    RegistroCargaDemo(QString nome, CargaDemo::Passo passo) : m_nome(std::move(nome)) { CargaDemo::Registrar(m_nome, std::move(passo)); }
    ~RegistroCargaDemo() { CargaDemo::Remover(m_nome); }
    RegistroCargaDemo(const RegistroCargaDemo&) = delete;
    RegistroCargaDemo& operator=(const RegistroCargaDemo&) = delete;

private:
    QString m_nome;
};
