/*
 * Sets up a grid query of the assets that qualify for a merge, and registers the class by name.
 * The filter in the SQL decides which assets qualify; the constructor then describes the result
 * columns from a small local table, and GerarPrincAction offers the action under module 12 alone.
 */
#include "movements/nRukDCRukBemParaAglutinacao.h"

#include "base/RukAcoes.h"
#include "registry/Registry.h"

TnRukDCRukBemParaAglutinacao::TnRukDCRukBemParaAglutinacao(QObject* owner) : TnDMClientDataSet(owner) {
    using Tipo = TnDefinicao::TipoDado;
    // The join needs at least one configuration with rate 0, and NOT EXISTS then rejects the asset
    // if another has a different rate: rates 0 and 10 keep it out, while an asset without a
    // configuration never enters. An empty SITUACAO counts as 0, and only allocations without an
    // end date are joined in.
    TnFormDefinicao& d = Definicao();
    // A configuration with a rate anywhere keeps the asset out: its charges would stop at the merge
    // while the new asset is charged on its whole value again.
    d.sql = QStringLiteral(
        "SELECT P.CODIGOEMPRESA, PC.CODIGOESTAB AS CODIGOESTABAGLUTINACAO, P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DATAAQUISICAO, "
        "P.DESCRISAO, P.QUANTIDADE, P.VALOR FROM RUKBEM P "
        "JOIN RUKBEMCONTACONTABIL PC ON PC.CODIGOBEM = P.CODIGOBEM "
        "JOIN RUKCFGBEM C ON C.CODIGOBEM = P.CODIGOBEM "
        "WHERE C.PERCENTUALENCARGO = 0 AND (P.SITUACAO = 0 OR P.SITUACAO IS NULL) AND PC.DATAFINAL IS NULL "
        "AND NOT EXISTS (SELECT 1 FROM RUKCFGBEM C2 WHERE C2.CODIGOBEM = P.CODIGOBEM AND C2.PERCENTUALENCARGO <> 0) "
        "ORDER BY P.CODIGOEMPRESA, P.CODIGOBEM");
    d.caption = QStringLiteral("Bens para Aglutinação");
    d.podeAlterarChave = false;
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    struct Campo {
        const char* nome;
        Tipo tipo;
        const char* label;
    };
    for (const Campo& c : {Campo{"CODIGOEMPRESA", Tipo::SmallInt, ""}, Campo{"CODIGOESTABAGLUTINACAO", Tipo::SmallInt, ""},
                           Campo{"CODIGOBEM", Tipo::LargeInt, "Chave do Lançamento"}, Campo{"NUMEROBEM", Tipo::LargeInt, "Número Bem"},
                           Campo{"ADICAO", Tipo::SmallInt, "Adição"}, Campo{"DATAAQUISICAO", Tipo::Date, "Data Aquisição"},
                           Campo{"DESCRISAO", Tipo::String, "Descrição"}, Campo{"QUANTIDADE", Tipo::Float, " Quantidade"},
                           Campo{"VALOR", Tipo::Float, "Valor do Bem"}}) {
        TnDefinicao& f = d.campo(QString::fromLatin1(c.nome));
        f.tipo = c.tipo;
        f.requerido = true;
        // An empty label in the table means the field keeps the label it already has, as with the
        // two SmallInt code columns at the top.
        if (*c.label)
            f.label = QString::fromUtf8(c.label);
    }
    // Size and display format have no column in the local table, so they are set once the loop has
    // defined the fields.
    d.campo(QStringLiteral("DESCRISAO")).tamanho = 300;
    d.campo(QStringLiteral("VALOR")).formatoExibicao = QStringLiteral("###,###,###.00");
}

void TnRukDCRukBemParaAglutinacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\00 Consultas"), QStringLiteral("Bens para Aglutinação"), 0, -1, false, {}, false};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

static const nClassRegistrar<TnRukDCRukBemParaAglutinacao> reg("TnRukDCRukBemParaAglutinacao");
