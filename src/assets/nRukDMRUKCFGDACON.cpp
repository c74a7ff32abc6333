/*
 * Keeps the credit rules of an asset and decides, when a rule is saved, whether its instalments
 * must be rebuilt. During editing the chosen credit type locks, clears or fills the dates and
 * amounts. On saving, ValidarDado checks the dates against each other, the previous rule and the
 * last posting; the before-post step asks for confirmation and records the outcome in
 * FAlterarCreditos, which the after-update step reads to clear and regenerate the instalments.
 * Deleting a rule removes its instalments first. Desktop, cloud and import runs branch differently
 * at several of these steps.
 */
#include "assets/nRukDMRUKCFGDACON.h"

#include "base/RukAcoes.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "registry/Registry.h"

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");

// Old and new values differ; null equals only null.
bool mudou(const TnField& f) {
    const QVariant antes = f.OldValue(), agora = f.AsVariant();
    if (antes.isNull() || agora.isNull())
        return antes.isNull() != agora.isNull();
    // One date is enough to compare both sides as dates, so a date and ISO text for the same day
    // do not count as a change.
    if (agora.typeId() == QMetaType::QDate || antes.typeId() == QMetaType::QDate)
        return antes.toDate() != agora.toDate();
    // Numbers are compared with a small tolerance: "10.00" as text equals 10 as a number, while
    // 10.00 and 10.01 differ. The text itself is compared only when one side is not numeric.
    bool n1 = false, n2 = false;
    const double a = antes.toDouble(&n1), b = agora.toDouble(&n2);
    if (n1 && n2)
        return std::abs(a - b) > 0.0000001;
    return antes.toString() != agora.toString();
}

// The rules write fields the person may not change.
void gravarProprio(TnField& f, const QVariant& v) { TnDMClientDataSet::GravarCampo(f, v); }

