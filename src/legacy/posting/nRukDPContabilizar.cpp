/*
 * Posts the selected movements of one company for several establishments in a single run, either
 * into the accounting tables or into a text file. Executar lists the establishments, asks about
 * existing entries before it opens the transaction, and then lets one TnRukDPContabilizacao
 * generate the events of each establishment into a shared group. The group goes to a destination
 * object whose delivery is confirmed only after the commit. An error in any establishment's events
 * cancels the run for all of them.
 */
#include "legacy/posting/nRukDPContabilizar.h"

#include "base/Lancamento.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMListaErro.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/posting/nRukDPContabiliza.h"
#include "legacy/posting/nRukDPContabilizacao.h"
#include "base/nRukDestinoContabilizacao.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "suite/ListaEmpresaEstab.h"

// Declares the parameters; the numbers in the value lists are what the rest of the class compares
// with, so they must change together.
TnRukDPContabilizar::TnRukDPContabilizar(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Contabilização dos Movimentos");
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
    empresa.posicao = 0;
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    inicial.dicionario = QStringLiteral("DICDATA");
    inicial.requerido = true;
    inicial.posicao = 1;
    inicial.hint = QStringLiteral("Informe a data inicial para filtro do movimento");
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    final_.dicionario = QStringLiteral("DICDATA");
    final_.requerido = true;
    final_.posicao = 2;
    final_.hint = QStringLiteral("Informe a data final para filtro do movimento");
    TnkxParamItem& tipos = p.Add(QStringLiteral("pContabilizar"), QStringLiteral("Contabilizar"));
    tipos.controle = TnkxControle::CheckList;
    // LetrasPerguntadas and Executar rely on these numbers: 1 is R, 2 is E, 3 is V and 4 is P in
    // the origin letters.
    tipos.nomeValor = QStringLiteral("Reavaliações=1;Encargos=2;Vendas=3;Perdas=4;");
    tipos.requerido = true;
    tipos.posicao = 4;
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoContabilizar"), QStringLiteral("Tipo Contabilização"));
    tipo.controle = TnkxControle::ComboBox;
    // Executar treats 2 as the accounting tables and anything else as the file, which is also the
    // default.
    tipo.nomeValor = QStringLiteral("Arquivo para Importação=1;Integração Contábil=2;");
    tipo.requerido = true;
    tipo.padrao = QStringLiteral("1");
    tipo.posicao = 6;
    tipo.hint = QStringLiteral("Informe o tipo de contabilização, selecionando o destino dos lançamentos");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    // With several establishments selected the value is read as text and left to
    // CriarListaEmpresaEstab to resolve.
    estab.selecaoMultipla = true;
    estab.posicao = 7;
    estab.hint = QStringLiteral("Informe as filiais para filtrar o movimento");
    TnkxParamItem& arquivo = p.Add(QStringLiteral("pArquivo"), QString());
    arquivo.dicionario = QStringLiteral("DICARQUIVOSALVAR");
    arquivo.controle = TnkxControle::ArquivoSalvar;
    arquivo.nomeValor = QStringLiteral("Filter=Arquivo Texto(*.txt)|*.txt|Todos|*.*");
    arquivo.posicao = 8;
    // Only a file needs a name.
    arquivo.expressaoHabilitado = QStringLiteral("IGUAL (PTIPOCONTABILIZAR, 1)");
    arquivo.expressaoRequerido = QStringLiteral("IGUAL (PTIPOCONTABILIZAR, 1)");
    arquivo.hint = QStringLiteral("Informe o nome do arquivo onde será gerado os lançamentos");
    TnkxParamItem& origem = p.Add(QStringLiteral("pOrigem"), QStringLiteral("Incluir Origem"));
    origem.dicionario = QStringLiteral("DICSIMNAO");
    origem.posicao = 9;
    // Like the file name, this applies only while the type is 1.
    origem.expressaoHabilitado = QStringLiteral("IGUAL (PTIPOCONTABILIZAR, 1)");
    origem.expressaoRequerido = QStringLiteral("IGUAL (PTIPOCONTABILIZAR, 1)");
    origem.hint = QStringLiteral("Informe se deseja incluir a origem do lançamento no arquivo");
    TnkxParamItem& conferencia = p.Add(QStringLiteral("pConferencia"), QStringLiteral("Conferência"), nkxptHidden);
    conferencia.dicionario = QStringLiteral("DICSIMNAO");
    conferencia.posicao = 10;
    conferencia.hint = QStringLiteral("Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil");
    p.AplicarPadroes();
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPContabilizar::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPContabilizar"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\25 Contabilização"),
                           QStringLiteral("Contabilização dos Movimentos"), 1, true);
}

