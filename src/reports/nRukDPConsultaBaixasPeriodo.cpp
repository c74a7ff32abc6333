/*
 * Lists one company's asset write-offs in a period, joining what the write-off query returns with
 * figures taken from the asset's configuration and charges. ValidarDado turns the parameters into
 * the F members, which Executar and its helpers read, so validation has to come first in a run.
 * Executar settles the filter flags, builds two SQL texts and feeds their rows to IncluirBaixa and
 * IncluirBaixaDet. IncluirBaixa runs further queries for its row and adds to FTotal, which
 * LancarTotal prints last. CondicaoVisao keeps configuration and charges on the same depreciation
 * view.
 */
#include "reports/nRukDPConsultaBaixasPeriodo.h"

#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <cmath>

namespace {
// IncluirBaixa finds these fields by name, so a field renamed here must be renamed there too.
// Entries with a null label and a false flag are filled like the others.
const TnCampoDataSet kCampos[] = {
    {"CODIGOCONTROLEBAIXA", TnFieldType::Integer, 0, nullptr, false},
    {"CODIGOBEM", TnFieldType::Float, 0, "Bem"},
    {"NUMEROBEM", TnFieldType::Float, 0, "Número Bem"},
    {"ADICAO", TnFieldType::SmallInt, 0, "Adição"},
    {"CODIGOESTAB", TnFieldType::Integer, 0, "Estabelecimento"},
    {"CONTACTB", TnFieldType::Float, 0, "Conta Contábil"},
    {"CENTROCUSTO", TnFieldType::Float, 0, "Centro Custo"},
    {"LOCALFISICO", TnFieldType::Float, 0, "Local Físico"},
    {"DESCRICAO", TnFieldType::String, 100, "Descrição"},
    {"NUMEROCHAPEIRA", TnFieldType::String, 20, "Chapeira"},
    {"DataGarantia", TnFieldType::Date, 0, "Data Garantia"},
    {"NumeroNF", TnFieldType::Float, 0, "Número"},
    {"EspecieNF", TnFieldType::String, 8, "Espécie"},
    {"SerieNF", TnFieldType::String, 4, "Série"},
    {"DataLcto", TnFieldType::Date, 0, "Data Doc."},
    {"TIPOBAIXA", TnFieldType::String, 10, "Tipo Baixa"},
    {"DATABAIXA", TnFieldType::DateTime, 0, "Data da Baixa"},
    {"SUMARIABAIXA", TnFieldType::String, 300, "Sumária"},
    {"QUANTIDADE", TnFieldType::Float, 0, "Quantidade", true, "#,##0.00"},
    {"VALORBEM", TnFieldType::Currency, 0, "Valor", true, "#,##0.00"},
    {"EncargoAcumulado", TnFieldType::Currency, 0, "Encargo Acumulado", true, "#,##0.00"},
    {"ValorResidual", TnFieldType::Currency, 0, "Valor Residual", true, "#,##0.00"},
    {"CHAVELCTOFISENT", TnFieldType::Float, 0, nullptr, false},
    {"DATAAQUISICAO", TnFieldType::Date, 0, nullptr, false},
    {"TipoDepreciacao", TnFieldType::Integer, 0, nullptr, false},
    {"UTILIZACAO", TnFieldType::Float, 0, "Taxa de Encargo"},
    {"QuotaMensal", TnFieldType::Currency, 0, nullptr, false},
    {"EncargoMes", TnFieldType::Currency, 0, nullptr, false, "#,##0.00"},
    {"UnidadeMedida", TnFieldType::String, 10, nullptr, false},
    {"CODIGOPESSOA", TnFieldType::Integer, 0, "Fornecedor"},
    {"NOMEPESSOA", TnFieldType::String, 150, "Nome Fornecedor"},
    {"INSCRFEDERAL", TnFieldType::String, 20, "Inscrição Federal"},
    {"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
};
// CODIGOCONTROLEBAIXA has no label but must stay: the detail set is indexed on it, and it ties a
// detail row to its write-off.
const TnCampoDataSet kCamposDet[] = {
    {"CODIGOCONTROLEBAIXA", TnFieldType::Float, 0, nullptr, false},
    {"TIPOALOCACAO", TnFieldType::String, 20, "Alocação"},
    {"CODIGOALOCACAO", TnFieldType::Float, 0, "Conta"},
    {"DESCALOCACAO", TnFieldType::String, 100, "Descrição"},
    {"QUANTIDADE", TnFieldType::Float, 0, "Quantidade", true, "#,##0.00"},
    {"VALOR", TnFieldType::Currency, 0, nullptr, false, "#,##0.00"},
};
// LancarTotal's sentence opens with 30 fixed characters, which leaves 31 of the 61 for the
// formatted amount.
const TnCampoDataSet kCamposTotal[] = {
    {"Descricao", TnFieldType::String, 61, "Descrição"},
    {"Valor", TnFieldType::Currency, 0, "Valor", true, "#,##0.00"},
};

// The rows are rebuilt on every run and not edited here, so the change log is switched off before
// the first row goes in.
TnClientDataSet* criar(const QString& nome, std::span<const TnCampoDataSet> campos) {
    TnClientDataSet* ds = CriarDataSet(nome, campos);
    ds->SetLogChanges(false);
    return ds;
}

// A number the documents keep as zero when they have none.
bool temValor(const QVariant& v) {
    // A null counts as no value whatever its type, so the type tests below can assume that
    // something is there.
    if (v.isNull())
        return false;
    // Dates are tested apart because a QDate does not convert to double: it would reach the last
    // line with ok false and count as a value even when invalid.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().isValid();
    // Text that is not a number counts as a value, while a numeric zero does not: 0 gives false,
    // 1234 gives true and "A1" gives true.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return !ok || d != 0;
}

// One allocation type's names. The column must exist under the same name both in
// RUKBEMCONTACONTABIL, where the detail query reads it, and in the lookup table, where it is the
// key. The column list must hold two columns, code text first and description second, because
// GetDescAlocacao reads them by position.
struct Alocacao {
    const char* coluna;
    const char* descricao;
    const char* tabela;
    const char* colunas;
};
// By allocation type: 0 ledger account, 1 cost centre, 2 physical location.
const Alocacao kAlocacoes[] = {
    {"CONTACTB", "Conta Contábil", "PLANOESPEC", "CLASSIFCONTA, DESCRCONTA"},
    {"CODIGOCENTROCUSTO", "Centro Custo", "CENTROCUSTO", "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO"},
    {"CODIGOLOCALFISICO", "Local Físico", "LOCALFISICO", "CLASSIFLOCALFISICO, DESCRLOCALFISICO"},
};
}  // namespace

// Builds the three sets from the field tables, declares the parameters and wires the grid. The
// main set is m_cds: the grid, the double click and the register action work from it.
TnRukDPConsultaBaixasPeriodo::TnRukDPConsultaBaixasPeriodo(QObject* owner)
    : TnDMPowerParamGrid(owner), m_cds(criar(QStringLiteral("nClientDataSet"), kCampos)),
      m_cdsDet(criar(QStringLiteral("nClientDataSetDet"), kCamposDet)), m_cdsTotal(criar(QStringLiteral("cdsTotal"), kCamposTotal)),
      m_actCadastroBem(QStringLiteral("nActCadastroBem"), TnActionAbrir::Tipo::Cadastro, QStringLiteral("TnRukDMRukBem")) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta de Baixas por Período");
    struct Item {
        const char* alias;
        const char* dicionario;
        bool requerido;
        bool multipla;
    };
    // The order of this list is the order of the parameters, since positions are handed out as it
    // is walked, from 0 for pCodigoEmpresa to 7 for pLocalFisico. The last four accept multiple
    // selections and may stay empty.
    const Item itens[] = {
        {"pCodigoEmpresa", "CODIGOEMPRESA", true, false},   {"pFormaDepreciacao", nullptr, true, false},
        {"pDataInicial", "DATAINICIAL", true, false},       {"pDataFinal", "DATAFINAL", true, false},
        {"pCodigoEstab", "CODIGOESTAB", false, true},       {"pContaContabil", "CONTACTBIMOB", false, true},
        {"pCentroCusto", "CODIGOCENTROCUSTO", false, true}, {"pLocalFisico", "CODIGOLOCALFISICO", false, true},
    };
    int posicao = 0;
    for (const Item& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias));
        item.posicao = posicao++;
        item.requerido = i.requerido;
        item.selecaoMultipla = i.multipla;
        // pFormaDepreciacao has no dictionary entry, so its caption, control and values are set by
        // hand after the loop.
        if (i.dicionario)
            item.dicionario = QString::fromLatin1(i.dicionario);
    }
    TnkxParamItem& forma = Param(QStringLiteral("pFormaDepreciacao"));
    forma.caption = QStringLiteral("Forma Depreciação");
    forma.controle = TnkxControle::ComboBox;
    // The numbers after the equals signs are what ValidarDado reads back with AsInteger; changing
    // one here changes the view chosen there.
    forma.nomeValor = QStringLiteral("Fiscal=1;Societário=2;Valor Justo=3;");
    forma.padrao = QStringLiteral("1");
    // The default is also stored as the current value, so the parameter already reads 1 before
    // anybody touches the combo box.
    forma.SetAsString(forma.padrao);

    m_cdsDet->SetIndexFieldNames(QStringLiteral("CODIGOCONTROLEBAIXA"));
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    AddDataSet(m_cdsDet, QStringLiteral("nClientDataSetDet"));
    AddDataSet(m_cdsTotal, QStringLiteral("cdsTotal"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    // The set passed by the grid is ignored, because DGGridDBClick reads the current row of m_cds
    // itself.
    SetDuploCliqueGrade([this](TnClientDataSet&) { DGGridDBClick(); });

    m_actCadastroBem.caption = QStringLiteral("Cadastro Bem");
    m_actCadastroBem.category = QStringLiteral("Actions Zelmor");
    m_actCadastroBem.index = -1;
    m_actCadastroBem.SetControlaDireito(false);
    m_actCadastroBem.registrarLog = false;
    m_actCadastroBem.mestre = QStringLiteral("nClientDataSet");
    m_actCadastroBem.SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
}

TnRukDPConsultaBaixasPeriodo::~TnRukDPConsultaBaixasPeriodo() = default;

// Adds the menu entry when the asset module is among those given; otherwise it leaves the action
// list untouched.
void TnRukDPConsultaBaixasPeriodo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaBaixasPeriodo"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta de Baixas por Período");
    a.onExecute = handler;
    a.index = 30;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaBaixasPeriodo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    // The screen opens on the active company; the run checks its own company again.
    AtivarFiltros(sessao().codigoEmpresa());
    // The cast gives null for a null form or one of another class, so the button appears just on
    // the parameter form, and there only outside the cloud.
    if (qobject_cast<TnFrmPowerParam*>(form) && !sessao().nDMPersonalizacao().EhCloud())
        form->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                              [this] { actAbrirCadastro(); });
}

