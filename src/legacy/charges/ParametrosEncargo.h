/*
 * Adds the inputs of a charge computation to a parameter object in one straight pass through a
 * local helper, which numbers each item as it is added. Screen position therefore follows call
 * order, and the order argument only swaps two neighbouring pairs; aliases, captions,
 * dictionaries, hints and required flags do not depend on it. Four items are required: the two
 * period dates and the two DICSIMNAO choices.
 */
#pragma once
// The parameter items of the per-item charge computations (by account, cost centre and location):
// the same sixteen items, in the screen order each computation shows.
#include "process/PowerParam.h"

namespace ParametrosEncargo {

enum class Ordem {
    Padrao,  // "Percentual Encargo" before "Limite Encargo", "Gravar Encargos" before "Individual"
    CentroCusto,  // "Limite Encargo" first, "Individual" first
    Conta,  // as Padrao, with "Individual" before "Gravar Encargos"
};

inline void Declarar(TnkxPowerParam& p, Ordem ordem) {
    // Captured by reference, so the count runs on through all the calls below: pDataInicial gets
    // 0, pValorEncargoAcum 7 and the last item 15. An item inserted in between moves every later
    // one down.
    int posicao = 0;
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido, const QString& hint) {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.hint = hint;
        i.posicao = posicao++;
        return &i;
    };
    const QString hintEmpresa = QStringLiteral("Informe o código da empresa que deseja fazer o processamento");
    const QString hintObjeto = QStringLiteral("Informe o código do objeto que deseja fazer o processamento");
    item("pDataInicial", QStringLiteral("Data Inicial"), "DICDATA", true, QStringLiteral("Informe a data inicial para filtro do movimento"));
    item("pDataFinal", QStringLiteral("Data Final"), "DICDATA", true, QStringLiteral("Informe a data final para filtro do movimento"));
    item("pCodigoEmpresa", {}, "CODIGOEMPRESA", false, hintEmpresa);
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", false, hintObjeto);
    item("pContaCtb", {}, "CONTACTB", false, {});
    item("pValorPatrimonio", QStringLiteral("Valor Patrimônio"), "", false, {});
    item("pQuantidade", QStringLiteral("Quantidade"), "", false, {});
    item("pValorEncargoAcum", QStringLiteral("Valor Encargo Acumulado"), "", false, {});
    // Held in lambdas so that the branch decides the call order and with it positions 8 and 9:
    // CentroCusto gives pLimiteEncargo 8 and pPercentEncargo 9, the other two orders the reverse.
    auto percentual = [&] { item("pPercentEncargo", QStringLiteral("Percentual Encargo"), "", false, {}); };
    auto limite = [&] { item("pLimiteEncargo", QStringLiteral("Limite Encargo"), "", false, {}); };
    if (ordem == Ordem::CentroCusto) {
        limite();
        percentual();
    } else {
        percentual();
        limite();
    }
    item("pDataAquisicao", QStringLiteral("Data Aquisição"), "DICDATA", false, {});
    item("pValorBaixaTotal", QStringLiteral("Valor Total Baixas"), "", false, QStringLiteral("Valor total das baixas até a data inicial"));
    item("pValorEncargoTotal", QStringLiteral("Valor Total Encargos"), "", false,
         QStringLiteral("Valor total dos encargos calculados até a data inicial"));
    item("pQuantidadeBaixas", QStringLiteral("Quantidade Baixada"), "", false,
         QStringLiteral("Valor total das quantidades baixadas até a data inicial"));
    auto gravar = [&] {
        item("pGravarEncargo", QStringLiteral("Gravar Encargos"), "DICSIMNAO", true,
             QStringLiteral("Informe se deseja gravar os encargos calculados para o objeto"));
    };
    auto individual = [&] {
        item("pIndividual", QStringLiteral("Individual"), "DICSIMNAO", true,
             QStringLiteral("Informe se o processamento é individual (cadastro)"));
    };
    // Positions 14 and 15. CentroCusto and Conta share the else branch, and a value added to Ordem
    // would fall there too.
    if (ordem == Ordem::Padrao) {
        gravar();
        individual();
    } else {
        individual();
        gravar();
    }
}

}  // namespace ParametrosEncargo