// A date read back by a column-value query (SQLite may give text).
QDate comoData(const QVariant& v) {
    // Only the first ten characters are parsed, so "2024-03-31 00:00:00" gives 2024-03-31. Null or
    // unreadable input yields an invalid date, which the callers test with isValid.
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

QDate ultimoDiaDoMes(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

}  // namespace

TnRukDMRUKCFGDACON::TnRukDMRUKCFGDACON(QObject* owner) : TnRukDMRukBemDetalhe(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, TIPOAPURACAO, "
        "IDENTIFICACAOBEM, ORIGEMBEM, UTILIZACAOBEM, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, DATAFINALAPROVEITAMENTO "
        "from RUKCFGDACON WHERE CODIGOBEM = :CODIGOBEM ORDER BY CODIGOBEM, SEQ");
    d.caption = QStringLiteral("Configuração Créditos");
    d.cadCons = QStringLiteral("nRukDCRUKCFGDACON");
    d.pacote = QStringLiteral("Pb");
    d.podeAlterarChave = false;
    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"));
    bem.requerido = true;
    bem.visivel = false;
    // The code must be that of the asset the rule belongs to, so a generator or lookup brought in
    // by the dictionary entry is dropped.
    bem.gerador.clear();
    bem.lookup = {};
    TnDefinicao& seq = d.campo(QStringLiteral("SEQ"));
    seq.label = QStringLiteral("Sequência");
    seq.autoIncremento = true;
    seq.habilitado = false;
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPODACONCREDITO"));
    tipo.label = QStringLiteral("Aproveitamento");
    tipo.requerido = true;
    // Value 1 stands for no crediting, so a new rule starts with its dates locked until another
    // type is chosen.
    tipo.valorPadrao = 1;
    tipo.controle = TnDefinicao::Controle::Combo;
    // The numbers stored here steer the code below: PegarIncrementoMesesDataFinalDacon turns them
    // into months and ConfigurarCamposDacon into locked or open fields. For example 8 (6 meses)
    // adds 5 months and 2 (12 meses) adds 11. A new choice needs a decision in both places.
    tipo.nomesValores = QStringLiteral(
        "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 meses=4;"
        "Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7;Outra periodicidade definida em Lei=9");
    tipo.hint = QStringLiteral("Informe a forma como devem ser aproveitados os créditos");
    TnDefinicao& inicial = d.campo(QStringLiteral("DATAINICIAL"), QStringLiteral("DICDATA"));
    inicial.label = QStringLiteral("Data Inicial Crédito");
    // Not forced: the expression gives nothing for the first rule and would wipe the typed date;
    // ConfigurarAutoValor fills a new rule from it instead.
    inicial.expressaoValor = QStringLiteral("EXTERNO(\"PEGARDATAINICIALDACON\", [CODIGOBEM])");
    TnDefinicao& final_ = d.campo(QStringLiteral("DATAFINAL"), QStringLiteral("DICDATA"));
    final_.label = QStringLiteral("Data Final Crédito");
    TnDefinicao& operacao = d.campo(QStringLiteral("VALOROPERACAO"), QStringLiteral("DICVALOR"));
    operacao.label = QStringLiteral("Valor Operação");
    operacao.requerido = true;
    operacao.formatoExibicao = kMoeda;
    operacao.hint = QStringLiteral("Informe o Valor da Operação");
    operacao.expressaoValor = QStringLiteral("EXTERNO(\"PEGARVALOROPERACAO\", [CODIGOBEM])");
    TnDefinicao& base = d.campo(QStringLiteral("BASECALCULO"), QStringLiteral("DICVALOR"));
    base.label = QStringLiteral("Valor Base de Cálculo");
    base.formatoExibicao = kMoeda;
    base.hint = QStringLiteral("Informe o Valor da Base de Cálculo");
    base.expressaoValor = QStringLiteral("EXTERNO(\"PEGARVALORBASECALCULO\", [CODIGOBEM])");
    TnDefinicao& apuracao = d.campo(QStringLiteral("TIPOAPURACAO"), QStringLiteral("TIPOAPURACAOEFD"));
    apuracao.label = QStringLiteral("Tipo Apuração");
    // These choices are a fallback: a list that comes with the dictionary entry wins.
    if (apuracao.nomesValores.isEmpty()) {
        apuracao.controle = TnDefinicao::Controle::Combo;
        apuracao.nomesValores = QStringLiteral("Demais Receitas=0;Bebidas Frias Cervejas=62;Bebidas Frias Demais Bebidas=63");
    }
    TnDefinicao& identificacao = d.campo(QStringLiteral("IDENTIFICACAOBEM"));
    identificacao.label = QStringLiteral("Identificação");
    identificacao.valorPadrao = 1;
    identificacao.controle = TnDefinicao::Controle::Combo;
    identificacao.nomesValores = QStringLiteral(
        "Edificações e Benfeitorias em Imóveis Próprios=1;"
        "Edificações e Benfeitorias em Imóveis de Terceiros=2;Instalações=3;Máquinas=4;"
        "Equipamentos=5;Veículos=6;Outras Situações=99");
    identificacao.hint = QStringLiteral("Informe a Identificação do Bem Incorporado ao Ativo Imobilizado");
    TnDefinicao& origem = d.campo(QStringLiteral("ORIGEMBEM"));
    origem.label = QStringLiteral("Origem");
    origem.valorPadrao = 0;
    origem.controle = TnDefinicao::Controle::Combo;
    origem.nomesValores = QStringLiteral("Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1");
    origem.hint = QStringLiteral("Informe a Origem do Bem Incorporado ao Ativo Imobilizado");
    TnDefinicao& utilizacao = d.campo(QStringLiteral("UTILIZACAOBEM"));
    utilizacao.label = QStringLiteral("Utilização");
    utilizacao.valorPadrao = 1;
    utilizacao.controle = TnDefinicao::Controle::Combo;
    utilizacao.nomesValores = QStringLiteral("Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a Terceiros=3;Outros=9");
    utilizacao.hint = QStringLiteral("Informe qual a Utilização do Bem Incorporado ao Ativo Imobilizado");
    for (const auto& [nome, label] : {std::pair{"CDSITUATRIBUTPIS", "CST PIS"}, std::pair{"CDSITUATRIBUTCOFINS", "CST COFINS"}}) {
        TnDefinicao& cst = d.campo(QString::fromLatin1(nome), QStringLiteral("CSTPISCOFINSENT"));
        cst.label = QString::fromLatin1(label);
        cst.controle = TnDefinicao::Controle::LinkEdit;
        cst.lookup.semAbrirCadastro = true;
    }
    TnDefinicao& aproveitamento = d.campo(QStringLiteral("DATAFINALAPROVEITAMENTO"), QStringLiteral("DICDATA"));
    aproveitamento.label = QStringLiteral("Data Final Aproveitamento");
    aproveitamento.hint = QStringLiteral("Informe a Data final de Aproveitamento");
    DataModuleCreate();
}

