/*
 * Lists asset groups and families in classification order, with classification, type marker and
 * description joined in one column. The constructor defines the fields as a register would, with
 * required flags, combo and generator; AntesConfigurar then adapts captions and visibility to the
 * grid. SincroCopiarDados rebuilds the joined column for a row that arrives from another dataset.
 * GerarPrincAction offers the query to two modules through MascarasGrupo.
 */
#include "structure/nRukDCRukGrupo.h"

#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

namespace {
// Columns fetched but not shown: the classification already opens the DESCRICAO text, and the
// company is the selection made through verificaSelecao.
const QStringList kOcultos{QStringLiteral("CLASSIFICACAO"), QStringLiteral("CODIGOEMPRESA")};
}

TnRukDCRukGrupo::TnRukDCRukGrupo(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CODIGOGRUPO, TIPO, "
        "SUBSTR(CLASSIFICACAO || ' ' || CASE WHEN TIPO = 2 THEN '.' ELSE ' ' END || ' ' || DESCRICAO, 1, 85) AS DESCRICAO, "
        "CLASSIFICACAO from RUKGRUPO ORDER BY CODIGOEMPRESA, CLASSIFICACAO");
    d.caption = QStringLiteral("Grupo/Família");
    d.cadCons = QStringLiteral("nRukDMRukGrupo");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    empresa.requerido = true;
    TnDefinicao& grupo = d.campo(QStringLiteral("CODIGOGRUPO"));
    grupo.requerido = true;
    grupo.label = QStringLiteral("Código do Grupo/Família");
    grupo.gerador = QStringLiteral("GEN_CODIGOGRUPO");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPO"));
    tipo.requerido = true;
    tipo.label = QStringLiteral("Tipo ");
    tipo.hint = QStringLiteral("Tipo do Grupo");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRICAO"));
    descricao.label = QStringLiteral("Descrição");
    // Equals the cut at 85 in the query and in SincroCopiarDados, so the composed text fits the
    // field; change them together.
    descricao.tamanho = 85;
    TnDefinicao& classificacao = d.campo(QStringLiteral("CLASSIFICACAO"));
    classificacao.requerido = true;
    classificacao.label = QStringLiteral("Classificação");
    classificacao.hint = QStringLiteral("Classificação do Grupo");
    classificacao.tamanho = 30;
}

void TnRukDCRukGrupo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // The last list names the modules that may offer the action; GerarAcoes gives each of them the
    // same entry.
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos, {"01 Cadastros\\30 Grupos", "Grupo/Família", 0, 0, false, false},
                              {Modulo::Patrimonio, Modulo::Fiscal});
}

// Runs the base step first and then replaces labels and values set by the constructor. From here
// on the definitions describe the grid and no longer a register.
void TnRukDCRukGrupo::AntesConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::AntesConfigurar(form);
    TnFormDefinicao& d = Definicao();
    // The column holds both parts, so its heading names both.
    d.campo(QStringLiteral("DESCRICAO")).label = QStringLiteral("Classificação / Descrição");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPO"));
    tipo.label = QStringLiteral("S/A");
    // "S" marks synthetic groups; analytic ones stay blank.
    tipo.nomesValores = QStringLiteral("S=1\n =2");
    // The definition is changed even when the dataset is closed; the live field is changed only
    // when it is open and has that column.
    for (const QString& nome : kOcultos) {
        d.campo(nome).visivel = false;
        if (TnField* f = Aberto() ? nClientDataSet().FindField(nome) : nullptr)
            f->SetVisible(false);
    }
    // Fields that already exist are given the new headings directly, since the definitions were
    // changed just above. With a closed dataset there is nothing to update.
    for (const QString& nome : {QStringLiteral("DESCRICAO"), QStringLiteral("TIPO")})
        if (TnField* f = Aberto() ? nClientDataSet().FindField(nome) : nullptr)
            f->SetDisplayLabel(d.campo(nome).label);
}

// The base copy comes first; the row is then found again by company and group code, and its
// DESCRICAO is overwritten with the composed text. Without a match the method ends there.
void TnRukDCRukGrupo::SincroCopiarDados(TnClientDataSet& origem) {
    TnDMClientDataSet::SincroCopiarDados(origem);
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"), {origem.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(),
                                                                 origem.FieldByName(QStringLiteral("CODIGOGRUPO")).AsVariant()}))
        return;
    // Only type 2, analytic, gets the point. For example, "1.01", type 2 and "Veículos" become
    // "1.01  .  Veículos".
    const QString marca = origem.FieldByName(QStringLiteral("TIPO")).AsInteger() == 2 ? QStringLiteral(".") : QStringLiteral(" ");
    ds.Edit();
    // At the schema's widths the longest text is 30 + 5 + 50 = 85 characters, exactly the limit,
    // so widening either column would start cutting descriptions.
    ds.FieldByName(QStringLiteral("DESCRICAO"))
        .SetAsString((origem.FieldByName(QStringLiteral("CLASSIFICACAO")).AsString() + QStringLiteral("  ") + marca + QStringLiteral("  ")
                      + origem.FieldByName(QStringLiteral("DESCRICAO")).AsString())
                         .left(85));
    ds.Post();
}

static const nClassRegistrar<TnRukDCRukGrupo> reg("TnRukDCRukGrupo");
