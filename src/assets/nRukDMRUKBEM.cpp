/*
 * Runs the asset register. The constructor defines the fields and wires the events;
 * DepoisConfigurar adds the tool buttons, the status label and the detail tabs. PrepararDetalhes
 * is the hub that hands the current asset to the detail modules, and it runs again after inserts,
 * posts, cancels, scrolls and refreshes. Around a save, BeforePost keeps the old number and fiscal
 * key, the provider event compares them with the new ones, and AfterPost reports a renumbering.
 * DataVerificacao and ValidarExclusao serve the asset query too, so both screens refuse the same
 * deletions.
 */
#include "assets/nRukDMRUKBEM.h"

#include "base/RukAcoes.h"
#include "assets/RukServicoDuplicarBem.h"
#include "assets/RukConsultaBem.h"
#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/ControleUsuario.h"
#include "base/RukDMRukBemDetalhe.h"
#include "base/RukServicos.h"
#include "base/RukServicosGrupo.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FrmResultado.h"
#include "process/DMPower.h"
#include "registry/Registry.h"

#include <QScopeGuard>

namespace {

// ConfigurarCampo makes these fields read-only outside an insert once the asset has later
// movements, was merged or has bookings. The field name is put in upper case before the
// comparison, so entries must be written in upper case too.
const QStringList kCamposMovimento{QStringLiteral("NUMEROBEM"),     QStringLiteral("ADICAO"),         QStringLiteral("VALOR"),
                                   QStringLiteral("DATAAQUISICAO"), QStringLiteral("TIPOPATRIMONIO"), QStringLiteral("DATAINCORPORACAO"),
                                   QStringLiteral("QUANTIDADE")};

// The rules write fields the person may not change.
void gravar(TnField& f, const QVariant& v) { TnDMClientDataSet::GravarCampo(f, v); }

// The detail registers of the asset, in tab order, with the member holding each caption.
struct DetalheBem {
    const char* classe;
    // A pointer to member rather than a text, because each instance works out its captions in
    // DataModuleCreate; this->*d.titulo reads the one that applies.
    QString TnRukDMRUKBEM::*titulo;
};
const DetalheBem kDetalhes[] = {{"TnRukDMRUKBEMCONTACONTABIL", &TnRukDMRUKBEM::TITULO_CONTA},
                                {"TnRukDMRUKCFGBEM", &TnRukDMRUKBEM::TITULO_CONFIGURACAO},
                                {"TnRukDMRUKCFGDACON", &TnRukDMRUKBEM::TITULO_DACON},
                                {"TnRukDMRukBemDocumentoFiscal", &TnRukDMRUKBEM::TITULO_DOCUMENTO}};

// The per-asset queries the tool buttons open.
struct ConsultaBem {
    const char* classe;
    const char* caption;
    const char* hint;
    int imagem;
    const char* atalho;
};
const ConsultaBem kConsultas[] = {
    {"TnRukDPConsultaEncargosBem", "Encargos do Bem", "Consulta dos Encargos do bem", 201, "Ctrl+E"},
    {"TnRukDPConsultaBaixasBem", "Baixas do Bem", "Consulta das Baixas do bem", 71, "Ctrl+B"},
    {"TnRukDPConsultaTransferenciasBem", "Transferências do Bem", "Consulta das Transferências do bem", 21, "Ctrl+R"}};

// Builds the message from the button's hint, so TnRukDPConsultaBaixasBem gives "Consulta das
// Baixas do bem não disponível." A class outside the table falls back to a message with its own
// name.
QString textoIndisponivel(const QString& classe) {
    for (const ConsultaBem& c : kConsultas)
        if (classe.compare(QLatin1String(c.classe), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.hint) + QStringLiteral(" não disponível.");
    return QStringLiteral("Consulta %1 não disponível.").arg(classe);
}

// One holder shared by all instances, created on first use, which avoids any dependence on the
// order in which static objects start. While it is empty, actDuplicarBem uses the built-in
// service.
TnRukDMRUKBEM::Duplicador& duplicador() {
    static TnRukDMRUKBEM::Duplicador d;
    return d;
}

}  // namespace

TnRukDMRUKBEM::TnRukDMRUKBEM(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, TIPOPATRIMONIO, DATAINCORPORACAO, QUANTIDADE, "
        "VALOR, CODIGOGRUPO, CHAVELCTOFISENT, NUMEROCHAPEIRA, DATAGARANTIA, TIPOLANCAMENTOCONTABIL, DESCRISAO, "
        "SITUACAO, DATASITUACAO, BEMAGLUTINADO, DATAFINALDEPRFISCAL, DATAFINALDEPRSOCIETARIA from RUKBEM ORDER BY CODIGOBEM");
    d.caption = QStringLiteral("Cadastro Bem");
    d.cadCons = QStringLiteral("nRukDCRUKBEM");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.pacote = QStringLiteral("Pb");
    d.ordem = QStringLiteral("CODIGOBEM");
    d.podeAlterarChave = false;
    d.onLine = true;
    // Hundreds of thousands of assets: the screen opens on the first rows and reads on as it scrolls.
    d.pacoteRegistros = 500;
    d.pacoteChave = QStringLiteral("CODIGOBEM");
    d.tipoForm = TipoForm::CadPagina;  // one asset at a time, its details on tabs
    d.menus = {{QStringLiteral("Cadastro Bem"), QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Shift+Ctrl+I"), QStringLiteral("nRuk"), 232,
                3, false},
               {QStringLiteral("Cadastro Bem"), QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Shift+Ctrl+I"), QStringLiteral("nKol"), 232,
                3, true}};
    const QString pagina = QStringLiteral("Bem");
    // Puts every field it defines on the page "Bem" and optionally bases it on a dictionary entry.
    // It returns a reference, so the lines that follow refine the stored definition and not a
    // copy.
    auto def = [&](const char* nome, const char* dic = nullptr) -> TnDefinicao& {
        TnDefinicao& c = d.campo(QString::fromLatin1(nome), dic ? QString::fromLatin1(dic) : QString());
        c.pagina = pagina;
        return c;
    };
    TnDefinicao& codigo = def("CODIGOBEM", "CODIGOBEM");
    codigo.tipo = TnDefinicao::TipoDado::LargeInt;
    codigo.label = QStringLiteral("Chave do Lançamento");
    codigo.requerido = true;
    codigo.gerador = QStringLiteral("GEN_CODIGOBEM");
    // Drops any lookup that came with the dictionary entry: in this table the code is the row's
    // own key and not a link to another asset.
    codigo.lookup = {};
    def("CODIGOEMPRESA", "CODIGOEMPRESA").requerido = true;
    TnDefinicao& numero = def("NUMEROBEM");
    numero.label = QStringLiteral("Número Bem");
    numero.requerido = true;
    TnDefinicao& adicao = def("ADICAO");
    adicao.label = QStringLiteral("Adição");
    adicao.requerido = true;
    TnDefinicao& aquisicao = def("DATAAQUISICAO", "DICDATA");
    aquisicao.label = QStringLiteral("Data Aquisição");
    aquisicao.requerido = true;
    TnDefinicao& tipo = def("TIPOPATRIMONIO");
    tipo.label = QStringLiteral("Tipo");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Aquisição=1;Reavaliação=2;Incorporação=3");
    tipo.hint = QStringLiteral("Informe a forma como foi adquirido esse item.");
    tipo.naoImportar = true;
    // Type 1 makes ValidarDado copy the acquisition date into DATAINCORPORACAO, so a row left on
    // this default needs no incorporation date from the person.
    tipo.valorPadrao = 1;
    TnDefinicao& incorporacao = def("DATAINCORPORACAO", "DICDATA");
    incorporacao.label = QStringLiteral("Data da Incorporação");
    incorporacao.requerido = true;
    TnDefinicao& quantidade = def("QUANTIDADE");
    quantidade.label = QStringLiteral(" Quantidade");
    quantidade.requerido = true;
    quantidade.formatoExibicao = QStringLiteral("#0");
    quantidade.formatoEdicao = QStringLiteral("#0");
    TnDefinicao& valor = def("VALOR");
    valor.label = QStringLiteral("Valor do Bem");
    valor.requerido = true;
    valor.digitos = 16;
    valor.decimais = 2;
    valor.formatoExibicao = QStringLiteral("###,###,###.00");
    TnDefinicao& grupo = def("CODIGOGRUPO", "CODIGOGRUPO");
    // Removes any default from the dictionary entry, so the group stays null until one is chosen;
    // ValidarDado checks the group of a row when it is not null.
    grupo.valorPadrao = {};
    TnDefinicao& fis = def("CHAVELCTOFISENT");
    fis.label = QStringLiteral("Número Lançamento");
    fis.tipo = TnDefinicao::TipoDado::LargeInt;
    fis.lookup.chaves = QStringLiteral("CODIGOEMPRESA;CHAVELCTOFISENT");
    TnDefinicao& chapeira = def("NUMEROCHAPEIRA");
    chapeira.label = QStringLiteral("Número da Chapeira");
    chapeira.tamanho = 15;
    def("DATAGARANTIA", "DICDATA").label = QStringLiteral("Data Garantia");
    TnDefinicao& tipoLcto = def("TIPOLANCAMENTOCONTABIL");
    tipoLcto.label = QStringLiteral("Tipo Contabilização");
    tipoLcto.requerido = true;
    // The value also limits the configurations allowed: ValidarTrocaTipoLancamento refuses 2 while
    // fiscal ones exist and 3 while corporate ones do.
    tipoLcto.valorPadrao = 1;
    tipoLcto.controle = TnDefinicao::Controle::Combo;
    tipoLcto.nomesValores = QStringLiteral("Lançamento Normal=1;Lançamento Societário=2;Lançamento Fiscal=3;Lançamentos Societário/Fiscal=4");
    TnDefinicao& descr = def("DESCRISAO");
    descr.label = QStringLiteral("Descrição");
    descr.requerido = true;
    descr.tamanho = 300;
    descr.controle = TnDefinicao::Controle::Memo;
    TnDefinicao& situacao = def("SITUACAO");
    situacao.label = QStringLiteral("Situação Bem");
    situacao.valorPadrao = 0;
    situacao.visivel = false;
    situacao.controle = TnDefinicao::Controle::Combo;
    // PegarDescrisaoStatusIten turns these same codes into the status label, and the asset query
    // hides some of them by number. A new situation has to be considered in those places as well.
    situacao.nomesValores = QStringLiteral(
        "Ativo=0;Perdido=1;Vendido=2;Devolvido=7;Aglutinado=3;Depreciado Fiscal=4;Depreciado Societario=5;"
        "Totalmente Depreciado=6");
    TnDefinicao& dataSituacao = def("DATASITUACAO", "DICDATA");
    dataSituacao.label = QStringLiteral("Data da Situação");
    dataSituacao.visivel = false;
    TnDefinicao& aglutinado = def("BEMAGLUTINADO", "DICSIMNAO");
    aglutinado.label = QStringLiteral("Bem Aglutinado");
    aglutinado.requerido = true;
    aglutinado.valorPadrao = QStringLiteral("0");
    aglutinado.visivel = false;
    aglutinado.hint = QStringLiteral("Informa se o bem é originário de aglutinação");
    TnDefinicao& finalFiscal = def("DATAFINALDEPRFISCAL", "DICDATA");
    finalFiscal.label = QStringLiteral("Data Final Depreciação Fiscal");
    finalFiscal.visivel = false;
    finalFiscal.hint = QStringLiteral(
        "Data limite para cálculo de encargo fiscas, somente é preenchida quando chegar na mesma, usada para controle "
        "se deve ou não trazer para apuração mensal");
    TnDefinicao& finalSoc = def("DATAFINALDEPRSOCIETARIA", "DICDATA");
    finalSoc.label = QStringLiteral("Data Final Depreciação Societária");
    finalSoc.visivel = false;
    finalSoc.hint = QStringLiteral(
        "Data limite para cálculo de encargo societário, somente é preenchida quando chega na mesma, usada para "
        "controle se deve ou não trazer para apuração mensal");

