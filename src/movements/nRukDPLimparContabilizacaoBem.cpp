/*
 * Deletes the accounting of a company for a range of months, establishment by establishment, in a
 * single transaction. ValidarDado stores the range in FCompetInicial and FCompetFinal, and
 * Executar works from those fields, so validation has to run first. For each establishment, the
 * entries in LCTOCTB go first, then what the accounting service clears, then the control records
 * of the period. An establishment that fails a check is reported and skipped while the others
 * continue, but an nException in the loop abandons the whole run.
 */
#include "movements/nRukDPLimparContabilizacaoBem.h"

#include "base/ControleContabilizacaoRuk.h"
#include "base/ControleUsuario.h"
#include "base/RukServicos.h"
#include "base/ServicoContabilizacao.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "movements/TabelaCtbComum.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "suite/ListaEmpresaEstab.h"

namespace {

// Extends a date to the last day of its month, for example 1 February 2024 to 29 February 2024, so
// that the BETWEEN in the deletion covers the whole final month. An invalid date stays invalid.
QDate fimDoMes(const QDate& d) { return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate(); }

// The entries of the current model: origin keys "RUK", eight characters, then one of the letters.
// The patterns are bound, one parameter per letter.
QString filtroOrigem(SqlParams& params) {
    QStringList condicoes;
    const QString& letras = LetrasOrigemRuk();
    for (int i = 0; i < letras.size(); ++i) {
        const QString nome = QStringLiteral("pOrigem%1").arg(i);
        condicoes << QStringLiteral("(CHAVEORIGEM LIKE :%1)").arg(nome);
        // In LIKE, each underscore stands for exactly one character, so the letter must be the
        // twelfth: three for "RUK", eight free, then the letter. The percent sign accepts whatever
        // follows.
        params.set(nome, QStringLiteral("RUK________") + letras.at(i) + QLatin1Char('%'));
    }
    // The OR terms are enclosed so that the company, establishment and date conditions before them
    // apply to each one. FiltroModeloAtual receives the same params, so the statement must be run
    // with this set.
    return QStringLiteral(" AND (") + condicoes.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + FiltroModeloAtual(params);
}

}  // namespace

TnRukDPLimparContabilizacaoBem::TnRukDPLimparContabilizacaoBem(QObject* owner) : TnDMPowerParam(owner) {
    nkxPowerParam()->caption = QStringLiteral("Limpar Contabilização dos Bens");
    AddParamEmpresa(*nkxPowerParam(), QStringLiteral("Empresa"));
    TnkxParamItem& inicial = nkxPowerParam()->Add(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    TnkxParamItem& final_ = nkxPowerParam()->Add(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    TnkxParamItem& estab = nkxPowerParam()->Add(QStringLiteral("pCodigoEstab"), QString());
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    estab.lookup = {QStringLiteral("nOrqDCEstab"), QStringLiteral("CodigoEstab"), QStringLiteral("CodigoEstab"), {}};
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPLimparContabilizacaoBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"01 Movimentos\\25 Contabilização", "Limpar", 2, true, true});
}

void TnRukDPLimparContabilizacaoBem::VerificarPeriodosPosteriores() {
    ControleContabilizacaoRuk().SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    const QDate ultima = ControleContabilizacaoRuk().DataUltimaContabilizacao(0);
    // Only the end of the accounted range can be cleared, not a stretch in the middle. If the last
    // accounting is dated 31 March 2024, a final month of February is refused, while March passes
    // because the two dates are equal. Without a previous accounting date there is nothing to
    // refuse.
    if (ultima.isValid() && FCompetFinal.isValid() && ultima > FCompetFinal)
        throw nException(
            QStringLiteral("Não é possível limpar a contabilização pois existem períodos contabilizados após o período final informado!"));
}

void TnRukDPLimparContabilizacaoBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCompetInicial = Param(QStringLiteral("pCompetInicial")).AsDate();
    // Both dates are stored before the check below, which reads FCompetFinal.
    FCompetFinal = fimDoMes(Param(QStringLiteral("pCompetFinal")).AsDate());
    VerificarPeriodosPosteriores();
    // The same month at both ends is accepted, since the final date has been moved to the month's
    // end.
    if (FCompetInicial.isValid() && FCompetFinal.isValid() && FCompetInicial > FCompetFinal)
        throw EnParam(QStringLiteral("pCompetInicial"), QStringLiteral("Competência inicial não pode ser maior que a competência final!"));
}

