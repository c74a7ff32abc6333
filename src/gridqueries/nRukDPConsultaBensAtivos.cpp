/*
 * Lists the assets a company still held at the end of a chosen month, with value, charges and
 * residual in a fiscal, corporate or fair-value view. ValidarDado turns the parameters into
 * m_selecao, which Executar hands to Linhas for the allocation rows and to Documentos for the
 * purchase documents. PassaFiltro drops rows with nothing to show in the chosen view, and
 * AdicionarLinhas writes the rest to the two data sets behind the grid. Two further listings
 * return the same query results as stand-alone data sets, without that filter and without touching
 * the grid.
 */
#include "gridqueries/nRukDPConsultaBensAtivos.h"

#include "base/ConfiguracaoRuk.h"
#include "base/EncargosAlocacao.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/CursorSQL.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "forms/GerentecxGrid.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QHash>
#include <QSet>

namespace {

const char* const kMoeda = "###,###,##0.00";

// Names here are looked up again by the Campos struct, the column lists below and the grid set-up,
// so a rename must reach them all. Position matters too: the constructor splits the columns
// between two bands at DataAquisicao. Captions such as "Encargos Mês" repeat across the views
// because VisibilidadeColunas shows one view's columns at a time.
const TnCampoDataSet kCampos[] = {
    {"Codigobem", TnFieldType::Float, 0, "Codigo Bem", false},
    {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
    {"NumeroBem", TnFieldType::Float, 0, "Número Bem"},
    {"Adicao", TnFieldType::Integer, 0, "Adição"},
    {"Descricao", TnFieldType::String, 150, "Descrição"},
    {"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição"},
    {"NumeroChapeira", TnFieldType::String, 20, "Número Chapeira", false},
    {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
    {"CentroCusto", TnFieldType::Float, 0, "Centro Custo"},
    {"LocalFisico", TnFieldType::Float, 0, "Local Físico"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr},
    {"PercentualEncargo", TnFieldType::Float, 0, "Percentual Encargo", true, kMoeda},
    {"Valor", TnFieldType::Currency, 0, nullptr, true, kMoeda},
    {"EncargoMesFiscal", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoFiscal", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualFiscal", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"ValorSocietario", TnFieldType::Currency, 0, "Valor Societário", true, kMoeda},
    {"EncargoMesSocietario", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoSocietario", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualSocietario", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"ValorJusto", TnFieldType::Currency, 0, "Valor Justo", true, kMoeda},
    {"EncargoMesJusto", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoJusto", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualJusto", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"NumeroNF", TnFieldType::Integer, 0, "Número NF"},
    {"NomePessoa", TnFieldType::String, 50, "Fornecedor"},
    {"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
    {"SituacaoDesc", TnFieldType::String, 25, "Situação"},
};
const char* const kColunasFiscal[] = {"EncargoMesFiscal", "Valor", "EncargoFiscal", "ResidualFiscal", "PercentualEncargo"};
const char* const kColunasSocietario[] = {"EncargoMesSocietario", "ValorSocietario", "EncargoSocietario", "ResidualSocietario"};
const char* const kColunasJusto[] = {"ValorJusto", "EncargoJusto", "EncargoMesJusto", "ResidualJusto"};

// Views as this screen numbers them.
enum Visao { Fiscal = 1, Societaria = 2, Justa = 3 };

TnClientDataSet* novoDataSet(const QString& nome, QObject* dono) {
    auto* ds = new TnClientDataSet(dono);
    ds->setObjectName(nome);
    return ds;
}

// The view of a charge or configuration row: fiscal 1/1, corporate <>1/1, fair value <>1/2.
const QString kVisaoSql = QStringLiteral(
    "CASE WHEN %1.TIPODEPRECIACAO = 1 AND %1.TIPOCONFIGURACAO = 1 THEN 1 "
    "WHEN %1.TIPODEPRECIACAO <> 1 AND %1.TIPOCONFIGURACAO = 1 THEN 2 "
    "WHEN %1.TIPODEPRECIACAO <> 1 AND %1.TIPOCONFIGURACAO = 2 THEN 3 ELSE 0 END");

// What Linhas keeps of an asset's configurations, indexed by view number 1 to 3 with slot 0
// unused. The tem flag tells a view without configuration from one configured with zero;
// percentual is taken from the fiscal row.
struct Configuracao {
    double valor[4] = {0, 0, 0, 0};
    bool tem[4] = {false, false, false, false};
    double percentual = 0;
};

}  // namespace

// Everything is built in dependency order: the parameters, the fields of both data sets, the grid
// over them, then the action that opens the register. The fields have to exist before the closing
// VisibilidadeColunas call, which looks them up by name.
TnRukDPConsultaBensAtivos::TnRukDPConsultaBensAtivos(QObject* owner)
    : TnDMPowerParamcxGrid(owner), m_cdsDados(novoDataSet(QStringLiteral("cdsDados"), nullptr)),
      m_cdsDocumentoFis(novoDataSet(QStringLiteral("cdsDocumentoFis"), nullptr)) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Bens Ativos");
    TnkxParamItem& detalha = p.Add(QStringLiteral("pDetalhaTodosDocumentosFiscais"), QStringLiteral("Detalhar Todos Documentos Fiscais"));
    detalha.posicao = 0;
    detalha.requerido = true;
    detalha.dicionario = QStringLiteral("DICSIMNAO");
    detalha.controle = TnkxControle::SimNao;
    detalha.padrao = QStringLiteral("1");
    TnkxParamItem& forma = p.Add(QStringLiteral("pFormaDepreciacao"), QStringLiteral("Forma Depreciação"));
    forma.posicao = 1;
    forma.requerido = true;
    forma.controle = TnkxControle::ComboBox;
    // The numbers must equal the Fiscal, Societaria and Justa constants, because Visao() returns
    // the chosen value as a plain integer that is compared with them.
    forma.nomeValor = QStringLiteral("Fiscal=1;Societária=2;Justa=3");
    forma.padrao = QStringLiteral("5");
    TnkxParamItem& periodo = p.Add(QStringLiteral("pPeriodo"), QStringLiteral("Período"));
    periodo.posicao = 2;
    periodo.requerido = true;
    periodo.dicionario = QStringLiteral("DICDATAMESANO");
    periodo.controle = TnkxControle::MesAno;
    periodo.hint = QStringLiteral("Informe o Período Para filtro");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.posicao = 3;
    empresa.requerido = true;
    empresa.hint = QStringLiteral("Informe o código das empresas a serem analisadas");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.posicao = 4;
    estab.dicionario = QStringLiteral("CodigoEstab");
    estab.selecaoMultipla = true;
    estab.hint = QStringLiteral("Informe o código das filiais a serem analisadas");
    TnkxParamItem& conta = p.Add(QStringLiteral("pContaCtb"));
    conta.posicao = 5;
    conta.dicionario = QStringLiteral("ContaCtbIMOB");
    conta.selecaoMultipla = true;
    conta.controle = TnkxControle::LinkEdit;
    TnkxParamItem& centro = p.Add(QStringLiteral("pCentroCusto"));
    centro.posicao = 6;
    centro.dicionario = QStringLiteral("CodigoCentroCusto");
    centro.selecaoMultipla = true;
    TnkxParamItem& local = p.Add(QStringLiteral("pLocalFisico"));
    local.posicao = 7;
    local.dicionario = QStringLiteral("CODIGOLOCALFISICO");
    local.selecaoMultipla = true;
    TnkxParamItem& numero = p.Add(QStringLiteral("pNumeroBem"), QStringLiteral("Número Bem"));
    numero.posicao = 8;
    TnkxParamItem& percentual = p.Add(QStringLiteral("pPercentualEncargo"), QStringLiteral("Percentual Encargo"));
    percentual.posicao = 9;
    percentual.dicionario = QStringLiteral("DICVALOR");
    percentual.hint = QStringLiteral("Informe o Percentual de Encargo que deverá ser listado");
    // States the same condition that nkxPowerParamParamChange applies in code: the rate is enabled
    // only for form 1, fiscal. Change both together.
    percentual.expressaoHabilitado = QStringLiteral("IN( PFORMADEPRECIACAO, [1] )");
    p.AplicarPadroes();

    CriarCampos(*m_cdsDados, kCampos);
    m_cdsDados->SetLogChanges(false);
    m_cdsDados->SetIndexFieldNames(QStringLiteral("NumeroBem;Adicao"));
    AddDataSet(m_cdsDados, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cdsDados);

    CriarCampos(*m_cdsDocumentoFis, {{"CodigoBem", TnFieldType::Float, 0, nullptr, false},
                                     {"NumeroNF", TnFieldType::Integer, 0, "Número NF"},
                                     {"NomePessoa", TnFieldType::String, 50, "Fornecedor"}});
    m_cdsDocumentoFis->SetLogChanges(false);
    m_cdsDocumentoFis->SetIndexFieldNames(QStringLiteral("CodigoBem;NumeroNF"));
    AddDataSet(m_cdsDocumentoFis, QStringLiteral("cdsDocumentoFis"));

    // The grid: bands, sums and the documents as a detail level.
    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPConsultaBensAtivos"), m_cdsDados, this);
    TnOpcoesGrid& o = m_gerente->opcoes;
    o.zebra = true;
    o.filtro = true;
    o.moverColunas = true;
    o.totais = true;
    o.ocultarColunas = true;
    // The twelve money columns of the three views. PercentualEncargo is left out, since a sum of
    // rates would mean nothing: 10 and 20 percent on two assets do not make 30.
    for (const char* soma : {"EncargoMesFiscal", "Valor", "EncargoFiscal", "ResidualFiscal", "EncargoMesSocietario", "ValorSocietario",
                             "EncargoSocietario", "ResidualSocietario", "ValorJusto", "EncargoJusto", "EncargoMesJusto", "ResidualJusto"})
        m_gerente->AdicionarSoma(QString::fromLatin1(soma));
    const QStringList bandas = {QStringLiteral("TnGridBandsItemEmpresa"), QStringLiteral("TnGridBandsItemCnpj"),
                                QStringLiteral("TnGridBandsItemTitulo"),  QStringLiteral("TnGridBandsItemEmissao"),
                                QStringLiteral("TnGridBandsItemPeriodo"), QStringLiteral("TnGridBandsItemVazio")};
    for (const QString& b : bandas)
        m_gerente->Banda(b);
    // The grid's bands are one level: the innermost band of each stack holds the columns.
    bool primeiraPilha = true;
    // Relies on the order of kCampos: the five fields before DataAquisicao go to the title band,
    // while DataAquisicao and everything after it go to the period band, because the flag is
    // cleared before the band is assigned.
    for (const TnCampoDataSet& c : kCampos) {
        const QString nome = QString::fromLatin1(c.nome);
        if (nome == QLatin1String("DataAquisicao"))
            primeiraPilha = false;
        m_gerente->SetarBandaField(nome, primeiraPilha ? QStringLiteral("TnGridBandsItemTitulo") : QStringLiteral("TnGridBandsItemPeriodo"));
    }
    TnNivelDetalhe& nivel = m_gerente->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), m_cdsDocumentoFis, {QStringLiteral("CODIGOBEM")},
                                                        {QStringLiteral("CODIGOBEM")});
    Q_UNUSED(nivel);
    m_gerente->SetCampoChave(QStringLiteral("Codigobem"));

