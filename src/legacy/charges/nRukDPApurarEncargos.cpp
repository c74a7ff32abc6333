/*
 * Drives the month process named by kClasseMes over a list of companies and a list of months, as
 * one batch. ValidarDado turns the two entered months into FDataInicial and FDataFinal, and both
 * ValidarEmpresa and Executar work from these, so it has to run first. Executar creates the month
 * process once, sets the parameters common to the run, then changes the company and date
 * parameters before each execution. Results and errors hang under one message node per company.
 */
#include "legacy/charges/nRukDPApurarEncargos.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <memory>

namespace {

const QString kContexto = QStringLiteral("Apuracao");
// Executar creates the month process under this name and context and the destructor releases it
// under the same pair, so the two constants must stay shared by both.
const QString kClasseMes = QStringLiteral("TnRukDPApuracaoEncargos");

struct Empresa {
    int codigo;
    QString nome;
};

// CriarListaEmpresa: the selected companies (all when nothing is selected), by code. The selection
// is parsed into codes before any SQL is built.
std::vector<Empresa> listaEmpresas(Connection& c, const QString& selecao) {
    // The constant condition 1 = 1 keeps the statement valid whether or not the filter adds a
    // condition after it.
    const auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA WHERE 1 = 1")
                                  + FilterInterval(QStringLiteral("CODIGOEMPRESA"), selecao.trimmed())
                                  + QStringLiteral(" ORDER BY CODIGOEMPRESA"));
    std::vector<Empresa> r;
    for (ds->First(); !ds->Eof(); ds->Next())
        r.push_back({ds->Value(0).toInt(), ds->Value(1).toString().trimmed()});
    return r;
}

// The month process receives its dates as text, so the first day of March 2024 goes as 01/03/2024;
// an invalid date would become an empty text.
QString textoData(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

TnRukDPApurarEncargos::TnRukDPApurarEncargos(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Apuração dos Encargos");
    TnkxParamItem& inicial = p.Add(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    inicial.hint = QStringLiteral("Informe a competência inicial para filtro do movimento");
    inicial.posicao = 0;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    final_.hint = QStringLiteral("Informe a competência final para filtro do movimento");
    final_.posicao = 1;
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.selecaoMultipla = true;
    empresa.hint = QStringLiteral("Informe o código da empresa que deseja fazer o processamento");
    empresa.posicao = 2;
    SetProcessoGravacao(true);
}

TnRukDPApurarEncargos::~TnRukDPApurarEncargos() { DestruirDM(kClasseMes, kContexto); }

void TnRukDPApurarEncargos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPApurarEncargos"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\"), QStringLiteral("Apuração dos Encargos"), 1,
                           true);
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPApurarEncargos"), Modulo::Patrimonio))
        a->imageIndex = 233;
}

void TnRukDPApurarEncargos::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgTreeExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

// Month 3 reads index 2, "Março"; a number outside 1 to 12 gives an empty text instead of reading
// past the array. The names are UTF-8 because of the cedilla.
QString TnRukDPApurarEncargos::NomeMes(int mes) {
    static const char* const nomes[] = {"Janeiro", "Fervereiro", "Março",    "Abril",    "Maio",     "Junho",
                                        "Julho",   "Agosto",     "Setembro", "Outrubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

void TnRukDPApurarEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // A text that is not a date reads as the zero date.
    const QDate zero(1899, 12, 30);
    QDate inicial = Param(QStringLiteral("pCompetInicial")).AsDate();
    QDate final_ = Param(QStringLiteral("pCompetFinal")).AsDate();
    if (!inicial.isValid())
        inicial = zero;
    if (!final_.isValid())
        final_ = zero;
    // Whole months are processed: 10/03/2024 and 05/05/2024 become 01/03/2024 to 31/05/2024. The
    // same month in both fields passes the next check, while an unreadable final date becomes
    // 31/12/1899 and is refused against a present-day start.
    FDataInicial = InicioDoMes(inicial);
    FDataFinal = FimDoMes(final_);
    if (FDataFinal < FDataInicial)
        throw EnParam(Param(QStringLiteral("pCompetInicial")), QStringLiteral("A data inicial deve ser anterior a final."));
}

// An empty text means no error, so the result of a check can be passed in directly. The result is
// true on error, which is why ValidarEmpresa negates it when it returns.
bool TnRukDPApurarEncargos::TestarErro(TnMsgNode* node, const QString& mensagem) {
    if (mensagem.isEmpty())
        return false;
    SetarIconErro(node);
    MsgTree(TipoMsg::Erro, mensagem, node);
    return true;
}

// Stops at the first failed check, so a company gets at most one error from here. FCodigoEmpresa
// and both dates must be set before the call.
bool TnRukDPApurarEncargos::ValidarEmpresa(TnMsgNode* node) {
    const ConfiguracaoPatrimonio::Empresa cfg = ConfiguracaoPatrimonio::Ler(FCodigoEmpresa);
    // The whole range must lie in one fiscal year, and a missing limit counts as outside. With a
    // year of 01/01/2024 to 31/12/2024, a range ending on 31/01/2025 is refused even if it starts
    // in December.
    const bool noExercicio = cfg.inicioExercicio.isValid() && cfg.fimExercicio.isValid() && cfg.inicioExercicio <= FDataInicial
                             && FDataFinal <= cfg.fimExercicio;
    if (!noExercicio)
        return !TestarErro(node, QStringLiteral("Período de apuração dos encargos fora do exercício social da empresa."));
    if (TestarErro(node, ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataInicial, FDataFinal, false)))
        return false;
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataFinal, false))
        return !TestarErro(node, QStringLiteral("Existem apurações em períodos posteriores ao informado."));
    // A range that starts with the first month of the fiscal year needs no earlier month. With a
    // year from 01/01/2024, a range from 01/01/2024 skips this test, while one from 01/03/2024
    // looks for a computation between 01/02/2024 and 29/02/2024.
    if (InicioDoMes(cfg.inicioExercicio) < FDataInicial) {
        // The month before the range itself must be computed.
        const QDate anterior = IncMes(FDataInicial, -1);
        if (!ControleApuracao().TemAlgumaApuracao(FCodigoEmpresa, anterior, FDataInicial.addDays(-1)))
            return !TestarErro(node, QStringLiteral("As apurações devem seguir a ordem cronológica! É necessário apurar ")
                                         + NomeMes(anterior.month()) + QLatin1Char('/') + QString::number(anterior.year())
                                         + QStringLiteral(" para prosseguir!"));
    }
    return true;
}

