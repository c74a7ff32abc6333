/*
 * Builds the asset enquiry frame and decides which of its tabs to show. The constructor creates
 * the header dataset, then the pages, then one grid for each row of a fixed table, which also
 * supplies the data source names and drives visibility and focus. Pages, grids and sources are
 * linked only by their text names, so a name must be spelled alike wherever it appears. The data
 * sources must be filled before the tabs are configured, because that step looks at which of them
 * hold rows.
 */
#include "reports/nFrameConsultaBen.h"

#include "data/ClientDataSet.h"

namespace {
// Ties a grid to the data source it shows and the page it lies on. A page may appear in more than
// one row, as TabDocumento does with its two grids.
struct GradeConsulta {
    const char* grade;
    const char* fonte;
    const char* pagina;
};
// In focus order.
const GradeConsulta kGrades[] = {
    {"nDBGridConfiguracoesFiscais", "dsConfiguracao", "TabConfiguracaoFiscal"},
    {"nDBGridConfiguracaoLinhaReta", "dsConfiguracaoLinhaReta", "TabConfiguracaoLinhaReta"},
    {"nDBGridConfiguracaoSaldosDecrescentes", "dsConfiguracaoSaldoDecrescente", "TabConfiguracaoSaldoDecrescente"},
    {"nDBGridConfiguracoesSaldosCrescentes", "dsConfiguracaoSaldoCrescente", "TabConfiguracaoSaldoCrescente"},
    {"nDBGridConfiguracaoUnidadeProduzida", "dsConfiguracaoUnidadeProduzida", "TabConfiguracaoUnidadeProduzida"},
    {"nDBGridAlocacoes", "dsAlocacoes", "TabAlocacoes"},
    {"nDBGridEncargoFiscalConta", "dsEncargoFiscalConta", "TabEncargoFiscal"},
    {"nDBGridEncargoSocConta", "dsEncargoSocConta", "TabEncargoSocietario"},
    {"nDBGridEncargoJusConta", "dsEncargoJusConta", "TabEncargoJusto"},
    {"nDBGridAglutinacao", "dsAglutinado", "TabAglutinado"},
    {"nDBGridBaixa", "dsBaixa", "TabBaixa"},
    {"nDBGridCreditoDACON", "dsCreditoDacon", "TabCreditoDacon"},
    {"nDBGridTransferencia", "dstransferencias", "TabTransferencia"},
    {"nDBGridDocumento", "dsDocumento", "TabDocumento"},
    {"nDBGridValoresDocumento", "dsValoresDocumento", "TabDocumento"},
};
// The page each sub-page lies on.
QString paginaDe(const QString& sub) {
    // The prefix would also match the main page itself and name it as its own parent, so pass only
    // pages taken from kGrades, which lists no main page that has sub-pages.
    if (sub.startsWith(QStringLiteral("TabConfiguracao")))
        return QStringLiteral("TabConfiguracao");
    if (sub.startsWith(QStringLiteral("TabEncargo")))
        return QStringLiteral("TabEncargo");
    if (sub == QStringLiteral("TabBaixa") || sub == QStringLiteral("TabTransferencia"))
        return QStringLiteral("TabMovimentacao");
    // An empty result means that the page stands at the top level.
    return {};
}
}  // namespace