    auto cadastro = std::make_unique<TnActionAbrir>(QStringLiteral("nActCadastroBem"), TnActionAbrir::Tipo::Cadastro,
                                                    QStringLiteral("TnRukDMRukBem"));
    cadastro->caption = QStringLiteral("Cadastro Bem");
    cadastro->SetControlaDireito(false);
    cadastro->registrarLog = false;
    cadastro->modal = false;
    // The action takes company and asset codes from the current row of cdsDados, which is why
    // AdicionarLinhas writes CodigoEmpresa on each row although the whole list belongs to one
    // company.
    cadastro->mestre = QStringLiteral("cdsDados");
    cadastro->SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    cadastro->index = -1;
    cadastro->SetCriarMenu(false);
    m_acoesDados.Add(std::move(cadastro));
    VisibilidadeColunas(Visao());
}

TnRukDPConsultaBensAtivos::~TnRukDPConsultaBensAtivos() = default;

void TnRukDPConsultaBensAtivos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaBensAtivos"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta dos Bens Ativos");
    a.onExecute = handler;
    a.index = 90;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaBensAtivos::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::AntesConfigurar(form);
    // Outside the web variant the register opens from the tool button and the double click.
    if (!sessao().nDMPersonalizacao().EhCloud())
        m_acoesDados.clear();
}