    eventos.AfterInsert = [this](TnClientDataSet& ds) { nClientDataSetAfterInsert(ds); };
    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.AfterCancel = [this](TnClientDataSet& ds) { nClientDataSetAfterCancel(ds); };
    eventos.AfterScroll = [this](TnClientDataSet& ds) { nClientDataSetAfterScroll(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.ProviderAfterUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind k) { nDataSetProviderAfterUpdateRecord(ds, k); };
    SetDefIntEnter(QStringLiteral("NUMEROBEM"), [this](TnField& f) { nClientDataSetNUMEROBEMDefIntEnter(f); });
    SetDefIntExit(QStringLiteral("NUMEROBEM"), [this](TnField& f) { nClientDataSetNUMEROBEMDefIntExit(f); });
    SetDefIntExit(QStringLiteral("ADICAO"), [this](TnField& f) { nClientDataSetADICAODefIntExit(f); });
    SetDefIntEnter(QStringLiteral("NUMEROCHAPEIRA"), [this](TnField& f) { nClientDataSetNUMEROCHAPEIRADefIntEnter(f); });
    SetDefIntChange(QStringLiteral("TIPOPATRIMONIO"), [this](TnField& f) { nClientDataSetTIPOPATRIMONIODefIntChange(f); });
    eventos.BeforeScroll = [this](TnClientDataSet& ds) { nClientDataSetBeforeScroll(ds); };
    // Called once the definitions and events are in place. It sets the tab captions, which
    // DepoisConfigurar needs later to create and find the detail tabs.
    DataModuleCreate();
}

TnRukDMRUKBEM::~TnRukDMRUKBEM() { DataModuleDestroy(); }

bool TnRukDMRUKBEM::web() const { return sessao().nDMPersonalizacao().EhCloud(); }

void TnRukDMRUKBEM::DataModuleCreate() {
    FDetalhes.clear();
    FEmManutencao = false;
    const bool desktop = !web();
    // On the desktop the captions carry a digit as keyboard shortcut; in the cloud they are plain.
    // CriarDetalhe also uses the caption as the key to find an existing tab, so it must not change
    // while the screen is open.
    TITULO_CONTA = desktop ? QStringLiteral("Conta Contábil (&2)") : QStringLiteral("Conta Contábil");
    TITULO_CONFIGURACAO = desktop ? QStringLiteral("Configuração (&3)") : QStringLiteral("Configuração");
    TITULO_DACON = desktop ? QStringLiteral("Crédito Pis/Cofins (&4)") : QStringLiteral("Crédito Pis/Cofins");
    TITULO_DOCUMENTO = desktop ? QStringLiteral("Documentos Fiscais (&5)") : QStringLiteral("Documentos Fiscais");
    TITULO_GRUPO = desktop ? QStringLiteral("Detalhes do Grupo/Família (&6)") : QStringLiteral("Detalhes do Grupo/Família");
}

void TnRukDMRUKBEM::DataModuleDestroy() { destruirDetalhes(); }

void TnRukDMRUKBEM::destruirDetalhes() {
    // The member list is emptied before the first module is destroyed, so anything that walks
    // FDetalhes meanwhile finds no module half gone. The pointers are guarded: a module already
    // freed elsewhere reads as null and is skipped.
    const QList<QPointer<TnDMClientDataSet>> detalhes = std::exchange(FDetalhes, {});
    for (const QPointer<TnDMClientDataSet>& d : detalhes)
        if (d)
            DestruirDMDefinitivo(d.data());
}

void TnRukDMRUKBEM::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{12, {QStringLiteral("00 Cadastros\\Bem"), QStringLiteral("Cadastro Bem"), 3, 232, true, QStringLiteral("Shift+Ctrl+I")}},
                     {4, {QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Cadastro Bem"), 0, -1, false, {}}}});
}

int TnRukDMRUKBEM::empresa() const {
    // The company of the current row wins, and the session's company stands in while the dataset
    // is closed, lacks the field or holds null there. Queries and control services in this module
    // take their company from here.
    TnField* f = nClientDataSet().Active() ? nClientDataSet().FindField(QStringLiteral("CODIGOEMPRESA")) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : sessao().codigoEmpresa();
}

void TnRukDMRUKBEM::Refresh() {
    TnDMClientDataSet::Refresh();
    // Without a screen there are no tabs to bring up to date, and a module used only for its data
    // skips this work.
    if (TemTela()) {
        PrepararDetalhes();
        ControleRuk().Refresh();
    }
}

void TnRukDMRUKBEM::DoFormDestroy() {
    TnDMClientDataSet::DoFormDestroy();
    // The label, the panel and the tab belong to the form, so the plain pointers are cleared once
    // it goes. ConfigurarStatusIten and PrepararTabGrupo test them for null before use.
    FLblInfo = nullptr;
    FPanel = nullptr;
    FTabGrupo = nullptr;
    destruirDetalhes();
    // Deleting null is harmless, and the guarded pointer resets itself when the form is freed.
    // ServicosGrupo still needs the screen as its argument, so m_formTela is cleared last.
    delete FFormGrupo.data();
    ServicosGrupo::DestruirObjetos(m_formTela.data());
    m_formTela = nullptr;
}

void TnRukDMRUKBEM::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Kept before anything else is built, because ConfigurarStatusIten, reached through
    // CriarLabelInformacaoBem, returns at once while m_formTela is null.
    m_formTela = form;
    CriarLabelInformacaoBem(form);
    const bool desktop = !web();
    if (desktop && form) {
        form->CriarToolButton(QStringLiteral("Duplicar Bem"), QStringLiteral("Criar novos bens baseados no bem atual"), 120,
                              QStringLiteral("Ctrl+N"), [this] { actDuplicarBem(); });
        for (const ConsultaBem& c : kConsultas) {
            // The class name is copied into the handler, which runs long after this loop has
            // ended.
            const QString classe = QString::fromLatin1(c.classe);
            form->CriarToolButton(QString::fromUtf8(c.caption), QString::fromUtf8(c.hint), c.imagem, QString::fromLatin1(c.atalho),
                                  [this, classe] { ExibirConsulta(classe); });
        }
        // Duplicating additions is offered only under one of these two personalization settings.
        if (EhOstrel() || sessao().nDMPersonalizacao().EhUsoInterno())
            form->CriarToolButton(QStringLiteral("Duplicar Adição"), QStringLiteral("Criar adições baseadas na adição atual"), 10,
                                  QStringLiteral("Ctrl+A"), [this] { actDuplicarAdicao(); });
    }
    // The company has to be set before the refresh, since the switches for plate, warranty and
    // group depend on it. PrepararDetalhes below reads the group switch.
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    ControleRuk().Refresh();
    FCodigoBem = 0;
    if (desktop) {
        // Only a register form can hold detail tabs; with another kind of form none are created
        // here. The tabs have to exist before PrepararDetalhes fills them, so it comes after the
        // loop.
        if (auto* cadastro = qobject_cast<TnFrmCadastro*>(form)) {
            for (const DetalheBem& d : kDetalhes)
                CriarDetalhe(*cadastro, QString::fromLatin1(d.classe), this->*d.titulo);
            PrepararDetalhes();
        }
    } else if (form && infoDetalhes().isEmpty()) {
        // In the cloud the details are merely declared, linked by CODIGOBEM on both sides. The
        // test for an empty list keeps a second configuration from declaring them twice.
        for (const DetalheBem& d : kDetalhes)
            AddInfoDetalhe(QString::fromLatin1(d.classe), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"), this->*d.titulo);
    }
}

TnDMClientDataSet* TnRukDMRUKBEM::CriarDetalhe(TnFrmCadastro& form, const QString& classe, const QString& caption) {
    if (!nClasseRegistrada(classe))
        return nullptr;  // its library is not loaded: no tab until it is
    // Looking for the caption first makes the method repeatable: configuring the screen again
    // reuses the tab and module instead of adding a second pair.
    if (!form.GetDetalhe(caption))
        form.CriarDetalheEmPage(classe, caption, [this](const QString& c, QObject*) { return CriarDMNovo(c, nullptr, this); });
    auto* modulo = qobject_cast<TnDMClientDataSet*>(form.GetDetalhe(caption));
    if (!modulo)
        return nullptr;
    // FDetalhes decides which modules PrepararDetalhes updates and destruirDetalhes destroys, so
    // each module goes in once.
    if (!FDetalhes.contains(modulo))
        FDetalhes.append(modulo);
    // This module alone keeps the details on the asset.
    form.DetalheUnRegister(caption);
    return modulo;
}

void TnRukDMRUKBEM::PrepararDetalhes() {
    // FEmManutencao blocks re-entry: preparing details can set off events that lead back here. An
    // import has no tabs to prepare.
    if (Importacao() || FEmManutencao)
        return;
    FEmManutencao = true;
    // The guard resets the flag on every way out, exceptions included. Left set, it would keep the
    // tabs from following the asset for as long as the module lives.
    const auto limpar = qScopeGuard([this] { FEmManutencao = false; });
    TnClientDataSet& ds = nClientDataSet();
    // An open dataset, a current row and a code other than 0 are all needed before details can be
    // attached to the asset.
    const bool temBem = ds.Active() && !ds.IsEmpty() && campo(QStringLiteral("CODIGOBEM")).AsLargeInt() != 0;
    if (temBem) {
        // The details get a copy of the values they need, so none of them reads the master's
        // fields directly. The company comes from empresa(), which covers a row whose company is
        // still null.
        TnBemAtual bem;
        bem.codigoBem = campo(QStringLiteral("CODIGOBEM")).AsLargeInt();
        bem.codigoEmpresa = empresa();
        bem.numeroBem = campo(QStringLiteral("NUMEROBEM")).AsLargeInt();
        bem.adicao = campo(QStringLiteral("ADICAO")).AsInteger();
        bem.dataAquisicao = campo(QStringLiteral("DATAAQUISICAO")).AsDate();
        // The quantity is cut to a whole number, not rounded: 2.9 becomes 2.
        bem.quantidade = int(campo(QStringLiteral("QUANTIDADE")).AsFloat());
        bem.valor = campo(QStringLiteral("VALOR")).AsFloat();
        for (const QPointer<TnDMClientDataSet>& d : std::as_const(FDetalhes))
            if (auto* detalhe = qobject_cast<TnRukDMRukBemDetalhe*>(d.data()))
                detalhe->PrepararDetalhe(bem);
    }
    // A row not stored yet has no detail rows: its tabs wait for the save.
    if (auto* cadastro = qobject_cast<TnFrmCadastro*>(m_formTela.data())) {
        // Pages and modules are kept in separate lists, so the page of a detail is found by its
        // module pointer. PaginasAlteradas comes after all the changes, the group tab included, so
        // the screen is told once about the finished state.
        for (const QPointer<TnDMClientDataSet>& d : std::as_const(FDetalhes))
            for (const auto& p : cadastro->paginas())
                if (p->modulo == d.data())
                    p->habilitado = temBem;
        PrepararTabGrupo();
        cadastro->PaginasAlteradas();
    }
}

void TnRukDMRUKBEM::PrepararTabGrupo() {
    auto* cadastro = qobject_cast<TnFrmCadastro*>(m_formTela.data());
    // Without a register form, in the cloud or with group control off there is no group tab. An
    // existing one is hidden and kept, so that turning the control on again can reuse it.
    if (!cadastro || web() || !ControleRuk().UsaControleGrupo()) {
        if (FTabGrupo)
            FTabGrupo->visivel = false;
        return;
    }
    // The tab is created once and then reused, while the form inside it is rebuilt for each asset.
    // The old form is taken off the screen here, before it is deleted below.
    if (FTabGrupo) {
        if (FFormGrupo)
            cadastro->RemoveControlCad(FFormGrupo.data());
    } else {
        FTabGrupo = &cadastro->CriarPagina(TITULO_GRUPO);
    }
    if (FFormGrupo) {
        // The screen lets go of the old form before it is freed.
        FTabGrupo->modulo = nullptr;
        FTabGrupo->form = nullptr;
        cadastro->PaginasAlteradas();
        delete FFormGrupo.data();
    }
    TnClientDataSet& ds = nClientDataSet();
    const bool temLinha = ds.Active() && !ds.IsEmpty();
    // With no current row the group is 0, which the test further down treats as no group to show.
    const int grupo = temLinha ? campo(QStringLiteral("CODIGOGRUPO")).AsInteger() : 0;
    if (temLinha)
        FFormGrupo = ServicosGrupo::CriarCadastroGrupo(campo(QStringLiteral("CODIGOBEM")).AsLargeInt(), grupo, cadastro);
    auto* modulo = FFormGrupo ? qobject_cast<TnDMClientDataSet*>(FFormGrupo->modulo.data()) : nullptr;
    // The tab appears when the group form has a module, the asset has a group and that module has
    // at least one field. A group without any detail fields therefore leaves no empty tab behind.
    const bool mostrar = modulo && grupo != 0 && modulo->nClientDataSet().FieldCount() > 0;
    FTabGrupo->visivel = mostrar;
    // On a row whose code is still 0 the tab can be seen but not used, as with the other details.
    FTabGrupo->habilitado = mostrar && campo(QStringLiteral("CODIGOBEM")).AsLargeInt() != 0;
    if (mostrar) {
        FTabGrupo->modulo = modulo;
        FTabGrupo->form = FFormGrupo.data();
        cadastro->AddControlCad(FFormGrupo.data());
    }
}

QString TnRukDMRUKBEM::PegarDescrisaoStatusIten(int situacao, const QDate& data) {
    // The date is the day the situation was reached, written day first: situation Vendido gives
    // "Vendido Totalmente em " followed by it. Ativo and any unknown code give an empty text,
    // which leaves the label blank.
    const QString d = data.toString(QStringLiteral("dd/MM/yyyy"));
    using namespace SituacoesBem;
    switch (situacao) {
    case Perdido: return QStringLiteral("Perdido Totalmente em ") + d;
    case Vendido: return QStringLiteral("Vendido Totalmente em ") + d;
    case Aglutinado: return QStringLiteral("Aglutinado em ") + d;
    case DepreciadoFiscal: return QStringLiteral("Totalmente depreciado Fiscalmente em ") + d;
    case DepreciadoSocietario: return QStringLiteral("Totalmente depreciado Societariamente em ") + d;
    case TotalmenteDepreciado: return QStringLiteral("Totalmente depreciado em ") + d;
    case Devolvido: return QStringLiteral("Devolvido Totalmente em ") + d;
    default: return {};
    }
}

void TnRukDMRUKBEM::CriarLabelInformacaoBem(TnFrmVisual* form) {
    if (!form)
        return;
    TnLabel& l = form->CriarLabel(QStringLiteral("FLblInfo"));
    l.tamanhoFonte = 10;
    l.negrito = true;
    l.cor = 8421504;
    l.largura = 450;
    l.alinhamento = QStringLiteral("right");
    l.topo = 3;
    TnPainel& p = form->CriarPainel(QStringLiteral("FPanel"), QStringLiteral("right"));
    // The panel is made to fit the label plus a margin of 10: a label starting at 0 with its width
    // of 450 gives 460.
    p.largura = l.esquerda + l.largura + 10;
    p.controle = QStringLiteral("CODIGOBEM");
    l.painel = p.nome;
    // Pointers to objects the form holds; DoFormDestroy clears them. They are set before
    // ConfigurarStatusIten, which needs the label to write its first text.
    FLblInfo = &l;
    FPanel = &p;
    ConfigurarStatusIten();
}

void TnRukDMRUKBEM::ConfigurarStatusIten() {
    // Field configuration also reaches this method, possibly before the label exists or after the
    // form is gone.
    if (!FLblInfo || !m_formTela)
        return;
    TnClientDataSet& ds = nClientDataSet();
    FLblInfo->texto = ds.Active() && !ds.IsEmpty() ? PegarDescrisaoStatusIten(campo(QStringLiteral("SITUACAO")).AsInteger(),
                                                                              campo(QStringLiteral("DATASITUACAO")).AsDate())
                                                   : QString();
}

void TnRukDMRUKBEM::ExibirConsulta(const QString& classe) {
    // Resolved when clicked: a query whose library loads later works without reopening the screen.
    auto* consulta = nClasseRegistrada(classe) ? qobject_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, QStringLiteral("Consulta"))) : nullptr;
    // An unregistered class and an object of another type both end here, with a message built from
    // the button's hint.
    if (!consulta)
        throw nException(textoIndisponivel(classe));
    const QString codigo = campo(QStringLiteral("CODIGOBEM")).AsString();
    // A per-asset query has a result form of its own, which its run shows.
    if (auto* porBem = qobject_cast<TnRukDPConsultaBem*>(consulta)) {
        // An existing result form is reused and otherwise one is created. The asset code goes into
        // the parameter before Executar, because the query reads its parameters when it runs.
        TnFrmResultado* form = porBem->Form() ? porBem->Form() : porBem->CriarForm();
        porBem->nkxPowerParam()->ParamByName(QStringLiteral("pCodigobem")).SetAsString(codigo);
        form->maximizado = true;
        porBem->Executar();
        return;
    }
    // Any other parameter query opens its screen first if needed, then receives the asset, is
    // shown maximized and is processed last, so the result appears on a visible form.
    if (!consulta->TemTela())
        consulta->AbrirTela();
    consulta->nkxPowerParam()->ParamByName(QStringLiteral("pCodigobem")).SetAsString(codigo);
    ExibirFormModulo(*consulta, ExibicaoForm::Maximizado);
    consulta->Processar();
}