// Sets the two flags and the enabled state of their parameters together. Both flags drop to false
// first, so a company of zero or less leaves cost centre and location switched off instead of
// keeping the previous company's answer.
void TnRukDPConsultaBaixasPeriodo::AtivarFiltros(int codigoEmpresa) {
    FUsaCentroCusto = false;
    FUsaLocalFisico = false;
    if (codigoEmpresa > 0) {
        // The company is set on the shared configuration object before it is asked, since both
        // answers depend on it.
        ControleRuk().SetCodigoEmpresa(codigoEmpresa);
        FUsaCentroCusto = ControleRuk().UsaCentroCusto();
        FUsaLocalFisico = ControleRuk().UsaLocalFisico();
    }
    // Disabling a parameter does not clear its text. The flags, not the text, decide whether the
    // selection reaches the SQL.
    Param(QStringLiteral("pCentroCusto")).SetHabilitado(FUsaCentroCusto);
    Param(QStringLiteral("pLocalFisico")).SetHabilitado(FUsaLocalFisico);
}

// Checks the parameters and stores them in the members that the run reads. It stops with an
// exception at the first bad one, so the members after that point still hold the values of an
// earlier run.
void TnRukDPConsultaBaixasPeriodo::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    FCodigoEmpresa = empresa;
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    if (!FDataInicial.isValid())
        throw nException(QStringLiteral("Data inicial inválida"));
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
    if (!FDataFinal.isValid())
        throw nException(QStringLiteral("Data final inválida"));
    // Equal dates pass, which gives a period of a single day.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A Data Inicial não pode ser maior que a Data Final"));
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FContaContabil = Param(QStringLiteral("pContaContabil")).AsString().trimmed();
    FCentroCusto = Param(QStringLiteral("pCentroCusto")).AsString().trimmed();
    FLocalFisico = Param(QStringLiteral("pLocalFisico")).AsString().trimmed();
    // The selections are parsed here, so a bad one stops the run before anything is read.
    for (const QString* s : {&FCodigoEstab, &FContaContabil, &FCentroCusto, &FLocalFisico})
        ParseSelecao(*s);
    // Splits one choice into two values. Choice 1 gives form 1 with VidaUtil, 2 gives form 2 with
    // VidaUtil, and 3 gives form 2 with ValorJusto. The configuration type is set again on each
    // call, otherwise a run after choice 3 would keep ValorJusto.
    FFormaDepreciacao = Param(QStringLiteral("pFormaDepreciacao")).AsInteger();
    FTipoConfiguracao = TiposConfiguracao::VidaUtil;
    if (FFormaDepreciacao == 3) {
        FFormaDepreciacao = 2;
        FTipoConfiguracao = TiposConfiguracao::ValorJusto;
    }
}

