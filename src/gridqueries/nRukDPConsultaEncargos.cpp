/*
 * Shows one company's charges for a month as a chart tree of ledger accounts, cost centres or
 * physical locations, with totals rolled up to the upper levels and, on request, the accounts
 * under each charged element. The constructor declares the parameters and two in-memory datasets,
 * the chart rows and their account rows, which the grid links as master and detail. ValidarDado
 * must run before Executar, because it turns the typed parameters into the selection and type
 * fields that the queries read. Executar then fetches the grouped charges through
 * ListaEncargosPeriodo and passes them to EscreverPlano, which fills both datasets.
 */
#include "gridqueries/nRukDPConsultaEncargos.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/GerentecxGrid.h"
#include "menu/Action.h"
#include "process/DeclaracaoParametros.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QHash>
#include <map>

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");

// Called from the constructor's initialiser list, so both datasets exist before the body adds
// fields to them. The object gets a name but no parent here.
TnClientDataSet* novoDataSet(const QString& nome) {
    auto* ds = new TnClientDataSet;
    ds->setObjectName(nome);
    return ds;
}

// One chart element while the tree is being totalled. EscreverPlano loads every element of the
// company first, then adds charges to it and to the levels above.
struct No {
    double codigo = 0;
    QString classificacao, descricao;
    bool sintetico = false;
    double total = 0;
    // A separate flag is needed because a total can be zero with charges present: 100 and -100 sum
    // to 0, yet the row must still be shown.
    bool usado = false;  // the element or one below it holds charges
};

}  // namespace

