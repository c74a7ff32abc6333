/*
 * Edits the header of an accounting table together with its posting lines, which are kept in a
 * detail module. The constructor defines the fields, builds the action that copies another table's
 * settings and installs the data set events before DataModuleCreate creates the detail.
 * DepoisConfigurar then puts the lines and two tool buttons on the form. Posting a new header can
 * offer the copy, and the validation button checks the value rule of each stored line and reports
 * the problems in one message.
 */
#include "movements/nRukDMRUKTABELACTB.h"

#include "base/RegraBaseCalculo.h"
#include "core/Dialogs.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "menu/Menu.h"
#include "movements/TabelaCtbComum.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"

TnRukDMRUKTABELACTB::TnRukDMRUKTABELACTB(QObject* owner) : TnDMClientDataSet(owner), m_acoes(std::make_unique<TnActionList>()) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOEMPRESA, CONTACTB, DESCRISAO from RUKTABELACTB ORDER BY CODIGOEMPRESA, CONTACTB");
    d.caption = QStringLiteral("Tabela Contábil Patrimonial");
    d.cadCons = QStringLiteral("nRukDCRUKTABELACTB");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.tipoForm = TipoForm::CadScrollBox;
    d.podeAlterarChave = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB")).requerido = true;
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRISAO"));
    descr.requerido = true;
    descr.label = QStringLiteral("Descrição");
    descr.hint = QStringLiteral("Informe uma breve descrição para a tabela contábil");
    descr.tamanho = 50;

    auto duplicar = std::make_unique<TnActionAbrir>(QStringLiteral("nActDuplicarConfiguracoes"), TnActionAbrir::Tipo::Processo,
                                                    QStringLiteral("TnRukDPRukTabelaCtb"));
    duplicar->nomeClasse = QStringLiteral("TnRukDPRukTabelaCtb");
    duplicar->category = QStringLiteral("Actions Zelmor");
    duplicar->caption = QStringLiteral("Duplicar Configurações");
    duplicar->hint = QStringLiteral("Copiar as configurações de outra tabela contábil");
    duplicar->imageIndex = 45;
    duplicar->SetShortCut(QStringLiteral("Ctrl+Shift+D"));
    duplicar->SetCriarMenu(false);
    duplicar->SetControlaDireito(false);
    duplicar->registrarLog = false;
    duplicar->estilo = QStringLiteral("btn-grid-green");
    duplicar->modulo = 12;
    // The two lists pair up by position: CODIGOEMPRESA feeds pCodigoEmpresa and CONTACTB feeds
    // pCodigoContaCtb.
    duplicar->SetCampos(QStringLiteral("CODIGOEMPRESA;CONTACTB"), QStringLiteral("pCodigoEmpresa;pCodigoContaCtb"));
    duplicar->onExecute = [this](TnAction& a) { nActDuplicarConfiguracoesExecute(a); };
    // The list owns the action, and m_duplicar is only a typed pointer into it, so the action must
    // stay in m_acoes as long as this module lives.
    m_duplicar = static_cast<TnActionAbrir*>(&m_acoes->Add(std::move(duplicar)));

    // The lines follow the header from its first open on.
    eventos.AfterOpen = [this](TnClientDataSet&) {
        if (m_lancamentos && !m_lancamentos->Aberto())
            m_lancamentos->Abrir();
    };
    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    DataModuleCreate();
}

TnRukDMRUKTABELACTB::~TnRukDMRUKTABELACTB() = default;

void TnRukDMRUKTABELACTB::DataModuleCreate() {
    // The detail is tied to the header by company and table code. The after-open handler tests
    // this pointer because it is set only here.
    m_lancamentos = CriarDetalhe(QStringLiteral("TnRukDMRUKTABELACTBLCTO"), QStringLiteral("CodigoEmpresa;ContaCTB"));
    AddInfoDetalhe(QStringLiteral("TnRukDMRUKTABELACTBLCTO"), QStringLiteral("CodigoEmpresa;ContaCTB"),
                   QStringLiteral("CodigoEmpresa;ContaCTB"));
}

void TnRukDMRUKTABELACTB::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {TabelaCtb::kCategoria, "Tabela Contábil Patrimonial", 40, true, true});
}