bool TnRukDMRUKBEM::BemPossuiTransferencia(qint64 codigoBem) {
    Connection& c = Sessao::atual().nDMConexao();
    // A database without the transfer table cannot hold transfers, so the answer is no instead of
    // an SQL error.
    if (!c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL")))
        return false;
    // Transfers refer to allocation rows and not to assets, hence the join: a single transferred
    // allocation is enough to count the asset as transferred.
    auto q = c.ExecutarSQL(QStringLiteral("SELECT T.DATATRANSF FROM RUKTRANSFBEMCONTACONTABIL T "
                                          "JOIN RUKBEMCONTACONTABIL B ON B.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                                          "WHERE B.CODIGOBEM = :pCodigoBem ORDER BY T.DATATRANSF"),
                           {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    return !q->IsEmpty();
}

// Replaces the duplication for all instances of the register. Passing an empty callable brings the
// built-in service back.
void TnRukDMRUKBEM::SetDuplicarBem(Duplicador d) { duplicador() = std::move(d); }

void TnRukDMRUKBEM::actDuplicarBem() {
    // The situations that rule out a copy are refused first, each with the operation that has to
    // be undone. The transfer test follows because it needs a database query.
    const int situacao = campo(QStringLiteral("SITUACAO")).AsInteger();
    if (situacao == SituacoesBem::Aglutinado)
        throw nException(QStringLiteral("Não é possível duplicar bens aglutinados, cancele a aglutinação!"));
    if (situacao == SituacoesBem::Perdido || situacao == SituacoesBem::Vendido)
        throw nException(QStringLiteral("Não é possível duplicar bens baixados, cancele a baixa!"));
    const qint64 codigo = campo(QStringLiteral("CODIGOBEM")).AsLargeInt();
    if (BemPossuiTransferencia(codigo))
        throw nException(QStringLiteral("Não é possível duplicar bens transferidos, cancele a transferência!"));
    // Asks for confirmation when bookings exist after the acquisition date. A refusal raises an
    // exception, so nothing below runs.
    VerificaPeriodoContabilizado();
    if (duplicador())
        duplicador()(codigo);
    else
        ServicoDuplicarBem().DuplicarBem(codigo);
}

void TnRukDMRUKBEM::actDuplicarAdicao() {
    // Addition 0 is the asset's base row; this command copies the rows with a higher addition
    // number.
    if (campo(QStringLiteral("ADICAO")).AsInteger() == 0)
        throw nException(QStringLiteral("Não é permitido duplicação para Adição = 0"));
    const QString classe = QStringLiteral("TnRukDPDuplicarAdicao");
    // The process is found by name when the button is pressed, so its library may be absent;
    // processo is then null and the person gets a message.
    auto* processo = nClasseRegistrada(classe) ? qobject_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, QStringLiteral("TnRukDMRUKBEM")))
                                               : nullptr;
    if (!processo)
        throw nException(QStringLiteral("Duplicação de adições não disponível."));
    if (!processo->TemTela())
        processo->AbrirTela();
    TnkxPowerParam& p = *processo->nkxPowerParam();
    // The source is passed as number and addition, not as CODIGOBEM. Both are set before the modal
    // form opens, so it starts with them filled in.
    p.ParamByName(QStringLiteral("pNumeroBemOrigem")).SetAsString(campo(QStringLiteral("NUMEROBEM")).AsString());
    p.ParamByName(QStringLiteral("pAdicaoOrigem")).SetAsString(campo(QStringLiteral("ADICAO")).AsString());
    ExibirFormModulo(*processo, ExibicaoForm::Modal);
}

QString TnRukDMRUKBEM::DoDepoisCriarFiltro(const QString& filtro) {
    const QDate aquisicao = campo(QStringLiteral("DATAAQUISICAO")).AsDate();
    // The date goes in as the framework's safe literal: the filter is text the lookup runs.
    return filtro + QStringLiteral(" and DATALCTOFIS = ") + Connection::ValorParaSQL(aquisicao);
}

// ---- numbering
qint64 TnRukDMRUKBEM::PegarProximoNumeroBem() {
    // Numbers are counted within the company, so two companies may both have an asset 1.
    return conexao().PegarProximoCodigo(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                        0, 1, {{QStringLiteral("pCodigoEmpresa"), empresa()}});
}

int TnRukDMRUKBEM::PegarNumeroDaAdicao() {
    // The highest addition plus one: with 0, 1 and 4 stored the answer is 5, so gaps are not
    // filled again. A number not used in the company yet has no maximum and starts at 0.
    const QVariant maior = conexao().PegarValorCampo(
        QStringLiteral("RUKBEM"), QStringLiteral("MAX(ADICAO)"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROBEM = :pNumeroBem"),
        {{QStringLiteral("pCodigoEmpresa"), empresa()},
         {QStringLiteral("pNumeroBem"), ValorGrande(campo(QStringLiteral("NUMEROBEM")).AsLargeInt())}});
    return maior.isNull() ? 0 : maior.toInt() + 1;
}

bool TnRukDMRUKBEM::EstaInserindoOuAlterando() { return nClientDataSet().IsEditing(); }

void TnRukDMRUKBEM::VerificaADICAO() {
    TnField& adicao = campo(QStringLiteral("ADICAO"));
    // An addition that is already filled in stays as it is, and outside an edit nothing is
    // written.
    if (adicao.IsNull() && EstaInserindoOuAlterando()) {
        gravar(adicao, PegarNumeroDaAdicao());
        // Remembers which number the proposed addition was worked out for. On leaving the number
        // field this tells an untouched proposal from an addition the person typed.
        if (nClientDataSet().State() == TnDataSetState::dsInsert)
            m_adicaoProposta = std::pair{campo(QStringLiteral("NUMEROBEM")).AsLargeInt(), adicao.AsInteger()};
    }
}

bool TnRukDMRUKBEM::JaExisteAdicaoCadastrada() {
    // The search does not leave out the current row. Callers therefore test MudouValorAdicao
    // first, or a stored asset with its addition unchanged would find itself.
    return conexao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                      QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROBEM = :pNumeroBem AND ADICAO = :pAdicao"),
                                      {{QStringLiteral("pCodigoEmpresa"), empresa()},
                                       {QStringLiteral("pNumeroBem"), ValorGrande(campo(QStringLiteral("NUMEROBEM")).AsLargeInt())},
                                       {QStringLiteral("pAdicao"), campo(QStringLiteral("ADICAO")).AsInteger()}});
}

bool TnRukDMRUKBEM::MudouNumeroBem() {
    TnField& f = campo(QStringLiteral("NUMEROBEM"));
    // A row being inserted has no stored number to compare with, so it does not count as changed.
    return nClientDataSet().State() != TnDataSetState::dsInsert && f.OldValue().toLongLong() != f.AsLargeInt();
}

bool TnRukDMRUKBEM::MudouValorAdicao() {
    TnField& f = campo(QStringLiteral("ADICAO"));
    // The opposite of MudouNumeroBem on an insert: a new row counts as changed, so its addition is
    // checked for duplicates.
    return nClientDataSet().State() == TnDataSetState::dsInsert || f.OldValue() != f.AsVariant();
}

void TnRukDMRUKBEM::nClientDataSetNUMEROBEMDefIntEnter(TnField& f) {
    // Proposes a number for an empty field only, so entering the field again does not replace what
    // is there.
    if (EstaInserindoOuAlterando() && f.IsNull())
        gravar(f, ValorGrande(PegarProximoNumeroBem()));
}

void TnRukDMRUKBEM::nClientDataSetNUMEROBEMDefIntExit(TnField& f) {
    TnField& adicao = campo(QStringLiteral("ADICAO"));
    // Withdraws an addition proposed for another number. Say the insert proposed 50 with addition
    // 0 and the person types 12, which already has additions 0 and 1: the 0 is cleared and
    // VerificaADICAO then proposes 2. An addition changed to 3 by hand differs from the proposal
    // and is kept.
    if (m_adicaoProposta && nClientDataSet().State() == TnDataSetState::dsInsert && !adicao.IsNull()
        && adicao.AsInteger() == m_adicaoProposta->second && f.AsLargeInt() != m_adicaoProposta->first)
        gravar(adicao, QVariant());
    VerificaADICAO();
    // Only the row with addition 0 may be renumbered, because saving it carries the other
    // additions along. Renumbering a higher addition by itself would part it from its asset, so
    // the old number is put back after the message.
    if (MudouNumeroBem() && campo(QStringLiteral("ADICAO")).OldValue().toInt() > 0) {
        sessao().dialogs().nShowMessage(QStringLiteral("O Número do Bem só pode ser modificado na adição 0 (zero)."));
        gravar(f, f.OldValue());
    }
}

void TnRukDMRUKBEM::nClientDataSetADICAODefIntExit(TnField&) {
    // An import has nobody to tell: the save itself is refused by the number's unique index.
    if (!Importacao() && MudouValorAdicao() && JaExisteAdicaoCadastrada())
        sessao().dialogs().nMessageDlg(QStringLiteral("Já existe um bem cadastrado com o mesmo número de Adição!"), TipoDialogo::Informacao,
                                       {QStringLiteral("Ok")});
}

void TnRukDMRUKBEM::nClientDataSetNUMEROCHAPEIRADefIntEnter(TnField& f) {
    // Number and addition are joined without a separator: 120 and 3 give "1203". The suggestion
    // needs the field's suggest setting, a row in edit and a field that is not read-only.
    if (IsSugerir(QStringLiteral("NUMEROCHAPEIRA")) && EstaInserindoOuAlterando() && !f.ReadOnly())
        f.SetAsString(campo(QStringLiteral("NUMEROBEM")).AsString() + campo(QStringLiteral("ADICAO")).AsString());
}

void TnRukDMRUKBEM::nClientDataSetTIPOPATRIMONIODefIntChange(TnField&) {
    // The state rule runs in ConfigurarCampo after every change.
}

void TnRukDMRUKBEM::nClientDataSetAfterInsert(TnClientDataSet&) {
    // Imported rows get their number and addition in ValidarDado, where it is known whether the
    // file supplied them.
    if (Importacao())
        return;
    // The proposal of an earlier insert must not be compared with this row. The number is proposed
    // before the addition, which is looked up by that number.
    m_adicaoProposta.reset();
    nClientDataSetNUMEROBEMDefIntEnter(campo(QStringLiteral("NUMEROBEM")));
    // The proposed number comes with its addition (0 for a new number), so that a person who saves
    // without ever leaving Número Bem has both; typing another number re-proposes it on leaving.
    VerificaADICAO();
    if (TemTela())
        PrepararDetalhes();
}

void TnRukDMRUKBEM::ConfigurarAutoValor() { TnDMClientDataSet::ConfigurarAutoValor(); }

// ---- field states
QDate TnRukDMRUKBEM::DataVerificacao(qint64 codigoBem, const QDate& dataAquisicao) {
    Connection& c = Sessao::atual().nDMConexao();
    // The table and the column are tested first, so a database that lacks either falls through to
    // the acquisition date.
    if (c.tableExists(QStringLiteral("RUKCFGBEM")) && c.tableColumns(QStringLiteral("RUKCFGBEM")).contains(QStringLiteral("DATAINICIAL"))) {
        const QVariant v = c.PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("MIN(DATAINICIAL)"),
                                             QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                             {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
        // The earliest configuration start takes precedence over the acquisition date. If an asset
        // bought in March has a configuration starting in January, bookings are checked from
        // January on. Without any configuration MIN gives null and the acquisition date is used.
        if (!v.isNull() && v.toDate().isValid())
            return v.toDate();
    }
    return dataAquisicao;
}

QDate TnRukDMRUKBEM::DataParaVerificacaoDaContabilizacao() {
    return DataVerificacao(campo(QStringLiteral("CODIGOBEM")).AsLargeInt(), campo(QStringLiteral("DATAAQUISICAO")).AsDate());
}

// The branch is the one the session works in and is not read from the asset row.
int TnRukDMRUKBEM::PegarCodigoEstabBem() { return sessao().codigoEstab(); }

bool TnRukDMRUKBEM::camposMovimentoBloqueados() {
    TnClientDataSet& ds = nClientDataSet();
    // A new asset cannot have movements or bookings yet, and an empty dataset has nothing to
    // check, so neither causes a query.
    if (ds.State() == TnDataSetState::dsInsert || ds.IsEmpty())
        return false;
    const qint64 codigo = campo(QStringLiteral("CODIGOBEM")).AsLargeInt();
    TnField& aquisicao = campo(QStringLiteral("DATAAQUISICAO"));
    if (TnRukServicos::PossuiMovimentoAposData(codigo, aquisicao.AsDate()) || TnRukServicos::BemAglutinado(codigo))
        return true;
    // Later movements and a merge lock the fields even without an acquisition date. The booking
    // test needs a date, so a null one ends the checks here.
    if (aquisicao.IsNull())
        return false;
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
    return ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstabBem(), DataParaVerificacaoDaContabilizacao());
}

void TnRukDMRUKBEM::ConfigurarCampo(TnField& f) {
    TnDMClientDataSet::ConfigurarCampo(f);
    TnClientDataSet& ds = nClientDataSet();
    // The lock costs several queries, so it is computed at the field with index 0 and reused for
    // the rest through m_bloqueado. This relies on that field being configured before the others.
    if (f.Index() == 0) {
        ControleRuk().SetCodigoEmpresa(empresa());
        m_bloqueado = camposMovimentoBloqueados();
    }
    const QString nome = f.FieldName().toUpper();
    const bool inserindo = ds.State() == TnDataSetState::dsInsert;
    // A control that is off makes its field read-only and optional; one that is on makes it
    // required. A read-only state set earlier by the base class is kept, since this never opens a
    // field.
    auto controle = [&](bool usa) {
        f.SetReadOnly(f.ReadOnly() || !usa);
        f.SetRequired(usa);
    };
    if (nome == QLatin1String("NUMEROCHAPEIRA"))
        controle(ControleRuk().UsaControleChapeira());
    else if (nome == QLatin1String("DATAGARANTIA"))
        controle(ControleRuk().UsaControleGarantia());
    else if (nome == QLatin1String("CODIGOGRUPO"))
        controle(ControleRuk().UsaControleGrupo());
    else if (nome == QLatin1String("CODIGOBEM"))
        f.SetReadOnly(f.ReadOnly() || inserindo);
    // On a form that shows one asset at a time the status label is refreshed once per round of
    // configuration, at the first field.
    if (f.Index() == 0)
        if (auto* cadastro = qobject_cast<TnFrmCadastro*>(m_formTela.data());
            cadastro && (cadastro->tipo == TipoForm::CadScrollBox || cadastro->tipo == TipoForm::CadPagina))
            ConfigurarStatusIten();
    if (!inserindo && kCamposMovimento.contains(nome) && m_bloqueado)
        f.SetReadOnly(true);
    if (nome == QLatin1String("DATAINCORPORACAO")) {
        const bool tipo3 = campo(QStringLiteral("TIPOPATRIMONIO")).AsInteger() == 3;
        // The call below replaces the read-only state of this field, including the lock just
        // applied, so the lock has to enter the condition again. On the screen, type 3 leaves the
        // date editable while the asset is unlocked or being inserted, and type 1 makes it
        // read-only.
        const bool numeroHabilitado = inserindo || !m_bloqueado;
        // Types 1 and 2 take the acquisition date at the save; an imported row may carry the
        // column, which the save then overwrites as on the screen.
        f.SetReadOnly(!Importacao() && !(tipo3 && numeroHabilitado));
        f.SetRequired(tipo3);
    }
    // The type is not importable: a file that gives it is refused on that field.
    if (Importacao() && nome == QLatin1String("TIPOPATRIMONIO"))
        f.SetReadOnly(true);
    // In import mode an empty number and addition are filled at the save.
    if (Importacao() && (nome == QLatin1String("NUMEROBEM") || nome == QLatin1String("ADICAO")))
        f.SetRequired(false);
}

// ---- validation
void TnRukDMRUKBEM::ValidarChapeira() {
    TnField& chapeira = campo(QStringLiteral("NUMEROCHAPEIRA"));
    // The plate number is optional as far as this check goes: blank text is not compared, so many
    // assets may be without one.
    if (chapeira.AsString().trimmed().isEmpty())
        return;
    // The number must be unique within the company. The asset's own code is left out of the
    // search, or saving an existing asset again would collide with itself.
    if (conexao().PegarTemRegistro(
            QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
            QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROCHAPEIRA = :pChapeira AND CODIGOBEM <> :pCodigoBem"),
            {{QStringLiteral("pCodigoEmpresa"), empresa()},
             {QStringLiteral("pChapeira"), chapeira.AsString()},
             {QStringLiteral("pCodigoBem"), ValorGrande(campo(QStringLiteral("CODIGOBEM")).AsLargeInt())}}))
        throw EnField(&chapeira, QStringLiteral("Já existe um bem cadastrado com o número de chapeira informado!"));
}

void TnRukDMRUKBEM::VerificaPeriodoContabilizado() {
    // Done before the import test, so the shared booking control is on this row's company in
    // either case.
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
    if (Importacao())
        return;
    if (!ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstabBem(), campo(QStringLiteral("DATAAQUISICAO")).AsDate()))
        return;
    const int r = sessao().dialogs().nMessageDlg(
        QStringLiteral("Já existem contabilizações em períodos posteriores a Data de Aquisição do Bem, confirma inclusão do mesmo?"),
        TipoDialogo::Aviso, {QStringLiteral("Sim"), QStringLiteral("Não")});
    // The result is the position of the button, so 0 is "Sim" and anything else cancels. The
    // exception stops the caller, whether that is a save or a duplication.
    if (r != 0)
        throw nException(QStringLiteral("Cancelado pelo Usuário!"));
}

void TnRukDMRUKBEM::ValidarTrocaTipoLancamento() {
    if (!conexao().tableExists(QStringLiteral("RUKCFGBEM")))
        return;
    // Counts both kinds of configuration in one query, type 1 being fiscal and the rest corporate.
    // SUM over no rows gives null, which COALESCE turns into 0.
    auto q = conexao().ExecutarSQL(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPODEPRECIACAO = 1 THEN 1 ELSE 0 END), 0) AS FISCAIS, "
                                                  "COALESCE(SUM(CASE WHEN TIPODEPRECIACAO <> 1 THEN 1 ELSE 0 END), 0) AS SOCIETARIAS "
                                                  "FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem"),
                                   {{QStringLiteral("pCodigoBem"), ValorGrande(campo(QStringLiteral("CODIGOBEM")).AsLargeInt())}});
    const int fiscais = q->IsEmpty() ? 0 : q->Value(QStringLiteral("FISCAIS")).toInt();
    const int societarias = q->IsEmpty() ? 0 : q->Value(QStringLiteral("SOCIETARIAS")).toInt();
    TnField& tipo = campo(QStringLiteral("TIPOLANCAMENTOCONTABIL"));
    const int novo = tipo.AsInteger();
    // With both kinds present any change of type is refused. With one kind, only the type that
    // excludes it is: one fiscal configuration and no corporate one bars type 2, while 1, 3 and 4
    // pass.
    if (fiscais > 0 && societarias > 0)
        throw EnField(&tipo,
                      QStringLiteral("Tipo de contabilização inválido, o bem já possui as configurações fiscais e societárias, corrija este "
                                     "detalhe antes de alterar o tipo de contabilização."));
    if (societarias > 0 && novo == 3)
        throw EnField(&tipo,
                      QStringLiteral("Tipo de contabilização inválido, o bem já possui as configurações societárias, corrija este detalhe "
                                     "antes de alterar o tipo de contabilização."));
    if (fiscais > 0 && novo == 2)
        throw EnField(&tipo,
                      QStringLiteral("Tipo de contabilização inválido, o bem já possui as configurações fiscais, corrija este detalhe antes "
                                     "de alterar o tipo de contabilização."));
}