// The order matters: field definitions come before CreateDataSet, field settings after it, and
// pages before the grids placed on them.
TnFrameConsultaBen::TnFrameConsultaBen(QObject* owner) : TnFrameResultado(owner), m_cdsBem(new TnClientDataSet(this)) {
    m_cdsBem->setObjectName(QStringLiteral("cdsBem"));
    TnFieldDefs& f = m_cdsBem->FieldDefs();
    f.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    f.Add(QStringLiteral("DataAquisicao"), TnFieldType::Date);
    f.Add(QStringLiteral("NumeroBem"), TnFieldType::Float);
    f.Add(QStringLiteral("Adicao"), TnFieldType::Integer);
    f.Add(QStringLiteral("NumeroLancamento"), TnFieldType::Float);
    f.Add(QStringLiteral("NumeroChapeira"), TnFieldType::String, 15);
    f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
    f.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    f.Add(QStringLiteral("DataGarantia"), TnFieldType::Date);
    f.Add(QStringLiteral("BEMAGLUTINADO"), TnFieldType::Integer);
    f.Add(QStringLiteral("CodigoBem"), TnFieldType::Float);
    f.Add(QStringLiteral("DescricaoBem"), TnFieldType::String, 200);
    m_cdsBem->CreateDataSet();
    // With the change log off, rows loaded for display are not kept as pending edits.
    m_cdsBem->SetLogChanges(false);
    // The company stays in the row for code to read, but is not shown as a column.
    m_cdsBem->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
    m_cdsBem->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    // Labels hold accented letters and are decoded as UTF-8, while field names are plain ASCII and
    // can go through Latin-1.
    const std::pair<const char*, const char*> labels[] = {
        {"CodigoBem", "Chave do Lançamento"},      {"NumeroBem", "Número"},           {"Adicao", "Adição"},
        {"DataAquisicao", "Data Aquisição"},       {"DataGarantia", "Data Garantia"}, {"NumeroChapeira", "Número Chapeira"},
        {"NumeroLancamento", "Número Lançamento"}, {"Quantidade", "Quantidade"},      {"Valor", "Valor"},
    };
    for (const auto& [campo, label] : labels)
        m_cdsBem->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(label));
    SetDataSource(QStringLiteral("dsBem"), m_cdsBem);
    // The label may be left out, as for DescricaoBem, which then gets an empty one.
    const auto c = [](const char* campo, const char* label = "") {
        return CampoCabecalho{QString::fromLatin1(campo), QString::fromUtf8(label)};
    };
    SetCabecalho(QStringLiteral("dsBem"), {{c("CodigoBem", "Chave do Lançamento"), c("DescricaoBem")},
                                           {c("NumeroBem", "Número"), c("Adicao", "Adição")},
                                           {c("DataAquisicao", "Data Aquisição"), c("DataGarantia", "Data Garantia")},
                                           {c("NumeroChapeira", "Número Chapeira"), c("NumeroLancamento", "Número Lançamento")},
                                           {c("Quantidade", "Quantidade"), c("Valor", "Valor")}});
    AlterarSituacao(QStringLiteral("Ativo"));

    // The pages in their order, sub-pages under their page.
    const char* const paginas[][3] = {
        {"TabConfiguracao", "&Configuração", ""},
        {"TabConfiguracaoFiscal", "&Fiscal", "TabConfiguracao"},
        {"TabConfiguracaoLinhaReta", "&Linha Reta", "TabConfiguracao"},
        {"TabConfiguracaoSaldoCrescente", "Saldos C&rescentes", "TabConfiguracao"},
        {"TabConfiguracaoSaldoDecrescente", "Sald&os Decrescentes", "TabConfiguracao"},
        {"TabConfiguracaoUnidadeProduzida", "&Unidades Produzidas", "TabConfiguracao"},
        {"TabAlocacoes", "&Alocações", ""},
        {"TabEncargo", "&Encargo", ""},
        {"TabEncargoFiscal", "Fiscal", "TabEncargo"},
        {"TabEncargoSocietario", "Societário", "TabEncargo"},
        {"TabEncargoJusto", "Justo", "TabEncargo"},
        {"TabMovimentacao", "&Movimentação", ""},
        {"TabTransferencia", "Transferências", "TabMovimentacao"},
        {"TabBaixa", "Baixa", "TabMovimentacao"},
        {"TabAglutinado", "&Bens Aglutinados", ""},
        {"TabCreditoDacon", "Créditos DAC&ON", ""},
        {"TabDocumento", "&Documentos Fiscais", ""},
    };
    // Main pages come before their sub-pages in the list, so a parent has already been created
    // when a sub-page names it. An empty third entry makes a top-level page.
    for (const auto& p : paginas)
        CriarPagina(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]), QString::fromLatin1(p[2]));
    for (const GradeConsulta& g : kGrades) {
        TnGradeFrame& grade = CriarGrade(QString::fromLatin1(g.pagina), QString::fromLatin1(g.grade), QString::fromLatin1(g.fonte));
        // The two document grids share one page, so the first gets a set height and the second a
        // title of its own.
        if (qstrcmp(g.grade, "nDBGridDocumento") == 0)
            grade.altura = 137;
        else if (qstrcmp(g.grade, "nDBGridValoresDocumento") == 0)
            grade.titulo = QStringLiteral("Detalhamento de Valores do Documento");
        else if (QByteArray(g.pagina).startsWith("TabEncargo"))
            grade.corLinha = [](const TnClientDataSet& linha) {
                // The colour depends on the charge type alone here, as both selection flags are
                // false. The datasets behind the three charge grids must therefore have a
                // TipoEncargo field.
                return CorEncargo(linha.FieldByName(QStringLiteral("TipoEncargo")).AsInteger(), false, false);
            };
    }
}

