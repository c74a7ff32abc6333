// A deliverable in miniature for the job runner's tests: one process with a menu action, loaded by
// the real program with --pacote.
#include "core/Dialogs.h"
#include "menu/Action.h"
#include "process/DMPower.h"
#include "process/EnParam.h"
#include "registry/Pacotes.h"
#include "registry/Registry.h"

namespace {

// Writes one line per unit of pQuantidade under a success line; pModo ERRO adds an error line and
// PERGUNTA asks before going on.
class TnTesteDPJob : public TnDMPowerParam {
public:
    // The parameters are declared before AplicarPadroes is called, so that pQuantidade and its
    // default of 1 already exist by then.
    explicit TnTesteDPJob(QObject* owner) : TnDMPowerParam(owner) {
        auto& p = *nkxPowerParam();
        auto& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
        empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
        empresa.requerido = true;
        p.Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade")).padrao = QStringLiteral("1");
        // Pairs of label and value: Executar compares the values ERRO and PERGUNTA, while Normal
        // stands for empty text and matches neither.
        p.Add(QStringLiteral("pModo"), QStringLiteral("Modo")).nomeValor = QStringLiteral("Normal=;Erro=ERRO;Pergunta=PERGUNTA");
        p.AplicarPadroes();
    }

    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        TnAction& a = acoes.NovaAction(QStringLiteral("TnTesteDPJob"));
        a.category = QStringLiteral("01 Cadastros\\Testes");
        a.caption = QStringLiteral("Processo de Teste");
        a.index = 1;
        a.onExecute = handler;
    }

    // The inherited checks come first. After them 0 and -3 are refused and 1 passes; without this
    // the loop in Executar would write no line and still report success.
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        if (Param(QStringLiteral("pQuantidade")).AsInteger() <= 0)
            throw EnParam(Param(QStringLiteral("pQuantidade")), QStringLiteral("A quantidade deve ser maior que zero!"));
    }

    void Executar() override {
        const QString modo = Param(QStringLiteral("pModo")).AsString();
        if (modo == u"PERGUNTA") {
            // The answer is the position in the button list, so 1 is Sim. Não is only reported,
            // and the lines are generated all the same.
            const int r = sessao().dialogs().nMessageDlg(QStringLiteral("Confirma a geração?"), TipoDialogo::Confirmacao,
                                                         {QStringLiteral("Não"), QStringLiteral("Sim")}, 0);
            MsgTree(TipoMsg::Informacao, QStringLiteral("Resposta: %1").arg(r == 1 ? QStringLiteral("Sim") : QStringLiteral("Não")));
        }
        const int n = Param(QStringLiteral("pQuantidade")).AsInteger();
        // The node is kept as the parent under which the numbered lines are hung.
        TnMsgNode* no = MsgTree(
            TipoMsg::Sucesso,
            QStringLiteral("Empresa %1: %2 lançamentos gerados.").arg(Param(QStringLiteral("pCodigoEmpresa")).AsInteger()).arg(n));
        for (int i = 1; i <= n; ++i)
            MsgTree(QStringLiteral("Lançamento %1").arg(i), no);
        // Added without a parent, so the error stands beside the success line and not below it.
        if (modo == u"ERRO")
            MsgTree(TipoMsg::Erro, QStringLiteral("Falha na geração do lançamento."));
    }
};

// Constructed when the library is loaded, which makes the class available by name with no further
// call.
const nClassRegistrar<TnTesteDPJob> reg("TnTesteDPJob");

}  // namespace

RUK_PACOTE("npmnTstJobs")
