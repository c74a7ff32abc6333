/*
 * Collects a company, a month range, an asset selection and two codes on a parameter form, then
 * hands them as one record to the DACON service, which does the replacement. The constructor
 * declares the parameters, ValidarDado checks them, and Executar asks for confirmation before it
 * opens the transaction. No validated value is kept in a field: RecAtualizacaoCST reads the
 * parameters again, so both methods must derive the period the same way.
 */
#include "movements/nRukDPAlterarCstPisCofins.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPAlterarCstPisCofins::TnRukDPAlterarCstPisCofins(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Alterar CST Pis e Cofins");
    TnkxParamItem& empresa = AddParamEmpresa(p, {}, nkxptHidden);
    empresa.requerido = true;
    for (const auto& [alias, caption] : {std::pair{"pPeriodoInicial", "Período Inicial"}, std::pair{"pPeriodoFinal", "Período Final"}}) {
        TnkxParamItem& periodo = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        periodo.dicionario = QStringLiteral("dicdatamesano");
        periodo.requerido = true;
    }
    // Not marked as required, unlike the other parameters: an empty selection is valid and stands
    // for all of the company's assets.
    TnkxParamItem& bens = p.Add(QStringLiteral("pCodigoBem"), QString());
    bens.dicionario = QStringLiteral("CodigoBem");
    bens.selecaoMultipla = true;
    TnkxParamItem& alterar = p.Add(QStringLiteral("pAlterar"), QStringLiteral("Alterar"));
    alterar.controle = TnkxControle::ComboBox;
    alterar.nomeValor = QStringLiteral("CST Pis=1;CST Cofins=2;Ambos=3");
    alterar.padrao = QStringLiteral("1");
    alterar.requerido = true;
    for (const auto& [alias, caption] : {std::pair{"pCstAtual", "Valor Atual"}, std::pair{"pCstNova", "Valor Novo"}}) {
        TnkxParamItem& cst = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        cst.dicionario = QStringLiteral("CSTPISCOFINS");
        cst.requerido = true;
    }
    // Comes after the last Add so that the default "1" of pAlterar has an item to be applied to.
    p.AplicarPadroes();
    DataModuleCreate();
}

void TnRukDPAlterarCstPisCofins::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPAlterarCstPisCofins::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Utilitários\\100 Dacon", "Alterar CST Pis e Cofins", 5, true, true});
}

// Widens the two months to whole days before comparing them: March to May becomes 1 March to 31
// May, and the same month twice passes because its first day precedes its last.
void TnRukDPAlterarCstPisCofins::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const QDate inicial = InicioDoMes(Param(QStringLiteral("pPeriodoInicial")).AsDateOuErro());
    const QDate final_ = FimDoMes(Param(QStringLiteral("pPeriodoFinal")).AsDateOuErro());
    if (inicial > final_)
        throw nException(QStringLiteral("Período inicial não pode ser maior que o período final!"));
    // Refuses anything but codes and ranges before the base package reads the selection.
    ParseSelecao(Param(QStringLiteral("pCodigoBem")).AsString().trimmed());
}

// Translates the form's choice to the service's zero-based kind: 1 (PIS) gives 0, 2 (COFINS) gives
// 1, and 3 or anything else gives 2, both.
TAlteracaoCSTPisCofins TnRukDPAlterarCstPisCofins::RecAtualizacaoCST() const {
    TAlteracaoCSTPisCofins r;
    switch (Param(QStringLiteral("pAlterar")).AsInteger()) {
    case 1: r.Tipo = 0; break;
    case 2: r.Tipo = 1; break;
    default: r.Tipo = 2; break;
    }
    r.CodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    r.Inicial = InicioDoMes(Param(QStringLiteral("pPeriodoInicial")).AsDateOuErro());
    r.Final = FimDoMes(Param(QStringLiteral("pPeriodoFinal")).AsDateOuErro());
    r.CstAtual = Param(QStringLiteral("pCstAtual")).AsIntegerOuErro();
    r.CstNova = Param(QStringLiteral("pCstNova")).AsIntegerOuErro();
    r.Bens = Param(QStringLiteral("pCodigoBem")).AsString().trimmed();
    return r;
}

void TnRukDPAlterarCstPisCofins::Executar() {
    TnDMPowerParam::Executar();
    const int resposta = sessao().dialogs().nMessageDlg(
        QStringLiteral("Você está prestes a alterar as informações dos créditos DACON. Lembre-se que não há como desfazer as alterações sem "
                       "um Backup do banco de dados. Deseja realmente continuar?"),
        TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")});
    // The answer is compared as a position in the button list, so 0 is "Sim"; reordering the
    // buttons would turn a refusal into consent.
    if (resposta != 0) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Cancelado pelo usuário"));
        return;
    }
    try {
        // The commit is reached only when the service returns normally, and the refresh follows it
        // so that the credit module reloads committed rows. An nException from any of these steps
        // ends up as an error in the message tree instead of leaving Executar.
        Transacao t(conexao());
        const int alterados = TnRukServicosDACON::AtualizarCSTPisCofins(RecAtualizacaoCST());
        t.commit();
        AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
        MsgTree(TipoMsg::Informacao, QStringLiteral("Número de registros alterados: ") + QString::number(alterados));
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Concluído"));
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Erro ao atualizar informações: "), e);
    }
}

static const nClassRegistrar<TnRukDPAlterarCstPisCofins> reg("TnRukDPAlterarCstPisCofins");