TnRukDPConsultaEncargos::TnRukDPConsultaEncargos(QObject* owner)
    : TnDMPowerParamcxGrid(owner), m_cdsDados(novoDataSet(QStringLiteral("cdsDados"))), m_cdsContas(novoDataSet(QStringLiteral("cdsContas"))) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta de Encargos");
    // Exactly one of the three element selections is enabled at a time, following pTipoEncargo.
    // Relating accounts is offered for types 2 and 3 only, since with type 1 the rows are already
    // accounts. The combo values are the numbers that ValidarDado parses and range-checks, so a
    // new item needs a change there too.
    DeclararParametros(p, {{.alias = "pPeriodo",
                            .caption = "Período",
                            .dicionario = "DICDATAMESANO",
                            .controle = TnkxControle::MesAno,
                            .requerido = true,
                            .hint = "Informe o Período Para filtro"},
                           {.alias = "pTipoEncargo",
                            .caption = "Tipo",
                            .controle = TnkxControle::ComboBox,
                            .requerido = true,
                            .padrao = "1",
                            .nomeValor = "Conta Contábil=1;Centro Custo=2;Local Físico=3",
                            .hint = "Informe o tipo de encargo Para filtro"},
                           {.alias = "pTipoDepreciacao",
                            .caption = "Forma Depreciação",
                            .controle = TnkxControle::ComboBox,
                            .requerido = true,
                            .padrao = "0",
                            .nomeValor = "Fiscal=0;Societario=1;Valor Justo=2;"},
                           {.alias = "pCodigoEmpresa",
                            .caption = "Empresa",
                            .dicionario = "CODIGOEMPRESA",
                            .requerido = true,
                            .hint = "Informe o código das empresas a serem analisadas"},
                           {.alias = "pCodigoEstab",
                            .caption = "Filial",
                            .dicionario = "CODIGOESTAB",
                            .multipla = true,
                            .hint = "Informe o código das filiais a serem analisadas"},
                           {.alias = "pContaCtb",
                            .dicionario = "ContaCtbIMOB",
                            .controle = TnkxControle::LinkEdit,
                            .multipla = true,
                            .habilitado = "IN( PTIPOENCARGO, [1] )"},
                           {.alias = "pCodigoCentroCusto",
                            .dicionario = "CodigoCentroCusto",
                            .controle = TnkxControle::LinkEdit,
                            .multipla = true,
                            .habilitado = "IN( PTIPOENCARGO, [2] )"},
                           {.alias = "pCodigoLocalFisico",
                            .dicionario = "CodigoLocalFisico",
                            .controle = TnkxControle::LinkEdit,
                            .multipla = true,
                            .habilitado = "IN( PTIPOENCARGO, [3] )"},
                           {.alias = "pRelacionarConta",
                            .caption = "Relacionar Conta Contábil",
                            .dicionario = "DICSIMNAO",
                            .controle = TnkxControle::SimNao,
                            .padrao = "2",
                            .habilitado = "IN( PTIPOENCARGO, [2,3] )",
                            .requeridoSe = "IN( PTIPOENCARGO, [2,3] )"}});

    // Fields must be defined before CreateDataSet, and display labels and formats are set
    // afterwards on the fields it creates. TipoConta drives the row style, while Tipo (1
    // synthetic, 2 otherwise) takes part in the sort and in the link to the account rows.
    TnFieldDefs& d = m_cdsDados->FieldDefs();
    d.Add(QStringLiteral("TipoConta"), TnFieldType::String, 1);
    d.Add(QStringLiteral("CodigoAlocacao"), TnFieldType::Float);
    d.Add(QStringLiteral("DescrisaoAlocacao"), TnFieldType::String, 250);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    d.Add(QStringLiteral("Classificacao"), TnFieldType::String, 100);
    d.Add(QStringLiteral("Descricao"), TnFieldType::String, 250);
    d.Add(QStringLiteral("Tipo"), TnFieldType::Integer);
    m_cdsDados->CreateDataSet();
    // The rows are rebuilt on each run and never sent back to the database, so no change log is
    // kept.
    m_cdsDados->SetLogChanges(false);
    m_cdsDados->FieldByName(QStringLiteral("TipoConta")).SetDisplayLabel(QStringLiteral("Tipo da Conta"));
    m_cdsDados->FieldByName(QStringLiteral("CodigoAlocacao")).SetDisplayLabel(QStringLiteral("Código Alocação"));
    m_cdsDados->FieldByName(QStringLiteral("DescrisaoAlocacao")).SetDisplayLabel(QStringLiteral("Descrição Alocação"));
    m_cdsDados->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(kMoeda);
    // Hidden columns are still needed: the index, the master-detail link and the style function
    // read them.
    for (const char* oculto : {"TipoConta", "Classificacao", "Descricao", "Tipo"})
        m_cdsDados->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    // Sorting on the classification text puts a level directly before the levels that start with
    // it, which gives the tree order. With equal classifications the synthetic row comes first,
    // because its Tipo is 1.
    m_cdsDados->SetIndexFieldNames(QStringLiteral("Classificacao;Tipo;Descricao"));
    AddDataSet(m_cdsDados, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cdsDados);

    TnFieldDefs& c = m_cdsContas->FieldDefs();
    c.Add(QStringLiteral("CODIGOALOCACAO"), TnFieldType::Float);
    c.Add(QStringLiteral("CONTACTB"), TnFieldType::Float);
    // Holds the ledger account's description, whatever the name suggests; the description of the
    // charged element goes into DESCRICAO. The size of 200 matches the cut made in
    // ListaEncargosPeriodo.
    c.Add(QStringLiteral("DESCRICAOALOCACAO"), TnFieldType::String, 200);
    c.Add(QStringLiteral("VALOR"), TnFieldType::Currency);
    c.Add(QStringLiteral("CLASSIFICACAO"), TnFieldType::String, 100);
    c.Add(QStringLiteral("DESCRICAO"), TnFieldType::String, 250);
    c.Add(QStringLiteral("TIPO"), TnFieldType::Integer);
    m_cdsContas->CreateDataSet();
    m_cdsContas->SetLogChanges(false);
    m_cdsContas->FieldByName(QStringLiteral("CONTACTB")).SetDisplayLabel(QStringLiteral("Conta Contábil"));
    m_cdsContas->FieldByName(QStringLiteral("DESCRICAOALOCACAO")).SetDisplayLabel(QStringLiteral("Descrição"));
    m_cdsContas->FieldByName(QStringLiteral("VALOR")).SetDisplayLabel(QStringLiteral("Valor"));
    m_cdsContas->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(kMoeda);
    for (const char* oculto : {"CODIGOALOCACAO", "CLASSIFICACAO", "DESCRICAO", "TIPO"})
        m_cdsContas->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    m_cdsContas->SetIndexFieldNames(QStringLiteral("CLASSIFICACAO;TIPO;DESCRICAO"));
    AddDataSet(m_cdsContas, QStringLiteral("cdsContas"));

    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPConsultaEncargos"), m_cdsDados, this);
    m_gerente->opcoes.zebra = false;
    m_gerente->opcoes.filtro = true;
    m_gerente->opcoes.totais = true;
    // Starting value only: ConfigurarCxGrid turns it off later.
    m_gerente->opcoes.expandirDetalhesVazios = true;
    // The same list names the key on both sides. All three values must be written alike in the two
    // datasets, so the trimming of the classification and the 1 or 2 in TIPO have to stay the same
    // in ListaEncargosPeriodo and EscreverPlano, or account rows lose their parent.
    const QStringList chave = {QStringLiteral("CODIGOALOCACAO"), QStringLiteral("CLASSIFICACAO"), QStringLiteral("TIPO")};
    m_gerente->AdicionarDetalhe(QStringLiteral("ViewnDSConta"), m_cdsContas, chave, chave);
    m_gerente->SetCampoChave(QStringLiteral("Classificacao"));
    // Synthetic chart rows bold on the button face.
    m_gerente->estilo = [](const TnClientDataSet& linha, const QString&) {
        TnEstiloCelula e;
        // EscreverPlano writes "S" for synthetic elements and an empty text for the others, which
        // therefore keep the default style.
        if (linha.FieldByName(QStringLiteral("TipoConta")).AsString() == u"S") {
            e.negrito = true;
            e.corFundo = 0xF0F0F0;
        }
        return e;
    };
}