// BeforePost sets FAlterarCreditos and ProviderAfterUpdateRecord reads it, so the two handlers
// work as a pair. Without the first, a rule with changed terms would keep the instalments of its
// old terms.
void TnRukDMRUKCFGDACON::DataModuleCreate() {
    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    // A rule's instalments go with it, in the row's own savepoint: none is left to be posted.
    eventos.ProviderBeforeUpdateRecord = [this](TnClientDataSet&, TnUpdateKind k, bool&) {
        if (k == TnUpdateKind::ukDelete)
            ExcluirCreditosRegra();
    };
    // A deleted rule has nothing to rebuild; its instalments were cleared before the delete.
    eventos.ProviderAfterUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind k) {
        if (k != TnUpdateKind::ukDelete)
            nDataSetProviderAfterUpdateRecord(ds);
    };
    SetDefIntEnter(QStringLiteral("DATAINICIAL"), [this](TnField& f) { nClientDataSetDATAINICIALDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("DATAFINAL"), [this](TnField& f) { nClientDataSetDATAFINALDefIntEnter(f); });
    SetDefIntExit(QStringLiteral("DATAFINAL"), [this](TnField& f) { nClientDataSetDATAFINALDefIntExit(f); });
    SetDefIntChange(QStringLiteral("TIPODACONCREDITO"), [this](TnField& f) { nClientDataSetTIPODACONCREDITODefIntChange(f); });
}

bool TnRukDMRUKCFGDACON::web() const { return Sessao::atual().nDMPersonalizacao().EhCloud(); }

// On the desktop the company follows the session. In the cloud and during an import FCodigoEmpresa
// keeps the value it already holds.
void TnRukDMRUKCFGDACON::atualizarEmpresa() {
    if (!web() && !Importacao())
        FCodigoEmpresa = sessao().ExternalVarInt(QStringLiteral("gCodigoEmpresa"));
}

void TnRukDMRUKCFGDACON::Refresh() {
    TnRukDMRukBemDetalhe::Refresh();
    if (FDMCredito && FDMCredito->Aberto())
        FDMCredito->Refresh();
}

void TnRukDMRUKCFGDACON::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Configuração Créditos"), 1, -1, false, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}, {4, acao}});
}

QString TnRukDMRUKCFGDACON::PegarVerificaSelecao() { return web() ? QString() : QStringLiteral("CODIGOBEM"); }

void TnRukDMRUKCFGDACON::AntesConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::AntesConfigurar(form);
    SetTituloDetalhe(QStringLiteral("Configuração Créditos"));
}

