/*
 * Generates the accounting entries of a company's establishments for a range of months and
 * delivers them to the accounting tables or to a file. ValidarDado checks the parameters, runs the
 * audits and creates the destination. Executar then asks about periods already posted, opens one
 * transaction and, for each establishment, validates, generates and checks that debits equal
 * credits. In a table run the entries pass through FGravador; in a file run they gather in one
 * group handed over at the end. The service, recorder and destination last for one run only and
 * are released however it ends.
 */
#include "movements/nRukDPContabilizarBem.h"

#include "base/Auditoria.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/ControleUsuario.h"
#include "base/Lancamento.h"
#include "base/RukServicos.h"
#include "base/ServicoContabilizacao.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "menu/Menu.h"
#include "movements/TabelaCtbComum.h"
#include "movements/nRukDPAuditoriaPatrimonial.h"
#include "base/nRukDestinoContabilizacao.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "suite/ListaEmpresaEstab.h"

namespace {
// The common beginning of three messages: the job's notice, the question to the person and the
// refusal under the lock. It ends in a space because each of them appends its own sentence.
const QString kRepostar = QStringLiteral(
    "Já existem lançamentos integrados com o módulo Contabilidade neste período, para esta empresa e filial. ");
}

TnRukDPContabilizarBem::TnRukDPContabilizarBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Contabilização dos Movimentos");
    AddParamEmpresa(p, QStringLiteral("Empresa"));
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Período Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    inicial.hint = QStringLiteral("Informe o período inicial para filtro do movimento");
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Período Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    final_.hint = QStringLiteral("Informe o período final para filtro do movimento");
    // The number before delivery is chosen here decides the rest of the form: pArquivo and pOrigem
    // are enabled and required only while it differs from 0. With the default of 1 a file name
    // must be given; with 0 both fields are disabled.
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoContabilizar"), QStringLiteral("Tipo Contabilização"));
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Integração Contábil=0;Arquivo Zelmor=1;Arquivo Sistema Morvo=2");
    tipo.requerido = true;
    tipo.padrao = QStringLiteral("1");
    tipo.hint = QStringLiteral("Informe o tipo de contabilização, selecionando o destino dos lançamentos");
    // The values are the codes after the equals signs; ProcessarPeriodos passes the checked ones
    // to the service as text, without interpreting them.
    TnkxParamItem& lancamento = p.Add(QStringLiteral("pTipoLancamento"), QStringLiteral("Tipo Lançamento"));
    lancamento.controle = TnkxControle::CheckList;
    lancamento.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
    lancamento.requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    estab.hint = QStringLiteral("Informe as filiais para filtrar o movimento");
    TnkxParamItem& arquivo = p.Add(QStringLiteral("pArquivo"), QString());
    arquivo.dicionario = QStringLiteral("DICARQUIVOSALVAR");
    arquivo.controle = TnkxControle::ArquivoSalvar;
    arquivo.nomeValor = QStringLiteral("Filter=Arquivo Texto(*.txt)|*.txt|Todos|*.*");
    arquivo.expressaoHabilitado = QStringLiteral("DIFERENTE (PTIPOCONTABILIZAR, 0)");
    arquivo.expressaoRequerido = QStringLiteral("DIFERENTE (PTIPOCONTABILIZAR, 0)");
    arquivo.hint = QStringLiteral("Informe o nome do arquivo onde será gerado os lançamentos");
    TnkxParamItem& origem = p.Add(QStringLiteral("pOrigem"), QStringLiteral("Incluir Origem"));
    origem.dicionario = QStringLiteral("DICSIMNAO");
    origem.expressaoHabilitado = QStringLiteral("DIFERENTE (PTIPOCONTABILIZAR, 0)");
    origem.expressaoRequerido = QStringLiteral("DIFERENTE (PTIPOCONTABILIZAR, 0)");
    origem.hint = QStringLiteral("Informe se deseja incluir a origem do lançamento no arquivo");
    TnkxParamItem& conferencia = p.Add(QStringLiteral("pConferencia"), QStringLiteral("Conferência"));
    conferencia.dicionario = QStringLiteral("DICSIMNAO");
    conferencia.hint = QStringLiteral("Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil");
    // Defaults are applied once all the parameters have been added, so pTipoContabilizar already
    // holds 1 when the form opens.
    p.AplicarPadroes();

    // m_acoes owns the action; m_abrirAuditoria is only a typed pointer into it, valid as long as
    // that list keeps the action. The cast is sound because the object added is built as a
    // TnActionAbrir on this same line.
    m_abrirAuditoria = &static_cast<TnActionAbrir&>(m_acoes.Add(std::make_unique<TnActionAbrir>(
        QStringLiteral("nActAbrirAuditoria"), TnActionAbrir::Tipo::Processo, QStringLiteral("TnRukDPAuditoriaPatrimonial"))));
    m_abrirAuditoria->category = QStringLiteral("Actions Zelmor");
    m_abrirAuditoria->caption = QStringLiteral("Auditoria dos Dados");
    m_abrirAuditoria->hint = QStringLiteral("Auditoria dos Dados");
    m_abrirAuditoria->imageIndex = 27;
    m_abrirAuditoria->index = -1;
    m_abrirAuditoria->SetControlaDireito(false);
    m_abrirAuditoria->registrarLog = false;
    m_abrirAuditoria->dadosAdicionais = QStringLiteral("custom");
    m_abrirAuditoria->criarHTTP = true;
    m_abrirAuditoria->estilo = QStringLiteral("btn-grid-green");
    m_abrirAuditoria->SetCampos(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));

    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
    // Zero stands for no company read yet, which makes the first GetContabilizaItem call for a
    // real company load its setting.
    FOldEmpresa = 0;
}