void TnRukDPConsultaBensAtivos::DepoisConfigurar(TnFrmVisual* form) {
    SetDBGridOrdenar(false);
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form); frm && !sessao().nDMPersonalizacao().EhCloud())
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { AbrirCadastroBem(); });
    // The company has to be set before the change handler below runs, because that handler asks
    // ControleRuk whether cost centres and locations are in use.
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    // Calls the change handler by hand so that columns and parameters fit the company before the
    // user changes anything. Passing pFormaDepreciacao is what makes it evaluate the rate
    // parameter as well.
    if (TnkxParamItem* forma = nkxPowerParam()->FindParam(QStringLiteral("pFormaDepreciacao")))
        nkxPowerParamParamChange(*nkxPowerParam(), *forma);
}

void TnRukDPConsultaBensAtivos::ConfigurarCxGrid() {
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    m_gerente->SetGravarCfgGrid(true);
    m_gerente->OnDuploClique = [this](TnGerentecxGrid&, const QString&) { AbrirCadastroBem(); };
    m_gerente->SetCampoChave(QStringLiteral("CodigoBem"));
}

// Runs on a change of any parameter. The cost centre and location switches are reapplied every
// time, to the grid column, the data set field and the parameter together, so that a chart the
// company does not use is neither shown nor enabled. The answers depend on the company ControleRuk
// currently holds, not on the item that changed.
void TnRukDPConsultaBensAtivos::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    const bool centro = ControleRuk().UsaCentroCusto();
    const bool local = ControleRuk().UsaLocalFisico();
    m_gerente->SetColunaOculta(QStringLiteral("CentroCusto"), !centro);
    m_gerente->SetColunaOculta(QStringLiteral("LocalFisico"), !local);
    m_cdsDados->FieldByName(QStringLiteral("CentroCusto")).SetVisible(centro);
    m_cdsDados->FieldByName(QStringLiteral("LocalFisico")).SetVisible(local);
    sender.ParamByName(QStringLiteral("pCentroCusto")).SetHabilitado(centro);
    sender.ParamByName(QStringLiteral("pLocalFisico")).SetHabilitado(local);
    if (item.alias().compare(QLatin1String("pFormaDepreciacao"), Qt::CaseInsensitive) == 0)
        sender.ParamByName(QStringLiteral("pPercentualEncargo")).SetHabilitado(Visao() == Fiscal);
}

// Reads the parameter afresh at each call, which is why Executar takes the value once and uses
// that copy for the whole run. Text that does not convert counts as 1, the fiscal view.
int TnRukDPConsultaBensAtivos::Visao() const {
    qint64 v = 0;
    return nConversao::paraInt64(Param(QStringLiteral("pFormaDepreciacao")).AsString().trimmed(), &v) ? int(v) : 1;
}

// Turns the typed parameters into a Selecao and throws EnParam, naming the parameter concerned, on
// the first bad one. The selection is built in a local and copied to m_selecao only after the last
// check, so a refusal leaves the previous selection in place; FDetalhaDocumentosFiscais and
// FPercentualEncargo are written directly on the way.
void TnRukDPConsultaBensAtivos::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    qint64 detalha = 0;
    nConversao::paraInt64(Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).AsString().trimmed(), &detalha);
    FDetalhaDocumentosFiscais = detalha == 1;

    Selecao s;
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw EnParam(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Informe o código de uma empresa válida."));
    s.empresa = empresa;
    QDate periodo;
    if (!nConversao::paraData(Param(QStringLiteral("pPeriodo")).AsString().trimmed(), &periodo) || !periodo.isValid())
        throw EnParam(QStringLiteral("pPeriodo"), QStringLiteral("Informe um período válido (mês/ano)."));
    // Any day of the month becomes its last day, so a day in February of a leap year gives the
    // 29th. The queries compare their start dates with this one using <=, which makes them cover
    // the month as a whole, and Linhas derives the month's first day from it.
    s.data = QDate(periodo.year(), periodo.month(), periodo.daysInMonth());
    const QString numero = Param(QStringLiteral("pNumeroBem")).AsString().trimmed();
    // Zero is accepted and means no restriction, because Linhas and Documentos add the number
    // condition only above zero.
    if (!numero.isEmpty() && (!nConversao::paraDouble(numero, &s.numeroBem) || s.numeroBem < 0))
        throw EnParam(QStringLiteral("pNumeroBem"), QStringLiteral("Informe um número de bem válido."));
    // Minus one stands for no rate filter. Zero cannot play that part, as a typed 0 is a valid
    // filter that keeps rows whose rate is zero or absent.
    FPercentualEncargo = -1;
    const TnkxParamItem& percentual = Param(QStringLiteral("pPercentualEncargo"));
    const QString textoPercentual = percentual.AsString().trimmed();
    // A rate only filters the fiscal view, where the item is enabled.
    if (Visao() == Fiscal && !textoPercentual.isEmpty()) {
        if (!nConversao::paraDouble(textoPercentual, &FPercentualEncargo) || FPercentualEncargo < 0)
            throw EnParam(QStringLiteral("pPercentualEncargo"), QStringLiteral("Informe um percentual de encargo válido."));
    }
    s.estab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    s.conta = Param(QStringLiteral("pContaCtb")).AsString().trimmed();
    // A chart the company does not use filters nothing.
    ControleRuk().SetCodigoEmpresa(s.empresa);
    // Uses the company just handed to ControleRuk, which may differ from the session's, so the
    // SetCodigoEmpresa call has to stay above these two lines.
    s.centro = ControleRuk().UsaCentroCusto() ? Param(QStringLiteral("pCentroCusto")).AsString().trimmed() : QString();
    s.local = ControleRuk().UsaLocalFisico() ? Param(QStringLiteral("pLocalFisico")).AsString().trimmed() : QString();
    // The selections are refused here when they are not codes and ranges.
    for (const auto& [alias, texto] : {std::pair{"pCodigoEstab", s.estab}, std::pair{"pContaCtb", s.conta}, std::pair{"pCentroCusto", s.centro},
                                       std::pair{"pLocalFisico", s.local}}) {
        // ParseSelecao is called for its exception and the result is dropped. Rethrowing as
        // EnParam ties the original message to the parameter's alias.
        try {
            ParseSelecao(texto);
        } catch (const nException& e) {
            throw EnParam(QString::fromLatin1(alias), e.message());
        }
    }
    m_selecao = s;

    // With the detail level on, number and supplier belong to the document rows, so the main row's
    // columns are hidden; with it off they show the asset's first document.
    m_cdsDados->FieldByName(QStringLiteral("NumeroNF")).SetVisible(!FDetalhaDocumentosFiscais);
    m_cdsDados->FieldByName(QStringLiteral("NomePessoa")).SetVisible(!FDetalhaDocumentosFiscais);
    m_gerente->SetColunaOculta(QStringLiteral("NumeroNF"), FDetalhaDocumentosFiscais);
    m_gerente->SetColunaOculta(QStringLiteral("NomePessoa"), FDetalhaDocumentosFiscais);
}

