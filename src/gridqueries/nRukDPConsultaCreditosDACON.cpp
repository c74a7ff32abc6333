/*
 * Shows, for one company and month, the PIS and COFINS credit instalments taken on assets, grouped
 * by credit rule, with one summary row per rule and its instalments beneath. The constructor
 * declares the parameters, the two datasets and the grid that links them by TipoDaconCredito.
 * ValidarDado must run before Executar, because it stores the company and month that Executar
 * passes to CreditosDaconPeriodo. Executar writes each returned instalment to the detail dataset
 * while adding it to per-rule totals, then turns those totals into the summary rows. The current
 * detail row decides which asset AbrirCadastroBem opens.
 */
#include "gridqueries/nRukDPConsultaCreditosDACON.h"

#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "forms/GerentecxGrid.h"
#include "menu/Action.h"
#include "process/DeclaracaoParametros.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <memory>

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
// Both datasets must declare all seven names, since criarCampos formats them by name. The order
// also matters: Executar pairs these names by position with its array of totals, so a name added
// or moved here needs the same change there.
const char* const kTotais[] = {"Valor", "QuotaMensal", "TotalApropriado", "SaldoApropriar", "BaseCalculo", "CreditoPIS", "CreditoCofins"};

// The fields have to be created first, because the display formats are set through FieldByName.
void criarCampos(TnClientDataSet& ds, std::initializer_list<TnCampoDataSet> campos) {
    CriarCampos(ds, campos);
    ds.SetLogChanges(false);
    for (const char* t : kTotais)
        ds.FieldByName(QString::fromLatin1(t)).SetDisplayFormat(kMoeda);
}

}  // namespace

