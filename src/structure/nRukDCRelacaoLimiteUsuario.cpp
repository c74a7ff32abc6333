/*
 * Lists the first and last posting dates allowed to users, per company, from the company
 * configuration table. The constructor defines both date columns as hidden, and AntesConfigurar
 * turns them visible before the form is set up. The menu action exists only where the Patrimonio
 * module is present.
 */
#include "structure/nRukDCRelacaoLimiteUsuario.h"

#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDCRelacaoLimiteUsuario::TnRukDCRelacaoLimiteUsuario(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.DATAINICIALLCTOUSU,t_t.DATAFINALLCTOUSU from CFGEMPRESARUK t_t "
        "ORDER BY t_t.CODIGOEMPRESA");
    d.caption = QStringLiteral("Relação de Limites para Lançamentos Contábeis");
    d.logChanges = false;
    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    // The lookup uses the company code to fetch NOMEEMPRESA from the company query, so the list
    // can show a name without a join in the SQL.
    empresa.lookup.modulo = QStringLiteral("nOrqDCEmpresa");
    empresa.lookup.chaves = QStringLiteral("CODIGOEMPRESA");
    empresa.lookup.campoResultado = QStringLiteral("NOMEEMPRESA");
    TnDefinicao& ini = d.campo(QStringLiteral("DATAINICIALLCTOUSU"));
    ini.label = QStringLiteral("Data Inicial para Lançamentos do usuário");
    ini.visivel = false;
    TnDefinicao& fim = d.campo(QStringLiteral("DATAFINALLCTOUSU"));
    fim.label = QStringLiteral("Data Final para Lançamentos do usuário");
    fim.visivel = false;
}

void TnRukDCRelacaoLimiteUsuario::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the module no action is created at all, rather than a disabled one.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDCRelacaoLimiteUsuario"));
    a.category = QStringLiteral("15 Utilitários\\01 Usuários");
    a.caption = QStringLiteral("Relação de Limites para Lançamentos Contábeis");
    a.onExecute = handler;
    a.index = 11;
    a.modulo = Modulo::Patrimonio;
}

// Visibility is set twice on purpose: in the definition, which also works while the dataset is
// closed, and on the live field, which may already exist with the old setting.
void TnRukDCRelacaoLimiteUsuario::AntesConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::AntesConfigurar(form);
    // Hidden in the definitions shared with the configuration; this list is about them.
    for (const QString& nome : {QStringLiteral("DATAINICIALLCTOUSU"), QStringLiteral("DATAFINALLCTOUSU")}) {
        Definicao().campo(nome).visivel = true;
        // Aberto() is tested first so that fields are searched only in an open dataset; a missing
        // field gives null and is skipped.
        if (TnField* f = Aberto() ? nClientDataSet().FindField(nome) : nullptr)
            f->SetVisible(true);
    }
}

static const nClassRegistrar<TnRukDCRelacaoLimiteUsuario> reg("TnRukDCRelacaoLimiteUsuario");