// Returns a fragment that begins with "and", so it must follow an existing condition, and the
// caller must bind pTipoConfiguracao. With form 1 and the prefix "CFG." it reads "and
// CFG.TIPODEPRECIACAO = 1 and CFG.TIPOCONFIGURACAO = :pTipoConfiguracao"; with form 2 the first
// test becomes "<> 1".
QString TnRukDPConsultaBaixasPeriodo::CondicaoVisao(const QString& prefixo) const {
    return QStringLiteral(" and %1TIPODEPRECIACAO %2 1 and %1TIPOCONFIGURACAO = :pTipoConfiguracao ")
        .arg(prefixo, FFormaDepreciacao == 1 ? QStringLiteral("=") : QStringLiteral("<>"));
}

// Without this a second run would append its rows to those of the first.
void TnRukDPConsultaBaixasPeriodo::LimparCDSs() {
    for (TnClientDataSet* ds : {m_cdsDet, m_cds, m_cdsTotal})
        ds->EmptyDataSet();
}

// Binds the parameters that its own text names, so the same SqlParams must go with the query.
// Needs AtivarFiltros to have run for the company, because the flags decide on the last two
// filters.
QString TnRukDPConsultaBaixasPeriodo::MontarFiltro(SqlParams& params) const {
    params.set(QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa);
    params.set(QStringLiteral("pDataInicial"), FDataInicial);
    params.set(QStringLiteral("pDataFinal"), FDataFinal);
    // The test on CO.CODIGOEMPRESA also drops operations without write-off rows: the outer joins
    // leave that column null for them, and null does not equal the company.
    QString f = QStringLiteral(" WHERE CO.CODIGOEMPRESA = :pCodigoEmpresa AND CB.DATAOPERACAO BETWEEN :pDataInicial AND :pDataFinal ");
    f += FilterInterval(QStringLiteral("CO.CODIGOESTAB"), FCodigoEstab);
    f += FilterInterval(QStringLiteral("CO.CONTACTB"), FContaContabil);
    if (FUsaCentroCusto)
        f += FilterInterval(QStringLiteral("CO.CODIGOCENTROCUSTO"), FCentroCusto);
    if (FUsaLocalFisico)
        f += FilterInterval(QStringLiteral("CO.CODIGOLOCALFISICO"), FLocalFisico);
    return f;
}