void TnRukDMRUKBEM::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // Number and addition are optional in an import, so gaps are filled before the base validation
    // looks at the row. The number comes first, since the addition depends on it.
    if (Importacao()) {
        TnField& numero = campo(QStringLiteral("NUMEROBEM"));
        if (numero.IsNull())
            gravar(numero, ValorGrande(PegarProximoNumeroBem()));
        VerificaADICAO();
    }
    const int tipoPatrimonio = campo(QStringLiteral("TIPOPATRIMONIO")).AsInteger();
    // Purchases and revaluations have no incorporation date of their own. The date is copied on
    // each validation, so it follows a corrected acquisition date, and it is set before the base
    // validation because the field is required.
    if (tipoPatrimonio == 1 || tipoPatrimonio == 2)
        gravar(campo(QStringLiteral("DATAINCORPORACAO")), campo(QStringLiteral("DATAAQUISICAO")).AsVariant());
    TnDMClientDataSet::ValidarDado();
    ValidarChapeira();
    VerificaPeriodoContabilizado();
    TnField& grupo = campo(QStringLiteral("CODIGOGRUPO"));
    // A group is optional. One that is given must not be of type 1; a group code without a row, or
    // with a null type, is not refused by this check.
    if (!grupo.IsNull()) {
        // Read from the table behind the group lookup: current, and there while its query module is not.
        const QVariant tipo = conexao().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("TIPO"),
                                                        QStringLiteral("CODIGOGRUPO = :pCodigoGrupo"),
                                                        {{QStringLiteral("pCodigoGrupo"), grupo.AsInteger()}});
        if (!tipo.isNull() && tipo.toInt() == 1)
            throw EnField(&grupo, QStringLiteral("Grupo inválido!\n\rO Grupo informado deve ser do tipo analítico!"));
    }
    // The check of what the user may do on the acquisition date is left out for imports.
    if (!Importacao())
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, QStringLiteral("DATAAQUISICAO"));
    TnField& valor = campo(QStringLiteral("VALOR"));
    if (valor.AsFloat() <= 0)
        throw EnField(&valor, QStringLiteral("Valor do item deve ser maior que zero."));
    TnField& incorporacao = campo(QStringLiteral("DATAINCORPORACAO"));
    // Types 1 and 2 had the acquisition date copied above and so pass; the test matters for a date
    // entered by hand. An equal date is accepted.
    if (incorporacao.AsDate() < campo(QStringLiteral("DATAAQUISICAO")).AsDate())
        throw EnField(&incorporacao, QStringLiteral("A data da Incorporação não pode ser menor que a data da aquisição!"));
    TnField& tipoLcto = campo(QStringLiteral("TIPOLANCAMENTOCONTABIL"));
    // Only an actual change on an existing asset is checked against its configurations, so saving
    // other fields is not held up by them.
    if (ds.State() == TnDataSetState::dsEdit && tipoLcto.OldValue().toInt() != tipoLcto.AsInteger())
        ValidarTrocaTipoLancamento();
}

