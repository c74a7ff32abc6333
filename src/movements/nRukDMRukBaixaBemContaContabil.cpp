/*
 * Describes the write-off rows per allocation to the form framework, so that they can be listed
 * and queried. The constructor sets the query, the type and label of each column and two look-ups,
 * then marks the declared columns as required. GerarPrincAction places the action under the
 * queries menu through the shared TabelaCtb helper.
 */
#include "movements/nRukDMRukBaixaBemContaContabil.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDMRukBaixaBemContaContabil::TnRukDMRukBaixaBemContaContabil(QObject* owner) : TnDMClientDataSet(owner) {
    using Tipo = TnDefinicao::TipoDado;
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "SELECT CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, VALOR, TIPOBAIXA, SUMARIABAIXA, "
        "CODIGOCONTROLEBAIXA FROM RUKBAIXABEMCONTACONTABIL ORDER BY CODIGOBAIXABEMCONTACONTABIL");
    d.caption = QStringLiteral("Baixa de Bem por Conta Contábil");
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOBAIXABEMCONTACONTABIL"));
    // The codes are declared as 64-bit integers, here and in the two link fields below.
    codigo.tipo = Tipo::LargeInt;
    codigo.label = QStringLiteral("Código do Controle da Baixa");
    TnDefinicao& alocacao = d.campo(QStringLiteral("CODIGOBEMCONTACONTABIL"));
    alocacao.tipo = Tipo::LargeInt;
    alocacao.label = QStringLiteral("Código Bem por Conta Contábil");
    alocacao.controle = TnDefinicao::Controle::LinkEdit;
    // The key has the same name in this table and in the one looked up, so no local field needs to
    // be given.
    alocacao.lookup.chaves = QStringLiteral("CODIGOBEMCONTACONTABIL");
    alocacao.lookup.modulo = QStringLiteral("nRukDCRUKBEMCONTACONTABIL");
    alocacao.lookup.campoResultado = QStringLiteral("CODIGOBEMCONTACONTABIL");
    TnDefinicao& data = d.campo(QStringLiteral("DATABAIXA"), QStringLiteral("DICDATA"));
    data.tipo = Tipo::Date;
    data.label = QStringLiteral("Data da Baixa");
    TnDefinicao& quantidade = d.campo(QStringLiteral("QUANTIDADE"));
    quantidade.tipo = Tipo::Float;
    quantidade.label = QStringLiteral("Quantidade ");
    TnDefinicao& valor = d.campo(QStringLiteral("VALOR"));
    valor.tipo = Tipo::Float;
    valor.label = QStringLiteral("Valor da Baixa");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOBAIXA"));
    tipo.tipo = Tipo::SmallInt;
    tipo.label = QStringLiteral("Tipo de Baixa");
    tipo.controle = TnDefinicao::Controle::Combo;
    // The combo shows the word and the column holds the number after the equals sign: a row with 3
    // is shown as Venda.
    tipo.nomesValores = QStringLiteral("Perda=2;Venda=3;Devolução=7");
    TnDefinicao& sumaria = d.campo(QStringLiteral("SUMARIABAIXA"));
    sumaria.tipo = Tipo::String;
    sumaria.tamanho = 100;
    sumaria.label = QStringLiteral("Sumária da Baixa");
    TnDefinicao& operacao = d.campo(QStringLiteral("CODIGOCONTROLEBAIXA"));
    operacao.tipo = Tipo::LargeInt;
    operacao.label = QStringLiteral("Código do Controle da Baixa");
    operacao.controle = TnDefinicao::Controle::LinkEdit;
    operacao.lookup.chaves = QStringLiteral("CODIGOCONTROLEOPERACAO");
    // Here the names differ: the local CODIGOCONTROLEBAIXA is matched against
    // CODIGOCONTROLEOPERACAO of the looked-up module, which is also the value brought back.
    operacao.lookup.camposLocais = QStringLiteral("CODIGOCONTROLEBAIXA");
    operacao.lookup.modulo = QStringLiteral("nRukDCRUKCONTROLEBAIXA");
    operacao.lookup.campoResultado = QStringLiteral("CODIGOCONTROLEOPERACAO");
    // Has to stay after the last declaration, because it covers only the fields already in the
    // list; one added below it would remain optional.
    for (const auto& c : d.campos())
        c->requerido = true;
}

void TnRukDMRukBaixaBemContaContabil::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Consultas", "Baixa de Bem por Conta Contábil", -1, false, false});
}

static const nClassRegistrar<TnRukDMRukBaixaBemContaContabil> reg("TnRukDMRukBaixaBemContaContabil");