// Joins three selects with "union all", one per allocation type, so a single written-off
// allocation comes back once as account, once as cost centre and once as location. The ORDER BY
// uses positions: 1 is the write-off, 6 the type and 5 the code.
QString TnRukDPConsultaBaixasPeriodo::GetSQLDetAlocacoesBaixas(SqlParams& params) const {
    params.set(QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa);
    params.set(QStringLiteral("pDataInicial"), FDataInicial);
    params.set(QStringLiteral("pDataFinal"), FDataFinal);
    // The order must match kAlocacoes, since both are indexed by the type. A switched-off filter
    // is replaced by an empty selection, while its select stays in the union.
    const QString selecoes[] = {FContaContabil, FUsaCentroCusto ? FCentroCusto : QString(), FUsaLocalFisico ? FLocalFisico : QString()};
    QStringList partes;
    for (int tipo = 0; tipo < 3; ++tipo) {
        const QString coluna = QString::fromLatin1(kAlocacoes[tipo].coluna);
        // Each type is narrowed by its own selection: a chosen cost centre limits the type 1 rows
        // and leaves the account and location rows as they are.
        QString filtro = QStringLiteral(" A.CODIGOEMPRESA = :pCodigoEmpresa ") + FilterInterval(QStringLiteral("A.CODIGOESTAB"), FCodigoEstab)
                         + QStringLiteral(" AND B.DATABAIXA BETWEEN :pDataInicial AND :pDataFinal ")
                         + FilterInterval(QStringLiteral("A.") + coluna, selecoes[tipo]);
        // The filter goes in last, so a percent sign inside it cannot be taken for one of the
        // numbered markers.
        partes << QStringLiteral(
                      "SELECT B.CODIGOCONTROLEBAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, A.%1 CODIGOLOCAL, %2 TIPOALOCACAO "
                      "FROM RUKBAIXABEMCONTACONTABIL B JOIN RUKBEMCONTACONTABIL A ON B.CODIGOBEMCONTACONTABIL = "
                      "A.CODIGOBEMCONTACONTABIL WHERE %3 ")
                      .arg(coluna)
                      .arg(tipo)
                      .arg(filtro);
    }
    // Write-off order, each operation's rows by allocation type.
    return partes.join(QStringLiteral(" union all ")) + QStringLiteral(" ORDER BY 1, 6, 5");
}