TnRukDPConsultaEncargos::~TnRukDPConsultaEncargos() = default;

void TnRukDPConsultaEncargos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the Patrimonio module no action is created, so the query does not appear among the
    // actions.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The action name is the same text under which the class is registered at the end; change both
    // together.
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaEncargos"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta de Encargos");
    a.onExecute = handler;
    a.index = 100;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaEncargos::ConfigurarCxGrid() {
    // The base configuration runs first, so that the option set below is the last word.
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    // A chart row without accounts under it shows no expand button.
    m_gerente->opcoes.expandirDetalhesVazios = false;
}

// Maps the charge type to its chart table and to that table's code, classification, description
// and type columns, in this order. The names are pasted into SQL text, so they must stay fixed
// literals. The code column must also exist under the same name in RUKENCCONTACONTABIL, because
// the charges are joined on it. Type 1 and any unlisted value use the chart of accounts.
TnRukDPConsultaEncargos::Plano TnRukDPConsultaEncargos::PlanoDoTipo(int tipoEncargo) {
    switch (tipoEncargo) {
    case 2:
        return {QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("CLASSIFCENTROCUSTO"),
                QStringLiteral("DESCRCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO")};
    case 3:
        return {QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("CLASSIFLOCALFISICO"),
                QStringLiteral("DESCRLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO")};
    default:
        return {QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), QStringLiteral("CLASSIFCONTA"), QStringLiteral("DESCRCONTA"),
                QStringLiteral("TIPOCONTA")};
    }
}

