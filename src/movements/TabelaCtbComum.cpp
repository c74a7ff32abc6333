/*
 * Expands one action description into an entry per offered module and supplies the fixed list of
 * history-complement placeholders.
 */
#include "movements/TabelaCtbComum.h"

#include "base/RukAcoes.h"

#include <algorithm>

namespace TabelaCtb {

void GerarAcoes(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const Acao& acao,
                const QList<int>& ofertados) {
    RukAcoes::Acao a;
    // The descriptors hold narrow UTF-8 text, decoded explicitly so accents as in "Contabilização"
    // survive.
    a.categoria = QString::fromUtf8(acao.categoria);
    a.caption = QString::fromUtf8(acao.caption);
    a.indice = std::max(acao.indice, 0);  // -1: the default place, 0
    a.criarMenu = acao.criarMenu;
    a.controlaDireito = acao.controlaDireito;
    QList<QPair<int, RukAcoes::Acao>> porModulo;
    // Pairs each offered module with a copy of the same action, so the default {12} gives one
    // pair; modulos is not checked here but passed on to Gerar.
    for (int m : ofertados)
        porModulo.append({m, a});
    RukAcoes::Gerar(dm, actions, handler, modulos, porModulo);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<QPair<QString, QString>>& VariaveisComplemento() {
    static const QList<QPair<QString, QString>> v = {
        {QStringLiteral("COMPET"), QStringLiteral("Período (Mês/Ano)")},
        {QStringLiteral("DATA"), QStringLiteral("Período (Dia/Mês/Ano)")},
        {QStringLiteral("DESCRCONTACTB"), QStringLiteral("Descrição da Conta Contábil")},
        {QStringLiteral("CHAVELANCAMENTO"), QStringLiteral("Chave do Lançamento")},
        {QStringLiteral("NUMEROBEM"), QStringLiteral("Número do Bem")},
        {QStringLiteral("ADICAOBEM"), QStringLiteral("Adição do Bem")},
        {QStringLiteral("DESCRBEM"), QStringLiteral("Descrição do bem")},
        {QStringLiteral("DESCRSUMARIA"), QStringLiteral("Sumária da baixa")},
    };
    return v;
}

}  // namespace TabelaCtb