void TnRukDPConsultaBaixasPeriodo::Executar() {
    TnDMPowerParamGrid::Executar();
    // IncluirBaixa adds to this member, so it has to start from zero on each run.
    FTotal = 0;
    LimparCDSs();
    // Must precede both SQL builders, which read the flags set here. It uses the validated
    // company, which may differ from the one the screen opened with.
    AtivarFiltros(FCodigoEmpresa);
    SqlParams params;
    const QString filtro = MontarFiltro(params);
    // Quantities are summed over the grouped allocation rows. The test for document type 0 sits in
    // the join and not in the WHERE, so an asset without such a document is still returned, with
    // null document and supplier columns.
    const QString sql =
        QStringLiteral(
            "SELECT B.CODIGOBEM ,B.NUMEROBEM ,B.ADICAO ,B.CHAVELCTOFISENT ,B.DESCRISAO ,B.VALOR VALORBEM ,B.DATAAQUISICAO ,CO.CODIGOESTAB "
            ",CO.CODIGOEMPRESA ,CO.CONTACTB ,CO.CODIGOCENTROCUSTO ,CO.CODIGOLOCALFISICO ,CB.CODIGOCONTROLEOPERACAO CODIGOCONTROLEBAIXA "
            ",CB.DATAOPERACAO DATABAIXA ,B.DATAGARANTIA ,B.NUMEROCHAPEIRA ,D.NUMERONF ,D.ESPECIENF ,D.SERIENF ,D.DATALCTO ,PE.CODIGOPESSOA "
            ",PE.NOMEPESSOA ,PE.INSCRFEDERAL ,SUM(BCO.QUANTIDADE) QUANTIDADE ,ROUND(CAST(SUM(BCO.VALOR) AS NUMERIC), 2) VALOR "
            ",BCO.TIPOBAIXA ,BCO.SUMARIABAIXA FROM RUKCONTROLEOPERACAO CB "
            "LEFT JOIN RUKBAIXABEMCONTACONTABIL BCO ON CB.CODIGOCONTROLEOPERACAO = BCO.CODIGOCONTROLEBAIXA "
            "LEFT JOIN RUKBEMCONTACONTABIL CO ON BCO.CODIGOBEMCONTACONTABIL = CO.CODIGOBEMCONTACONTABIL "
            "LEFT JOIN RUKBEM B ON CO.CODIGOBEM = B.CODIGOBEM "
            "LEFT JOIN RUKBEMDOCUMENTOFISCAL PD ON PD.CODIGOBEM = B.CODIGOBEM AND PD.TIPODOCUMENTO = 0 "
            "LEFT JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = PD.CODIGODOCUMENTOFISCAL "
            "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = D.CODIGOPESSOA ")
        + filtro
        + QStringLiteral(
            " GROUP BY B.CODIGOBEM ,B.DESCRISAO ,CB.CODIGOCONTROLEOPERACAO ,CB.DATAOPERACAO ,BCO.TIPOBAIXA ,BCO.SUMARIABAIXA ,B.NUMEROBEM "
            ",B.ADICAO ,B.CHAVELCTOFISENT ,B.VALOR ,B.DATAAQUISICAO ,B.NUMEROCHAPEIRA ,CO.CODIGOESTAB ,CO.CODIGOEMPRESA ,CO.CONTACTB "
            ",CO.CODIGOCENTROCUSTO ,CO.CODIGOLOCALFISICO ,B.DATAGARANTIA ,D.NUMERONF ,D.ESPECIENF ,D.SERIENF ,D.DATALCTO "
            ",PE.CODIGOPESSOA ,PE.NOMEPESSOA ,PE.INSCRFEDERAL "
            // the same order on every database
            " ORDER BY CB.DATAOPERACAO ,CB.CODIGOCONTROLEOPERACAO ,B.CODIGOBEM ,CO.CODIGOESTAB ,CO.CONTACTB ,CO.CODIGOCENTROCUSTO "
            ",CO.CODIGOLOCALFISICO ,BCO.TIPOBAIXA ,D.NUMERONF");
    const auto baixas = conexao().ExecutarSQL(sql, params);
    // The detail query gets its own parameter object, filled by the method that writes its text.
    SqlParams paramsDet;
    const QString sqlDet = GetSQLDetAlocacoesBaixas(paramsDet);
    const auto detalhes = conexao().ExecutarSQL(sqlDet, paramsDet);
    for (baixas->First(); !baixas->Eof(); baixas->Next())
        IncluirBaixa(*baixas);
    for (detalhes->First(); !detalhes->Eof(); detalhes->Next())
        IncluirBaixaDet(*detalhes);
    // Has to follow the first loop, where FTotal is built up.
    LancarTotal();
    // Appending leaves the cursors on the last rows, so both sets are moved back to the top for
    // the grids.
    m_cds->First();
    m_cdsDet->First();
}