// Gives 1 or 0, which Executar stores straight into the bool fields of the event set.
int TnRukDPContabilizar::VerificarOpcao(const QString& valor) const {
    return Param(QStringLiteral("pContabilizar")).VerificarOpcao(valor) ? 1 : 0;
}

// Loads the range into the fields that the question, the clearing and the generation all use. A
// failure raises EnParam with the parameter concerned. Equal dates pass, so a range of one day is
// valid.
void TnRukDPContabilizar::CarregarData() {
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    if (!FDataInicial.isValid())
        throw EnParam(Param(QStringLiteral("pDataInicial")), QStringLiteral("Data inicial inválida."));
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
    if (!FDataFinal.isValid())
        throw EnParam(Param(QStringLiteral("pDataFinal")), QStringLiteral("Data final inválida."));
    if (FDataInicial > FDataFinal)
        throw EnParam(Param(QStringLiteral("pDataInicial")), QStringLiteral("Data inicial deve ser anteior a data final."));
}

// The dates are loaded after the base checks, and an empty letter string means that no movement
// was marked.
void TnRukDPContabilizar::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    CarregarData();
    if (LetrasPerguntadas().isEmpty())
        throw EnParam(Param(QStringLiteral("pContabilizar")), QStringLiteral("Informe ao menos um movimento a contabilizar."));
}

// Maps option i + 1 to the letter at index i, so options 2 and 3 give "EV". B is not among them:
// the question looks only at the movements themselves, while the clearing uses
// TnEventosContabilizacao::letras, which adds B and gives "EVB".
QString TnRukDPContabilizar::LetrasPerguntadas() const {
    QString l;
    const char* const letras = "REVP";
    for (int i = 0; i < 4; ++i)
        if (VerificarOpcao(QString::number(i + 1)))
            l += QLatin1Char(letras[i]);
    return l;
}