TnRukDPContabilizarBem::~TnRukDPContabilizarBem() = default;

void TnRukDPContabilizarBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {"01 Movimentos\\25 Contabilização", "Contabilização dos Movimentos", 1, true, true});
    // The shared helper creates the actions without this icon, so the main one is found by name
    // afterwards. If that name changes, the loop finds nothing and the icon is silently not set.
    for (const auto& a : actions)
        if (a->name == QStringLiteral("actTnRukDPContabilizarBem"))
            a->imageIndex = 233;
}

void TnRukDPContabilizarBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The button exists only when there is a screen; a run without a form gets null here and skips
    // it. The callback captures this object, so it must outlive the button.
    if (form)
        form->CriarToolButton(m_abrirAuditoria->caption, m_abrirAuditoria->hint, m_abrirAuditoria->imageIndex, {},
                              [this] { Menu::ExecutarAction(*m_abrirAuditoria); });
}

QString TnRukDPContabilizarBem::GetArquivo() const { return Param(QStringLiteral("pArquivo")).AsString(); }
int TnRukDPContabilizarBem::GetCodigoEmpresa() const { return Param(QStringLiteral("pCodigoEmpresa")).AsInteger(); }
// Moves the chosen month to its first day, so the 15th of February gives the 1st. An invalid date
// stays invalid instead of becoming a made-up one, and ValidarDado relies on that for its message.
QDate TnRukDPContabilizarBem::GetDataInicial() const {
    const QDate d = Param(QStringLiteral("pDataInicial")).AsDate();
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}
// The counterpart for the end of the range: any day of a month gives its last day, 28 or 29 in
// February, 30 or 31 elsewhere.
QDate TnRukDPContabilizarBem::GetDataFinal() const {
    const QDate d = Param(QStringLiteral("pDataFinal")).AsDate();
    return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate();
}
int TnRukDPContabilizarBem::GetTipoContabilizar() const { return Param(QStringLiteral("pTipoContabilizar")).AsInteger(); }

// The setting is read once per company and kept, because ProcessarPeriodos asks for it in every
// month of every establishment. ControleRuk is shared, so it is pointed at the company before it
// is read.
bool TnRukDPContabilizarBem::GetContabilizaItem() {
    const int empresa = GetCodigoEmpresa();
    if (empresa != FOldEmpresa) {
        FOldEmpresa = empresa;
        ControleRuk().SetCodigoEmpresa(empresa);
        FContabilizaItem = ControleRuk().TipoContabilizacao() == 2;
    }
    return FContabilizaItem;
}