// Turns one query row into one report row, using one configuration query and two sums over the
// charges. It returns before Append when there is no configuration, so no half-filled row is left
// behind and the total is not touched.
void TnRukDPConsultaBaixasPeriodo::IncluirBaixa(const SQLDataSet& baixa) {
    const QVariant codigoBem = baixa.Value(QStringLiteral("CODIGOBEM"));
    // The same two bindings serve the configuration query and both charge sums, which keeps the
    // three on one view.
    const SqlParams visao{{QStringLiteral("pCODIGOBEM"), codigoBem}, {QStringLiteral("pTipoConfiguracao"), FTipoConfiguracao}};
    const auto cfg = conexao().ExecutarSQL(
        QStringLiteral("select CFG.TIPODEPRECIACAO ,case CFG.TIPODEPRECIACAO when 1 then BEM.VALOR else CFG.VALORSOCIETARIO end VALOR "
                       ",case CFG.TIPODEPRECIACAO when 1 then CFG.PERCENTUALENCARGO when 4 then CFG.PRODUCAOTOTALUNIDADES else CFG.VIDAUTIL end "
                       "UTILIZACAO ,CFG.UNIDADEMEDIDA from RUKCFGBEM CFG join RUKBEM BEM on BEM.CODIGOBEM = CFG.CODIGOBEM "
                       "where CFG.CODIGOBEM = :pCODIGOBEM ")
            + CondicaoVisao(QStringLiteral("CFG.")) + QStringLiteral(" order by CFG.CODIGOCFGBEM"),
        visao);
    // An asset without a configuration of the view is not listed.
    if (cfg->IsEmpty())
        return;
    // Several configurations may match; the one with the lowest CODIGOCFGBEM is used, thanks to
    // the ORDER BY.
    cfg->First();
    TnClientDataSet& d = *m_cds;
    d.Append();
    // Field and column are named separately because they differ in places, such as CENTROCUSTO and
    // CODIGOCENTROCUSTO. A null is copied as a null.
    const auto copiar = [&](const char* campo, const char* coluna) {
        d.FieldByName(QString::fromLatin1(campo)).SetAsVariant(baixa.Value(QString::fromLatin1(coluna)));
    };
    copiar("CODIGOBEM", "CODIGOBEM");
    copiar("CODIGOCONTROLEBAIXA", "CODIGOCONTROLEBAIXA");
    copiar("DESCRICAO", "DESCRISAO");
    copiar("CONTACTB", "CONTACTB");
    copiar("CENTROCUSTO", "CODIGOCENTROCUSTO");
    copiar("LOCALFISICO", "CODIGOLOCALFISICO");
    copiar("CODIGOESTAB", "CODIGOESTAB");
    copiar("CodigoEmpresa", "CODIGOEMPRESA");
    copiar("DATABAIXA", "DATABAIXA");
    copiar("QUANTIDADE", "QUANTIDADE");
    // Only 2 and 7 are told apart. Any other code is shown as "Venda", and so is a null, which
    // toInt turns into 0.
    const int tipoBaixa = baixa.Value(QStringLiteral("TIPOBAIXA")).toInt();
    d.FieldByName(QStringLiteral("TIPOBAIXA"))
        .SetAsString(tipoBaixa == 2   ? QStringLiteral("Perda")
                     : tipoBaixa == 7 ? QStringLiteral("Devolução")
                                      : QStringLiteral("Venda"));
    copiar("SUMARIABAIXA", "SUMARIABAIXA");
    copiar("NUMEROBEM", "NUMEROBEM");
    copiar("ADICAO", "ADICAO");
    copiar("CHAVELCTOFISENT", "CHAVELCTOFISENT");
    // Pads on the left to 15 characters: "123" becomes twelve spaces and "123", so numbers of
    // different length line up and compare in numeric order as text. Longer text is not cut here.
    d.FieldByName(QStringLiteral("NUMEROCHAPEIRA"))
        .SetAsString(baixa.Value(QStringLiteral("NUMEROCHAPEIRA")).toString().rightJustified(15, u' '));
    copiar("DATAAQUISICAO", "DATAAQUISICAO");

    const int tipoDepreciacao = cfg->Value(QStringLiteral("TIPODEPRECIACAO")).toInt();
    const double valorBem = cfg->Value(QStringLiteral("VALOR")).toDouble();
    // What this number means depends on the type: a yearly percentage for 1, total units for 4, a
    // useful life otherwise. Hence the monthly quota is worked out for the fiscal type alone:
    // 12000 at 10 per cent gives 12000 * 10 / 1200 = 100, where 1200 is twelve months times one
    // hundred.
    const double utilizacao = cfg->Value(QStringLiteral("UTILIZACAO")).toDouble();
    d.FieldByName(QStringLiteral("VALORBEM")).SetAsFloat(valorBem);
    d.FieldByName(QStringLiteral("UTILIZACAO")).SetAsVariant(cfg->Value(QStringLiteral("UTILIZACAO")));
    d.FieldByName(QStringLiteral("UnidadeMedida")).SetAsVariant(cfg->Value(QStringLiteral("UNIDADEMEDIDA")));
    d.FieldByName(QStringLiteral("TipoDepreciacao")).SetAsInteger(tipoDepreciacao);

    // Every write-off charge of the asset in the view, whatever its date.
    const double encargo = conexao()
                               .PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("SUM(VALOR)"),
                                                QStringLiteral("CODIGOBEM = :pCODIGOBEM and TIPOENCARGO in (2, 3, 7) ") + CondicaoVisao(), visao)
                               .toDouble();
    d.FieldByName(QStringLiteral("EncargoAcumulado")).SetAsFloat(encargo);
    // Works on a copy, so the period is added for this sum without changing the bindings of the
    // view.
    SqlParams mes = visao;
    mes.set(QStringLiteral("pDataInicial"), FDataInicial);
    mes.set(QStringLiteral("pDataFinal"), FDataFinal);
    // Takes charges of type 1 whose final date falls in the period, so a period of three months
    // adds up three monthly charges.
    d.FieldByName(QStringLiteral("EncargoMes"))
        .SetAsFloat(conexao()
                        .PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("SUM(VALOR)"),
                                         QStringLiteral("CODIGOBEM = :pCODIGOBEM and TIPOENCARGO = 1 and DATAFINAL between :pDataInicial and "
                                                        ":pDataFinal ")
                                             + CondicaoVisao(),
                                         mes)
                        .toDouble());
    // Fiscal monthly quota: the annual rate over twelve months.
    d.FieldByName(QStringLiteral("QuotaMensal"))
        .SetAsFloat(tipoDepreciacao == TiposDepreciacao::Fiscal ? RoundValor(valorBem * utilizacao / 1200.0) : 0.0);
    // A missing value leaves its field unset, so a document number of 0 shows as blank and not as
    // 0.
    for (const auto& [campo, coluna] :
         {std::pair{"DataGarantia", "DATAGARANTIA"}, std::pair{"NumeroNF", "NUMERONF"}, std::pair{"DataLcto", "DATALCTO"}}) {
        const QVariant v = baixa.Value(QString::fromLatin1(coluna));
        if (temValor(v))
            d.FieldByName(QString::fromLatin1(campo)).SetAsVariant(v);
    }
    copiar("EspecieNF", "ESPECIENF");
    copiar("SerieNF", "SERIENF");
    // Uses the accumulated charges, not those of the period: 12000 with 4500 charged leaves 7500.
    // Nothing holds the result at zero.
    d.FieldByName(QStringLiteral("ValorResidual")).SetAsFloat(valorBem - encargo);
    // A null code converts to 0, so rows without a supplier skip all three fields.
    if (baixa.Value(QStringLiteral("CODIGOPESSOA")).toLongLong() > 0) {
        copiar("CODIGOPESSOA", "CODIGOPESSOA");
        copiar("NOMEPESSOA", "NOMEPESSOA");
        copiar("INSCRFEDERAL", "INSCRFEDERAL");
    }
    d.Post();
    // Added after Post and from the same figure that VALORBEM shows, so the total agrees with the
    // listed column.
    FTotal += valorBem;
}