// Order matters here: the datasets get their fields before the grid manager is built on them, and
// the detail link needs both datasets ready.
TnRukDPConsultaCreditosDACON::TnRukDPConsultaCreditosDACON(QObject* owner)
    : TnDMPowerParamcxGrid(owner), m_cdsDados(new TnClientDataSet), m_cdsDetalhe(new TnClientDataSet) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta de Créditos PIS e COFINS");
    // The entries of pTipoDaconCredito pair a caption with the code that is compared with
    // F.TIPODACONCREDITO, and the codes do not follow the captions' order: "6 meses" selects 8
    // while "12 meses" selects 2. The same codes are the keys used by ZerarRegras and
    // TextoResumoRegra, so a new rule has to be added in all three places.
    DeclararParametros(
        p, {{.alias = "pPeriodo", .caption = "Período", .dicionario = "DICDATAMESANO", .controle = TnkxControle::MesAno, .requerido = true},
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pCodigoEstab", .dicionario = "CodigoEstab", .multipla = true},
            {.alias = "pContaCTB", .dicionario = "CONTACTBIMOB", .multipla = true},
            {.alias = "pTipoDaconCredito",
             .caption = "Tipo de Crédito",
             .controle = TnkxControle::CheckList,
             .nomeValor = "6 meses=8;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007-Integral=5;Depreciação=6;Amortização=7;"
                          "Outras periodicidade definida em lei=9"},
            {.alias = "pCSTPISCOFINS", .caption = "CST de PIS/COFINS", .dicionario = "CSTPISCOFINSENT", .multipla = true}});

    m_cdsDados->setObjectName(QStringLiteral("cdsDados"));
    // Summary rows fill only Descricao, TipoItemGrid, TipoDaconCredito and the seven totals.
    // CodigoBem, DataAquisicao and ContaCtb stay empty in them, as a rule spans many assets.
    criarCampos(*m_cdsDados, {{"CodigoBem", TnFieldType::Float, 0, "Codigo Bem", false},
                              {"Descricao", TnFieldType::String, 300, "Descrição"},
                              {"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição", false},
                              {"Valor", TnFieldType::Currency, 0, nullptr},
                              {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil", false},
                              {"QuotaMensal", TnFieldType::Currency, 0, "Quota Mensal"},
                              {"TotalApropriado", TnFieldType::Currency, 0, "Total Apropriado"},
                              {"SaldoApropriar", TnFieldType::Currency, 0, "Saldo Apropriar"},
                              {"BaseCalculo", TnFieldType::Currency, 0, "Base Cálculo"},
                              {"CreditoPIS", TnFieldType::Currency, 0, "Crédito PIS"},
                              {"CreditoCofins", TnFieldType::Currency, 0, "Crédito COFINS"},
                              {"TipoDaconCredito", TnFieldType::Integer, 0, "Regra", false},
                              {"TipoItemGrid", TnFieldType::Integer, 0, nullptr, false}});
    // Sorts the summary by rule code, whatever order the rows are appended in.
    m_cdsDados->SetIndexFieldNames(QStringLiteral("TipoDaconCredito"));
    AddDataSet(m_cdsDados, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cdsDados);

    m_cdsDetalhe->setObjectName(QStringLiteral("cdsDadosDetalhe"));
    criarCampos(*m_cdsDetalhe, {{"CodigoEmpresa", TnFieldType::Integer, 0, nullptr, false},
                                {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
                                {"CodigoBem", TnFieldType::Float, 0, "Codigo Bem", false},
                                {"Descricao", TnFieldType::String, 300, "Descrição"},
                                {"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição", false},
                                {"Valor", TnFieldType::Currency, 0, nullptr},
                                {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
                                {"QuotaMensal", TnFieldType::Currency, 0, "Quota Mensal"},
                                {"TotalApropriado", TnFieldType::Currency, 0, "Total Apropriado"},
                                {"ParcelasApropriadas", TnFieldType::Integer, 0, "Parcelas Apropriadas"},
                                {"SaldoApropriar", TnFieldType::Currency, 0, "Saldo Apropriar"},
                                {"BaseCalculo", TnFieldType::Currency, 0, "Base Cálculo"},
                                {"CSTPIS", TnFieldType::Integer, 0, "CST PIS"},
                                {"CreditoPIS", TnFieldType::Currency, 0, "Crédito PIS"},
                                {"CSTCOFINS", TnFieldType::Integer, 0, "CST COFINS"},
                                {"CreditoCofins", TnFieldType::Currency, 0, "Crédito COFINS"},
                                {"TipoDaconCredito", TnFieldType::Integer, 0, "Regra", false},
                                {"NumeroBem", TnFieldType::Integer, 0, "Número Bem"},
                                {"Adicao", TnFieldType::Integer, 0, "Adição"}});
    // Pads the code to two digits, so that 1 reads 01.
    for (const char* cstCampo : {"CSTPIS", "CSTCOFINS"})
        m_cdsDetalhe->FieldByName(QString::fromLatin1(cstCampo)).SetDisplayFormat(QStringLiteral("00"));
    // The link field comes first, which keeps the rows of a rule together. Within a rule the order
    // is establishment, account, description and asset, which differs from the ORDER BY of the
    // query.
    m_cdsDetalhe->SetIndexFieldNames(QStringLiteral("TipoDaconCredito;CodigoEmpresa;CodigoEstab;ContaCtb;Descricao;CodigoBem"));
    AddDataSet(m_cdsDetalhe, QStringLiteral("cdsDadosDetalhe"));

    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPConsultaCreditosDACON"), m_cdsDados, this);
    m_gerente->opcoes.totais = true;
    for (const char* t : kTotais)
        m_gerente->AdicionarSoma(QString::fromLatin1(t));
    // A detail row appears under the summary row with the same rule code, so a rule without a
    // summary row has nowhere to show its credits.
    m_gerente->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDetalhe"), m_cdsDetalhe, {QStringLiteral("TIPODACONCREDITO")},
                                {QStringLiteral("TIPODACONCREDITO")});
    m_gerente->SetCampoChave(QStringLiteral("TipoDaconCredito"));
    // A rule's summary row bold.
    m_gerente->estilo = [](const TnClientDataSet& linha, const QString&) {
        TnEstiloCelula e;
        const TnField* tipo = linha.FindField(QStringLiteral("TipoItemGrid"));
        // The null tests come before AsInteger, so a row without the field or without a value
        // simply keeps the normal style.
        e.negrito = tipo && !tipo->IsNull() && tipo->AsInteger() == 1;
        return e;
    };
    // The maps exist from the start, so a run without a screen (job runner) finds them too.
    ZerarRegras();
}

TnRukDPConsultaCreditosDACON::~TnRukDPConsultaCreditosDACON() = default;

// Without the Patrimonio module no action is added, so the query does not appear in the menu at
// all.
void TnRukDPConsultaCreditosDACON::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaCreditosDACON"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta de Créditos PIS e COFINS");
    a.onExecute = handler;
    a.index = 60;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaCreditosDACON::DepoisConfigurar(TnFrmVisual* form) {
    SetDBGridOrdenar(false);
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // The button is created only when the form really is a TnFrmPowerParam, as the cast gives null
    // for other kinds, and not in the cloud variant. Its handler captures this object, which must
    // therefore outlive the button.
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form); frm && !sessao().nDMPersonalizacao().EhCloud())
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { AbrirCadastroBem(); });
    ZerarRegras();
}