// Cheap parameter checks come first, then the check for assets, then the audits, so a wrong date
// is reported without auditing the company. EnParam carries the name of the parameter at fault.
void TnRukDPContabilizarBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (!GetDataInicial().isValid())
        throw EnParam(QStringLiteral("pDataInicial"), QStringLiteral("Data inicial inválida."));
    if (!GetDataFinal().isValid())
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final inválida."));
    // The bounds are already the first and last day of their months, so the same month at both
    // ends passes, the 1st being before the 30th.
    if (GetDataInicial() > GetDataFinal())
        throw EnParam(QStringLiteral("pDataInicial"), QStringLiteral("Data inicial deve ser anterior a data final."));
    if (TnRukServicos::NaoPossuiBensCadastrados(GetCodigoEmpresa()))
        throw nException(
            QStringLiteral("Nenhum bem foi encontrado, antes de contabilizar execute a conversão de estrutura ou "
                           "cadastre os bens manualmente!"));
    ExecutarAuditoria();
    // The destination of an earlier validation is dropped before a new one is made, since the type
    // may have changed. Additional information is collected here, ahead of Executar and its
    // transaction.
    FDestinoContabilizacao.reset();
    FDestinoContabilizacao = TnRukFactoryDestinoContabilizacao::CriarDestino(GetTipoContabilizar());
    FDestinoContabilizacao->ColetarInformacoesAdicionais();
}

// An empty result means the audit found nothing and gives no message. Otherwise a job logs a
// warning and goes on with the sound data, while a person gets an error that names the audit to
// open.
void TnRukDPContabilizarBem::VerificaProblemasAuditoria(TnClientDataSet& resultado, const QString& caption) {
    if (resultado.IsEmpty())
        return;
    resultado.First();
    if (sessao().nDMPersonalizacao().EhExecutorJobs())
        MsgTree(TipoMsg::Aviso, caption + QStringLiteral(": Foram encontrados alguns problemas na auditoria ") + caption
                                    + QStringLiteral(". Será contabilizado as informações sem problemas."));
    else
        MsgTree(TipoMsg::Erro, QStringLiteral("Foram encontrados alguns problemas na auditoria para contabilização! Acesse a Auditoria ")
                                   + caption + QStringLiteral(", corrija e execute novamente."));
}

void TnRukDPContabilizarBem::ExecutarAuditoria() {
    const int empresa = GetCodigoEmpresa();
    ControleRuk().SetCodigoEmpresa(empresa);
    TnRukDPAuditoriaPatrimonial* auditoria = TnRukDPAuditoriaPatrimonial::InstanciaContabilizacao();
    if (!auditoria)
        throw nException(QStringLiteral("Auditoria dos Dados Patrimoniais não disponível."));
    // Earlier runs' findings must not count again.
    auditoria->LimparResultados();
    // These are references to datasets held by the audit process, not copies: GerarAuditoria fills
    // them and the checks below read the same rows.
    TnClientDataSet& saldo = auditoria->Resultado(QStringLiteral("cdsSaldoAnterior"));
    TnClientDataSet& contasBem = auditoria->Resultado(QStringLiteral("cdsContasBem"));
    TnClientDataSet& encargo = auditoria->Resultado(QStringLiteral("cdsContasCtbEncargo"));
    // The checks share one reading of the allocations and one of the configurations.
    const bool centroCusto = TnRukServicos::AlocacaoUsaCentroCusto(empresa);
    const TnRukFactoryAuditoria::AuditoresContabilizacao auditores = TnRukFactoryAuditoria::AuditoresDaContabilizacao(empresa, centroCusto);
    auditoria->GerarAuditoria(*auditores.saldoAnterior, saldo);
    auditoria->GerarAuditoria(*auditores.contasPorBem, contasBem);
    auditoria->GerarAuditoria(*auditores.contasContabeisEncargo, encargo);
    // ControleRuk is shared state, so the company is set again after the checks and what follows
    // does not depend on what they left there.
    ControleRuk().SetCodigoEmpresa(empresa);
    VerificaProblemasAuditoria(saldo, QStringLiteral("Saldos Anteriores"));
    VerificaProblemasAuditoria(contasBem, QStringLiteral("Contas Contábeis Débito Encargo no Bem"));
    VerificaProblemasAuditoria(encargo, QStringLiteral("Contas Contábeis dos Lançamentos"));
    // The cost-centre audit makes sense only when the company's allocations use cost centres; its
    // auditor comes from the same factory call, which was given that flag.
    if (centroCusto) {
        TnClientDataSet& centro = auditoria->Resultado(QStringLiteral("cdsCentroCusto"));
        auditoria->GerarAuditoria(*auditores.centroCusto, centro);
        VerificaProblemasAuditoria(centro, QStringLiteral("Alocação Por Centro de Custo"));
    }
}