// Returns "code - description" for an allocation, or an empty string for a null code, an unknown
// type or a row that does not exist. The range test also protects the index into kAlocacoes.
QString TnRukDPConsultaBaixasPeriodo::GetDescAlocacao(int tipo, const QVariant& codigo) const {
    if (codigo.isNull() || tipo < 0 || tipo > 2)
        return {};
    const Alocacao& a = kAlocacoes[tipo];
    // Table and column names cannot be bound as parameters, so they come from the constant table;
    // the code and the company are bound. The company is part of the key because codes are looked
    // up per company.
    const auto ds = conexao().ExecutarSQL(QStringLiteral("select %1 from %2 where %3 = :pCodigo and CODIGOEMPRESA = :pCodigoEmpresa")
                                              .arg(QString::fromLatin1(a.colunas), QString::fromLatin1(a.tabela), QString::fromLatin1(a.coluna)),
                                          {{QStringLiteral("pCodigo"), codigo}, {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    if (ds->IsEmpty())
        return {};
    ds->First();
    return ds->Value(0).toString() + QStringLiteral(" - ") + ds->Value(1).toString();
}

// Writes one detail row. A row with an unknown type or a null code is still added, with those
// fields left blank, so its quantity and value remain visible.
void TnRukDPConsultaBaixasPeriodo::IncluirBaixaDet(const SQLDataSet& det) {
    const int tipo = det.Value(QStringLiteral("TIPOALOCACAO")).toInt();
    const QVariant codigo = det.Value(QStringLiteral("CODIGOLOCAL"));
    TnClientDataSet& d = *m_cdsDet;
    d.Append();
    if (tipo >= 0 && tipo <= 2)
        d.FieldByName(QStringLiteral("TIPOALOCACAO")).SetAsString(QString::fromUtf8(kAlocacoes[tipo].descricao));
    // A null is left unset here, because converting it would show a code of 0.
    if (!codigo.isNull())
        d.FieldByName(QStringLiteral("CODIGOALOCACAO")).SetAsFloat(double(codigo.toLongLong()));
    // Cut to the 100 characters declared for the field in kCamposDet.
    d.FieldByName(QStringLiteral("DESCALOCACAO")).SetAsString(GetDescAlocacao(tipo, codigo).left(100));
    d.FieldByName(QStringLiteral("QUANTIDADE")).SetAsVariant(det.Value(QStringLiteral("QUANTIDADE")));
    d.FieldByName(QStringLiteral("VALOR")).SetAsVariant(det.Value(QStringLiteral("VALOR")));
    d.FieldByName(QStringLiteral("CODIGOCONTROLEBAIXA")).SetAsVariant(det.Value(QStringLiteral("CODIGOCONTROLEBAIXA")));
    d.Post();
}

// Adds the single total row. It runs even when nothing was listed, so an empty period shows a
// total of 0.00.
void TnRukDPConsultaBaixasPeriodo::LancarTotal() {
    m_cdsTotal->Append();
    m_cdsTotal->FieldByName(QStringLiteral("Descricao"))
        .SetAsString(QStringLiteral("Total de baixas no período R$ ") + FormatFloat(QStringLiteral("##,###,##0.00"), FTotal));
    m_cdsTotal->Post();
}

// Does nothing without a current row. The asset code is held in a float field, so it is turned
// back into an integer before the register is opened, and a null module is not shown.
void TnRukDPConsultaBaixasPeriodo::DGGridDBClick() {
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cds->FieldByName(QStringLiteral("CODIGOBEM")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// A static object, so the class is registered under this name while the program starts, before any
// code looks it up.
static const nClassRegistrar<TnRukDPConsultaBaixasPeriodo> reg("TnRukDPConsultaBaixasPeriodo");