// Checks each parameter and throws EnParam with the alias of the faulty one, so the error is tied
// to its field. Values are gathered in a local Selecao.
void TnRukDPConsultaEncargos::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    Selecao s;
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw EnParam(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Informe o código de uma empresa válida."));
    s.empresa = empresa;
    QDate periodo;
    if (!nConversao::paraData(Param(QStringLiteral("pPeriodo")).AsString().trimmed(), &periodo) || !periodo.isValid())
        throw EnParam(QStringLiteral("pPeriodo"), QStringLiteral("Informe um período válido (mês/ano)."));
    // Any day of the month is accepted and moved to the month's last day: 10/02/2024 becomes
    // 29/02/2024. ListaEncargosPeriodo derives the first day from this date.
    s.data = QDate(periodo.year(), periodo.month(), periodo.daysInMonth());
    qint64 tipo = 0;
    if (!nConversao::paraInt64(Param(QStringLiteral("pTipoEncargo")).AsString().trimmed(), &tipo) || tipo < 1 || tipo > 3)
        throw EnParam(QStringLiteral("pTipoEncargo"), QStringLiteral("Informe o tipo: Conta Contábil, Centro Custo ou Local Físico."));
    qint64 visao = 0;
    if (!nConversao::paraInt64(Param(QStringLiteral("pTipoDepreciacao")).AsString().trimmed(), &visao) || visao < 0 || visao > 2)
        throw EnParam(QStringLiteral("pTipoDepreciacao"), QStringLiteral("Informe a forma de depreciação: Fiscal, Societario ou Valor Justo."));
    FTipoEncargo = int(tipo);
    // The single choice is split into two filters. Fiscal (0) gives depreciation 0 and
    // configuration 1, Societario (1) gives 1 and 1, Valor Justo (2) gives 1 and 2. In the SQL,
    // depreciation 0 becomes "TIPODEPRECIACAO = 1" and 1 becomes "<> 1", so the last two choices
    // differ only in TIPOCONFIGURACAO.
    FTipoDepreciacao = visao == 0 ? 0 : 1;
    FTipoConfiguracao = visao == 2 ? 2 : 1;
    s.tipoDepreciacao = FTipoDepreciacao;
    s.tipoConfiguracao = FTipoConfiguracao;
    // Forced off for type 1 even if the parameter still holds "1" from an earlier choice.
    s.relacionarConta = FTipoEncargo != 1 && Param(QStringLiteral("pRelacionarConta")).AsString().trimmed() == QLatin1String("1");
    // Only the selection that belongs to the chosen type is read; text left in the two disabled
    // ones has no effect.
    const QString alias = FTipoEncargo == 2   ? QStringLiteral("pCodigoCentroCusto")
                          : FTipoEncargo == 3 ? QStringLiteral("pCodigoLocalFisico")
                                              : QStringLiteral("pContaCtb");
    s.estab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    s.elementos = Param(alias).AsString().trimmed();
    for (const auto& [a, texto] : {std::pair{QStringLiteral("pCodigoEstab"), s.estab}, std::pair{alias, s.elementos}}) {
        try {
            // The parsed result is dropped: the call is made for its exception, which is rethrown
            // with the parameter's alias. The same texts go to FilterInterval later, when the
            // field at fault would no longer be known.
            ParseSelecao(texto);
        } catch (const nException& e) {
            throw EnParam(a, e.message());
        }
    }
    // Reached only when every check has passed, so a rejected entry leaves the previous selection
    // in place.
    m_selecao = s;
}