// Returns true when the range may be posted and false when the person declined to replace it. It
// throws when later periods are posted, or when posted periods turn up that nobody was asked
// about.
bool TnRukDPContabilizarBem::ValidarPeriodoContabilizado(int estab) {
    ControleContabilizacaoRuk().SetCodigoEmpresa(GetCodigoEmpresa());
    const QDate ultima = ControleContabilizacaoRuk().DataUltimaContabilizacao(estab);
    // Periods are undone from the newest back: with April posted, a run that ends in March is
    // refused, while one that ends in April goes on to the next test.
    if (ultima.isValid() && ultima > GetDataFinal())
        throw nException(QStringLiteral("Existem períodos contabilizados após a data final, é necessário limpar os mesmos para continuar!"));
    if (!ControleContabilizacaoRuk().PeriodoContabilizado(estab, GetDataInicial()))
        return true;
    if (sessao().nDMPersonalizacao().EhExecutorJobs()) {
        MsgTree(TipoMsg::Informacao, kRepostar + QStringLiteral("Esses lançamentos serão excluídos e contabilizados novamente."));
        return true;
    }
    // The question was asked before the transaction; here, under the company's lock, the answer decides.
    const auto resposta = FRespostas.constFind(estab);
    if (resposta != FRespostas.constEnd())
        return resposta.value();
    // Another run posted these periods after the person was asked: replacing them was never agreed.
    throw nException(kRepostar
                     + QStringLiteral("Eles foram contabilizados por outro processo durante esta contabilização; execute-a novamente."));
}