// One allocation in force of an asset held on the date, as the listing reads it. Codes read as
// null stay null (a flag per code).
struct TnRukDPConsultaBensAtivos::Linha {
    // bem is held as a double to match the Float field and the key of the document lookup. It is
    // compared for equality there, which works because the codes are whole numbers, exact in a
    // double up to 2 to the 53rd.
    double bem = 0, numero = 0;
    qint64 estab = 0, adicao = 0, situacao = 0;
    bool temEstab = false, temAdicao = false, temSituacao = false, temDescricao = false, temChapeira = false;
    QDate aquisicao;
    QString descricao, chapeira;
    int quantidade = 0;
    double valor = 0, valorSocietario = 0, valorJusto = 0;  // the fiscal one is the live value
    double plano[3] = {};  // account, cost centre, location
    bool temPlano[3] = {};
    double mes[4] = {}, total[4] = {};  // by view
    double percentual = 0;  // the fiscal configuration's rate
    bool temPercentual = false;  // without a fiscal configuration the rate is null
};

// A purchase document of a listed asset.
struct TnRukDPConsultaBensAtivos::Documento {
    double bem = 0;
    // Kept as QVariant so that nulls survive: the supplier comes through a left join and is null
    // for a document with no matching person.
    QVariant numeroNF, nomePessoa;
};

// The result rows' fields, resolved once per run.
struct TnRukDPConsultaBensAtivos::Campos {
    // Looks every output field up by name once, so writing a row needs no name search. The
    // pointers belong to the data sets and hold only while their fields are not recreated.
    explicit Campos(const TnClientDataSet& r, const TnClientDataSet& doc) {
        const auto f = [](const TnClientDataSet& ds, const char* nome) { return &ds.FieldByName(QString::fromLatin1(nome)); };
        bem = f(r, "Codigobem");
        estab = f(r, "CodigoEstab");
        numero = f(r, "NumeroBem");
        adicao = f(r, "Adicao");
        aquisicao = f(r, "DataAquisicao");
        quantidade = f(r, "Quantidade");
        percentual = f(r, "PercentualEncargo");
        plano[0] = f(r, "ContaCtb");
        plano[1] = f(r, "CentroCusto");
        plano[2] = f(r, "LocalFisico");
        // The leading nullptr lines each list up with the view numbers, so index 1 is fiscal, 2
        // corporate and 3 fair value; the loop starts at 1 for that reason.
        const char* const valores[] = {nullptr, "Valor", "ValorSocietario", "ValorJusto"};
        const char* const meses[] = {nullptr, "EncargoMesFiscal", "EncargoMesSocietario", "EncargoMesJusto"};
        const char* const totais[] = {nullptr, "EncargoFiscal", "EncargoSocietario", "EncargoJusto"};
        const char* const residuais[] = {nullptr, "ResidualFiscal", "ResidualSocietario", "ResidualJusto"};
        for (int v = 1; v <= 3; ++v) {
            valor[v] = f(r, valores[v]);
            mes[v] = f(r, meses[v]);
            total[v] = f(r, totais[v]);
            residual[v] = f(r, residuais[v]);
        }
        descricao = f(r, "Descricao");
        chapeira = f(r, "NumeroChapeira");
        empresa = f(r, "CodigoEmpresa");
        situacao = f(r, "SituacaoDesc");
        numeroNF = f(r, "NumeroNF");
        nomePessoa = f(r, "NomePessoa");
        dBem = f(doc, "CodigoBem");
        dNumeroNF = f(doc, "NumeroNF");
        dNomePessoa = f(doc, "NomePessoa");
    }
    TnField *bem, *estab, *numero, *adicao, *aquisicao, *quantidade, *percentual, *plano[3];
    TnField *valor[4] = {}, *mes[4] = {}, *total[4] = {}, *residual[4] = {};
    TnField *descricao, *chapeira, *empresa, *situacao, *numeroNF, *nomePessoa;
    TnField *dBem, *dNumeroNF, *dNomePessoa;
};

// Where the run writes: the fields, the two data sets' rows appended whole, the assets whose
// documents are listed (the documents' data set starts empty each run).
struct TnRukDPConsultaBensAtivos::Saida : Campos {
    Saida(TnClientDataSet& r, TnClientDataSet& doc) : Campos(r, doc), dados(r), documentos(doc) {}
    TnAcrescimoLinhas dados, documentos;
    QSet<double> comDocumentos;
};

// Decides whether an allocation has something to show in the chosen view. Fiscal and corporate
// values must be above zero, whereas a fair value only has to differ from zero, so a negative one
// passes. In the fiscal view a rate filter must match exactly, with a missing rate counted as 0: a
// filter of 10 keeps 10 and drops 10.5, and a filter of 0 also keeps assets with no fiscal
// configuration.
bool TnRukDPConsultaBensAtivos::PassaFiltro(const Linha& l, int visao) const {
    const bool temValor = (visao == Fiscal && l.valor > 0) || (visao == Societaria && l.valorSocietario > 0)
                          || (visao == Justa && l.valorJusto != 0);
    if (!temValor)
        return false;
    return !(visao == Fiscal && FPercentualEncargo >= 0 && (l.temPercentual ? l.percentual : 0.0) != FPercentualEncargo);
}

// The text is for the status stored on the asset, not its status on the chosen date. An asset sold
// in April is still listed for March, and its row then reads "Baixa/Vendido". Codes 4 to 6 share
// one text, and an unknown code gives a null string.
QString TnRukDPConsultaBensAtivos::TextoSituacao(int situacao) {
    switch (situacao) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Baixa/Perdido");
    case 2: return QStringLiteral("Baixa/Vendido");
    case 3: return QStringLiteral("Aglutinado");
    case 4:
    case 5:
    case 6: return QStringLiteral("Depreciado");
    case 7: return QStringLiteral("Baixa/Devolvido");
    default: return {};
    }
}

