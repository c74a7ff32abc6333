/*
 * Sets up the query of PIS and COFINS credit instalments per asset. Unlike the other asset queries
 * here, it defines its labels, lookups and formats itself instead of copying them from a register.
 * The asset column shows the full description that the asset query calculates, and the two tax
 * situation columns share one lookup. One action is generated, for a single module.
 */
#include "assets/nRukDCRUKCREDITODACON.h"

#include "base/RukAcoes.h"
#include "registry/Registry.h"

TnRukDCRUKCREDITODACON::TnRukDCRUKCREDITODACON(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, VALOROPERACAO, QUOTAMENSAL, VALORPIS, VALORCOFINS, "
        "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS from RUKCREDITODACON ORDER BY CODIGOBEM, CODIGOESTAB, PARCELA");
    d.caption = QStringLiteral("Detalhamento dos Créditos");
    d.cadCons = QStringLiteral("nRukDMRUKCREDITODACON");
    d.pacote = QStringLiteral("Pb");
    d.tipoForm = TipoForm::ConGrid;
    d.logChanges = false;
    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"));
    bem.label = QStringLiteral("Bem");
    bem.lookup.modulo = QStringLiteral("nRukDCRUKBEM");
    bem.lookup.chaves = QStringLiteral("CODIGOBEM");  // asset codes are unique; the rows carry no company
    bem.lookup.campoResultado = QStringLiteral("DESCRICAOCOMPLETA");
    TnDefinicao& estab = d.campo(QStringLiteral("CODIGOESTAB"));
    estab.label = QStringLiteral("Filial");
    estab.visivel = false;
    estab.lookup.modulo = QStringLiteral("nOrqDCEstab");
    estab.lookup.chaves = QStringLiteral("CodigoEmpresa;CodigoEstab");
    estab.lookup.campoResultado = QStringLiteral("NomeEstab");
    // Both columns hold codes of the same list, so they differ in the label alone. The format pads
    // to two digits: code 1 is shown as 01.
    for (const char* nome : {"CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"}) {
        TnDefinicao& cst = d.campo(QString::fromLatin1(nome));
        cst.label = QString::fromLatin1(nome) == QLatin1String("CDSITUATRIBUTPIS") ? QStringLiteral("CST PIS") : QStringLiteral("CST COFINS");
        cst.formatoExibicao = QStringLiteral("00");
        cst.lookup.modulo = QStringLiteral("nOrqDCCodigoCSTEnt");
        cst.lookup.chaves = QStringLiteral("CODIGOCST");
        cst.lookup.campoResultado = QStringLiteral("DESCRICAOCST");
    }
    for (const char* nome : {"VALOROPERACAO", "QUOTAMENSAL", "VALORPIS", "VALORCOFINS"})
        d.campo(QString::fromLatin1(nome)).formatoExibicao = QStringLiteral("###,###,##0.00");
}

void TnRukDCRUKCREDITODACON::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Consulta Créditos Dacon"), 0, -1, false, {}, false};
    // Module 12 takes precedence: a set with 12 and 4 yields one action under 12, and a set with 4
    // alone yields it under 4.
    RukAcoes::Gerar(*this, actions, handler, modulos, {{modulos.contains(12) ? 12 : 4, acao}});
}

static const nClassRegistrar<TnRukDCRUKCREDITODACON> reg("TnRukDCRUKCREDITODACON");