void TnRukDMRUKCFGDACON::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::DepoisConfigurar(form);
    const QString classe = QStringLiteral("TnRukDMRukCREDITODACON");
    if (web()) {
        // Added only while the list is empty, so configuring the form again does not enter the
        // same detail twice.
        if (infoDetalhes().isEmpty())
            AddInfoDetalhe(classe, QStringLiteral("CODIGOBEM;SEQ"), QStringLiteral("CODIGOBEM;SEQ"),
                           QStringLiteral("Detalhamento dos Créditos"));
        return;
    }
    // Created once and then reused. The QPointer turns null when the detail module is destroyed,
    // so a later configuration creates a new one instead of touching a dead object.
    if (!FDMCredito)
        FDMCredito = CriarDetalhe(classe, QStringLiteral("CODIGOBEM;SEQ"));
    if (FDMCredito && FDMCredito->Aberto())
        FDMCredito->Refresh();
}

void TnRukDMRUKCFGDACON::ConfigurarAutoValor() {
    TnRukDMRukBemDetalhe::ConfigurarAutoValor();
    if (!IsSugerir(QStringLiteral("DATAINICIAL")))
        return;
    // The day after the asset's latest end of appropriation.
    const QDate ultimo = comoData(conexao().PegarValorCampo(QStringLiteral("RUKCFGDACON"), QStringLiteral("MAX(DATAFINALAPROVEITAMENTO)"),
                                                            QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                                            {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}}));
    // With no earlier end of appropriation the maximum is null, the date is invalid and
    // DATAINICIAL stays as it is. A latest end of 2024-05-31 suggests 2024-06-01, the earliest
    // start that ValidarDataAproveitamentoConfiguracaoAnterior accepts after that date.
    if (ultimo.isValid())
        campo("DATAINICIAL").SetAsDate(ultimo.addDays(1));
}

// Null until the desktop branch of DepoisConfigurar has created the detail module, so it stays
// null in the cloud; callers must check.
TnClientDataSet* TnRukDMRUKCFGDACON::cdsDetalhe() const { return FDMCredito ? &FDMCredito->nClientDataSet() : nullptr; }

void TnRukDMRUKCFGDACON::ConfigurarCampo(TnField& f) {
    TnRukDMRukBemDetalhe::ConfigurarCampo(f);
    // The setup treats several columns together, so it is tied to the first field instead of being
    // repeated for each one.
    if (f.Index() == 0)
        ConfigurarCamposDacon();
}

// Applies the current FEnabledRequiredFields to one field, so the flag must be set before the
// call. A field that is switched off becomes read-only and optional; during an edit with
// suggestions on it is also emptied, so that no value from a previously chosen type stays behind
// the lock.
void TnRukDMRUKCFGDACON::configurarHabilitadoRequerido(const char* nome) {
    TnField& f = campo(nome);
    f.SetReadOnly(!FEnabledRequiredFields);
    f.SetRequired(FEnabledRequiredFields);
    if (!FEnabledRequiredFields && IsSugerir() && nClientDataSet().IsEditing() && !f.IsNull())
        gravarProprio(f, QVariant());
}

void TnRukDMRUKCFGDACON::ConfigurarCamposDacon() {
    TnClientDataSet& ds = nClientDataSet();
    // Writing fields below can lead back into this method; the flag cuts that recursion off. An
    // inactive dataset has no row to read the type from.
    if (m_configurando || !ds.Active())
        return;
    m_configurando = true;
    try {
        // The company has to be set before PermiteAlterarValorOperacao is asked further down, so
        // that the answer belongs to the session's company.
        if (!web() && !Importacao())
            ControleConfiguracaoRuk().SetCodigoEmpresa(sessao().ExternalVarInt(QStringLiteral("gCodigoEmpresa")));
        const int tipo = campo("TIPODACONCREDITO").AsInteger();
        FEnabledRequiredFields = tipo != 1;
        configurarHabilitadoRequerido("DATAFINAL");
        configurarHabilitadoRequerido("DATAINICIAL");
        // The flag is reused for the amounts with another condition. Types 6 and 7 therefore have
        // open dates but locked amounts, unless the configuration allows the operation value to be
        // changed.
        FEnabledRequiredFields = QList<int>{2, 3, 4, 5, 8, 9}.contains(tipo) || ControleConfiguracaoRuk().PermiteAlterarValorOperacao();
        configurarHabilitadoRequerido("BASECALCULO");
        configurarHabilitadoRequerido("VALOROPERACAO");
        // Types 6 and 7 credit the asset's own value. This must come after the locking above,
        // which may just have emptied both amounts. The 0.001 tolerance avoids rewriting an equal
        // value: with an asset value of 1000, an amount of 1000.0005 stays and 1000.01 is
        // replaced.
        if ((tipo == 6 || tipo == 7) && ds.IsEditing()) {
            for (const char* nome : {"BASECALCULO", "VALOROPERACAO"}) {
                TnField& f = campo(nome);
                if (IsSugerir(QString::fromLatin1(nome)) && (f.IsNull() || std::abs(f.AsFloat() - FValorBem) > 0.001))
                    gravarProprio(f, FValorBem);
            }
        }
    } catch (...) {
        // Without this reset one exception would leave the guard set, and the fields would no
        // longer follow the credit type.
        m_configurando = false;
        throw;
    }
    m_configurando = false;
}