// Writes one asset row and, where wanted, its documents. The documents arrive as the half-open
// range from doc to fim; two null pointers make an empty range, so an asset without documents
// needs no separate case.
void TnRukDPConsultaBensAtivos::AdicionarLinhas(Saida& c, const Linha& l, const Documento* doc, const Documento* fim) {
    TnAcrescimoLinhas& r = c.dados;
    r.Valor(*c.bem, l.bem);
    r.Valor(*c.estab, l.temEstab ? QVariant(l.estab) : QVariant());
    r.Valor(*c.numero, l.numero);
    r.Valor(*c.adicao, l.temAdicao ? QVariant(l.adicao) : QVariant());
    r.Valor(*c.aquisicao, l.aquisicao);
    r.Valor(*c.quantidade, l.quantidade);
    const double valores[] = {0, l.valor, l.valorSocietario, l.valorJusto};
    for (int v = 1; v <= 3; ++v) {
        r.Valor(*c.valor[v], valores[v]);
        r.Valor(*c.total[v], l.total[v]);
        r.Valor(*c.mes[v], l.mes[v]);
        // The residual is derived here and not read from the database: a value of 1000 with total
        // charges of 250 gives 750. It is filled for the three views even though one is shown.
        r.Valor(*c.residual[v], valores[v] - l.total[v]);
    }
    r.Valor(*c.percentual, l.temPercentual ? QVariant(l.percentual) : QVariant());
    for (int i = 0; i < 3; ++i)
        r.Valor(*c.plano[i], l.temPlano[i] ? QVariant(l.plano[i]) : QVariant());
    // The cuts repeat the sizes declared in kCampos, 150 for the description and 20 for
    // NumeroChapeira, as does the 50 for the supplier further down; change them together.
    r.Valor(*c.descricao, l.descricao.left(150));
    r.Valor(*c.chapeira, l.chapeira.left(20));
    r.Valor(*c.empresa, m_selecao.empresa);
    r.Valor(*c.situacao, l.temSituacao ? TextoSituacao(int(l.situacao)) : QString());
    // Without detail the row carries just the first document of the range, as ordered by
    // Documentos; further documents of the asset do not appear in this mode.
    if (!FDetalhaDocumentosFiscais && doc != fim) {
        r.Valor(*c.numeroNF, doc->numeroNF);
        r.Valor(*c.nomePessoa, doc->nomePessoa.toString().left(50));
    }
    r.Gravar();
    // An asset with several allocations lists its documents once.
    if (FDetalhaDocumentosFiscais && doc != fim && !c.comDocumentos.contains(l.bem)) {
        c.comDocumentos.insert(l.bem);
        for (; doc != fim; ++doc) {
            c.documentos.Valor(*c.dBem, l.bem);
            c.documentos.Valor(*c.dNumeroNF, doc->numeroNF);
            c.documentos.Valor(*c.dNomePessoa, doc->nomePessoa.toString().left(50));
            c.documentos.Gravar();
        }
    }
}

// Shows the columns of one view and hides those of the other two, setting the data set field and
// the grid column together. It runs at construction and at the end of Executar, so picking another
// view changes the columns once the query is run again.
void TnRukDPConsultaBensAtivos::VisibilidadeColunas(int visao) {
    const auto mostrar = [this](const char* const* campos, std::size_t n, bool visivel) {
        for (std::size_t i = 0; i < n; ++i) {
            const QString c = QString::fromLatin1(campos[i]);
            m_cdsDados->FieldByName(c).SetVisible(visivel);
            m_gerente->SetColunaOculta(c, !visivel);
        }
    };
    mostrar(kColunasFiscal, std::size(kColunasFiscal), visao == Fiscal);
    mostrar(kColunasSocietario, std::size(kColunasSocietario), visao == Societaria);
    mostrar(kColunasJusto, std::size(kColunasJusto), visao == Justa);
}

void TnRukDPConsultaBensAtivos::CaptionsBandas(const Selecao& s) {
    // The header needs one establishment for its CNPJ. If the filter is a single number that one
    // is used; a selection that does not convert to one number falls back to establishment 1.
    qint64 estab = 1;
    if (!nConversao::paraInt64(s.estab, &estab))
        estab = 1;
    const auto cab = conexao().ExecutarSQL(
        QStringLiteral("SELECT E.NOMEEMPRESA, ES.INSCRFEDERAL FROM ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA "
                       "WHERE ES.CODIGOEMPRESA = :pCodigoEmpresa AND ES.CODIGOESTAB = :pCodigoEstab"),
        {{QStringLiteral("pCodigoEmpresa"), s.empresa}, {QStringLiteral("pCodigoEstab"), estab}});
    cab->First();
    const QString nome = cab->Eof() ? QString() : cab->Value(0).toString();
    const QString inscricao = cab->Eof() ? QString() : cab->Value(1).toString();
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemEmpresa"),
                               Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed() + QStringLiteral(" - ") + nome);
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemCnpj"), QStringLiteral("CNPJ: ") + inscricao);
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemTitulo"), QStringLiteral("Consulta dos Bens Ativos"));
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemEmissao"),
                               QStringLiteral("Emissão: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemPeriodo"),
                               QStringLiteral("Período: ") + s.data.toString(QStringLiteral("MM/yyyy")));
}

// Works from m_selecao and the filter members, so ValidarDado must have succeeded beforehand. Both
// sets are emptied, the database is read into memory, and the rows are then matched with their
// documents and written out.
void TnRukDPConsultaBensAtivos::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando bens ativos..."));
    m_cdsDados->EmptyDataSet();
    m_cdsDocumentoFis->EmptyDataSet();
    m_cdsDados->DisableControls();
    m_cdsDocumentoFis->DisableControls();
    // The destructor undoes the disabling on each way out, including an exception from the
    // queries, which would otherwise leave the controls of both data sets disabled. It is declared
    // after progresso and so runs before the progress display is destroyed.
    struct Final {
        TnRukDPConsultaBensAtivos* p;
        ~Final() {
            p->m_gerente->AtualizarBandasGrid();
            p->m_cdsDados->EnableControls();
            p->m_cdsDocumentoFis->EnableControls();
            p->m_gerente->RecolherTodos();
        }
    } final_{this};

    const int visao = Visao();
    std::vector<Linha> linhas;
    std::vector<Documento> docs;
    {
        // Allocations, charges and documents from one state of the database.
        Transacao leitura(conexao(), true);
        linhas = Linhas(conexao(), m_selecao);
        docs = Documentos(conexao(), m_selecao);
        leitura.commit();
    }
    // Each asset's documents, in number order, from the first.
    QHash<double, qsizetype> primeiro;
    primeiro.reserve(qsizetype(docs.size()));
    // Walking backwards lets each insert replace the one before, leaving an asset's lowest index.
    // For documents of one asset at 3, 4 and 5 the map receives 5, 4, 3 and keeps 3.
    for (qsizetype i = qsizetype(docs.size()) - 1; i >= 0; --i)
        primeiro.insert(docs[size_t(i)].bem, i);
    Saida saida(*m_cdsDados, *m_cdsDocumentoFis);
    for (const Linha& l : linhas) {
        if (!PassaFiltro(l, visao))
            continue;
        const auto it = primeiro.constFind(l.bem);
        const Documento* doc = it == primeiro.constEnd() ? nullptr : docs.data() + *it;
        const Documento* fim = doc;
        // Moves from the first document to the first of another asset or to the end; a null fim
        // stops it at once. It depends on Documentos sorting by CODIGOBEM, since a scattered asset
        // would lose the documents after the gap.
        while (fim && fim != docs.data() + docs.size() && fim->bem == l.bem)
            ++fim;
        AdicionarLinhas(saida, l, doc, fim);
    }
    saida.dados.Concluir();
    saida.documentos.Concluir();
    VisibilidadeColunas(visao);
    m_cdsDados->First();
    m_cdsDocumentoFis->First();
    CaptionsBandas(m_selecao);
}

