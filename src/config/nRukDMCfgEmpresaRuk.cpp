/*
 * Runs the form that edits CFGEMPRESARUK: it defines the fields, menus and rules, suggests dates
 * when a field is entered, checks the row before saving and passes the new settings on afterwards.
 * IsUseOrq splits the behaviour throughout. With company management, the rows of all companies can
 * be browsed; without it, the data set is filtered to the selected company and holds one row.
 * Values decided by the rules go through gravar, because the field may be closed to typing. After
 * a save without company management, the shared configuration is reloaded first and the open
 * modules after it.
 */
#include "config/nRukDMCfgEmpresaRuk.h"

#include "base/ConfiguracaoRuk.h"
#include "base/nRukRecursos.h"
#include "core/Dialogs.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "registry/Registry.h"

namespace {

// Serves as the registration name, as the class of the menu actions and as the name
// reconfigurarModulos skips, so the three stay equal.
const char* const kClasse = "TnRukDMCfgEmpresaRuk";
const QString kSimNao = QStringLiteral("Sim=1;Não=0");

// Writes a value the rules decide even when the field is not open to typing; the field's states are
// evaluated again by the change.
void gravar(TnField& f, const QVariant& v) {
    const bool ro = f.ReadOnly();
    f.SetReadOnly(false);
    try {
        f.SetAsVariant(v);
    } catch (...) {
        // The old state is put back only when the assignment fails. After a success the change has
        // already set the states, and restoring the earlier one would undo that.
        f.SetReadOnly(ro);
        throw;
    }
}

bool temLinhaDaEmpresa(Connection& c, const QString& tabela, const QVariant& empresa) {
    // The older model's tables come with its own library; until then there is nothing to find.
    if (!c.tableExists(tabela))
        return false;
    return c.PegarTemRegistro(tabela, QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                              {{QStringLiteral("pCodigoEmpresa"), empresa}});
}

}  // namespace