// ---- save
void TnRukDMRUKBEM::nClientDataSetBeforePost(TnClientDataSet& ds) {
    // The state and the old values are taken now, because after the post the row no longer counts
    // as inserted and the old values are replaced. The provider event needs both to see what
    // changed.
    m_eraInsercao = ds.State() == TnDataSetState::dsInsert;
    FCodigoBem = 0;  // a failed earlier post renumbered nothing
    m_numeroAntigo = campo(QStringLiteral("NUMEROBEM")).OldValue();
    m_chaveFisAntiga = campo(QStringLiteral("CHAVELCTOFISENT")).OldValue();
}

void TnRukDMRUKBEM::CadastrarDocumentoFiscalPelaChave() {
    Connection& c = conexao();
    c.StartTransaction();
    try {
        TnRukServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(empresa(), campo(QStringLiteral("CODIGOBEM")).AsLargeInt(),
                                                                        campo(QStringLiteral("CHAVELCTOFISENT")).AsLargeInt());
        c.Commit();
    } catch (const nException& e) {
        // The rollback comes before the error is examined, so neither the silent return nor the
        // rethrow leaves this transaction open.
        c.RollBack();
        if (ErroBanco(e) == 1)
            return;  // the document is linked already
        throw;
    }
}

void TnRukDMRUKBEM::AtualizarNumeroBemAdicoes() {
    Connection& c = conexao();
    c.StartTransaction();
    try {
        // Moves the other additions to the new number: when 12 becomes 40, rows 12/1 and 12/2
        // become 40/1 and 40/2. The row with addition 0 is the one being saved and is excluded.
        // The company condition keeps assets of other companies with the same number out of it.
        const int n = c.ExecutarSQLDireto(
            QStringLiteral(
                "UPDATE RUKBEM SET NUMEROBEM = :pNovo WHERE CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROBEM = :pAntigo AND ADICAO <> 0"),
            {{QStringLiteral("pNovo"), ValorGrande(campo(QStringLiteral("NUMEROBEM")).AsLargeInt())},
             {QStringLiteral("pCodigoEmpresa"), empresa()},
             {QStringLiteral("pAntigo"), ValorGrande(m_numeroAntigo.toLongLong())}});
        c.Commit();
        // Set only when some addition was really renumbered; AfterPost takes a value other than 0
        // as the order to tell the person and reload.
        if (n > 0)
            FCodigoBem = campo(QStringLiteral("CODIGOBEM")).AsLargeInt();  // told after the post, outside its transaction
    } catch (const nException& e) {
        c.RollBack();
        // Raised again with the context added, so the failure is not hidden and the person learns
        // which step went wrong.
        throw nException(QStringLiteral("Erro ao atualizar o Número do Bem nas adições: ") + e.message());
    }
}