void TnRukDMRUKTABELACTB::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Only a registration form takes the detail page and buttons; with another kind of form the
    // cast gives null and nothing more is added.
    auto* cadastro = qobject_cast<TnFrmCadastro*>(form);
    if (!cadastro)
        return;
    // The lines are edited below the header, on the detail this module already keeps.
    if (m_lancamentos && !cadastro->GetDetalhe(QStringLiteral("Lançamentos")))
        cadastro->CriarDetalheEmPage(QStringLiteral("TnRukDMRUKTABELACTBLCTO"), QStringLiteral("Lançamentos"),
                                     [this](const QString&, QObject*) -> TnDM* { return m_lancamentos; });
    if (cadastro->tipo != TipoForm::CadScrollBox)
        return;
    cadastro->CriarToolButton(QStringLiteral("Validar Regras Contábeis"), QStringLiteral("Validar as Regras Contábeis da Tabela"), 196,
                              QStringLiteral("Ctrl+Shift+V"), [this] { ValidarRegrasContabeis(); });
    TnActionAbrir& a = *m_duplicar;
    // The button holds a reference to the action owned by m_acoes and shares its caption, hint and
    // shortcut, so button and action stay alike.
    cadastro->CriarToolButton(a.caption, a.hint, a.imageIndex, a.shortcut(), [&a] { a.Execute(); });
}

// Whether this is an insert has to be noted before the post, since the data set has left the
// insert state by the time the after-post event runs.
void TnRukDMRUKTABELACTB::nClientDataSetBeforePost(TnClientDataSet& ds) { m_inserindo = ds.State() == TnDataSetState::dsInsert; }

void TnRukDMRUKTABELACTB::nClientDataSetAfterPost(TnClientDataSet&) {
    // The flag is copied and cleared first, so neither an early return nor a post made during the
    // copy can see a leftover insert.
    const bool inseriu = m_inserindo;
    m_inserindo = false;
    // The question is asked only for a new header typed in by a person: edits, imports and the
    // cloud setup end here.
    if (!inseriu || Importacao() || sessao().nDMPersonalizacao().EhCloud())
        return;
    // The answer is the index of the button, so 0 means Sim.
    if (sessao().dialogs().nMessageDlg(QStringLiteral("Deseja duplicar os lançamentos de outra tabela já cadastrada?"), TipoDialogo::Confirmacao,
                                       {QStringLiteral("Sim"), QStringLiteral("Não")})
        == 0)
        m_duplicar->Execute();
}

void TnRukDMRUKTABELACTB::nActDuplicarConfiguracoesExecute(TnAction& acao) {
    // The cast holds because this handler is attached only to the action built in the constructor
    // as a TnActionAbrir.
    auto& abrir = static_cast<TnActionAbrir&>(acao);
    TnClientDataSet& ds = nClientDataSet();
    QVariantMap linha;
    // The whole current row is copied by field name, and valores then picks from it the opening
    // values for the process.
    for (const QString& nome : ds.FieldNames())
        linha.insert(nome, ds.FieldByName(nome).AsVariant());
    abrir.valoresAbertura = abrir.valores(linha);
    Menu::ExecutarAction(abrir);
}

void TnRukDMRUKTABELACTB::ValidarRegrasContabeis(QObject*) {
    std::unique_ptr<TnFraProgresso> progresso(new TnFraProgresso(this));
    progresso->SetEhCircular(true);
    progresso->MostrarSimples();
    TnClientDataSet& cab = nClientDataSet();
    // Reads the lines from the database and not from the open detail, so edits that have not been
    // saved are not part of the check.
    const std::unique_ptr<SQLDataSet> linhas = conexao().ExecutarSQL(
        QStringLiteral("SELECT SEQ, TIPOLANCAMENTO, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO "
                       "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb ORDER BY SEQ, TIPOLANCAMENTO"),
        {{QStringLiteral("pCodigoEmpresa"), cab.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger()},
         {QStringLiteral("pContaCtb"), cab.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt()}});
    const std::unique_ptr<TValidadorRegraContabil> validador = TFactoryValidador::NovoValidadorRegraCTBRuk();
    QString problemas;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // The try sits inside the loop so that one invalid rule is noted and the remaining lines
        // are still checked. Any other kind of exception ends the method.
        try {
            validador->ValidarFormula(linhas->Value(QStringLiteral("REGRAVALORLCTOCTB")).toString(),
                                      linhas->Value(QStringLiteral("TIPOLANCAMENTO")).toString());
        } catch (const ERegraInvalida& e) {
            problemas += QStringLiteral("\r\n  Sequência: %1 - %2")
                             .arg(linhas->Value(QStringLiteral("SEQ")).toInt(), 3, 10, QLatin1Char('0'))
                             .arg(e.message());
        }
    }
    // The progress display is destroyed before the message opens; otherwise it would stay up until
    // the person answers.
    progresso.reset();
    // An empty text means that no rule was rejected, which is also the result for a table without
    // lines.
    sessao().dialogs().nShowMessage(problemas.isEmpty() ? QStringLiteral("Nenhum problema Encontrado")
                                                        : QStringLiteral("Problemas encontrados: \r\n") + problemas);
}

static const nClassRegistrar<TnRukDMRUKTABELACTB> reg("TnRukDMRUKTABELACTB");