void TnRukDMRUKCFGDACON::nClientDataSetTIPODACONCREDITODefIntChange(TnField&) { ConfigurarCamposDacon(); }

// Suggests the acquisition date as the start, but only into an empty field and never for type 1,
// whose dates are locked.
void TnRukDMRUKCFGDACON::VerificaDataInicialCredito(TnField& f) {
    if (campo("TIPODACONCREDITO").AsInteger() != 1 && f.IsNull() && IsSugerir(f.FieldName()) && FDataAquisicao.isValid())
        f.SetAsDate(FDataAquisicao);
}

void TnRukDMRUKCFGDACON::nClientDataSetDATAINICIALDefIntEnter(TnField& f) {
    if (nClientDataSet().IsEditing())
        VerificaDataInicialCredito(f);
}

void TnRukDMRUKCFGDACON::nClientDataSetDATAFINALDefIntEnter(TnField&) {
    // The returned date is not needed here, because the method itself writes the suggestion into
    // an empty DATAFINAL on the desktop.
    VerificaDataFinalCredito(campo("CODIGOBEM").AsLargeInt(), campo("TIPODACONCREDITO").AsInteger(), campo("DATAINICIAL").AsDate());
}

void TnRukDMRUKCFGDACON::nClientDataSetDATAFINALDefIntExit(TnField&) { ValidarDatas(); }

// Converts the yearly charge rate of the first fiscal configuration into whole years, then into
// months: 10% gives 100 / 10 = 10 years, so 120 months. Halves round to the even year: 40% gives
// 2.5, then 2, so 24 months. No configuration or a zero rate gives 0, which also prevents the
// division by zero.
int TnRukDMRUKCFGDACON::PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem) {
    const QList<TConfiguracaoFiscalBem> l = TnRukRepositorioConfiguracao::ConfiguracoesFiscaisBem(codigoBem);
    if (l.isEmpty() || l.first().PercentualEncargo == 0)
        return 0;
    return 12 * int(RoundHalfEven(100.0 / l.first().PercentualEncargo, 0));
}

// The fixed terms are one month short because the starting month counts too: 12 months from
// January end in December, 11 months later. Types 6 and 7 return the full term, and
// VerificaDataFinalCredito takes a day off instead.
int TnRukDMRUKCFGDACON::PegarIncrementoMesesDataFinalDacon(qint64 codigoBem, int tipo) {
    switch (tipo) {
    case 2: return 11;
    case 3: return 23;
    case 4: return 47;
    case 6:
    case 7: return PegarIncrementeMesesDataFinalDaconPorDepreciacao(codigoBem);
    case 8: return 5;
    default: return 0;
    }
}

