/*
 * Repoints the fiscal CIAP references of one company once its older items have been converted into
 * assets. The conversion history table is declared to the schema as the program loads, and
 * ValidarDado uses it as the gate: a company with no row there is refused. Executar then hands the
 * company to the base service inside one transaction and reports success after the commit. The
 * class keeps no state of its own; the company travels in the pCodigoEmpresa parameter.
 */
#include "movements/nRukDPAtualizarCIAP.h"

#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

// The conversion of the older model's items into assets records each item here; the CIAP update
// reads it. Declared by its readers until the conversion that writes it is built.
void declarar(Schema& s) {
    using T = TipoColuna;
    s.gerador(QStringLiteral("GEN_CODIGOHISTORICOCONVERSAO"));
    // Only the key and the company are mandatory, so a reader must allow for a history row without
    // an asset, item or date.
    s.tabela(QStringLiteral("RUKHISTORICOCONVERSAO"))
        .col(QStringLiteral("CODIGOHISTORICOCONVERSAO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .col(QStringLiteral("CODIGOPATRIMONIOOBJCTB"), T::BigInt)
        .col(QStringLiteral("DATA"), T::Date)
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .chave({QStringLiteral("CODIGOHISTORICOCONVERSAO")})
        .indice(QStringLiteral("IX_RUKHISTORICOCONVERSAO_ITEM"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB")});
}
const SchemaRegistrar registrar(declarar);

}  // namespace

TnRukDPAtualizarCIAP::TnRukDPAtualizarCIAP(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Atualização da Referência dos Bens no CIAP - Fiscal - Patrimonial");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.requerido = true;
    empresa.hint = QStringLiteral("Informe a empresa a atualizar, a mesma já deve estar convertida");
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPAtualizarCIAP::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {"05 Utilitários\\115 CIAP", "Atualização Referência Bens no CIAP - Fiscal/Patrimonial", 100, true, true}, {12, 4});
}

void TnRukDPAtualizarCIAP::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Connection& c = Sessao::atual().nDMConexao();
    // The table test comes first and short-circuits, so a database without the table gives the
    // refusal below instead of an SQL error. One history row is enough to count as converted;
    // whether every item was converted is not looked at.
    const bool convertida = c.tableExists(QStringLiteral("RUKHISTORICOCONVERSAO"))
                            && c.PegarTemRegistro(
                                QStringLiteral("RUKHISTORICOCONVERSAO"), QStringLiteral("CODIGOHISTORICOCONVERSAO"),
                                QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                {{QStringLiteral("pCodigoEmpresa"), Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro()}});
    if (!convertida)
        throw nException(QStringLiteral("A empresa selecionada não foi convertida!"));
}

void TnRukDPAtualizarCIAP::Executar() {
    TnDMPowerParam::Executar();
    Transacao t(conexao());  // the references of every item of the company, or none
    TnRukServicos::AtualizarBensCIAPFiscal(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    // An exception from the service skips this line and the success message, and ends the run with
    // nothing committed.
    t.commit();
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Atualização efetuada com sucesso!"));
}

static const nClassRegistrar<TnRukDPAtualizarCIAP> reg("TnRukDPAtualizarCIAP");