void TnRukDPApurarEncargos::Executar() {
    TnDMPowerParam::Executar();
    // Without a screen nobody can answer, so the run goes ahead without the question. The answer
    // is the button's index: 0 is "Sim", and another value leaves before anything is computed.
    if (TemTela()) {
        const int resposta = sessao().dialogs().nMessageDlg(QStringLiteral("Deseja realmente efetuar a apuração dos encargos dos itens?"),
                                                            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
        if (resposta != 0)
            return;
    }
    const std::vector<Empresa> empresas = listaEmpresas(conexao(), Param(QStringLiteral("pCodigoEmpresa")).AsString());
    const std::vector<PeriodoData> meses = GerarDataPeriodo(FDataInicial, FDataFinal, 3);
    if (empresas.empty()) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Nenhuma empresa a ser processada."));
        return;
    }
    if (meses.empty()) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Nenhum período na seleção."));
        return;
    }

    // The cast also gives null when the created object is not a TnDMPowerParam, so both cases end
    // in the exception before a company is started.
    FDM = qobject_cast<TnDMPowerParam*>(CriarDM(kClasseMes, nullptr, kContexto));
    if (!FDM)
        throw nException(kClasseMes + QStringLiteral(" não disponível."));
    TnDMPowerParam& dm = *FDM;
    // The month process writes into this run's message list, so its messages appear with the
    // company nodes.
    dm.SetMsgTreeLista(GetMsgTreeLista());
    // The clearing comes before the settings, which then hold for the whole run; the loops replace
    // just the company, cost centre, location and date parameters.
    dm.LimparParamsINI();
    dm.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
    dm.Param(QStringLiteral("pGravarEncargo")).SetAsString(QStringLiteral("1"));
    dm.Param(QStringLiteral("pExibirProgresso")).SetAsString(QStringLiteral("1"));
    dm.Param(QStringLiteral("pEncargoCtb")).SetAsString(QStringLiteral("1"));

    for (const Empresa& empresa : empresas) {
        FCodigoEmpresa = empresa.codigo;
        TnMsgNode* node = MsgTree(TipoMsg::Sucesso, QStringLiteral("Empresa: %1 - %2").arg(empresa.codigo).arg(empresa.nome));
        if (!ValidarEmpresa(node))
            continue;
        // Cost centres and locations only when used from the range's first day on.
        const ConfiguracaoPatrimonio::Empresa cfg = ConfiguracaoPatrimonio::Ler(FCodigoEmpresa);
        // The comparison uses the first day of the range, not of each month: with a start of
        // 01/03/2024 and a range from January to May, the flag is "0" for March to May too. A
        // missing start date counts as used from the beginning.
        const auto desde = [this](bool usa, const QDate& inicio) {
            return usa && (!inicio.isValid() || inicio <= FDataInicial) ? QStringLiteral("1") : QStringLiteral("0");
        };
        dm.Param(QStringLiteral("pEncargoCCusto")).SetAsString(desde(cfg.usaCentroCusto, cfg.inicioCentroCusto));
        dm.Param(QStringLiteral("pEncargoLFisico")).SetAsString(desde(cfg.usaLocalFisico, cfg.inicioLocalFisico));
        dm.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
        for (const PeriodoData& mes : meses) {
            dm.Param(QStringLiteral("pDataInicial")).SetAsString(textoData(mes.DataInicial));
            dm.Param(QStringLiteral("pDataFinal")).SetAsString(textoData(mes.DataFinal));
            try {
                dm.Executar();
            } catch (const nException& e) {
                // The month rolled itself back; the company's later months are not run.
                TestarErro(node, e.message());
                // Later months depend on this one, so the loop ends here and control passes to the
                // next company. Exceptions other than nException are not caught and end the whole
                // run.
                break;
            }
            // Written after the month process returns, so the line stands for a month that
            // completed without an exception.
            MsgTree(TipoMsg::Informacao,
                    QStringLiteral("Apurando ") + textoData(mes.DataInicial) + QStringLiteral(" e ") + textoData(mes.DataFinal), node);
        }
    }
}

static const nClassRegistrar<TnRukDPApurarEncargos> reg("TnRukDPApurarEncargos");
