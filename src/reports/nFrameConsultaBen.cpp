#include "reports/nFrameConsultaBen.h"

#include "data/ClientDataSet.h"

namespace {
struct Grade {
    const char* grade;
    const char* fonte;
    const char* pagina;
};
// In focus order.
const Grade kGrades[] = {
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
    if (sub.startsWith(QStringLiteral("TabConfiguracao")))
        return QStringLiteral("TabConfiguracao");
    if (sub.startsWith(QStringLiteral("TabEncargo")))
        return QStringLiteral("TabEncargo");
    if (sub == QStringLiteral("TabBaixa") || sub == QStringLiteral("TabTransferencia"))
        return QStringLiteral("TabMovimentacao");
    return {};
}
}  // namespace

TnFrameConsultaBen::TnFrameConsultaBen(QObject* owner) : QObject(owner), m_cdsBem(new TnClientDataSet(this)) {
    m_cdsBem->setObjectName(QStringLiteral("cdsBem"));
    TnFieldDefs& f = m_cdsBem->FieldDefs();
    f.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    f.Add(QStringLiteral("DataAquisicao"), TnFieldType::Date);
    f.Add(QStringLiteral("NumeroBem"), TnFieldType::Float);
    f.Add(QStringLiteral("Adicao"), TnFieldType::Integer);
    f.Add(QStringLiteral("NumeroLancamento"), TnFieldType::Float);
    f.Add(QStringLiteral("NumeroChapeira"), TnFieldType::String, 15);
    f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
    f.Add(QStringLiteral("Valor"), TnFieldType::Float);
    f.Add(QStringLiteral("DataGarantia"), TnFieldType::Date);
    f.Add(QStringLiteral("BEMAGLUTINADO"), TnFieldType::Integer);
    f.Add(QStringLiteral("CodigoBem"), TnFieldType::Float);
    f.Add(QStringLiteral("DescricaoBem"), TnFieldType::String, 200);
    m_cdsBem->CreateDataSet();
    m_cdsBem->SetLogChanges(false);
    m_cdsBem->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
    m_cdsBem->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    const std::pair<const char*, const char*> labels[] = {
        {"CodigoBem", "Chave do Lançamento"}, {"NumeroBem", "Número"}, {"Adicao", "Adição"},
        {"DataAquisicao", "Data Aquisição"},  {"DataGarantia", "Data Garantia"}, {"NumeroChapeira", "Número Chapeira"},
        {"NumeroLancamento", "Número Lançamento"}, {"Quantidade", "Quantidade"}, {"Valor", "Valor"},
    };
    for (const auto& [campo, label] : labels)
        m_cdsBem->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(label));
    m_fontes.insert(QStringLiteral("dsbem"), m_cdsBem);
}

TnFrameConsultaBen::~TnFrameConsultaBen() = default;

const QStringList& TnFrameConsultaBen::NomesDataSources() {
    static const QStringList nomes = [] {
        QStringList n;
        for (const Grade& g : kGrades)
            n << QString::fromLatin1(g.fonte);
        return n;
    }();
    return nomes;
}

void TnFrameConsultaBen::ConfigurarGerentes() { m_gerentes = true; }

void TnFrameConsultaBen::ConfigurarTabsVisualmente() {
    const auto temDados = [this](const char* fonte) {
        TnClientDataSet* ds = DataSource(QString::fromLatin1(fonte));
        return ds && ds->Active() && !ds->IsEmpty();
    };
    const auto mostrar = [this](const QString& pagina, bool v) { m_visiveis.insert(pagina.toLower(), v); };
    for (const Grade& g : kGrades) {
        const QString pagina = QString::fromLatin1(g.pagina);
        // The charge sub-pages stay as they are; the document page follows its documents alone.
        if (pagina.startsWith(QStringLiteral("TabEncargo")) || qstrcmp(g.fonte, "dsValoresDocumento") == 0)
            continue;
        mostrar(pagina, temDados(g.fonte));
    }
    mostrar(QStringLiteral("TabEncargo"), PaginaVisivel(QStringLiteral("TabEncargoFiscal")) || PaginaVisivel(QStringLiteral("TabEncargoSocietario")));
    mostrar(QStringLiteral("TabMovimentacao"), PaginaVisivel(QStringLiteral("TabBaixa")) || PaginaVisivel(QStringLiteral("TabTransferencia")));
    bool configuracao = false;
    for (const char* sub : {"TabConfiguracaoFiscal", "TabConfiguracaoLinhaReta", "TabConfiguracaoSaldoCrescente", "TabConfiguracaoSaldoDecrescente",
                            "TabConfiguracaoUnidadeProduzida"})
        configuracao = configuracao || PaginaVisivel(QString::fromLatin1(sub));
    mostrar(QStringLiteral("TabConfiguracao"), configuracao);
    m_paginaAtiva = QStringLiteral("TabConfiguracao");
    for (const Grade& g : kGrades) {
        const QString pagina = QString::fromLatin1(g.pagina);
        const QString mae = paginaDe(pagina);
        if (PaginaVisivel(pagina) && (mae.isEmpty() || PaginaVisivel(mae))) {
            m_foco = QString::fromLatin1(g.grade);
            return;
        }
    }
}

int TnFrameConsultaBen::CorEncargo(int tipoEncargo, bool selecionada, bool gradeComFoco) {
    if (selecionada && gradeComFoco)
        return 0xFFFFFF;
    switch (tipoEncargo) {
    case 2: case 3: case 4: case 7:
        return 0xFF0000;  // written off or transferred out
    case 5: case 6:
        return 0x008000;  // carried in
    default:
        return 0x000000;
    }
}