void TnRukDMRUKBEM::nDataSetProviderAfterUpdateRecord(TnClientDataSet&, TnUpdateKind kind) {
    // A deleted row has neither a fiscal entry to link nor a number to pass on.
    if (kind == TnUpdateKind::ukDelete)
        return;
    const qint64 chave = campo(QStringLiteral("CHAVELCTOFISENT")).AsLargeInt();
    // Only the first key counts as new: a change from 0 to 88 links the document, a change from 88
    // to 90 does not. On an insert there is no earlier key, so any value other than 0 will do.
    const bool novaChave = kind == TnUpdateKind::ukInsert ? chave != 0 : (m_chaveFisAntiga.toLongLong() == 0 && chave != 0);
    if (novaChave)
        CadastrarDocumentoFiscalPelaChave();
    // A post that began as an insert has no former number, so m_eraInsercao keeps it from
    // renumbering anything.
    if (kind == TnUpdateKind::ukModify && !m_eraInsercao && m_numeroAntigo.toLongLong() != campo(QStringLiteral("NUMEROBEM")).AsLargeInt())
        AtualizarNumeroBemAdicoes();
}

void TnRukDMRUKBEM::nClientDataSetAfterPost(TnClientDataSet& ds) {
    if (FCodigoBem != 0) {
        const qint64 codigo = FCodigoBem;
        // Cleared before the message and the reload, so that events they set off do not announce
        // the renumbering again. The local copy serves to find the asset afterwards, since
        // reloading can move the current row.
        FCodigoBem = 0;
        sessao().dialogs().nShowMessage(QStringLiteral("Número do Bem atualizado nas adições."));
        AtualizarDM(QStringLiteral("TnRukDMRUKBEM"));
        ds.Locate(QStringLiteral("CODIGOBEM"), {ValorGrande(codigo)});
    }
    // The asset now has a stored row, so tabs that were waiting for the save can be opened.
    if (TemTela())
        PrepararDetalhes();
}