// The definitions come first, then the events and entry handlers that refer to those fields.
// DataModuleCreate is last because it adjusts the CODIGOEMPRESA definition.
TnRukDMCfgEmpresaRuk::TnRukDMCfgEmpresaRuk(QObject* owner) : TnDMClientDataSet(owner) {
    definirCampos();
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.BeforeInsert = [this](TnClientDataSet& ds) { nClientDataSetBeforeInsert(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.ProviderUpdateError = [this](TnClientDataSet& ds, const nException& e, TnUpdateKind k, TnUpdateResponse& r) {
        nDataSetProviderUpdateError(ds, e, k, r);
    };
    SetDefIntEnter(QStringLiteral("DATAINICIALEXERC"), [this](TnField& f) { nClientDataSetDATAINICIALEXERCDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("DATAFINALEXERC"), [this](TnField& f) { nClientDataSetDATAFINALEXERCDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("INICIOUTILCENTROCUSTO"), [this](TnField& f) { nClientDataSetINICIOUTILCENTROCUSTODefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("INICIOUTILLOCALFISICO"), [this](TnField& f) { nClientDataSetINICIOUTILLOCALFISICODefIntEnter(f); });
    DataModuleCreate();
}

void TnRukDMCfgEmpresaRuk::definirCampos() {
    TnFormDefinicao& d = Definicao();
    // Reads every company's row; narrowing to one company is left to the filter in
    // ConfigurarTabela.
    d.sql = QStringLiteral(
        "Select t_t.ALTERARBSCALCULOVLOPERACAO,t_t.CONTROLEENCARGO,t_t.CODIGOEMPRESA,t_t.DATAINICIALEXERC,t_t.DATAFINALEXERC,"
        "t_t.USANUMERACAOAUTO,t_t.USACONTROLECHAPEIRA,t_t.USACONTROLEGARANTIA,t_t.USACONTROLEGRUPO,t_t.DEPRECIACAORETROATIVA,"
        "t_t.UTILCENTROCUSTO,t_t.INICIOUTILCENTROCUSTO,t_t.UTILIZARATEIOGERENCIAL,t_t.UTILLOCALFISICO,t_t.INICIOUTILLOCALFISICO,"
        "t_t.DATAINICIALLCTOUSU,t_t.DATAFINALLCTOUSU,t_t.TIPOCONTABILIZACAO,t_t.TIPOCONTABILIZACAODACON from CFGEMPRESARUK t_t "
        "ORDER BY T_T.CODIGOEMPRESA");
    d.caption = QStringLiteral("Configurações do Controle Patrimonial");
    d.podeAlterarChave = false;
    d.ordem = QStringLiteral("CodigoEmpresa");
    d.pacote = QStringLiteral("PbCfg");
    // The same two entries are built again in GerarPrincAction. Category, shortcut 24699, image
    // 101 and positions 1 and 20 have to be changed in both places.
    d.menus = {
        TnMenuDefinicao{QStringLiteral("Configuração da Empresa"), QStringLiteral("10 Configurações"), nAtalhoTexto(24699),
                        QStringLiteral("nRuk"), 101, 1, false},
        TnMenuDefinicao{QStringLiteral("Patrimonial"), QStringLiteral("10 Configurações"), QString(), QStringLiteral("nOrq"), 101, 20, true},
    };

    // These helpers return the definition by reference so that a caller can go on to set its
    // expressions. This one describes the yes/no choice in full, while dicSimNao and data start
    // from a dictionary entry and override some of it.
    auto simNao = [&d](const QString& campo, const QString& label, bool requerido, const QVariant& padrao, const QString& hint) -> TnDefinicao& {
        TnDefinicao& f = d.campo(campo);
        f.tipo = TnDefinicao::TipoDado::String;
        f.tamanho = 1;
        f.controle = TnDefinicao::Controle::Combo;
        f.nomesValores = kSimNao;
        f.label = label;
        f.requerido = requerido;
        f.valorPadrao = padrao;
        f.hint = hint;
        return f;
    };
    auto dicSimNao = [&d](const QString& campo, const QString& label, bool requerido, const QVariant& padrao,
                          const QString& hint) -> TnDefinicao& {
        TnDefinicao& f = d.campo(campo, QStringLiteral("DICSIMNAO"));
        f.label = label;
        f.requerido = requerido;
        f.valorPadrao = padrao;
        f.hint = hint;
        return f;
    };
    auto data = [&d](const QString& campo, const QString& label, bool requerido, const QString& hint) -> TnDefinicao& {
        TnDefinicao& f = d.campo(campo, QStringLiteral("DICDATA"));
        f.label = label;
        f.requerido = requerido;
        f.hint = hint;
        return f;
    };
    // Makes a required choice from a fixed list. It sets no size, so a text field has to set its
    // own on the returned definition.
    auto lista = [&d](const QString& campo, TnDefinicao::TipoDado tipo, const QString& label, const QString& valores, const QVariant& padrao,
                      const QString& hint) -> TnDefinicao& {
        TnDefinicao& f = d.campo(campo);
        f.tipo = tipo;
        f.controle = TnDefinicao::Controle::Combo;
        f.nomesValores = valores;
        f.label = label;
        f.requerido = true;
        f.valorPadrao = padrao;
        f.hint = hint;
        return f;
    };

    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    empresa.requerido = true;
    empresa.digitos = 4;
    empresa.expressaoHabilitado = QStringLiteral("EXTERNO( \"VALIDARMODULOAUTORIZADO\" , [])");

    // The start date is open while the external check finds no record for the company, or while
    // the date itself is empty. The second condition lets a missing date be filled in even when
    // records exist.
    data(QStringLiteral("DATAINICIALEXERC"), QStringLiteral("Data Inicial do Exercício Social"), true,
         QStringLiteral("Data Inicial do Exercício Social da Empresa"))
        .expressaoHabilitado = QStringLiteral(
        "OR([ NOT( EXTERNO( \"PATRIMONIOOBJCTBTEMREGISTRO\" , [ CODIGOEMPRESA ] )), VAZIO (DATAINICIALEXERC) ]) ");
    data(QStringLiteral("DATAFINALEXERC"), QStringLiteral("Data Final do Exercício Social"), true,
         QStringLiteral("Data Final do Exercício Social da Empresa"));

    simNao(QStringLiteral("USANUMERACAOAUTO"), QStringLiteral("Utiliza Numeração automatica de itens"), true, QStringLiteral("0"),
           QStringLiteral("Informe SIM para o sistema, a cada inclusão de itens, sugerir o próximo código disponível."));
    dicSimNao(QStringLiteral("USACONTROLECHAPEIRA"), QStringLiteral("Controla Numeração de Chapeira"), true, QStringLiteral("0"), {});
    simNao(QStringLiteral("USACONTROLEGARANTIA"), QStringLiteral("Utiliza Controle de Garantia"), true, QStringLiteral("0"),
           QStringLiteral("Informe SIM para que o sistema emita relatórios de acompanhamento da data de garantia dos itens."));
    // Required but without a default, so a new row cannot be saved until someone chooses.
    dicSimNao(QStringLiteral("USACONTROLEGRUPO"), QStringLiteral("Utiliza Grupos"), true, {},
              QStringLiteral("Informe SIM para que o sistema permita detalhamentos por Grupo"));
    dicSimNao(QStringLiteral("DEPRECIACAORETROATIVA"), QStringLiteral("Depreciação com Data Retroativa"), false, QStringLiteral("0"),
              QStringLiteral("Informe sim para permitir depreciar os bens com  data inicial da depreciação antes de sua aquisição"));

    simNao(QStringLiteral("UTILCENTROCUSTO"), QStringLiteral("Utiliza Centro de Custo"), true, QStringLiteral("0"),
           QStringLiteral("Empresa utiliza controle por centros de custo, informe \"Sim\" caso contrário informe \"Não\""));
    // Three expressions hang on the same flag. With UTILCENTROCUSTO at 1 the date is open and
    // mandatory; with another value it is closed and cleared, so no old start date remains after
    // the option is turned off.
    TnDefinicao& inicioCC = data(QStringLiteral("INICIOUTILCENTROCUSTO"), QStringLiteral("Data Inicial Centro de Custo"), false,
                                 QStringLiteral("Data inicial da utilização do centro de custo"));
    inicioCC.expressaoHabilitado = QStringLiteral("IGUAL ( UTILCENTROCUSTO , 1 )");
    inicioCC.expressaoRequerido = QStringLiteral("IGUAL ( UTILCENTROCUSTO , 1 )");
    inicioCC.expressaoLimpar = QStringLiteral("DIFERENTE( UTILCENTROCUSTO , 1 )");
    // Disabled while cost centres are off, so it starts as '0' to be savable then (the save forces '0' anyway).
    dicSimNao(QStringLiteral("UTILIZARATEIOGERENCIAL"), QStringLiteral("Utiliza Rateio Gerencial"), true, QStringLiteral("0"),
              QStringLiteral("Informe se a empresa utilizar o rateio gerencial ao gerar os lançamentos contábeis."))
        .expressaoHabilitado = QStringLiteral("IGUAL ( UTILCENTROCUSTO , \"1\" )");

    simNao(QStringLiteral("UTILLOCALFISICO"), QStringLiteral("Utiliza Local Físico"), true, QStringLiteral("0"),
           QStringLiteral("Empresa utiliza local físico, informe \"Sim\" caso contrário informe \"Não\""));
    // Follows UTILLOCALFISICO in the same way as the cost-centre date follows its own flag.
    TnDefinicao& inicioLF = data(QStringLiteral("INICIOUTILLOCALFISICO"), QStringLiteral("Data Inicial Local Fisíco"), false,
                                 QStringLiteral("Data inicial da utilização do local fisíco"));
    inicioLF.expressaoHabilitado = QStringLiteral("IGUAL ( UTILLOCALFISICO , 1 )");
    inicioLF.expressaoRequerido = QStringLiteral("IGUAL ( UTILLOCALFISICO , 1 )");
    inicioLF.expressaoLimpar = QStringLiteral("DIFERENTE( UTILLOCALFISICO , 1 )");

    for (auto [campo, label, hint] :
         {std::tuple{"DATAINICIALLCTOUSU", "Data Inicial para Lançamentos do usuário", "Data Inicial do período disponível para lançamentos"},
          std::tuple{"DATAFINALLCTOUSU", "Data Final para Lançamentos do usuário", "Data Final do período disponível para lançamentos"}}) {
        // Both dates stay in the query and the row, but they are neither shown nor imported.
        TnDefinicao& f = data(QString::fromUtf8(campo), QString::fromUtf8(label), false, QString::fromUtf8(hint));
        f.visivel = false;
        f.naoImportar = true;
    }

    // An empty default on a required field forces a choice between 1 and 2; the DACON list below
    // offers 0 as well and starts at 2.
    lista(QStringLiteral("TIPOCONTABILIZACAO"), TnDefinicao::TipoDado::SmallInt, QStringLiteral("Contabilizar Encargos"),
          QStringLiteral("Conta Contábil=1;Item=2"), {}, QStringLiteral("Informe a forma de contabilização dos encargos"));
    lista(QStringLiteral("TIPOCONTABILIZACAODACON"), TnDefinicao::TipoDado::SmallInt, QStringLiteral("Contabilizar DACON"),
          QStringLiteral("Não Contabilizar=0;Conta Contábil=1;Item=2"), 2,
          QStringLiteral("Informe a forma de contabilização dos créditos DACON"));
    // Stored as one character, hence the text type and the size of 1 set at the end.
    lista(QStringLiteral("CONTROLEENCARGO"), TnDefinicao::TipoDado::String, QStringLiteral("Controle Encargo"),
          QStringLiteral("Considerar Data Aquisição=1;Considerar Valor Residual=2"), QStringLiteral("1"),
          QStringLiteral("Selecione a maneira como a empresa controla a depreciação do item"))
        .tamanho = 1;
    dicSimNao(QStringLiteral("ALTERARBSCALCULOVLOPERACAO"), QStringLiteral("Permite alteração de Valor Operação e Base de Cálculo"), true,
              QStringLiteral("0"), {});
}

bool TnRukDMCfgEmpresaRuk::IsUseOrq() { return Sessao::atual().nDMPersonalizacao().PossuiModulo(Modulo::GestaoEmpresarial); }

// Called once, from the constructor. Both tests depend on the running program: the modules it has
// decide m_podeRefresh, and the current module decides whether the company field is visible.
void TnRukDMCfgEmpresaRuk::DataModuleCreate() {
    if (IsUseOrq())
        m_podeRefresh = true;
    // Run from the company-management program itself, the company is that program's own selection.
    Definicao().campo(QStringLiteral("CODIGOEMPRESA")).visivel = sessao().nDMPersonalizacao().PegarModuloAtual() != Modulo::GestaoEmpresarial;
}

// Adds one action for each of the two modules that is in the requested set, so a call can add
// none, one or both. The two share the class and the handler and differ in caption, position and
// shortcut.
void TnRukDMCfgEmpresaRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const QString classe = QString::fromLatin1(kClasse);
    if (modulos.contains(Modulo::Patrimonio)) {
        TnAction& a = actions.NovaAction(classe);
        a.modulo = Modulo::Patrimonio;
        a.category = QStringLiteral("10 Configurações");
        a.caption = QStringLiteral("Configuração da Empresa");
        a.index = 1;
        a.SetShortCut(24699);
        a.imageIndex = 101;
        a.selecao = PegarVerificaSelecao();
        a.flagAdicional = true;
        a.onExecute = handler;
    }
    if (modulos.contains(Modulo::GestaoEmpresarial)) {
        TnAction& a = actions.NovaAction(classe);
        a.modulo = Modulo::GestaoEmpresarial;
        a.category = QStringLiteral("10 Configurações");
        a.caption = QStringLiteral("Patrimonial");
        a.index = 20;
        a.imageIndex = 101;
        a.selecao = PegarVerificaSelecao();
        a.SetCriarMenu(false);
        a.onExecute = handler;
    }
}

// Without company management ConfigurarTabela filters by the session's company, so one has to be
// selected. With it, the screen shows all companies and asks for no selection.
QString TnRukDMCfgEmpresaRuk::PegarVerificaSelecao() { return IsUseOrq() ? QString() : QStringLiteral("CodigoEmpresa"); }

void TnRukDMCfgEmpresaRuk::AntesConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::AntesConfigurar(form);
    // Without company management the screen holds one row: no index of its own is needed.
    if (!IsUseOrq() && nClientDataSet().Active())
        nClientDataSet().SetIndexFieldNames(QString());
}

void TnRukDMCfgEmpresaRuk::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Data-set actions 0 and 1: the first and previous row, which mean nothing with a single row.
    if (form)
        form->HabilitaDesabilitaActions(0, 1, false);
}

void TnRukDMCfgEmpresaRuk::ConfigurarTabela(QObject* sender) {
    TnDMClientDataSet::ConfigurarTabela(sender);
    TnClientDataSet& ds = nClientDataSet();
    // With company management the rows stay unfiltered and the cursor moves to the session's
    // company, if there is one. A row being edited is left alone, because moving off it would
    // disturb the edit.
    if (IsUseOrq()) {
        const int empresa = sessao().codigoEmpresa();
        if (empresa != 0 && !ds.IsEditing())
            ds.Locate(QStringLiteral("CODIGOEMPRESA"), empresa);
    } else {
        // Opened for the selected company: only its row is shown.
        ds.SetFilter(QStringLiteral("CODIGOEMPRESA = ") + ValorParaFiltro(sessao().codigoEmpresa()));
        // The filter text has no effect until filtering is switched on.
        ds.SetFiltered(true);
    }
}

void TnRukDMCfgEmpresaRuk::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    // A new row belongs to the selected company (the field is closed to typing without company management).
    TnField& empresa = nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA"));
    // Only an empty company is filled in, so a value that is already there is kept. gravar is
    // needed because the field is closed here.
    if (!IsUseOrq() && empresa.IsNull())
        gravar(empresa, sessao().codigoEmpresa());
}

// Guards the change of an option from on to off. The question appears only when the stored value
// was "1", the new one is "0" and the company already has rows in tabela. A change from "0" to
// "1", or an unchanged value, returns at once without a query.
void TnRukDMCfgEmpresaRuk::confirmarDesligar(const QString& campo, const QString& tabela, const QString& pergunta) {
    TnClientDataSet& ds = nClientDataSet();
    TnField& f = ds.FieldByName(campo);
    // Trimmed because a fixed-width character column can come back padded with blanks.
    if (f.AsString().trimmed() != QLatin1String("0") || f.OldValue().toString().trimmed() != QLatin1String("1"))
        return;
    if (!temLinhaDaEmpresa(conexao(), tabela, ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()))
        return;
    // The answer is an index into the button list, 0 being "Sim". Another answer raises EnField on
    // the option, which stops the save.
    const int resposta = sessao().dialogs().nMessageDlg(pergunta, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
    if (resposta != 0)
        throw EnField(&f, QStringLiteral("Alteração cancelada pelo usuário!"));
}

// Runs in a fixed order: confirmations, the base validation, then the rules between fields. The
// later steps rely on the earlier ones, as the other dates are compared with the start date after
// it may have been corrected.
void TnRukDMCfgEmpresaRuk::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // The questions need a screen, and a row being inserted has no earlier setting to turn off.
    if (TemTela() && !GetFormInsercao()) {
        confirmarDesligar(QStringLiteral("UTILCENTROCUSTO"), QStringLiteral("PATRIMONIOENCCCUSTO"),
                          QStringLiteral("Já existem apurações de encargos por centro de centro. Deseja continuar com está alteração?"));
        confirmarDesligar(QStringLiteral("UTILLOCALFISICO"), QStringLiteral("PATRIMONIOENCLFISICO"),
                          QStringLiteral("Já existem apurações de encargos por local físico. Deseja continuar com está alteração?"));
    }
    TnDMClientDataSet::ValidarDado();

    TnField& inicial = ds.FieldByName(QStringLiteral("DATAINICIALEXERC"));
    TnField& final_ = ds.FieldByName(QStringLiteral("DATAFINALEXERC"));
    // Imports are not asked and keep the day they bring. Otherwise "Sim" moves the date back to
    // the first of its own month, the 15th of March becoming the 1st of March, and "Não" leaves it
    // as typed.
    if (!Importacao() && !inicial.IsNull() && inicial.AsDate().day() != 1) {
        const int resposta = sessao().dialogs().nMessageDlg(QStringLiteral("Data Inicio Exercício Social deve ser dia 01. Deseja alterar?"),
                                                            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 0);
        if (resposta == 0) {
            const QDate d = inicial.AsDate();
            gravar(inicial, QDate(d.year(), d.month(), 1));
        }
    }
    // The comparison is strict, so equal dates are refused too. It uses the corrected start date.
    if (!(inicial.AsDate() < final_.AsDate()))
        throw EnField(&final_, nRukSValidarData());

    TnField& usaCC = ds.FieldByName(QStringLiteral("UTILCENTROCUSTO"));
    TnField& inicioCC = ds.FieldByName(QStringLiteral("INICIOUTILCENTROCUSTO"));
    // A start on the first day of the fiscal year is accepted; only an earlier one is refused. An
    // empty date is left to the required rule.
    if (usaCC.AsString() == QLatin1String("1") && !inicioCC.IsNull() && inicioCC.AsDate() < inicial.AsDate())
        throw EnField(&inicioCC, QStringLiteral("Data inicial Centro de Custo não pode ser menor que a data inicial do exercício!"));
    // The field is disabled while cost centres are off, so the user could not reset it. It is
    // written only when it differs, which avoids a needless change.
    if (usaCC.AsString() == QLatin1String("0")) {
        TnField& rateio = ds.FieldByName(QStringLiteral("UTILIZARATEIOGERENCIAL"));
        if (rateio.AsString() != QLatin1String("0"))
            gravar(rateio, QStringLiteral("0"));
    }

    // The same limit as for the cost-centre date, though no dependent option has to be reset.
    TnField& usaLF = ds.FieldByName(QStringLiteral("UTILLOCALFISICO"));
    TnField& inicioLF = ds.FieldByName(QStringLiteral("INICIOUTILLOCALFISICO"));
    if (usaLF.AsString() == QLatin1String("1") && !inicioLF.IsNull() && inicioLF.AsDate() < inicial.AsDate())
        throw EnField(&inicioLF, QStringLiteral("Data inicial Local Físico não pode ser menor que a data inicial do exercício!"));

    TnField& controle = ds.FieldByName(QStringLiteral("CONTROLEENCARGO"));
    const QVariant antes = controle.OldValue();
    // A missing old value counts as a change, so a new row is checked as well. Both sides are
    // trimmed, so "1 " and "1" are equal.
    const bool mudou = antes.isNull() || antes.toString().trimmed() != controle.AsString().trimmed();
    // The query runs only after a change. If the company has a row in PERIODOAPURADORUK, the save
    // is refused and the message tells the user to clear the periods first.
    if (mudou && temLinhaDaEmpresa(conexao(), QStringLiteral("PERIODOAPURADORUK"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()))
        throw EnField(&controle,
                      QStringLiteral("É impossível alterar o controle do encargo em períodos apurados!") + QStringLiteral("\r\n")
                          + QStringLiteral("Para poder efetuar está operação, limpe todos todos os períodos apurados e tente novamente"));
}

void TnRukDMCfgEmpresaRuk::nClientDataSetAfterPost(TnClientDataSet& ds) {
    Q_UNUSED(ds);
    if (IsUseOrq())
        return;
    // Has to come before the modules are refreshed, since they would otherwise read the old
    // settings again.
    AtualizarConfiguracaoRuk();
    // Imports and the cloud edition reload the shared configuration but leave open modules as they
    // are.
    if (!Importacao() && !sessao().nDMPersonalizacao().EhCloud())
        reconfigurarModulos();
}

void TnRukDMCfgEmpresaRuk::reconfigurarModulos() {
    // The open modules were built for the company's old settings: they read them again.
    const QString propria = QString::fromLatin1(kClasse);
    // Classes without an open instance are skipped. This class is left out as well, because its
    // own post is still in progress when this runs.
    for (const QString& classe : nClassesRegistradas())
        if (classe.compare(propria, Qt::CaseInsensitive) != 0 && nInstanciasAbertas(classe) > 0)
            AtualizarDM(classe);
}

void TnRukDMCfgEmpresaRuk::nClientDataSetBeforeInsert(TnClientDataSet& ds) {
    // Without company management the screen shows the selected company only, which has one row at most.
    if (!IsUseOrq() && !ds.IsEmpty())
        Abort();
}

void TnRukDMCfgEmpresaRuk::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    Q_UNUSED(ds);
    Abort();  // configuration rows are never deleted here
}

// The response changes only when there is a screen and ErroBanco recognises the error; in other
// cases it keeps the value it came with.
void TnRukDMCfgEmpresaRuk::nDataSetProviderUpdateError(TnClientDataSet& ds, const nException& e, TnUpdateKind kind, TnUpdateResponse& response) {
    Q_UNUSED(ds);
    Q_UNUSED(kind);
    if (TemTela() && ErroBanco(e) != 0)
        response = TnUpdateResponse::urIgnore;
}

// Without a form, as when the module runs with no screen, there is nothing to select and the call
// does nothing.
void TnRukDMCfgEmpresaRuk::selecionarConteudo(const QString& campo) {
    if (TnFrmCadastro* form = Form())
        form->SelecionarConteudo(campo);
}

// Suggests 1 January of the current year, only while the row is being edited and the date is
// empty, so an existing date is not replaced. The text is then selected, which lets typing
// overwrite the suggestion.
void TnRukDMCfgEmpresaRuk::nClientDataSetDATAINICIALEXERCDefIntEnter(TnField& f) {
    if (nClientDataSet().IsEditing() && f.IsNull()) {
        gravar(f, QDate(DataAtual().year(), 1, 1));
        selecionarConteudo(f.FieldName());
    }
}

// The counterpart for the end of the year: 31 December. Taken together, the two suggestions
// satisfy the rule that the end must come after the start.
void TnRukDMCfgEmpresaRuk::nClientDataSetDATAFINALEXERCDefIntEnter(TnField& f) {
    if (nClientDataSet().IsEditing() && f.IsNull()) {
        gravar(f, QDate(DataAtual().year(), 12, 31));
        selecionarConteudo(f.FieldName());
    }
}

// Copies the start of the fiscal year, the earliest date ValidarDado accepts here. Whether to
// suggest at all is left to IsSugerir, and an empty start date is copied as empty.
void TnRukDMCfgEmpresaRuk::nClientDataSetINICIOUTILCENTROCUSTODefIntEnter(TnField& f) {
    if (IsSugerir(f.FieldName()) && nClientDataSet().IsEditing())
        gravar(f, nClientDataSet().FieldByName(QStringLiteral("DATAINICIALEXERC")).AsVariant());
}

void TnRukDMCfgEmpresaRuk::nClientDataSetINICIOUTILLOCALFISICODefIntEnter(TnField& f) {
    if (IsSugerir(f.FieldName()) && nClientDataSet().IsEditing())
        gravar(f, nClientDataSet().FieldByName(QStringLiteral("DATAINICIALEXERC")).AsVariant());
}

// A function set in m_dataAtual takes the place of the system date, which fixes the year used by
// the suggestions.
QDate TnRukDMCfgEmpresaRuk::DataAtual() const { return m_dataAtual ? m_dataAtual() : QDate::currentDate(); }

// Registers the class during static initialisation. From then on it appears in
// nClassesRegistradas, the list that reconfigurarModulos goes through.
static const nClassRegistrar<TnRukDMCfgEmpresaRuk> registrar(kClasse);
