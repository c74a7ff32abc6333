#pragma once
// Root of every class the registry creates by name: register and query data modules, processes,
// reports. A QObject so that owners free what they own; objectName() is the component name.
#include "core/Sessao.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class Connection;
class TnAction;
class TnActionList;
class TnFrmVisual;

using ModuleSet = QSet<int>;
using ActionHandler = std::function<void(TnAction&)>;

class TnDM : public QObject {
    Q_OBJECT
public:
    explicit TnDM(QObject* owner = nullptr) : QObject(owner) {}
    ~TnDM() override = default;

    // The name the registry created it under ("TnRukDMRUKBEM") and the context of a shared instance.
    const QString& nomeClasse() const { return m_nomeClasse; }
    void setNomeClasse(const QString& nome) { m_nomeClasse = nome; }
    const QString& contexto() const { return m_contexto; }
    void setContexto(const QString& c) { m_contexto = c; }
    // The menu action that opened it, when one did (not owned; action lists live as long as the menu).
    TnAction* acao() const { return m_acao; }
    void setAcao(TnAction* a) { m_acao = a; }

    // Hooks, in the framework's slot order. GerarPrincAction and PegarVerificaSelecao replace the
    // inherited ones; the others call the inherited one first.
    virtual void Refresh() {}
    virtual void DoFormDestroy() {}
    virtual void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
        Q_UNUSED(actions);
        Q_UNUSED(handler);
        Q_UNUSED(modulos);
    }
    virtual QString PegarVerificaSelecao() { return {}; }
    virtual int PegarTipoObjeto() { return 0; }  // 1 register, 2 query
    virtual void AntesConfigurar(TnFrmVisual* form) { Q_UNUSED(form); }
    virtual void DepoisConfigurar(TnFrmVisual* form) { Q_UNUSED(form); }

    Sessao& sessao() const { return Sessao::atual(); }
    Connection& conexao() const { return Sessao::atual().nDMConexao(); }

private:
    QString m_nomeClasse;
    QString m_contexto;
    TnAction* m_acao = nullptr;
};
