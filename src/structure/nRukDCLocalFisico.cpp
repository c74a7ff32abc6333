/*
 * Lists the physical-location chart with classification, type marker and description joined in one
 * display column. The query composes that column in SQL, while SincroCopiarDados rebuilds it in
 * C++ through TextoExibicao when a row arrives from another dataset. Both ways must give the same
 * text, or a row would look different after being synchronised. CriarForm supplies the lookup form
 * linked to this module.
 */
#include "structure/nRukDCLocalFisico.h"

#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"
#include "structure/nRukFCLocalFisico.h"

TnRukDCLocalFisico::TnRukDCLocalFisico(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // The display column is built as TextoExibicao builds it.
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, "
        "SUBSTR(CLASSIFLOCALFISICO || '  ' || CASE WHEN TIPOLOCALFISICO = 2 THEN '.' ELSE ' ' END || '  ' || DESCRLOCALFISICO, 1, 90) "
        "AS DESCRLOCALFISICO from LOCALFISICO ORDER BY CODIGOEMPRESA, CODIGOLOCALFISICO");
    d.caption = QStringLiteral("Local Físico");
    d.cadCons = QStringLiteral("nRukDMLocalFisico");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.tipoForm = TipoForm::ConGridPlanos;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    // The names on the left are shown for the stored numbers. The value 2, analytic, is also the
    // one tested for the point in the query and in TextoExibicao.
    d.campo(QStringLiteral("TIPOLOCALFISICO")).nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    d.campo(QStringLiteral("CLASSIFLOCALFISICO")).label = QStringLiteral("Classificação");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRLOCALFISICO"));
    descr.label = QStringLiteral("Descrição");
    // Matches the cut at 90 in the query and in TextoExibicao; change the three together.
    descr.tamanho = 90;
}

void TnRukDCLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos, {"01 Cadastros\\00 Consultas", "Local Físico", 0, -1, false, true},
                              {Modulo::Patrimonio, Modulo::Fiscal});
}

// For example, "1.01" with type 2 and "Sala" gives "1.01  .  Sala"; any other type leaves a blank
// where the point stands. At the schema's widths the longest text is 30 + 5 + 50 = 85 characters,
// so the cut at 90 loses nothing.
QString TnRukDCLocalFisico::TextoExibicao(const QString& classificacao, int tipo, const QString& descricao) {
    return (classificacao + QStringLiteral("  ") + (tipo == 2 ? QStringLiteral(".") : QStringLiteral(" ")) + QStringLiteral("  ") + descricao)
        .left(90);
}

// After the base copy the row is looked up again by its full key, because DESCRLOCALFISICO here
// has to hold the composed text and not the plain description found in origem. If no row matches,
// nothing is rewritten.
void TnRukDCLocalFisico::SincroCopiarDados(TnClientDataSet& origem) {
    TnDMClientDataSet::SincroCopiarDados(origem);
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {origem.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(),
                                                                       origem.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsVariant()}))
        return;
    ds.Edit();
    ds.FieldByName(QStringLiteral("DESCRLOCALFISICO"))
        .SetAsString(TextoExibicao(origem.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).AsString(),
                                   origem.FieldByName(QStringLiteral("TIPOLOCALFISICO")).AsInteger(),
                                   origem.FieldByName(QStringLiteral("DESCRLOCALFISICO")).AsString()));
    ds.Post();
}

// The form is tied to this module before it is returned, so callers never receive one with modulo
// unset.
TnRukFCLocalFisico* TnRukDCLocalFisico::CriarForm(QObject* owner) {
    auto* form = new TnRukFCLocalFisico(owner);
    form->modulo = this;
    return form;
}

static const nClassRegistrar<TnRukDCLocalFisico> reg("TnRukDCLocalFisico");