QVariant TnRukDMRUKCFGDACON::VerificaDataFinalCredito(qint64 codigoBem, int tipo, const QDate& inicio) {
    if (tipo == 9 || !inicio.isValid())
        return {};
    // The result is moved to the end of its month. Type 2 from 2024-01-15 goes to 2024-12-15 and
    // becomes 2024-12-31. Type 6 at 10% from 2024-01-01 goes to 2034-01-01, one day back to
    // 2033-12-31, and stays there; without that day back it would run to 2034-01-31.
    QDate d = inicio.addMonths(PegarIncrementoMesesDataFinalDacon(codigoBem, tipo));
    if (tipo == 6 || tipo == 7)
        d = d.addDays(-1);
    const QDate sugerida = ultimoDiaDoMes(d);
    TnClientDataSet& ds = nClientDataSet();
    // A typed end date is never overwritten; the suggestion goes only into an empty field of a row
    // being edited.
    if (!web() && ds.Active() && ds.IsEditing() && IsSugerir() && campo("DATAFINAL").IsNull())
        gravarProprio(campo("DATAFINAL"), sugerida);
    return sugerida;
}

QDate TnRukDMRUKCFGDACON::CarregarDataAnteriorAproveitamento() {
    const int seq = campo("SEQ").AsInteger();
    if (seq <= 1)
        return {};
    // The previous rule is found by the exact number SEQ - 1, not by the nearest lower one.
    return comoData(conexao().PegarValorCampo(
        QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINALAPROVEITAMENTO"), QStringLiteral(" CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}, {QStringLiteral("pSeq"), seq - 1}}));
}

// Tells nClientDataSetBeforePost whether saved terms were altered. A column whose old value is
// null is skipped in the loop, so filling it for the first time asks for no confirmation.
bool TnRukDMRUKCFGDACON::VerificaRecalcular() {
    for (const char* nome : {"TIPODACONCREDITO", "DATAINICIAL", "DATAFINAL", "BASECALCULO", "VALOROPERACAO"}) {
        const TnField& f = campo(nome);
        if (!f.OldValue().isNull() && mudou(f))
            return true;
    }
    // Here a null old value does count: entering the end of appropriation for the first time in an
    // existing rule shortens or fixes its crediting, so mudou alone decides.
    return nClientDataSet().State() == TnDataSetState::dsEdit && mudou(campo("DATAFINALAPROVEITAMENTO"));
}

void TnRukDMRUKCFGDACON::ValidarDatas() {
    TnField& final_ = campo("DATAFINAL");
    const QDate inicial = campo("DATAINICIAL").AsDate();
    // Equal dates pass, and a missing date on either side skips the check.
    if (final_.AsDate().isValid() && inicial.isValid() && final_.AsDate() < inicial)
        throw EnField(&final_, QStringLiteral("A data final não pode ser menor que a data inicial!"));
}

// The end of appropriation is optional; when given it must lie within the credit period, both ends
// included. For 2024-01-01 to 2024-12-31 either of those dates passes and 2025-01-01 is refused.
void TnRukDMRUKCFGDACON::ValidarDataFinalAproveitamento() {
    TnField& aproveitamento = campo("DATAFINALAPROVEITAMENTO");
    const QDate a = aproveitamento.AsDate(), inicial = campo("DATAINICIAL").AsDate(), final_ = campo("DATAFINAL").AsDate();
    if (!a.isValid())
        return;
    if (final_.isValid() && a > final_)
        throw EnField(&aproveitamento, QStringLiteral("A data final de Aproveitamento não pode ser maior que a Data final do Crédito!"));
    if (inicial.isValid() && a < inicial)
        throw EnField(&aproveitamento, QStringLiteral("A data final de Aproveitamento não pode ser menor que a Data Inicial do Crédito!"));
}

