/*
 * Sets up the query of asset allocations by account, cost centre and physical location. The
 * constructor first defines the three link columns with keys of their own and then takes the
 * remaining definitions from a temporary register module. That order matters, because the copy
 * loop leaves alone whatever is already defined. The same action is offered to modules 12 and 4.
 */
#include "assets/nRukDCRUKBEMCONTACONTABIL.h"

#include "base/RukAcoes.h"
#include "assets/nRukDMRUKBEMCONTACONTABIL.h"
#include "registry/Registry.h"

TnRukDCRUKBEMCONTACONTABIL::TnRukDCRUKBEMCONTACONTABIL(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
        "CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO from RUKBEMCONTACONTABIL "
        "ORDER BY CODIGOBEMCONTACONTABIL");
    d.caption = QStringLiteral("Conta Contabil");
    d.cadCons = QStringLiteral("nRukDMRUKBEMCONTACONTABIL");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.pacote = QStringLiteral("Pb");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    d.menus = {{QStringLiteral("Conta Contabil"), QStringLiteral("01 Cadastros\\00 Consultas"), {}, QStringLiteral("nRuk"), -1, 10, true},
               {QStringLiteral("Conta Contabil"), QStringLiteral("01 Cadastros\\00 Consultas"), {}, QStringLiteral("nKol"), -1, 10, true}};
    // The links take the company plus the column; the rest as the register labels it.
    for (const char* c : {"CONTACTB", "CODIGOCENTROCUSTO", "CODIGOLOCALFISICO"}) {
        const QString nome = QString::fromLatin1(c);
        // Account, cost centre and location codes are looked up within a company, so CONTACTB gets
        // the key "CODIGOEMPRESA;CONTACTB".
        d.campo(nome, nome).lookup.chaves = QStringLiteral("CODIGOEMPRESA;") + nome;
    }
    const TnRukDMRUKBEMCONTACONTABIL registro;
    for (const auto& r : registro.Definicao().campos()) {
        // Copying the register's definition over a link column would replace the two-part key set
        // above.
        if (d.find(r->nome))
            continue;
        TnDefinicao& minha = d.campo(r->nome);
        minha = *r;
        // The copy brings the register's key generator along; a query creates no rows and must not
        // draw from it.
        minha.gerador.clear();
    }
}

void TnRukDCRUKBEMCONTACONTABIL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\00 Consultas"), QStringLiteral("Patrimonio por Conta Contabil"), 10, -1, false, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}, {4, acao}});
}

static const nClassRegistrar<TnRukDCRUKBEMCONTACONTABIL> reg("TnRukDCRUKBEMCONTACONTABIL");
