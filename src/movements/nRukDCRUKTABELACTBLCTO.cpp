/*
 * Sets up the grid query of the posting lines that belong to the accounting tables, ordered by
 * company, table and sequence, and registers the class by name. The constructor holds the SQL, the
 * value captions and the account lookup; GerarPrincAction passes the menu data to the shared
 * helper.
 */
#include "movements/nRukDCRUKTABELACTBLCTO.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDCRUKTABELACTBLCTO::TnRukDCRUKTABELACTBLCTO(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, COMPLHISTCTB, REGRAVALORLCTOCTB from "
        "RUKTABELACTBLCTO ORDER BY CODIGOEMPRESA, CONTACTB, SEQ");
    d.caption = QStringLiteral("Tabela Contábil Patrimonial - Lançamento Contáil");
    d.ordem = QStringLiteral("nRuk");
    d.cadCons = QStringLiteral("nRukDMRUKTABELACTBLCTO");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB"));
    d.campo(QStringLiteral("SEQ"), QStringLiteral("SEQSMALLINT"));
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOLANCAMENTO"));
    tipo.label = QStringLiteral("Tipo do Lançamento");
    // Each entry pairs a caption with the stored value, so LS in the column stands for Lançamento
    // Societário.
    tipo.nomesValores = QStringLiteral("Lançamento Societário=LS;Lançamento Fiscal=LF");
    TnDefinicao& natureza = d.campo(QStringLiteral("NATUREZA"));
    natureza.label = QStringLiteral("Natureza ");
    // The stored value is a sign: 1 is a debit and -1 a credit.
    natureza.nomesValores = QStringLiteral("Débito=1;Crédito=-1");
    // The field borrows the CONTACTB definition, but its lookup must use the line's own
    // CONTACTBLCTO with the company. CONTACTB in this row is the table the line belongs to.
    d.campo(QStringLiteral("CONTACTBLCTO"), QStringLiteral("CONTACTB")).lookup.camposLocais = QStringLiteral("CODIGOEMPRESA;CONTACTBLCTO");
    d.campo(QStringLiteral("COMPLHISTCTB")).label = QStringLiteral("Complemento Histórico");
    d.campo(QStringLiteral("REGRAVALORLCTOCTB"), QStringLiteral("REGRACALCULORUK")).label = QStringLiteral("Regra Valor Lançamento");
}

void TnRukDCRUKTABELACTBLCTO::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {TabelaCtb::kCategoria, "Tabela Contábil Patrimonial - Lançamento Contábil", 10, false, false});
}

static const nClassRegistrar<TnRukDCRUKTABELACTBLCTO> reg("TnRukDCRUKTABELACTBLCTO");