void TnRukDMRUKBEM::nClientDataSetAfterCancel(TnClientDataSet&) {
    // The cancelled row is gone or back to its stored values, so the tabs are attached again to
    // whatever is current now.
    if (TemTela())
        PrepararDetalhes();
}

void TnRukDMRUKBEM::nClientDataSetBeforeScroll(TnClientDataSet&) {
    // At this point the row being left is still the current one; the call after the scroll
    // attaches the details to the row arrived at.
    if (TemTela())
        PrepararDetalhes();
}

void TnRukDMRUKBEM::nClientDataSetAfterScroll(TnClientDataSet&) {
    if (TemTela())
        PrepararDetalhes();
}

// ---- deletion
void TnRukDMRUKBEM::ValidarExclusao(qint64 codigoBem, int codigoEmpresa, const QDate& dataVerificacao) {
    // The two merge tests look at opposite ends: this one stops the deletion of an asset that a
    // merge produced, the next that of an asset absorbed by one. Either way the merge has to be
    // undone first.
    if (TnRukServicos::BemOriginadoAglutinacao(codigoBem))
        throw nException(QStringLiteral("Não é permitido excluir um bem originado de uma aglutinação. Para exclui-lo cancele a aglutinação"));
    if (TnRukServicos::BemAglutinado(codigoBem))
        throw nException(
            QStringLiteral("Não é permitido excluir um bem que foi aglutinado. Para poder exclui-lo, primeiramente cancele a aglutinação"));
    // The control object is shared, so the company is set right before the question. The caller
    // supplies the date, normally from DataVerificacao.
    ControleContabilizacaoRuk().SetCodigoEmpresa(codigoEmpresa);
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(Sessao::atual().codigoEstab(), dataVerificacao))
        throw nException(
            QStringLiteral("Não é permitido excluir um bem quando o mesmo possúi valores contabilizados, primeiramente limpe as "
                           "contabilizações"));
}

