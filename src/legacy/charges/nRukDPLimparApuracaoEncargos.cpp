/*
 * Deletes the charge rows of a range of months for the selected companies. ValidarDado widens the
 * two competences to whole months, and Executar asks for confirmation, prepares the three deletes
 * once and then walks the companies. Each is first checked against the user's entry limit and
 * against later computations, and only then cleared by LimparEmpresa in a transaction of its own.
 * A refused or failed company is marked in the message tree and the loop moves on.
 */
#include "legacy/charges/nRukDPLimparApuracaoEncargos.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <memory>

TnRukDPLimparApuracaoEncargos::TnRukDPLimparApuracaoEncargos(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Limpar Apuração dos Encargos");
    TnkxParamItem& inicial = p.Add(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    inicial.posicao = 0;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    final_.posicao = 1;
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    // The parameter holds a selection text and not a single code, so it is checked with
    // ParseSelecao and turned into SQL by FilterInterval.
    empresa.selecaoMultipla = true;
    empresa.posicao = 2;
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPLimparApuracaoEncargos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPLimparApuracaoEncargos"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\"),
                           QStringLiteral("Limpar Apuração dos Encargos"), 2, true);
}

void TnRukDPLimparApuracaoEncargos::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgTreeExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

void TnRukDPLimparApuracaoEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const QDate inicial = Param(QStringLiteral("pCompetInicial")).AsDate();
    const QDate final_ = Param(QStringLiteral("pCompetFinal")).AsDate();
    if (!inicial.isValid())
        throw EnParam(Param(QStringLiteral("pCompetInicial")), QStringLiteral("Competência inicial inválida!"));
    if (!final_.isValid())
        throw EnParam(Param(QStringLiteral("pCompetFinal")), QStringLiteral("Competência final inválida!"));
    // Whole months: a computed record always starts on its month's first day.
    SetCompetInicial(InicioDoMes(inicial));
    // The end moves to the month's last day: March to April 2024 becomes 01/03/2024 to 30/04/2024.
    SetCompetFinal(FimDoMes(final_));
    // Compared after the widening, so two dates within one month pass in either order: 20/03 and
    // 05/03 both mean 01/03 to 31/03.
    if (FCompetFinal < FCompetInicial)
        throw EnParam(Param(QStringLiteral("pCompetInicial")),
                      QStringLiteral("Competência inicial não pode ser maior que a competência final!"));
    // The selection is refused here when it is not one.
    ParseSelecao(Param(QStringLiteral("pCodigoEmpresa")).AsString());
}

// Must run before LimparEmpresa, which executes these strings. A row belongs to the range by its
// start date, not its end date, and the bind names have to match those LimparEmpresa supplies.
void TnRukDPLimparApuracaoEncargos::PrepararSQL() {
    const QString resto = QStringLiteral(" where CODIGOEMPRESA = :pCodigoEmpresa and DATAINICIAL between :pDataInicial and :pDataFinal");
    sqlDeletarEncCtb = QStringLiteral("delete from PATRIMONIOENCCTB") + resto;
    sqlDeletarEncLFisico = QStringLiteral("delete from PATRIMONIOENCLFISICO") + resto;
    sqlDeletarEncCCusto = QStringLiteral("delete from PATRIMONIOENCCCUSTO") + resto;
}

void TnRukDPLimparApuracaoEncargos::LimparEmpresa(int codigoEmpresa) {
    const SqlParams p{{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                      {QStringLiteral("pDataInicial"), FCompetInicial},
                      {QStringLiteral("pDataFinal"), FCompetFinal}};
    Transacao t(conexao());
    conexao().ExecutarSQLDireto(sqlDeletarEncCtb, p);
    conexao().ExecutarSQLDireto(sqlDeletarEncLFisico, p);
    conexao().ExecutarSQLDireto(sqlDeletarEncCCusto, p);
    // Called before the commit, so if it throws, the three deletes above are undone with it and
    // the company keeps its charge rows.
    ControleApuracao().LimparApuracaoBD(codigoEmpresa, FCompetInicial, FCompetFinal, 3);
    t.commit();
}

void TnRukDPLimparApuracaoEncargos::Executar() {
    TnDMPowerParam::Executar();
    // Headless runs (job runner, driving code) have no one to ask.
    if (TemTela()) {
        const int resposta = sessao().dialogs().nMessageDlg(
            QStringLiteral("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de segurança da base de "
                           "dados.\r\nDeseja realmente efetuar a limpeza da apuração dos encargos para estas empresas?"),
            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
        // A refusal ends the run quietly, with no error and nothing deleted, unlike the failed
        // checks in ValidarDado.
        if (resposta != 0)
            return;
    }
    // The condition 1 = 1 gives the statement a where clause to which the filter text can be
    // appended directly.
    const auto empresas = conexao().ExecutarSQL(
        QStringLiteral("select CODIGOEMPRESA ,NOMEEMPRESA from EMPRESA  where 1 = 1")
        + FilterInterval(QStringLiteral("CODIGOEMPRESA"), Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed())
        + QStringLiteral("\n order by CODIGOEMPRESA"));
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(empresas->RecordCount());
    TempoInicio();
    PrepararSQL();

    for (empresas->First(); !empresas->Eof(); empresas->Next()) {
        const int codigo = empresas->Value(0).toInt();
        // Pads the code to four digits: company 27 shows as "0027 - " and its name. Longer codes
        // are not cut.
        const QString texto = QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0')) + QStringLiteral(" - ")
                              + empresas->Value(1).toString().trimmed();
        progresso->IncProgressoTotal(1, texto);
        // The node starts as a success and is switched to the error icon by any of the three
        // failure paths, whose messages hang below it.
        TnMsgNode* node = MsgTree(TipoMsg::Sucesso, texto);

        // Returns the text of the restriction; an empty text means the user may change this
        // period.
        const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(codigo, 1, FCompetInicial, FCompetFinal, false);
        if (!limite.isEmpty()) {
            MsgTree(TipoMsg::Erro, QStringLiteral("Data inválida pois este usuário é limitado no módulo Patrimônio.") + limite, node);
            SetarIconErro(node);
            continue;
        }
        // Clearing must not leave a gap: with January to March chosen and April already computed,
        // the company is refused until April is in the range too.
        if (ControleApuracao().CarregarPosterior(codigo, FCompetFinal)) {
            MsgTree(TipoMsg::Erro, QStringLiteral("Existem apurações superiores a competência final, não foi possível limpar a apuração!"),
                    node);
            SetarIconErro(node);
            continue;
        }
        try {
            // Only this call is guarded. An error raised by the two checks above would end the
            // whole run, not just this company.
            LimparEmpresa(codigo);
        } catch (const nException& e) {
            // The transaction rolled itself back; the next company goes on.
            MsgErro({}, e, node);
            SetarIconErro(node);
        }
    }
    // Written even when some companies were refused or failed; those results are read from their
    // own nodes.
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Limpeza terminada com sucesso! Tempo decorrido: ") + TempoFinal());
}

static const nClassRegistrar<TnRukDPLimparApuracaoEncargos> reg("TnRukDPLimparApuracaoEncargos");
