/*
 * Validates the rows of a tree whose levels are written in the classification itself, so parents
 * and children are found by text and not by a link column. Validation first shapes the
 * classification, then looks for a duplicate, a parent and children, all with the shaped text.
 * Deleting makes the same search for children, and each post or delete ends in Alterou, where a
 * subclass renews what it keeps.
 */
#include "suite/PlanoClassificado.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "suite/MascaraClassificacao.h"

TnSuitePlanoClassificado::TnSuitePlanoClassificado(QObject* owner, QString captionMenu, int indiceMenu, QString mensagemChave,
                                                   TnPlanoTextos textos)
    : TnSuiteDMCadastro(owner, std::move(captionMenu), indiceMenu, std::move(mensagemChave)), m_t(std::move(textos)) {
    // Throws while the row is still there, since its children would otherwise be left without a
    // parent.
    eventos.BeforeDelete = [this](TnClientDataSet& ds) {
        if (TemFilhos(EmpresaAtual(), ds.FieldByName(m_t.campoClassif).AsString().trimmed()))
            throw nException(m_t.excluirComFilhos);
    };
    eventos.AfterPost = [this](TnClientDataSet&) { Alterou(); };
    eventos.AfterDelete = [this](TnClientDataSet&) { Alterou(); };
}

// The dot in the pattern leaves out the row itself and its neighbours: "1.1" finds "1.1.01" but
// not "1.10". Empty text is answered first, as the pattern would shrink to ".%".
bool TnSuitePlanoClassificado::TemFilhos(int empresa, const QString& classificacao) {
    if (classificacao.isEmpty())
        return false;
    return conexao().PegarTemRegistro(
        Definicao().tabelaGravacao(), {}, QStringLiteral("CODIGOEMPRESA = :pEmpresa AND %1 LIKE :pPrefixo").arg(m_t.campoClassif),
        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pPrefixo"), classificacao + QStringLiteral(".%")}});
}

void TnSuitePlanoClassificado::ValidarDado() {
    TnSuiteDMCadastro::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    TnField& classif = ds.FieldByName(m_t.campoClassif);
    const int empresa = EmpresaAtual();

    const QStringList mascaras = Suite::MascarasEmpresa(conexao(), m_t.tabelaCfg, empresa);
    // The first mask must exist because it stands in for every group without one of its own.
    if (mascaras.isEmpty() || mascaras.first().isEmpty())
        throw EnField(&classif, m_t.semMascara);
    const QString texto = classif.AsString().trimmed();
    const int grupo = Suite::GrupoClassificacao(texto);
    // With grupo 3 and an empty third mask, the first mask applies.
    const QString mascara = mascaras.value(grupo - 1).isEmpty() ? mascaras.first() : mascaras.value(grupo - 1);
    const std::optional<QString> ajustada = Suite::AjustarClassificacao(mascara, texto);
    if (!ajustada)
        throw EnField(&classif, QStringLiteral("A classificação %1 não confere com a máscara %2.").arg(texto, mascara));
    // Written back before the duplicate search, because ExisteOutro reads the field: an unshaped
    // "1101" would not meet a stored "1.1.01". The comparison uses the untrimmed value, so outer
    // blanks are removed too.
    if (*ajustada != classif.AsString())
        classif.SetAsString(*ajustada);

    if (ExisteOutro({QStringLiteral("CODIGOEMPRESA"), m_t.campoClassif}))
        throw EnField(&classif, m_t.classifRepetida.arg(*ajustada));

    // Empty text means a first-level classification, which needs no parent.
    const QString superior = RetirarUltimoNivelClassificacao(*ajustada);
    if (!superior.isEmpty()) {
        const QVariant tipo = conexao().PegarValorCampo(Definicao().tabelaGravacao(), m_t.campoTipo,
                                                        QStringLiteral("CODIGOEMPRESA = :pEmpresa AND %1 = :pClassif").arg(m_t.campoClassif),
                                                        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pClassif"), superior}});
        // Null means that no row has the parent's classification, so parents must be stored before
        // their children.
        if (tipo.isNull())
            throw EnField(&classif, m_t.superiorInexistente.arg(superior));
        if (tipo.toString().trimmed() != u"1")
            throw EnField(&classif, m_t.superiorAnalitica.arg(superior));
    }
    TnField& tipo = ds.FieldByName(m_t.campoTipo);
    // An edit that moves an analytic row from "1.1" to "1.2" must find both places empty: the old
    // one for the children it would leave, the new one for those it would gain.
    if (tipo.AsString().trimmed() != u"1") {
        // The rows under the classification the row was stored with, when editing.
        const QString antiga = ds.State() == TnDataSetState::dsEdit ? classif.OldValue().toString().trimmed() : *ajustada;
        if (TemFilhos(empresa, antiga) || TemFilhos(empresa, *ajustada))
            throw EnField(&tipo, m_t.analiticaComFilhos);
    }
}