// Returns one row per charged element, or one per element and ledger account when accounts are
// related. Everything it needs comes in through the arguments, and the caller owns the returned
// dataset.
std::unique_ptr<TnClientDataSet> TnRukDPConsultaEncargos::ListaEncargosPeriodo(Connection& c, int tipoEncargo, const Selecao& s) {
    const Plano p = PlanoDoTipo(tipoEncargo);
    const QString conta = s.relacionarConta ? QStringLiteral(", ENC.CONTACTB") : QString();
    // The inner join on the chart leaves out charges whose element is not in the company's chart,
    // while the left join on PLANOESPEC keeps charges whose account has no entry there. The
    // optional account columns must appear in both SELECT and GROUP BY, hence %5, %6 and %12. All
    // twelve texts go into a single arg call, which replaces them in one pass, so a percent sign
    // inside a filter is not taken for a placeholder.
    const QString sql = QStringLiteral(
                            "SELECT ENC.%1 CODIGOALOCACAO, PLA.%2 CLASSIF, PLA.%3 DESCRISAO, PLA.%4 TIPO, SUM(ENC.VALOR) VALOR%5%6 "
                            "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM B ON B.CODIGOBEM = ENC.CODIGOBEM "
                            "JOIN %7 PLA ON PLA.CODIGOEMPRESA = B.CODIGOEMPRESA AND PLA.%1 = ENC.%1 %8 "
                            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ENC.TIPOENCARGO = 1 "
                            "AND ENC.DATAFINAL BETWEEN :pInicioMes AND :pData AND ENC.TIPODEPRECIACAO %9 1 "
                            "AND ENC.TIPOCONFIGURACAO = :pTipoConfiguracao %10 %11 "
                            "GROUP BY ENC.%1, PLA.%2, PLA.%3, PLA.%4%5%12 ORDER BY PLA.%2%5")
                            .arg(p.codigo, p.classificacao, p.descricao, p.tipo, conta,
                                 s.relacionarConta ? QStringLiteral(", PC.DESCRCONTA DESCRISAOCONTA") : QString(), p.tabela,
                                 s.relacionarConta ? QStringLiteral(
                                     "LEFT JOIN PLANOESPEC PC ON PC.CODIGOEMPRESA = B.CODIGOEMPRESA AND PC.CONTACTB = ENC.CONTACTB")
                                                   : QString(),
                                 s.tipoDepreciacao == 0 ? QStringLiteral("=") : QStringLiteral("<>"),
                                 FilterInterval(QStringLiteral("ENC.CODIGOESTAB"), s.estab),
                                 FilterInterval(QStringLiteral("ENC.") + p.codigo, s.elementos),
                                 s.relacionarConta ? QStringLiteral(", PC.DESCRCONTA") : QString());
    const auto q = c.ExecutarSQL(sql, {{QStringLiteral("pCodigoEmpresa"), s.empresa},
                                       {QStringLiteral("pInicioMes"), QDate(s.data.year(), s.data.month(), 1)},
                                       {QStringLiteral("pData"), s.data},
                                       {QStringLiteral("pTipoConfiguracao"), s.tipoConfiguracao}});
    // The columns are the same with or without accounts; contactb and DESCRISAOCONTA simply stay
    // unset when accounts are not related.
    auto r = std::make_unique<TnClientDataSet>();
    TnFieldDefs& d = r->FieldDefs();
    d.Add(QStringLiteral("CLASSIF"), TnFieldType::String, 100);
    d.Add(QStringLiteral("CodigoAlocacao"), TnFieldType::Float);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    d.Add(QStringLiteral("contactb"), TnFieldType::Float);
    d.Add(QStringLiteral("DESCRISAOCONTA"), TnFieldType::String, 200);
    d.Add(QStringLiteral("DESCRISAO"), TnFieldType::String, 250);
    d.Add(QStringLiteral("TIPO"), TnFieldType::Integer);
    r->CreateDataSet();
    r->SetLogChanges(false);
    TnField& rClassif = r->FieldByName(QStringLiteral("CLASSIF"));
    const int cClassif = q->IndiceColuna(QStringLiteral("CLASSIF"));
    TnField& rCodigoAlocacao = r->FieldByName(QStringLiteral("CodigoAlocacao"));
    const int cCodigoalocacao = q->IndiceColuna(QStringLiteral("CODIGOALOCACAO"));
    TnField& rValor = r->FieldByName(QStringLiteral("Valor"));
    const int cValor = q->IndiceColuna(QStringLiteral("VALOR"));
    TnField& rDescrisao = r->FieldByName(QStringLiteral("DESCRISAO"));
    const int cDescrisao = q->IndiceColuna(QStringLiteral("DESCRISAO"));
    TnField& rTipo = r->FieldByName(QStringLiteral("TIPO"));
    const int cTipo = q->IndiceColuna(QStringLiteral("TIPO"));
    TnField& rContactb = r->FieldByName(QStringLiteral("contactb"));
    // The account columns are in the SELECT only when accounts are related. The -1 is never used,
    // because the loop tests the same flag before reading them.
    const int cContactb = s.relacionarConta ? q->IndiceColuna(QStringLiteral("CONTACTB")) : -1;
    TnField& rDescrisaoconta = r->FieldByName(QStringLiteral("DESCRISAOCONTA"));
    const int cDescrisaoconta = s.relacionarConta ? q->IndiceColuna(QStringLiteral("DESCRISAOCONTA")) : -1;
    for (q->First(); !q->Eof(); q->Next()) {
        r->Append();
        // Trimmed because EscreverPlano looks this text up among chart classifications that are
        // trimmed as well; padding on one side would make the lookup fail.
        rClassif.SetAsString(q->Value(cClassif).toString().trimmed());
        rCodigoAlocacao.SetAsFloat(q->Value(cCodigoalocacao).toDouble());
        rValor.SetAsFloat(q->Value(cValor).toDouble());
        rDescrisao.SetAsString(q->Value(cDescrisao).toString());
        rTipo.SetAsInteger(q->Value(cTipo).toString().trimmed() == QLatin1String("1") ? 1 : 2);
        if (s.relacionarConta) {
            rContactb.SetAsVariant(q->Value(cContactb));
            rDescrisaoconta.SetAsString(q->Value(cDescrisaoconta).toString().left(200));
        }
        r->Post();
    }
    return r;
}