// Repeats the run's own tests in the run's order, so that a question is asked only for
// establishments the run will reach. With establishments 1, 2 and 3 posted and a No at 2,
// FRespostas holds yes for 1 and no for 2, and 3 is not asked about.
void TnRukDPContabilizarBem::PerguntarAntesDeGravar(TnClientDataSet& lista) {
    // Answers count for one run only; a Yes kept from an earlier run would allow a replacement
    // nobody agreed to this time.
    FRespostas.clear();
    if (sessao().nDMPersonalizacao().EhExecutorJobs())
        return;
    ControleContabilizacaoRuk().SetCodigoEmpresa(GetCodigoEmpresa());
    TnField& lCodigoestab = lista.FieldByName(QStringLiteral("CODIGOESTAB"));
    for (lista.First(); !lista.Eof(); lista.Next()) {
        const int estab = lCodigoestab.AsInteger();
        if (!MotivoNaoContabilizar(estab).isEmpty())
            continue;  // the run reports it and goes on to the next establishment
        const QDate ultima = ControleContabilizacaoRuk().DataUltimaContabilizacao(estab);
        if (ultima.isValid() && ultima > GetDataFinal())
            break;  // the run stops there with its refusal; nothing after it would be asked
        if (!ControleContabilizacaoRuk().PeriodoContabilizado(estab, GetDataInicial()))
            continue;
        // The dialog returns the position of the chosen button, so 0 is "Sim" and any other result
        // counts as a refusal.
        const bool continuar = sessao().dialogs().nMessageDlg(
                                   kRepostar
                                       + QStringLiteral("Esses lançamentos serão excluídos  e contabilizados novamente, deseja continuar?"),
                                   TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
                               == 0;
        FRespostas.insert(estab, continuar);
        if (!continuar)
            break;  // the run is cancelled at this establishment
    }
    // The loop may have stopped midway, so the list is put back at its first row for whoever reads
    // it next.
    lista.First();
}

// An empty text means the establishment can be posted. The tests have no side effects on the
// message tree, which lets PerguntarAntesDeGravar use them quietly and ValidarDados report the
// same reason.
QString TnRukDPContabilizarBem::MotivoNaoContabilizar(int estab) {
    const int empresa = GetCodigoEmpresa();
    if (!ControleEstab().AsBoolean(empresa, estab, QStringLiteral("UsaContabilidade")))
        return QStringLiteral("O módulo da Contabilidade não está disponível ou esta filial não utiliza contabilização.");
    const QDate inicioExerc = ControleEstab().AsDate(empresa, estab, QStringLiteral("DataInicialExerc"));
    const QDate fimExerc = ControleEstab().AsDate(empresa, estab, QStringLiteral("DataFinalExerc"));
    // The whole range must lie inside the fiscal year. If the year ends in December, a range from
    // December to January is refused because its last day falls after it. A missing date leaves
    // that side without a limit.
    if ((inicioExerc.isValid() && inicioExerc > GetDataInicial()) || (fimExerc.isValid() && GetDataFinal() > fimExerc))
        return QStringLiteral("O período selecionado está fora do exercício social da empresa/filial.");
    return ControleUsuario().VerificarLimiteUsuarioCtb(empresa, estab, GetDataInicial(), GetDataFinal(), false);
}

// There are two ways to say no: false skips this establishment and lets the run go on, while an
// exception ends the whole run. A declined replacement takes the second way.
bool TnRukDPContabilizarBem::ValidarDados(TnClientDataSet&, int estab) {
    const QString motivo = MotivoNaoContabilizar(estab);
    if (!motivo.isEmpty()) {
        MsgTree(TipoMsg::Erro, motivo);
        return false;
    }
    if (!ValidarPeriodoContabilizado(estab))
        throw nException(QStringLiteral("Cancelado pelo usuário!"));
    return true;
}

// Substituir opens the replacement for the whole range and ConcluirSubstituicao closes it, so the
// second call must wait until every month has been generated. Executar calls this inside the
// establishment's nested transaction.
void TnRukDPContabilizarBem::ProcessarPeriodos(TGrupoLancamento& grupo, int estab) {
    const int empresa = GetCodigoEmpresa();
    // Into the tables, what comes out as it is stored stays; a file run clears the range first.
    if (FGravador)
        FGravador->Substituir(empresa, estab, GetDataInicial(), GetDataFinal());
    else
        FServico->LimparContabilizacao(empresa, estab, GetDataInicial(), GetDataFinal());
    const QString tipos = Param(QStringLiteral("pTipoLancamento")).AsString();
    for (const PeriodoData& mes : GerarDataPeriodo(GetDataInicial(), GetDataFinal(), 3)) {
        if (TnFraProgresso* p = CriarProgresso())
            p->SetTextoTotal(QStringLiteral("Gerando lançamentos do período ") + mes.DataFinal.toString(QStringLiteral("MM/yyyy")));
        // The last argument decides where entries go: with a recorder they are written in batches,
        // and with null, in a file run, they stay in the group.
        FServico->GerarLancamentosPeriodo(grupo, empresa, estab, mes.DataInicial, tipos, GetContabilizaItem(), &sessao().progress(),
                                          FGravador.get());
    }
    if (FGravador)
        FGravador->ConcluirSubstituicao();
}

bool TnRukDPContabilizarBem::PossuiDiferenca(const TGrupoLancamento& grupo) const {
    if (!FGravador)
        return grupo.PossuiDiferenca();
    // Part of the entries may be written already and part still wait in the group, so both are
    // added on each side. With 150000 written and 0 waiting in debit, and 140000 written and 10000
    // waiting in credit, both sides give 150000 and there is no difference. Whole cents make the
    // comparison exact, with no rounding tolerance.
    return FGravador->DebitoCentavos() + grupo.TotalDebitoCentavos() != FGravador->CreditoCentavos() + grupo.TotalCreditoCentavos();
}

// Makes one call per establishment for the whole range, not one per month. The company is set
// first because the shared control takes only the establishment and the dates.
void TnRukDPContabilizarBem::InserirPeriodosAPurados() {
    ControleContabilizacaoRuk().SetCodigoEmpresa(GetCodigoEmpresa());
    for (const TnInfoPeriodoApurado& p : FPeriodosApurados)
        ControleContabilizacaoRuk().InserirContabilizacaoPeriodo(p.CodigoEstab, p.DataInicial, p.DataFinal);
}

void TnRukDPContabilizarBem::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = sessao().nDMConexao();
    std::unique_ptr<TnClientDataSet> lista = CriarListaEmpresaEstab(c, QString::number(GetCodigoEmpresa()),
                                                                    Param(QStringLiteral("pCodigoEstab")).AsString());
    if (lista->IsEmpty()) {
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhuma Empresa/Filial encontrada."));
        return;
    }
    // Normally ValidarDado has left a destination here. Each run releases it at the end, so one
    // that starts without a new validation creates its own.
    if (!FDestinoContabilizacao)
        FDestinoContabilizacao = TnRukFactoryDestinoContabilizacao::CriarDestino(GetTipoContabilizar());
    TGrupoLancamento grupo;
    FServico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
    // Into the tables the entries go batch by batch as they are generated, in the run's transaction;
    // a file takes the whole group at the end.
    FGravador.reset();
    // The type of the destination, not the parameter's number, decides whether a recorder is used;
    // everywhere else a null FGravador means a file run.
    if (dynamic_cast<TnRukDestinoBancoDados*>(FDestinoContabilizacao.get()))
        FGravador = std::make_unique<TnRukGravadorLancamentos>(c);
    FPeriodosApurados.clear();
    TnFraProgresso* progresso = CriarProgresso();
    progresso->SetEhCircular(true);
    progresso->MostrarSimples();
    // Runs the cleanup on every way out, including the early returns and exceptions. It is
    // declared before the transaction, and locals are destroyed in reverse order, so an
    // uncommitted run is rolled back while the recorder, service and destination still exist.
    struct Fim {
        TnRukDPContabilizarBem& dp;
        TnFraProgresso* progresso;
        ~Fim() {
            progresso->Esconder();
            dp.FGravador.reset();
            dp.FServico.reset();
            dp.FDestinoContabilizacao.reset();
        }
    } fim{*this, progresso};

    // No question is asked inside the transaction: it holds the company's other writers back.
    PerguntarAntesDeGravar(*lista);
    // The whole run is one transaction: each establishment's clearing and generation is a nested
    // one, and everything commits only after the delivery, so a failure anywhere leaves the
    // earlier postings as they were. It begins with the company's lock, so the posted periods are
    // read again after any other run of the company has finished.
    Transacao run(c);
    TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const int estab = lCodigoestab.AsInteger();
        MsgTree(TipoMsg::Informacao, CriarTextoItemEstab(*lista, true));
        try {
            // A skipped establishment leaves before the nested transaction opens and before it is
            // added to FPeriodosApurados, so its period is not recorded as posted.
            if (!ValidarDados(*lista, estab))
                continue;
            Transacao t(c);
            ProcessarPeriodos(grupo, estab);
            FPeriodosApurados.push_back({estab, GetDataInicial(), GetDataFinal()});
            // The group and the recorder serve all the establishments, so their totals run on from
            // one to the next. Since the earlier ones had to balance to get this far, a difference
            // found here comes from the current one.
            if (PossuiDiferenca(grupo))
                throw nException(QStringLiteral("O estabelecimento %1 apresenta diferenças contábeis, contabilização cancelada!").arg(estab));
            t.commit();
        } catch (const nException& e) {
            MsgErro({}, e);
            return;  // `run` rolls back every establishment's work
        }
    }
    // The posted periods go in the run's transaction too: a run either happened whole or not at all.
    const qint64 gerados = grupo.Count() + (FGravador ? FGravador->Lancamentos() : 0);
    // A run without entries still commits: the periods are recorded as posted and the clearing of
    // the range is kept, but nothing is delivered.
    if (gerados == 0) {
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhum lançamento Gerado"));
        InserirPeriodosAPurados();
        run.commit();
        return;
    }
    // Delivery is held back until the commit has succeeded. Otherwise a failed commit could leave
    // a delivered file whose periods are not recorded as posted.
    FDestinoContabilizacao->SetEntregaAdiada(true);
    try {
        if (FGravador)
            FGravador->Finalizar();
        else
            FDestinoContabilizacao->ProcessarGrupoLancamentos(grupo, GetArquivo());
        InserirPeriodosAPurados();
        run.commit();
    } catch (...) {
        // Reached when writing, recording the periods or the commit fails. The pending delivery is
        // dropped, and the rethrown exception unwinds through the transaction, which rolls the
        // tables back.
        FDestinoContabilizacao->DescartarEntrega();
        throw;
    }
    // From here the database work is permanent, so the delivery held back above can be completed.
    FDestinoContabilizacao->ConfirmarEntrega();
    MsgTree(TipoMsg::Informacao, QStringLiteral("Gerados %1 lançamentos").arg(gerados));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Contabilizado com sucesso!"));
}

// Registers the class by name during static initialisation, so it can be found by that text
// without a direct reference to it.
static const nClassRegistrar<TnRukDPContabilizarBem> reg("TnRukDPContabilizarBem");