TnFrameConsultaBen::~TnFrameConsultaBen() = default;

const QStringList& TnFrameConsultaBen::NomesDataSources() {
    // Built once, on the first call, in the order of kGrades; the reference stays valid for later
    // calls. The header's dsBem is not in the list.
    static const QStringList nomes = [] {
        QStringList n;
        for (const GradeConsulta& g : kGrades)
            n << QString::fromLatin1(g.fonte);
        return n;
    }();
    return nomes;
}

void TnFrameConsultaBen::ConfigurarGerentes() { m_gerentes = true; }

// Works from the bottom up: sub-pages are set from their data first, then main pages from their
// sub-pages, and the focus last, since each step reads the visibility left by the one before.
void TnFrameConsultaBen::ConfigurarTabsVisualmente() {
    const auto temDados = [this](const char* fonte) {
        // A source that is not registered, is closed or has no rows counts as having no data, so
        // its page is hidden.
        TnClientDataSet* ds = DataSource(QString::fromLatin1(fonte));
        return ds && ds->Active() && !ds->IsEmpty();
    };
    const auto mostrar = [this](const QString& pagina, bool v) { SetPaginaVisivel(pagina, v); };
    for (const GradeConsulta& g : kGrades) {
        const QString pagina = QString::fromLatin1(g.pagina);
        // The charge sub-pages stay as they are; the document page follows its documents alone.
        if (pagina.startsWith(QStringLiteral("TabEncargo")) || qstrcmp(g.fonte, "dsValoresDocumento") == 0)
            continue;
        mostrar(pagina, temDados(g.fonte));
    }
    // The loop above skipped the charge sub-pages, so this reads whatever visibility they already
    // had. Set them before this call.
    mostrar(QStringLiteral("TabEncargo"),
            PaginaVisivel(QStringLiteral("TabEncargoFiscal")) || PaginaVisivel(QStringLiteral("TabEncargoSocietario")));
    mostrar(QStringLiteral("TabMovimentacao"), PaginaVisivel(QStringLiteral("TabBaixa")) || PaginaVisivel(QStringLiteral("TabTransferencia")));
    // One visible sub-page is enough. If only dsConfiguracaoLinhaReta has rows,
    // TabConfiguracaoLinhaReta is visible and so TabConfiguracao is shown too.
    bool configuracao = false;
    for (const char* sub : {"TabConfiguracaoFiscal", "TabConfiguracaoLinhaReta", "TabConfiguracaoSaldoCrescente",
                            "TabConfiguracaoSaldoDecrescente", "TabConfiguracaoUnidadeProduzida"})
        configuracao = configuracao || PaginaVisivel(QString::fromLatin1(sub));
    mostrar(QStringLiteral("TabConfiguracao"), configuracao);
    SetPaginaAtiva(QStringLiteral("TabConfiguracao"));
    // Gives the focus to the first grid in table order that can be seen. With no configuration
    // rows but some allocations, that is nDBGridAlocacoes. If no grid qualifies, the focus is left
    // as it was.
    for (const GradeConsulta& g : kGrades) {
        const QString pagina = QString::fromLatin1(g.pagina);
        const QString mae = paginaDe(pagina);
        // The main page is tested too, because a sub-page can be marked visible while the page
        // holding it is hidden.
        if (PaginaVisivel(pagina) && (mae.isEmpty() || PaginaVisivel(mae))) {
            SetGradeComFoco(QString::fromLatin1(g.grade));
            return;
        }
    }
}

// White applies only to a selected row in the grid that has the focus. For type 4, a selected row
// gives 0xFFFFFF with focus and 0xFF0000 without it.
int TnFrameConsultaBen::CorEncargo(int tipoEncargo, bool selecionada, bool gradeComFoco) {
    if (selecionada && gradeComFoco)
        return 0xFFFFFF;
    // The groups follow the sign used for accumulated charges: types 2, 3, 4 and 7 reduce it, 5
    // and 6 add to it. Type 1 also adds but takes the default black, as does any type not listed.
    switch (tipoEncargo) {
    case 2:
    case 3:
    case 4:
    case 7: return 0xFF0000;  // written off or transferred out
    case 5:
    case 6: return 0x008000;  // carried in
    default: return 0x000000;
    }
}