void TnRukDPConsultaEncargos::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando encargos..."));
    // Both datasets are emptied before the query, so rows of an earlier run cannot mix with the
    // new ones or remain if the query fails.
    m_cdsDados->EmptyDataSet();
    m_cdsContas->EmptyDataSet();
    std::unique_ptr<TnClientDataSet> lista;
    m_cdsDados->DisableControls();
    m_cdsContas->DisableControls();
    // Re-enables the controls from its destructor, so the grid is released on an exception too.
    struct Reabilitar {
        TnClientDataSet* a;
        TnClientDataSet* b;
        ~Reabilitar() {
            a->EnableControls();
            b->EnableControls();
        }
    } reabilitar{m_cdsDados, m_cdsContas};
    {
        // The charges and the chart are read inside the same transaction, which is why
        // EscreverPlano is called within this block although it mostly writes to memory.
        Transacao leitura(conexao(), true);
        lista = ListaEncargosPeriodo(conexao(), FTipoEncargo, m_selecao);
        EscreverPlano(*lista);
        leitura.commit();
    }
    // Done while the controls are still disabled, so the grid wakes up already on the first rows.
    m_cdsDados->First();
    m_cdsContas->First();
}

// The chart's levels above the charged elements, each with the total of what lies below it.
void TnRukDPConsultaEncargos::EscreverPlano(const TnClientDataSet& listaConst) {
    // Walking the rows moves the dataset's cursor, which a const reference does not allow. The
    // caller's object is not const, and its values are only read here.
    auto& lista = const_cast<TnClientDataSet&>(listaConst);
    const Plano p = PlanoDoTipo(FTipoEncargo);
    std::map<QString, No> nos;  // by classification: parents come before their children
    // The whole chart is read, without the establishment or element selection, because the levels
    // above a selected element are needed for the totals. No ORDER BY is required, as the map
    // sorts by classification.
    const auto plano = conexao().ExecutarSQL(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE CODIGOEMPRESA = :pCodigoEmpresa")
                                                 .arg(p.codigo, p.classificacao, p.descricao, p.tipo, p.tabela),
                                             {{QStringLiteral("pCodigoEmpresa"), m_selecao.empresa}});
    for (plano->First(); !plano->Eof(); plano->Next()) {
        No n;
        n.codigo = plano->Value(0).toDouble();
        n.classificacao = plano->Value(1).toString().trimmed();
        n.descricao = plano->Value(2).toString();
        n.sintetico = plano->Value(3).toString().trimmed() == QLatin1String("1");
        // The classification is the key, so if two elements share one, the row read last replaces
        // the other.
        nos[n.classificacao] = n;
    }
    TnField& lClassif = lista.FieldByName(QStringLiteral("CLASSIF"));
    TnField& lValor = lista.FieldByName(QStringLiteral("Valor"));
    TnField& ctCodigoalocacao = m_cdsContas->FieldByName(QStringLiteral("CODIGOALOCACAO"));
    TnField& lCodigoAlocacao = lista.FieldByName(QStringLiteral("CodigoAlocacao"));
    TnField& ctContactb = m_cdsContas->FieldByName(QStringLiteral("CONTACTB"));
    TnField& lContactb = lista.FieldByName(QStringLiteral("contactb"));
    TnField& ctDescricaoalocacao = m_cdsContas->FieldByName(QStringLiteral("DESCRICAOALOCACAO"));
    TnField& lDescrisaoconta = lista.FieldByName(QStringLiteral("DESCRISAOCONTA"));
    TnField& ctValor = m_cdsContas->FieldByName(QStringLiteral("VALOR"));
    TnField& ctClassificacao = m_cdsContas->FieldByName(QStringLiteral("CLASSIFICACAO"));
    TnField& ctDescricao = m_cdsContas->FieldByName(QStringLiteral("DESCRICAO"));
    TnField& lDescrisao = lista.FieldByName(QStringLiteral("DESCRISAO"));
    TnField& ctTipo = m_cdsContas->FieldByName(QStringLiteral("TIPO"));
    TnField& lTipo = lista.FieldByName(QStringLiteral("TIPO"));
    for (lista.First(); !lista.Eof(); lista.Next()) {
        const QString classif = lClassif.AsString();
        const double valor = lValor.AsFloat();
        // Adds the charge to its own element and to each level above, until no level is left. In a
        // chart with dotted levels, 100 on 1.2.3 and 50 on 1.2.4 give 150 on both 1.2 and 1. A
        // level missing from the chart is skipped, but the climb goes on to the next one.
        for (QString c = classif; !c.isEmpty(); c = RetirarUltimoNivelClassificacao(c)) {
            const auto it = nos.find(c);
            if (it == nos.end())
                continue;
            it->second.total += valor;
            it->second.usado = true;
        }
        // Account rows are written only for the charged element itself, not for the levels above
        // it. An element with several accounts has one row for each, and the loop above has added
        // them all to its total.
        if (m_selecao.relacionarConta) {
            m_cdsContas->Append();
            ctCodigoalocacao.SetAsFloat(lCodigoAlocacao.AsFloat());
            ctContactb.SetAsVariant(lContactb.AsVariant());
            ctDescricaoalocacao.SetAsString(lDescrisaoconta.AsString());
            ctValor.SetAsFloat(valor);
            ctClassificacao.SetAsString(classif);
            ctDescricao.SetAsString(lDescrisao.AsString());
            ctTipo.SetAsInteger(lTipo.AsInteger());
            m_cdsContas->Post();
        }
    }
    TnField& dTipoConta = m_cdsDados->FieldByName(QStringLiteral("TipoConta"));
    TnField& dTipo = m_cdsDados->FieldByName(QStringLiteral("Tipo"));
    TnField& dCodigoAlocacao = m_cdsDados->FieldByName(QStringLiteral("CodigoAlocacao"));
    TnField& dDescrisaoAlocacao = m_cdsDados->FieldByName(QStringLiteral("DescrisaoAlocacao"));
    TnField& dValor = m_cdsDados->FieldByName(QStringLiteral("Valor"));
    TnField& dClassificacao = m_cdsDados->FieldByName(QStringLiteral("Classificacao"));
    TnField& dDescricao = m_cdsDados->FieldByName(QStringLiteral("Descricao"));
    for (const auto& [classif, n] : nos) {
        // Elements with no charge on or below them are left out, so the grid shows just the
        // charged branches.
        if (!n.usado)
            continue;
        m_cdsDados->Append();
        dTipoConta.SetAsString(n.sintetico ? QStringLiteral("S") : QString());
        dTipo.SetAsInteger(n.sintetico ? 1 : 2);
        dCodigoAlocacao.SetAsFloat(n.codigo);
        // Cut to the size of the field declared in the constructor.
        dDescrisaoAlocacao.SetAsString(n.descricao.left(250));
        dValor.SetAsFloat(n.total);
        dClassificacao.SetAsString(classif);
        dDescricao.SetAsString(n.descricao.left(250));
        m_cdsDados->Post();
    }
}

// The object is never used by name; its constructor registers the class under this text during
// static initialisation.
static const nClassRegistrar<TnRukDPConsultaEncargos> reg("TnRukDPConsultaEncargos");