void TnRukDPConsultaCreditosDACON::ConfigurarCxGrid() {
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    // The clicked grid and column are ignored: a double click opens the asset of the current
    // detail row, wherever it lands.
    m_gerente->OnDuploClique = [this](TnGerentecxGrid&, const QString&) { AbrirCadastroBem(); };
}

// Creates or resets keys 2 to 9 in both maps. Executar tests the presence of a key to know whether
// a rule can have a summary row, and its value to know whether the rule had credits in this run,
// so the keys must exist even while they are false.
void TnRukDPConsultaCreditosDACON::ZerarRegras() {
    for (int r = 2; r <= 9; ++r) {
        FListaRegra[r] = false;
        FListaTotaisRegra[r] = {};
    }
}

// Gives the description of a rule's summary row. A code outside 2 to 9 yields an empty text.
QString TnRukDPConsultaCreditosDACON::TextoResumoRegra(int regra) {
    switch (regra) {
    case 2: return QStringLiteral("Regra 1/12 Avos");
    case 3: return QStringLiteral("Regra 1/24 Avos");
    case 4: return QStringLiteral("Regra 1/48 Avos");
    case 5: return QStringLiteral("Lei 11.529/2007 - Integral");
    case 6: return QStringLiteral("Depreciação");
    case 7: return QStringLiteral("Amortização");
    case 8: return QStringLiteral("Regra 1/6 Avos (Embalagens de bebidas frias)");
    case 9: return QStringLiteral("Outra periodicidade definida em Lei");
    default: return {};
    }
}

// Stores m_empresa and m_periodo as it checks them, so a failure in a later check can leave new
// values in these members although the run is refused.
void TnRukDPConsultaCreditosDACON::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw EnParam(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Informe o código de uma empresa válida."));
    m_empresa = empresa;
    QDate periodo;
    if (!nConversao::paraData(Param(QStringLiteral("pPeriodo")).AsString().trimmed(), &periodo) || !periodo.isValid())
        throw EnParam(QStringLiteral("pPeriodo"), QStringLiteral("Informe um período válido (mês/ano)."));
    m_periodo = periodo;
    // Parses the selection texts only to find errors, discarding the results. A malformed text is
    // thus reported against its own parameter before any SQL is built, and the error's message is
    // kept.
    for (const char* alias : {"pCodigoEstab", "pContaCtb", "pTipoDaconCredito", "pCSTPISCOFINS"}) {
        try {
            ParseSelecao(Param(QString::fromLatin1(alias)).AsString().trimmed());
        } catch (const nException& e) {
            throw EnParam(QString::fromLatin1(alias), e.message());
        }
    }
}