void TnRukDPLimparContabilizacaoBem::Executar() {
    TnDMPowerParam::Executar();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    // Any answer other than 0, the position of "Sim", ends the run here, before the transaction is
    // opened.
    if (sessao().dialogs().nMessageDlg(QStringLiteral("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias "
                                                      "de segurança da base de dados.\r\nDeseja realmente efetuar a limpeza da contabilização "
                                                      "para estas empresas/filiais?"),
                                       TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Processo cancelado pelo usuário."));
        return;
    }
    Connection& c = Sessao::atual().nDMConexao();
    std::unique_ptr<TnClientDataSet> lista = CriarListaEmpresaEstab(c, QString::number(empresa),
                                                                    Param(QStringLiteral("pCodigoEstab")).AsString());
    TempoInicio();
    TnFraProgresso* progresso = CriarProgresso();
    std::unique_ptr<TnRukServicoContabilizacao> servico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
    if (lista->RecordCount() == 0) {
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhuma Empresa/Filial encontrada."));
        return;
    }
    // The company's turn first: the check runs again after any other run of the company ended.
    Transacao t(c);
    // Stands outside the try block, so a refusal leaves Executar as an exception instead of being
    // reported as a failed deletion.
    VerificarPeriodosPosteriores();
    try {
        progresso->SetEhCircular(true);
        progresso->MostrarSimples();
        progresso->SetTextoTotal(QStringLiteral("Limpando contabilização..."));
        SqlParams params{{QStringLiteral("pCodigoEmpresa"), empresa},
                         {QStringLiteral("pDataInicial"), FCompetInicial},
                         {QStringLiteral("pDataFinal"), FCompetFinal}};
        // The text is built once for all establishments. filtroOrigem adds its patterns to params
        // here, while :pCodigoEstab gets its value inside the loop.
        const QString apagar = QStringLiteral(
                                   "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab "
                                   "AND DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal")
                               + filtroOrigem(params);
        // ExcluirContabilizacoesPeriodo takes no company, so the shared control object must be set
        // to this one before the loop.
        ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
        TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
        for (lista->First(); !lista->Eof(); lista->Next()) {
            const int estab = lCodigoestab.AsInteger();
            MsgTree(TipoMsg::Informacao, CriarTextoItemEstab(*lista, true));
            if (!ControleEstab().AsBoolean(empresa, estab, QStringLiteral("UsaContabilidade"))) {
                MsgTree(TipoMsg::Erro,
                        QStringLiteral("O módulo da contabilidade não está disponível ou esta filial não utiliza Contabilização."));
                continue;
            }
            const QString limite = ControleUsuario().VerificarLimiteUsuarioCtb(empresa, estab, FCompetInicial, FCompetFinal, false);
            if (!limite.isEmpty()) {
                // The last character of the returned text is dropped so that the sentence can
                // continue with the module's name.
                MsgTree(TipoMsg::Erro, limite.left(limite.size() - 1) + QStringLiteral(" no módulo da Contabilidade."));
                continue;
            }
            params.set(QStringLiteral("pCodigoEstab"), estab);
            int n = c.ExecutarSQLDireto(apagar, params);
            // The reported number adds the service's result to the rows deleted from LCTOCTB.
            n += servico->LimparContabilizacao(empresa, estab, FCompetInicial, FCompetFinal);
            MsgTree(TipoMsg::Informacao, QStringLiteral("Excluídos %1 lançamentos contábeis.").arg(n));
            ControleContabilizacaoRuk().ExcluirContabilizacoesPeriodo(estab, FCompetInicial, FCompetFinal);
        }
        // Runs once, after all establishments have been handled and before the commit, so this
        // update and the deletions take effect together.
        TnRukServicos::AtualizarTotalmenteDepreciados(empresa, FCompetInicial);
        t.commit();
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Limpeza concluída."));
        MsgTree(TipoMsg::Aviso, QStringLiteral("Tempo decorrido: ") + TempoFinal());
    } catch (const nException& e) {
        // The error becomes a message and is not thrown again, so the progress display is hidden
        // on this path too. The commit was not reached, so the deletions are not kept.
        MsgErro(QStringLiteral("Limpeza cancelada! Não foi possível excluir os lançamentos contábeis no banco de dados "
                               "(Tabela: LCTOCTB).\r\n"),
                e);
    }
    progresso->Esconder();
}

static const nClassRegistrar<TnRukDPLimparContabilizacaoBem> reg("TnRukDPLimparContabilizacaoBem");