void TnRukDMRUKCFGDACON::ValidarDataAproveitamentoConfiguracaoAnterior() {
    if (campo("SEQ").AsInteger() < 2)
        return;
    const QDate anterior = CarregarDataAnteriorAproveitamento();
    if (!anterior.isValid())
        throw EnField(
            &campo("DATAFINALAPROVEITAMENTO"),
            QStringLiteral("Para inserir uma nova Sequência é necessário preencher o campo Data Final Aproveitamento da sequencia anterior!"));
    TnField& inicial = campo("DATAINICIAL");
    // The periods of consecutive rules may not share a day: after an end of 2024-03-31 a start on
    // 2024-03-31 is refused and 2024-04-01 passes.
    if (inicial.AsDate().isValid() && anterior >= inicial.AsDate())
        throw EnField(&inicial, QStringLiteral("A data Inicial não pode ser menor que a Data Final de aproveitamento da sequência Anterior!"));
}

// Guards an existing rule against the last posting date; with no posting everything may change.
// Both the old and the new start are tested, so a start can neither leave a posted period nor move
// into one. The comparisons are strict: with a last posting on 2024-06-30, a start on 2024-06-30
// is still accepted.
void TnRukDMRUKCFGDACON::ValidarContabilizacaoAlteracao(const QDate& ultima) {
    if (!ultima.isValid())
        return;
    TnField& inicial = campo("DATAINICIAL");
    const QDate antes = inicial.OldValue().toDate();
    if (mudou(inicial) && antes.isValid() && antes < ultima)
        throw EnField(&inicial, QStringLiteral("Já existem períodos apurados após a data inicial, impossível alterar!"));
    if (mudou(inicial) && inicial.AsDate().isValid() && inicial.AsDate() < ultima)
        throw EnField(&inicial, QStringLiteral("Já existem períodos apurados após a data inicial informada!"));
    TnField& final_ = campo("DATAFINAL");
    if (mudou(final_) && final_.OldValue().toDate().isValid() && final_.OldValue().toDate() < ultima)
        throw EnField(&final_, QStringLiteral("Já existem períodos apurados após a data final, impossível alterar!"));
    // A rule that began before the last posting has these terms frozen. A changed start has
    // already passed the checks above, so the current start is enough to decide.
    for (const char* nome : {"BASECALCULO", "TIPODACONCREDITO", "VALOROPERACAO", "DATAFINALAPROVEITAMENTO"}) {
        TnField& f = campo(nome);
        if (mudou(f) && inicial.AsDate().isValid() && inicial.AsDate() < ultima)
            throw EnField(&f, QStringLiteral("Já existem períodos apurados após a data inicial, impossível alterar valor!"));
    }
}

// A new rule has no old values to protect, so only its start is compared with the last posting.
void TnRukDMRUKCFGDACON::ValidarContabilizacaoInsercao(const QDate& ultima) {
    TnField& inicial = campo("DATAINICIAL");
    if (ultima.isValid() && inicial.AsDate().isValid() && inicial.AsDate() < ultima)
        throw EnField(&inicial, QStringLiteral("Já existem períodos apurados após a data inicial!"));
}

// The checks that depend only on the rules come first; the posting check then depends on whether
// the row is edited or new. Each failure throws, which leaves the later checks unrun.
void TnRukDMRUKCFGDACON::ValidarDado() {
    atualizarEmpresa();
    TnRukDMRukBemDetalhe::ValidarDado();
    ValidarDatas();
    ValidarDataFinalAproveitamento();
    ValidarDataAproveitamentoConfiguracaoAnterior();
    // The company must be set before the date is asked for, or the last posting could be that of
    // another company.
    ControleContabilizacaoRuk().SetCodigoEmpresa(FCodigoEmpresa);
    const QDate ultima = ControleContabilizacaoRuk().DataUltimaContabilizacao(0);
    const TnDataSetState estado = nClientDataSet().State();
    if (estado == TnDataSetState::dsEdit)
        ValidarContabilizacaoAlteracao(ultima);
    else if (estado == TnDataSetState::dsInsert)
        ValidarContabilizacaoInsercao(ultima);
}