// Asked before the run's transaction, so that no question holds the company's other writers back.
bool TnRukDPContabilizar::ValidarPeriodoContabilizado(int estab) {
    // Needs FEmpresa and the dates to be set, and at least one letter, since filtroAntigo raises
    // on an empty string. Nothing posted yet means nothing to ask.
    if (!ExistemLancamentosModeloAntigo(FEmpresa, estab, FDataInicial, FDataFinal, LetrasPerguntadas()))
        return true;
    // The result is the index of the button: 0 is "Sim", and any other answer leaves the
    // establishment as it is.
    return sessao().dialogs().nMessageDlg(
               QStringLiteral("Já existem lançamentos integrados com o módulo Contabilidade neste período, para esta empresa "
                              "e filial. Esses lançamentos serão excluídos  e contabilizados novamente, deseja continuar?"),
               TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
           == 0;
}

// The order matters: questions first, then one transaction for clearing and generating, then the
// error check, and only then the delivery.
void TnRukDPContabilizar::Executar() {
    TnDMPowerParam::Executar();
    CarregarData();
    FEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    TnEventosContabilizacao ev;
    ev.reavaliacao = VerificarOpcao(QStringLiteral("1"));
    ev.encargo = VerificarOpcao(QStringLiteral("2"));
    ev.venda = VerificarOpcao(QStringLiteral("3"));
    ev.perda = VerificarOpcao(QStringLiteral("4"));
    if (!ev.algum())
        throw nException(QStringLiteral("Informe ao menos um movimento a contabilizar."));
    const bool tabelas = Param(QStringLiteral("pTipoContabilizar")).AsInteger() == 2;
    Connection& c = conexao();
    std::unique_ptr<TnClientDataSet> lista = CriarListaEmpresaEstab(c, QString::number(FEmpresa),
                                                                    Param(QStringLiteral("pCodigoEstab")).AsString());
    if (lista->IsEmpty()) {
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhuma Empresa/Filial encontrada."));
        return;
    }
    // Answers from an earlier run must not decide for this one.
    FRespostas.clear();
    // A file run removes nothing from the tables, so it has nothing to ask.
    if (tabelas) {
        TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
        for (lista->First(); !lista->Eof(); lista->Next()) {
            const int estab = lCodigoestab.AsInteger();
            FRespostas.insert(estab, ValidarPeriodoContabilizado(estab));
        }
    }

    TnRukDPContabilizacao driver;
    // Batch and writing mode. The driver's own Executar is never called, so this takes the place
    // of reading its parameters.
    driver.SetModo(false, true, Param(QStringLiteral("pConferencia")).AsInteger() == 1);
    TGrupoLancamento grupo;
    // The group is shared by all establishments, so the numbering and the delivery see the run as
    // a whole.
    driver.Construtor().SetGrupo(&grupo);
    TnDMListaErro& erros = driver.ListaErro();
    erros.Limpar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->SetEhCircular(true);
    progresso->MostrarSimples();

    // One transaction for every establishment: the clearing of the first is undone if the last one
    // fails.
    Transacao run(c);
    // Becomes true once an establishment gets past both checks below.
    bool algum = false;
    TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const int estab = lCodigoestab.AsInteger();
        TnMsgNode* no = MsgTree(TipoMsg::Informacao, CriarTextoItemEstab(*lista, true));
        // Reported under the establishment's node but not put in the builder's error list, so the
        // other establishments are still posted.
        if (!ControleEstab().AsBoolean(FEmpresa, estab, QStringLiteral("UsaContabilidade"))) {
            MsgTree(TipoMsg::Erro, QStringLiteral("O módulo da Contabilidade não está disponível ou esta filial não utiliza contabilização."),
                    no);
            continue;
        }
        if (tabelas) {
            // The fallback of true lets an establishment without a recorded answer through; in a
            // table run both loops walk the same list, so each one has its answer.
            if (!FRespostas.value(estab, true)) {
                MsgTree(TipoMsg::Aviso, QStringLiteral("Filial não contabilizada: os lançamentos existentes foram mantidos."), no);
                continue;
            }
            // Clears just before the new events of the same establishment are generated, and only
            // for the letters those events can post again.
            LimparLancamentosModeloAntigo(FEmpresa, estab, FDataInicial, FDataFinal, ev.letras());
        }
        algum = true;
        progresso->SetTextoTotal(QStringLiteral("Contabilizando ") + CriarTextoItemEstab(*lista, false));
        // The item is 0 because the driver is not in individual mode and its queries filter by
        // establishment.
        driver.GerarEventos(FEmpresa, estab, FDataInicial, FDataFinal, 0, ev);
    }
    // Checked after the loop, so that the messages of all establishments are shown together.
    if (erros.PossuiRegistros()) {
        TnClientDataSet& e = erros.nClientDataSet();
        for (e.First(); !e.Eof(); e.Next())
            MsgTree(TipoMsg::Erro, e.FieldByName(TnDMListaErro::CampoMensagem()).AsString());
        MsgTree(TipoMsg::Erro, QStringLiteral("Contabilização cancelada. Foram cancelados todos os lançamentos contábeis."));
        return;  // `run` undoes every establishment's clearing
    }
    // Every establishment was skipped, and clearing comes after the checks that skip, so there is
    // nothing to commit.
    if (!algum)
        return;
    // Commits all the same, to keep the clearing of establishments whose earlier entries have no
    // successor.
    if (grupo.IsEmpty()) {
        run.commit();
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhum lançamento contábil foi gerado para os movimentos e o período informados."));
        return;
    }
    // The factory takes 0 for the tables and 1 for the file, which is not the numbering of
    // pTipoContabilizar (2 and 1).
    std::unique_ptr<TnRukDestinoContabilizacao> destino = TnRukFactoryDestinoContabilizacao::CriarDestino(tabelas ? 0 : 1);
    destino->ColetarInformacoesAdicionais();
    // Holds the delivery back until the database has accepted the run; otherwise a failed commit
    // could leave a finished output behind.
    destino->SetEntregaAdiada(true);
    try {
        // Transaction numbers are assigned only for the tables, and before the destination
        // processes the group.
        if (tabelas)
            TnRukDPContabiliza::NumerarTransacoes(grupo);
        destino->ProcessarGrupoLancamentos(grupo, Param(QStringLiteral("pArquivo")).AsString().trimmed());
        run.commit();
    } catch (...) {
        // Any failure, the commit included, drops the pending delivery. The exception then goes
        // on, and `run` rolls back as it leaves scope.
        destino->DescartarEntrega();
        throw;
    }
    // Stands after the commit and outside the try block, so the catch above cannot discard a
    // delivery whose entries are already committed.
    destino->ConfirmarEntrega();
    MsgTree(TipoMsg::Informacao, QStringLiteral("Gerados %1 lançamentos").arg(grupo.Count()));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Contabilização com sucesso."));
}

static const nClassRegistrar<TnRukDPContabilizar> reg("TnRukDPContabilizar");