void TnRukDMRUKBEM::nClientDataSetBeforeDelete(TnClientDataSet&) {
    // An exception raised here leaves the row in place, as the event runs before the deletion.
    ValidarExclusao(campo(QStringLiteral("CODIGOBEM")).AsLargeInt(), empresa(), DataParaVerificacaoDaContabilizacao());
}

QJsonObject TnRukDMRUKBEM::PegarJsonConfigExtra() {
    QJsonObject o = TnDMClientDataSet::PegarJsonConfigExtra();
    // Both shared controls are pointed at the row's company before any of their answers is put
    // into the object.
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
    ControleRuk().SetCodigoEmpresa(empresa());
    const qint64 codigo = campo(QStringLiteral("CODIGOBEM")).AsLargeInt();
    const QDate verificacao = DataParaVerificacaoDaContabilizacao();
    // The three facts behind camposMovimentoBloqueados are published one by one, so the reader of
    // the object can tell why fields are locked. The three control switches further down match
    // those used in ConfigurarCampo.
    o.insert(QStringLiteral("PossuiMovimentoAposData"),
             TnRukServicos::PossuiMovimentoAposData(codigo, campo(QStringLiteral("DATAAQUISICAO")).AsDate()));
    o.insert(QStringLiteral("BemAglutinado"), TnRukServicos::BemAglutinado(codigo));
    // Without a valid date there is nothing to compare bookings with, so the answer is false and
    // the control is not asked.
    o.insert(QStringLiteral("PossuiContabilizacaoAposData"),
             verificacao.isValid() && ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstabBem(), verificacao));
    o.insert(QStringLiteral("UtilizaControleChapeira"), ControleRuk().UsaControleChapeira());
    o.insert(QStringLiteral("UtilizaControleDeGarantia"), ControleRuk().UsaControleGarantia());
    o.insert(QStringLiteral("UtilizaControleGrupo"), ControleRuk().UsaControleGrupo());
    return o;
}

// Registers the class under the name by which other modules create it and by which AfterPost asks
// for its reload; the text has to match in all of them.
static const nClassRegistrar<TnRukDMRUKBEM> reg("TnRukDMRUKBEM");