// Runs before the rule row is deleted. An exception here comes before any instalment is cleared,
// so a refused delete leaves the rule's instalments intact.
void TnRukDMRUKCFGDACON::ExcluirCreditosRegra() {
    const qint64 bem = campo("CODIGOBEM").AsLargeInt();
    const int seq = campo("SEQ").AsInteger();
    Connection& c = conexao();
    if (!c.tableExists(QStringLiteral("RUKCREDITODACON")))
        return;
    atualizarEmpresa();
    ControleContabilizacaoRuk().SetCodigoEmpresa(FCodigoEmpresa);
    const QDate ultima = ControleContabilizacaoRuk().DataUltimaContabilizacao(0);
    // One instalment in or before the last posted period blocks the whole delete. With a last
    // posting on 2024-06-30, a period of 2024-06-01 blocks it, while a rule whose first period is
    // 2024-07-01 can go.
    if (ultima.isValid()
        && c.PegarTemRegistro(
            QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM"),
            QStringLiteral("CODIGOBEM = :pBem AND SEQ = :pSeq AND PERIODO <= :pUltima"),
            {{QStringLiteral("pBem"), QVariant::fromValue<qlonglong>(bem)}, {QStringLiteral("pSeq"), seq}, {QStringLiteral("pUltima"), ultima}}))
        throw EnField(&campo("DATAINICIAL"), QStringLiteral("Já existem períodos apurados após a data inicial, impossível alterar!"));
    TnRukServicosDACON::LimparCreditosDaconBem(bem, QDate(), seq);
}

void TnRukDMRUKCFGDACON::nClientDataSetBeforePost(TnClientDataSet&) {
    // An import has nobody to ask, so the rebuild is taken as agreed.
    if (Importacao()) {
        FAlterarCreditos = true;
        return;
    }
    // Reset for each post; otherwise the yes given for one row would rebuild the next one too.
    FAlterarCreditos = false;
    if (VerificaRecalcular()) {
        const int r = sessao().dialogs().nMessageDlg(
            QStringLiteral("A configuração foi alterada, os créditos serão recalculados, confirma alteração?"), TipoDialogo::Confirmacao,
            {QStringLiteral("Sim"), QStringLiteral("Não")});
        // The result is the position of the button, so 0 is the first one, "Sim". Any other answer
        // throws, which stops the post before anything is written.
        if (r != 0)
            throw nException(QStringLiteral("Cancelado pelo usuário!"));
        FAlterarCreditos = true;
    }
}

// Generates the instalments of the current rule only, then reloads the open desktop grid so that
// it shows them.
void TnRukDMRUKCFGDACON::GerarCreditosDacon() {
    TnRukServicosDACON::GerarCreditosDaconBem(campo("CODIGOBEM").AsLargeInt(), QDate(), campo("SEQ").AsInteger());
    if (!Importacao() && !web() && FDMCredito && FDMCredito->Aberto())
        FDMCredito->Refresh();
}

void TnRukDMRUKCFGDACON::nDataSetProviderAfterUpdateRecord(TnClientDataSet&) {
    if (Importacao()) {
        GerarCreditosDacon();
        return;
    }
    // With an open but empty detail there is nothing to clear, so the instalments are generated
    // whatever FAlterarCreditos says. This is how a new rule, for which no confirmation was asked,
    // gets its first ones on the desktop.
    if (!web() && FDMCredito && FDMCredito->Aberto() && FDMCredito->nClientDataSet().IsEmpty()) {
        GerarCreditosDacon();
        return;
    }
    if (FAlterarCreditos) {
        // The old instalments go first, so that those of a longer former term do not remain beside
        // the new ones.
        TnRukServicosDACON::LimparCreditosDaconBem(campo("CODIGOBEM").AsLargeInt(), QDate(), campo("SEQ").AsInteger());
        GerarCreditosDacon();
    }
}

static const nClassRegistrar<TnRukDMRUKCFGDACON> reg("TnRukDMRUKCFGDACON");
