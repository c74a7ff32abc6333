#pragma once
// The accounting table of one asset account (RUKTABELACTB), with its posting lines as detail, the
// check of every line's value rule and the way into copying another table's lines.
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"

#include <memory>

class TnRukDMRUKTABELACTB : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKTABELACTB(QObject* owner = nullptr);
    ~TnRukDMRUKTABELACTB() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB"); }

    void DataModuleCreate();
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    // The tool button "Validar Regras Contábeis": every line's rule, the report shown to the person.
    void ValidarRegrasContabeis(QObject* sender = nullptr);

    TnActionList& ActionList() const { return *m_acoes; }
    TnActionAbrir& nActDuplicarConfiguracoes() const { return *m_duplicar; }
    TnDMClientDataSet* DetalheLancamentos() const { return m_lancamentos; }

private:
    void nActDuplicarConfiguracoesExecute(TnAction& acao);
    std::unique_ptr<TnActionList> m_acoes;
    TnActionAbrir* m_duplicar = nullptr;
    TnDMClientDataSet* m_lancamentos = nullptr;
    bool m_inserindo = false;
};
