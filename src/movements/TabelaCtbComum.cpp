#include "movements/TabelaCtbComum.h"

#include "menu/Action.h"

namespace TabelaCtb {

void GerarAcoes(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const Acao& acao,
                const QList<int>& ofertados) {
    for (int m : ofertados) {
        if (!modulos.contains(m))
            continue;
        TnAction& a = actions.NovaAction(dm.nomeClasse().isEmpty() ? QString::fromLatin1(dm.metaObject()->className()) : dm.nomeClasse());
        a.modulo = m;
        a.category = QString::fromUtf8(acao.categoria);
        a.caption = QString::fromUtf8(acao.caption);
        if (acao.indice >= 0)
            a.index = acao.indice;
        a.SetCriarMenu(acao.criarMenu);
        a.SetControlaDireito(acao.controlaDireito);
        a.selecao = dm.PegarVerificaSelecao();
        a.onExecute = handler;
    }
}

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