// Shared by the tool button and the double click. It does nothing while the data set is closed or
// empty, and opens no form when the service returns null. The code is read from a Float field and
// turned back into an integer for the service.
void TnRukDPConsultaBensAtivos::AbrirCadastroBem() {
    if (!m_cdsDados->Active() || m_cdsDados->IsEmpty())
        return;
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cdsDados->FieldByName(QStringLiteral("Codigobem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// ---------------------------------------------------------------- the listings

std::vector<TnRukDPConsultaBensAtivos::Linha> TnRukDPConsultaBensAtivos::Linhas(Connection& c, const Selecao& s) {
    const SqlParams params = {{QStringLiteral("pCodigoEmpresa"), s.empresa},
                              {QStringLiteral("pData"), s.data},
                              {QStringLiteral("pInicioMes"), QDate(s.data.year(), s.data.month(), 1)},
                              {QStringLiteral("pNumeroBem"), s.numeroBem}};
    // Only the condition is joined into the SQL; the number itself stays a bound parameter. The
    // configuration query reuses the same text, so it must keep B as the alias of RUKBEM.
    const QString numero = s.numeroBem > 0 ? QStringLiteral(" AND B.NUMEROBEM = :pNumeroBem ") : QString();
    // Held on the date: incorporated, not written off, merged or returned by then; the allocation in
    // force on the date and not transferred by then (as the ledger's closing balance reads it). The
    // write-offs and transfers are read as sets below, not probed row by row.
    const QString sqlAlocacoes =
        QStringLiteral(
            "SELECT B.CODIGOBEM, ALO.CODIGOBEMCONTACONTABIL, ALO.CODIGOESTAB, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, "
            "ALO.QUANTIDADE, ALO.VALOR, "
            "B.VALOR VALORBEM, ALO.CONTACTB, ALO.CODIGOCENTROCUSTO, ALO.CODIGOLOCALFISICO, B.NUMEROCHAPEIRA, B.SITUACAO "
            "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM B ON B.CODIGOBEM = ALO.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND +ALO.CODIGOEMPRESA = :pCodigoEmpresa "
            "AND COALESCE(B.DATAINCORPORACAO, B.DATAAQUISICAO) <= :pData "
            "AND (B.SITUACAO NOT IN (1, 2, 3, 7) OR B.DATASITUACAO > :pData) "
            "AND ALO.DATAINICIAL <= :pData AND (ALO.DATAFINAL IS NULL OR ALO.DATAFINAL >= :pData) %1 %2 %3 %4 %5 "
            "ORDER BY B.NUMEROBEM, B.ADICAO, ALO.CODIGOBEMCONTACONTABIL")
            .arg(FilterInterval(QStringLiteral("ALO.CODIGOESTAB"), s.estab), FilterInterval(QStringLiteral("ALO.CONTACTB"), s.conta),
                 FilterInterval(QStringLiteral("ALO.CODIGOCENTROCUSTO"), s.centro),
                 FilterInterval(QStringLiteral("ALO.CODIGOLOCALFISICO"), s.local), numero);
    // Each view's configuration in force on the date (the latest started by then).
    const QString sqlConfiguracoes =
        QStringLiteral(
            "SELECT C.CODIGOBEM, %1 VISAO, C.VALORSOCIETARIO, C.PERCENTUALENCARGO FROM RUKCFGBEM C JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND (C.DATAINICIAL IS NULL OR C.DATAINICIAL <= :pData) %2 "
            "ORDER BY C.CODIGOBEM, C.CODIGOCFGBEM")
            .arg(kVisaoSql.arg(QStringLiteral("C")), numero);

    // Both read as they come, typed, without keeping the query's rows.
    QHash<qint64, Configuracao> configuracoes;
    {
        CursorSQL q(c, sqlConfiguracoes, params, 20000);
        while (q.proxima()) {
            const int visao = int(q.inteiro(1));
            // View 0 is what the CASE gives for a combination of types outside the three views,
            // and such rows are skipped before they can touch the arrays.
            if (visao < 1 || visao > 3)
                continue;
            Configuracao& x = configuracoes[qint64(q.numero(0))];
            // Rows come by asset and rising CODIGOCFGBEM, and each one overwrites the last for its
            // view. With codes 11 and 15 both fiscal and started by the date, the value and rate
            // of 15 remain.
            x.valor[visao] = q.numero(2);
            x.tem[visao] = true;
            if (visao == Fiscal)
                x.percentual = q.numero(3);
        }
    }
    // The company's allocations written off (their sum) and transferred by the date.
    QHash<qint64, double> baixado;
    {
        // Grouped by allocation, so each code comes once with the sum of its write-offs up to the
        // date. The figure is subtracted from the allocation's value below; an allocation without
        // write-offs has no entry, and value() then yields 0.
        CursorSQL q(c,
                    QStringLiteral("SELECT BX.CODIGOBEMCONTACONTABIL, SUM(BX.VALOR) FROM RUKBAIXABEMCONTACONTABIL BX "
                                   "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = BX.CODIGOBEMCONTACONTABIL "
                                   "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa AND BX.DATABAIXA <= :pData GROUP BY BX.CODIGOBEMCONTACONTABIL"),
                    params, 20000);
        while (q.proxima())
            baixado.insert(q.inteiro(0), q.numero(1));
    }
    QSet<qint64> transferidas;
    {
        CursorSQL q(c,
                    QStringLiteral("SELECT DISTINCT T.CODIGOBEMCONTACONTABIL FROM RUKTRANSFBEMCONTACONTABIL T "
                                   "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                                   "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa AND T.DATATRANSF <= :pData"),
                    params, 20000);
        while (q.proxima())
            transferidas.insert(q.inteiro(0));
    }
    // The allocation query's columns, in order.
    enum {
        // These follow the SELECT list position by position, so a column added to or moved in
        // sqlAlocacoes needs the same change here, or later values are read from the wrong column.
        cBem,
        cAlocacao,
        cEstab,
        cDescrisao,
        cNumero,
        cAdicao,
        cAquisicao,
        cQuantidade,
        cValor,
        cValorBem,
        cConta,
        cCentro,
        cLocal,
        cChapeira,
        cSituacao
    };
    // The rows read are the allocations whose charges are shared: a selection keeps or drops every
    // row of a chart place together (the place names the asset and the selected codes).
    std::vector<Linha> linhas;
    // Grows in step with linhas, one entry for each row at the same index; the charges are copied
    // back by that index at the end.
    std::vector<encargos::Alocacao> alocacoes;
    {
        // The dates decide what is held. A write-off, merge or return (1, 2, 3, 7) dated after the
        // month's end leaves the asset in, one dated on that last day takes it out, and an
        // allocation whose DATAFINAL is that very day still counts.
        CursorSQL q(c, sqlAlocacoes, params, 20000);
        // An asset's rows come together: its configuration is found once.
        qint64 bemAnterior = 0;
        Configuracao cfg;
        // Needed because bemAnterior starts at 0: without the flag a first row with asset code 0
        // would be taken as already looked up.
        bool primeira = true;
        while (q.proxima()) {
            const qint64 alocacao = q.inteiro(cAlocacao);
            // Skipped before either vector grows, which keeps the two aligned.
            if (!transferidas.isEmpty() && transferidas.contains(alocacao))
                continue;
            const qint64 bem = qint64(q.numero(cBem));
            const double vivo = q.numero(cValor) - (baixado.isEmpty() ? 0.0 : baixado.value(alocacao));
            const double valorBem = q.numero(cValorBem);
            // The allocation's share of the asset, for the views whose value is the asset's.
            const double parte = valorBem != 0 ? vivo / valorBem : 0;
            if (primeira || bem != bemAnterior) {
                const auto cf = configuracoes.constFind(bem);
                // An asset without configuration gets a fresh empty one; keeping the previous
                // asset's would give it foreign values and a foreign rate.
                cfg = cf == configuracoes.constEnd() ? Configuracao() : *cf;
                bemAnterior = bem;
                primeira = false;
            }
            Linha& l = linhas.emplace_back();
            l.bem = double(bem);
            l.temEstab = !q.nulo(cEstab);
            l.estab = q.inteiro(cEstab);
            l.temDescricao = !q.nulo(cDescrisao);
            l.descricao = q.texto(cDescrisao);
            l.numero = q.numero(cNumero);
            l.temAdicao = !q.nulo(cAdicao);
            l.adicao = q.inteiro(cAdicao);
            l.aquisicao = q.data(cAquisicao);
            l.quantidade = int(q.numero(cQuantidade));
            l.valor = vivo;
            l.valorSocietario = cfg.tem[Societaria] ? cfg.valor[Societaria] * parte : 0.0;
            l.valorJusto = cfg.tem[Justa] ? cfg.valor[Justa] * parte : 0.0;
            qint64 plano[3] = {};
            const int colunasPlano[] = {cConta, cCentro, cLocal};
            for (int i = 0; i < 3; ++i) {
                l.temPlano[i] = !q.nulo(colunasPlano[i]);
                l.plano[i] = q.numero(colunasPlano[i]);
                plano[i] = qint64(l.plano[i]);
            }
            l.temChapeira = !q.nulo(cChapeira);
            l.chapeira = q.texto(cChapeira);
            l.temPercentual = cfg.tem[Fiscal];
            l.percentual = cfg.percentual;
            l.temSituacao = !q.nulo(cSituacao);
            l.situacao = q.inteiro(cSituacao);
            // The charge calculation gets the codes as integers, with a null establishment passed
            // as 0, and the live value after write-offs, not the stored one.
            alocacoes.push_back({alocacao, q.inteiro(cBem), l.temEstab ? qint64(q.numero(cEstab)) : 0, plano[0], plano[1], plano[2], vivo});
        }
    }
    // Charges up to the date per allocation row and view, shared among the rows of one chart place.
    const std::vector<encargos::EncargoAlocacao> encargos = encargos::EncargosDasAlocacoesEmOrdem(
        c, s.empresa, s.data, QDate(s.data.year(), s.data.month(), 1), alocacoes);
    // Charges are matched to rows by position alone, so the result must come back in the order of
    // alocacoes and must not be longer than linhas.
    for (size_t i = 0; i < encargos.size(); ++i)
        for (int visao : {Fiscal, Societaria, Justa}) {
            linhas[i].mes[visao] = encargos[i].mes[visao];
            linhas[i].total[visao] = encargos[i].total[visao];
        }
    return linhas;
}

// Returns the listing as a data set of its own, with the three views side by side on each row. It
// neither reads m_selecao nor applies PassaFiltro, so rows without a value in any view are
// included too and a rate filter has no effect. The caller owns the result.
std::unique_ptr<TnClientDataSet> TnRukDPConsultaBensAtivos::ListaBensAtivosPeriodo(Connection& c, const Selecao& s) {
    auto r = std::make_unique<TnClientDataSet>();
    TnFieldDefs& d = r->FieldDefs();
    for (const char* f : {"Codigobem", "NumeroBem", "Valor", "ValorSocietario", "ValorJusto", "CONTACTB", "CODIGOCENTROCUSTO",
                          "CODIGOLOCALFISICO", "EncargoFiscalMes", "EncargoSocietarioMes", "EncargoJustoMes", "EncargoFiscal",
                          "EncargoSocietario", "EncargoJusto", "PercentualEncargo"})
        d.Add(QString::fromLatin1(f), TnFieldType::Float);
    for (const char* f : {"CodigoEstab", "Adicao", "Quantidade", "SITUACAO"})
        d.Add(QString::fromLatin1(f), TnFieldType::Integer);
    d.Add(QStringLiteral("Descrisao"), TnFieldType::String, 300);
    d.Add(QStringLiteral("NumeroChapeira"), TnFieldType::String, 20);
    d.Add(QStringLiteral("DataAquisicao"), TnFieldType::Date);
    r->CreateDataSet();
    r->SetLogChanges(false);
    const auto campo = [&](const char* nome) { return &r->FieldByName(QString::fromLatin1(nome)); };
    TnField *fBem = campo("Codigobem"), *fEstab = campo("CodigoEstab"), *fDescrisao = campo("Descrisao"), *fNumero = campo("NumeroBem"),
            *fAdicao = campo("Adicao"), *fAquisicao = campo("DataAquisicao"), *fQuantidade = campo("Quantidade"), *fValor = campo("Valor"),
            *fValorSocietario = campo("ValorSocietario"), *fValorJusto = campo("ValorJusto"), *fChapeira = campo("NumeroChapeira"),
            *fPercentual = campo("PercentualEncargo"), *fSituacao = campo("SITUACAO");
    TnField* const fPlano[] = {campo("CONTACTB"), campo("CODIGOCENTROCUSTO"), campo("CODIGOLOCALFISICO")};
    // Slot 0 is a filler so that the view constants 1 to 3 index fMes and fTotal directly.
    TnField* const fMes[] = {nullptr, campo("EncargoFiscalMes"), campo("EncargoSocietarioMes"), campo("EncargoJustoMes")};
    TnField* const fTotal[] = {nullptr, campo("EncargoFiscal"), campo("EncargoSocietario"), campo("EncargoJusto")};
    const auto codigo = [](bool tem, qint64 v) { return tem ? QVariant(v) : QVariant(); };
    TnAcrescimoLinhas linhas(*r);
    for (const Linha& l : Linhas(c, s)) {
        linhas.Valor(*fBem, l.bem);
        linhas.Valor(*fEstab, codigo(l.temEstab, l.estab));
        linhas.Valor(*fDescrisao, l.temDescricao ? QVariant(l.descricao) : QVariant());
        linhas.Valor(*fNumero, l.numero);
        linhas.Valor(*fAdicao, codigo(l.temAdicao, l.adicao));
        linhas.Valor(*fAquisicao, l.aquisicao);
        linhas.Valor(*fQuantidade, l.quantidade);
        linhas.Valor(*fValor, l.valor);
        linhas.Valor(*fValorSocietario, l.valorSocietario);
        linhas.Valor(*fValorJusto, l.valorJusto);
        for (int i = 0; i < 3; ++i)
            linhas.Valor(*fPlano[i], l.temPlano[i] ? QVariant(l.plano[i]) : QVariant());
        linhas.Valor(*fChapeira, l.temChapeira ? QVariant(l.chapeira) : QVariant());
        for (int visao : {Fiscal, Societaria, Justa}) {
            linhas.Valor(*fMes[visao], l.mes[visao]);
            linhas.Valor(*fTotal[visao], l.total[visao]);
        }
        linhas.Valor(*fPercentual, l.temPercentual ? QVariant(l.percentual) : QVariant());
        linhas.Valor(*fSituacao, codigo(l.temSituacao, l.situacao));
        linhas.Gravar();
    }
    linhas.Concluir();
    return r;
}

// Purchase documents of the company's assets, sorted by asset and then number, an order Executar
// needs to find each asset's run. Apart from TIPODOCUMENTO = 0, only company and asset number
// restrict it: date, establishment and charts are ignored, so it can return documents of assets
// that Linhas leaves out, which Executar then does not look up.
std::vector<TnRukDPConsultaBensAtivos::Documento> TnRukDPConsultaBensAtivos::Documentos(Connection& c, const Selecao& s) {
    const QString numero = s.numeroBem > 0 ? QStringLiteral(" AND B.NUMEROBEM = :pNumeroBem ") : QString();
    const auto q = c.ExecutarSQL(QStringLiteral("SELECT RD.CODIGOBEM, D.NUMERONF, P.NOMEPESSOA FROM RUKBEMDOCUMENTOFISCAL RD "
                                                "JOIN RUKBEM B ON B.CODIGOBEM = RD.CODIGOBEM "
                                                "JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = RD.CODIGODOCUMENTOFISCAL "
                                                "LEFT JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA "
                                                "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND RD.TIPODOCUMENTO = 0 %1 "
                                                "ORDER BY RD.CODIGOBEM, D.NUMERONF, RD.CODIGODOCUMENTOFISCAL")
                                     .arg(numero),
                                 {{QStringLiteral("pCodigoEmpresa"), s.empresa}, {QStringLiteral("pNumeroBem"), s.numeroBem}});
    std::vector<Documento> r;
    r.reserve(size_t(q->RecordCount()));
    for (const QVariantList& v : q->rows()) {
        r.push_back({v[0].toDouble(), v[1], v[2]});
    }
    return r;
}

// Same rows as Documentos, in a data set owned by the caller. It has no tie to the assets that
// meet the listing's conditions, so a caller joining the two by CODIGOBEM may find documents
// without an asset row.
std::unique_ptr<TnClientDataSet> TnRukDPConsultaBensAtivos::ListaDocumentoFisBensAtivosPeriodo(Connection& c, const Selecao& s) {
    auto r = std::make_unique<TnClientDataSet>();
    r->FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Float);
    r->FieldDefs().Add(QStringLiteral("NUMERONF"), TnFieldType::Integer);
    r->FieldDefs().Add(QStringLiteral("NOMEPESSOA"), TnFieldType::String, 100);
    r->CreateDataSet();
    r->SetLogChanges(false);
    TnField& fBem = r->FieldByName(QStringLiteral("CODIGOBEM"));
    TnField& fNumero = r->FieldByName(QStringLiteral("NUMERONF"));
    TnField& fPessoa = r->FieldByName(QStringLiteral("NOMEPESSOA"));
    TnAcrescimoLinhas linhas(*r);
    for (const Documento& d : Documentos(c, s)) {
        linhas.Valor(fBem, d.bem);
        linhas.Valor(fNumero, d.numeroNF);
        linhas.Valor(fPessoa, d.nomePessoa);
        linhas.Gravar();
    }
    linhas.Concluir();
    return r;
}

static const nClassRegistrar<TnRukDPConsultaBensAtivos> reg("TnRukDPConsultaBensAtivos");