// Returns one entry per instalment of the month, not per asset. TOTALAPROPRIADO sums the quotas of
// the same asset and SEQ up to the month's end, so it includes the month consulted. The account
// comes from the allocation with the highest CODIGOBEMCONTACONTABIL among those begun by then, not
// from the one with the latest DATAINICIAL.
QList<TCreditoDaconPeriodo> TnRukDPConsultaCreditosDACON::CreditosDaconPeriodo(Connection& c, int empresa, const QString& estab,
                                                                               const QDate& periodo, const QString& conta, const QString& regras,
                                                                               const QString& cst) {
    // Any day of the month gives the same range: 10/02/2024 becomes 01/02/2024 to 29/02/2024.
    const QDate inicio(periodo.year(), periodo.month(), 1);
    const QDate fim(periodo.year(), periodo.month(), periodo.daysInMonth());
    // An instalment matches when either its PIS or its COFINS code is selected. The parentheses
    // are essential: AND binds tighter than OR, so without them a COFINS match would escape the
    // company and period conditions. The false argument asks for bare conditions, since the AND is
    // written here, while the other two filters are placed directly after a condition and bring
    // their own.
    QString filtroCst;
    if (!cst.trimmed().isEmpty())
        filtroCst = QStringLiteral(" AND (%1 OR %2) ")
                        .arg(FilterInterval(QStringLiteral("C.CDSITUATRIBUTPIS"), cst, TipoFiltro::Numerico, false),
                             FilterInterval(QStringLiteral("C.CDSITUATRIBUTCOFINS"), cst, TipoFiltro::Numerico, false));
    // The account is that of the asset's latest allocation in the instalment's establishment by the month's end.
    const auto q = c.ExecutarSQL(
        QStringLiteral("SELECT B.CODIGOEMPRESA, C.CODIGOESTAB, B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.DATAAQUISICAO, "
                       "F.TIPODACONCREDITO, F.VALOROPERACAO, F.BASECALCULO, C.QUOTAMENSAL, C.PARCELA, C.VALORPIS, C.VALORCOFINS, "
                       "C.CDSITUATRIBUTPIS, C.CDSITUATRIBUTCOFINS, "
                       "(SELECT SUM(X.QUOTAMENSAL) FROM RUKCREDITODACON X WHERE X.CODIGOBEM = C.CODIGOBEM AND X.SEQ = C.SEQ "
                       " AND X.PERIODO <= :pFim) TOTALAPROPRIADO, "
                       "(SELECT A.CONTACTB FROM RUKBEMCONTACONTABIL A WHERE A.CODIGOBEM = C.CODIGOBEM AND A.CODIGOESTAB = C.CODIGOESTAB "
                       " AND A.DATAINICIAL <= :pFim ORDER BY A.CODIGOBEMCONTACONTABIL DESC LIMIT 1) CONTACTB "
                       "FROM RUKCREDITODACON C JOIN RUKCFGDACON F ON F.CODIGOBEM = C.CODIGOBEM AND F.SEQ = C.SEQ "
                       "JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
                       "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND C.PERIODO BETWEEN :pInicio AND :pFim %1 %2 %3 "
                       "ORDER BY F.TIPODACONCREDITO, C.CODIGOESTAB, B.NUMEROBEM, B.ADICAO, C.SEQ")
            .arg(FilterInterval(QStringLiteral("C.CODIGOESTAB"), estab), FilterInterval(QStringLiteral("F.TIPODACONCREDITO"), regras),
                 filtroCst),
        {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pInicio"), inicio}, {QStringLiteral("pFim"), fim}});
    QList<TCreditoDaconPeriodo> r;
    for (q->First(); !q->Eof(); q->Next()) {
        const QVariant contaCtb = q->Value(QStringLiteral("CONTACTB"));
        // The account is computed by a subquery, so its selection is applied here, row by row. An
        // instalment without an account passes only when no account was selected.
        if (!conta.trimmed().isEmpty() && (contaCtb.isNull() || !CheckInInclusion(contaCtb, conta)))
            continue;
        TCreditoDaconPeriodo x;
        x.CodigoEmpresa = q->Value(QStringLiteral("CODIGOEMPRESA")).toInt();
        x.CodigoEstab = q->Value(QStringLiteral("CODIGOESTAB")).toInt();
        x.CodigoBem = q->Value(QStringLiteral("CODIGOBEM")).toLongLong();
        x.NumeroBem = q->Value(QStringLiteral("NUMEROBEM")).toDouble();
        x.Adicao = q->Value(QStringLiteral("ADICAO")).toInt();
        x.Descricao = q->Value(QStringLiteral("DESCRISAO")).toString();
        x.DataAquisicao = q->Value(QStringLiteral("DATAAQUISICAO")).toDate();
        x.TipoDaconCredito = q->Value(QStringLiteral("TIPODACONCREDITO")).toInt();
        x.ValorOperacao = q->Value(QStringLiteral("VALOROPERACAO")).toDouble();
        x.BaseCalculo = q->Value(QStringLiteral("BASECALCULO")).toDouble();
        x.ContaCtb = contaCtb.isNull() ? QVariant() : QVariant(contaCtb.toDouble());
        x.QuotaMensal = q->Value(QStringLiteral("QUOTAMENSAL")).toDouble();
        // This is the number of the month's instalment, taken as the count appropriated so far,
        // and not a count made by the query.
        x.ParcelasApropriadas = q->Value(QStringLiteral("PARCELA")).toInt();
        x.TotalApropriado = q->Value(QStringLiteral("TOTALAPROPRIADO")).toDouble();
        x.CreditoPIS = q->Value(QStringLiteral("VALORPIS")).toDouble();
        x.CreditoCofins = q->Value(QStringLiteral("VALORCOFINS")).toDouble();
        // The two codes stay as variants, so that a null is not turned into code 0.
        x.CSTPIS = q->Value(QStringLiteral("CDSITUATRIBUTPIS"));
        x.CSTCOFINS = q->Value(QStringLiteral("CDSITUATRIBUTCOFINS"));
        r << x;
    }
    return r;
}

// Uses the company and month left by ValidarDado but reads the other selections afresh from the
// parameters.
void TnRukDPConsultaCreditosDACON::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando créditos de PIS e COFINS..."));
    // Rows and totals are cleared before the query runs. Otherwise a second run would add to the
    // first, and a failed query would leave the old result on screen.
    m_cdsDados->EmptyDataSet();
    m_cdsDetalhe->EmptyDataSet();
    ZerarRegras();
    const QList<TCreditoDaconPeriodo> creditos = CreditosDaconPeriodo(
        conexao(), m_empresa, Param(QStringLiteral("pCodigoEstab")).AsString().trimmed(), m_periodo,
        Param(QStringLiteral("pContaCtb")).AsString().trimmed(), Param(QStringLiteral("pTipoDaconCredito")).AsString().trimmed(),
        Param(QStringLiteral("pCSTPISCOFINS")).AsString().trimmed());
    m_cdsDetalhe->DisableControls();
    // The destructor enables the controls again on every way out, including an exception in the
    // loop below.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() { ds->EnableControls(); }
    } reabilitar{m_cdsDetalhe};
    TnClientDataSet& d = *m_cdsDetalhe;
    const auto set = [&](const char* campo, const QVariant& v) { d.FieldByName(QString::fromLatin1(campo)).SetAsVariant(v); };
    for (const TCreditoDaconPeriodo& c : creditos) {
        d.Append();
        set("CodigoEmpresa", c.CodigoEmpresa);
        set("CodigoBem", double(c.CodigoBem));
        set("Descricao", c.Descricao);
        set("DataAquisicao", c.DataAquisicao);
        set("NumeroBem", int(c.NumeroBem));
        set("Adicao", c.Adicao);
        set("TipoDaconCredito", c.TipoDaconCredito);
        set("Valor", c.ValorOperacao);
        set("BaseCalculo", c.BaseCalculo);
        set("CodigoEstab", c.CodigoEstab);
        set("ContaCtb", c.ContaCtb);
        set("QuotaMensal", c.QuotaMensal);
        set("ParcelasApropriadas", c.ParcelasApropriadas);
        set("TotalApropriado", c.TotalApropriado);
        set("CreditoPIS", c.CreditoPIS);
        set("CreditoCofins", c.CreditoCofins);
        set("SaldoApropriar", c.BaseCalculo - c.TotalApropriado);
        set("CSTPIS", c.CSTPIS);
        set("CSTCOFINS", c.CSTCOFINS);
        // The row is posted before the rule is checked, so an instalment with a code outside 2 to
        // 9 is still stored in the detail dataset but enters no total.
        d.Post();
        // Only rules 2 to 9 have a summary row to show their credits under.
        if (!FListaRegra.contains(c.TipoDaconCredito))
            continue;
        FListaRegra[c.TipoDaconCredito] = true;
        TRecorValoresTotaisConsultaDacon& t = FListaTotaisRegra[c.TipoDaconCredito];
        t.Valor += c.ValorOperacao;
        t.QuotaMensal += c.QuotaMensal;
        t.TotalApropriado += c.TotalApropriado;
        // The balance is the base less what was appropriated, summed row by row: bases of 12000
        // and 6000 with 3000 and 1000 appropriated give 9000 + 5000 = 14000. It must match the
        // SaldoApropriar written to the detail rows above.
        t.SaldoApropriar += c.BaseCalculo - c.TotalApropriado;
        t.BaseCalculo += c.BaseCalculo;
        t.CreditoPIS += c.CreditoPIS;
        t.CreditoCofins += c.CreditoCofins;
    }
    // Rules without credits in this run are still in the map with false, and are skipped so that
    // no row of zeros appears.
    for (auto it = FListaRegra.cbegin(); it != FListaRegra.cend(); ++it) {
        if (!it.value())
            continue;
        // value() returns a copy, which the const reference keeps alive until the end of this
        // pass.
        const TRecorValoresTotaisConsultaDacon& t = FListaTotaisRegra.value(it.key());
        TnClientDataSet& r = *m_cdsDados;
        r.Append();
        r.FieldByName(QStringLiteral("Descricao")).SetAsString(TextoResumoRegra(it.key()));
        r.FieldByName(QStringLiteral("TipoItemGrid")).SetAsInteger(1);
        r.FieldByName(QStringLiteral("TipoDaconCredito")).SetAsInteger(it.key());
        // Same order and length as kTotais, whose size drives the loop below. A shorter array here
        // would be read past its end.
        const double valores[] = {t.Valor, t.QuotaMensal, t.TotalApropriado, t.SaldoApropriar, t.BaseCalculo, t.CreditoPIS, t.CreditoCofins};
        for (std::size_t i = 0; i < std::size(kTotais); ++i)
            r.FieldByName(QString::fromLatin1(kTotais[i])).SetAsFloat(valores[i]);
        r.Post();
    }
    // Appending leaves each dataset on its last row, so both go back to the first.
    m_cdsDados->First();
    m_cdsDetalhe->First();
}

// Reads the asset from the detail dataset because the summary rows carry no CodigoBem. With no
// rows loaded it does nothing.
void TnRukDPConsultaCreditosDACON::AbrirCadastroBem() {
    if (!m_cdsDetalhe->Active() || m_cdsDetalhe->IsEmpty())
        return;
    // CodigoBem is held in a float field, hence the conversion back to an integer; whole numbers
    // up to 2^53 survive it exactly. No form is shown when the service returns null.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cdsDetalhe->FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// Registers the class under its name during static initialisation, before any code asks for it by
// that text.
static const nClassRegistrar<TnRukDPConsultaCreditosDACON> reg("TnRukDPConsultaCreditosDACON");
