/*
 * Gives registers their menu action and a duplicate check that runs before saving, and gives
 * look-ups an index search by key. ValidarDado passes the key fields to ExisteOutro, which
 * compares the current row with the table through one query; subclasses can pass other fields, as
 * the classified charts do. The look-ups open themselves on the first search.
 */
#include "suite/SuiteCadastro.h"

#include "data/EnField.h"
#include "db/Connection.h"
#include "menu/Action.h"

TnAction* Suite::GerarAcaoSuite(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos, const QString& nomeClasse,
                                const QString& caption, int indice) {
    // Without the module no action is created and the caller gets null, so the result must be
    // tested before use.
    if (!modulos.contains(Modulo::Patrimonio))
        return nullptr;
    // The action is made by the list and only a pointer to it is returned; it is not the caller's
    // to delete.
    TnAction& a = acoes.NovaAction(nomeClasse);
    a.modulo = Modulo::Patrimonio;
    a.category = QString::fromLatin1(kCategoriaMenu);
    a.caption = caption;
    a.index = indice;
    a.onExecute = handler;
    return &a;
}

TnSuiteDMCadastro::TnSuiteDMCadastro(QObject* owner, QString captionMenu, int indiceMenu, QString mensagemChaveRepetida)
    : TnDMClientDataSet(owner), m_captionMenu(std::move(captionMenu)), m_indiceMenu(indiceMenu),
      m_mensagemChave(std::move(mensagemChaveRepetida)) {}

void TnSuiteDMCadastro::GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) {
    // A register without a class name of its own is listed under its Qt meta-object name, which
    // needs Q_OBJECT in the subclass to be the subclass's own.
    const QString classe = nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse();
    if (TnAction* a = Suite::GerarAcaoSuite(acoes, handler, modulos, classe, m_captionMenu, m_indiceMenu))
        a->selecao = PegarVerificaSelecao();
}

// For two fields the query becomes "A = :pValor0 AND B = :pValor1", and an edit adds "AND NOT (K =
// :pAntigo0)" for its stored key.
bool TnSuiteDMCadastro::ExisteOutro(const QStringList& campos) {
    TnClientDataSet& ds = nClientDataSet();
    const bool editando = ds.State() == TnDataSetState::dsEdit;
    QStringList cond;
    SqlParams params;
    // A new row is always looked up. An edit is looked up only when one of the fields changed, so
    // saving an untouched key costs no query.
    bool mudou = !editando;
    for (int i = 0; i < campos.size(); ++i) {
        TnField& f = ds.FieldByName(campos.at(i));
        cond << QStringLiteral("%1 = :pValor%2").arg(f.FieldName().toUpper()).arg(i);
        params.set(QStringLiteral("pValor%1").arg(i), f.AsVariant());
        mudou = mudou || f.OldValue() != f.AsVariant();
    }
    if (!mudou)
        return false;
    if (editando) {
        // The stored row itself, under the key it was read with, does not count.
        QStringList propria;
        // Old values are used because the key itself may be under edit: while 5 becomes 7, the
        // stored row is still 5. The separate parameter names let one column appear with both its
        // new and its old value.
        const QStringList chave = camposChave();
        for (int i = 0; i < chave.size(); ++i) {
            TnField& f = ds.FieldByName(chave.at(i));
            propria << QStringLiteral("%1 = :pAntigo%2").arg(f.FieldName().toUpper()).arg(i);
            params.set(QStringLiteral("pAntigo%1").arg(i), f.OldValue());
        }
        if (!propria.isEmpty())
            cond << QStringLiteral("NOT (%1)").arg(propria.join(QStringLiteral(" AND ")));
    }
    return conexao().PegarTemRegistro(Definicao().tabelaGravacao(), {}, cond.join(QStringLiteral(" AND ")), params);
}

void TnSuiteDMCadastro::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const QStringList chave = camposChave();
    // A table without key fields has nothing to compare and passes.
    if (chave.isEmpty() || !ExisteOutro(chave))
        return;
    // The error is tied to the last key field, and the message shows that field's value alone.
    TnField& ultimo = nClientDataSet().FieldByName(chave.last());
    throw EnField(&ultimo, m_mensagemChave.arg(ultimo.AsString()));
}

int TnSuiteDMCadastro::EmpresaAtual() const {
    TnField* f = nClientDataSet().FindField(QStringLiteral("CODIGOEMPRESA"));
    // Also 0 for a table that has no CODIGOEMPRESA column.
    return f ? f->AsInteger() : 0;
}

void TnSuiteDCConsulta::ConfigurarTabela(QObject* sender) {
    TnDMClientDataSet::ConfigurarTabela(sender);
    // FindKey in Localizar compares its values with the index fields by position, so the index has
    // to be the primary key.
    nClientDataSet().SetIndexFieldNames(ChavePrimaria());
}

void TnSuiteDCConsulta::AbrirSeFechado() {
    if (!Aberto())
        Abrir();
}

bool TnSuiteDCConsulta::Localizar(const QVariantList& chave) {
    // The search needs loaded rows; calling this first lets callers skip opening.
    AbrirSeFechado();
    return nClientDataSet().FindKey(chave);
}
