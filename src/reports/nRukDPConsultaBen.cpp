/*
 * Shows everything recorded about one asset, with a data set for each subject, inside a tabbed
 * frame. The tables at the top describe fields, value lists, pages and data sources as text, and
 * the constructor builds the sets from them. Executar empties the sets and calls one loader per
 * subject; most loaders copy rows by matching column names to field names, so SQL aliases and
 * field definitions have to agree. Charges and configurations are spread over several sets by a
 * key computed from the row. The frame is created once, either with the screen or on first use.
 */
#include "reports/nRukDPConsultaBen.h"

#include "base/CodigosBem.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "fields/Definicao.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "reports/nFrameConsultaBen.h"

#include <map>
#include <vector>

namespace {
// "Name|kind|size|label|format", kind i integer, f float, s string, d date; no label: hidden.
const QHash<QString, QStringList>& definicoes() {
    // Shared start of the four non-fiscal configuration sets. TipoDepreciacao must stay first,
    // because novo recognises a configuration set by its first field and picks the index from
    // that.
    static const QStringList configuracao{
        "TipoDepreciacao|i",       "TipoConfiguracao|i||Tipo Configuração",          "DataInicial|d||Data Inicial",
        "DataFinal|d||Data Final", "ValorSocietario|f||Valor Societário|###,##0.00", "ValorResidual|f||Valor Residual|###,##0.00"};
    // One layout for the three charge sets, so a charge row fits whichever view it belongs to.
    static const QStringList encargo{"TipoEncargo|i||Tipo",           "CodigoEstab|i||Estabelecimento",    "CodigoAlocacao|f||Conta Contábil",
                                     "DescrAlocacao|s|200|Descrição", "CodigoCentroCusto|f||Centro Custo", "CodigoLocalFisico|f||Local Físico",
                                     "DataInicial|d||Data Inicial",   "DataFinal|d||Data Final",           "Valor|f||Valor|###,##0.00"};
    // The key is the data set name used throughout the class. A field whose name matches no column
    // of the loader's query stays empty without an error, so a misspelt name shows up as a blank
    // column.
    static const QHash<QString, QStringList> d{
        {"cdsAlocacoes",
         {"TipoAlocacao|s|20|Tipo", "CodigoEstab|i", "ApelidoEstab|s|20|Estabelecimento", "CodigoAlocacao|f||Alocação",
          "Descricao|s|200|Descrição", "DataInicial|d||Data Inicial", "DataFinal|d||Data Final", "Valor|f||Valor|###,##0.00"}},
        {"cdsConfiguracao",
         {"TipoDepreciacao|i", "DataInicial|d||Data Inicial", "DataFinal|d||Data Final", "PercentualEncargo|f||Percentual Encargo|0.00",
          "EncargoAcumulado|f||Encargo Acumulado|###,##0.00"}},
        {"cdsLinhaReta", configuracao + QStringList{"VidaUtil|f||Vida Útil", "EncargoAcumulado|f||Encargo Acumulado|###,##0.00"}},
        {"cdsSaldoCrescente", configuracao + QStringList{"VidaUtil|f||Vida Útil", "EncargoAcumulado|f||Encargo Acumulado|###,##0.00"}},
        {"cdsSaldoDecrescente", configuracao + QStringList{"VidaUtil|f||Vida Útil", "EncargoAcumulado|f||Encargo Acumulado|###,##0.00"}},
        {"cdsUnidades", configuracao
                            + QStringList{"UnidadeMedida|s|10|Unidade Medida", "EncargoAcumulado|f||Encargo Acumulado|###,##0.00",
                                          "PRODUCAOMENSALUNIDADES|f||Produção Mensal", "PRODUCAOTOTALUNIDADES|f||Produção Total"}},
        {"cdsEncargoFiscal", encargo},
        {"cdsEncargoSocietario", encargo},
        {"cdsEncargoJus", encargo},
        {"cdsTransferencia",
         {"Tipo|s|20|Alocação", "CodigoControleTransf|f", "EstabOrigem|i||Estabelecimento Origem", "EstabDestino|i||Estabelecimento Destino",
          "AlocacaoOrigem|f||Alocação Origem", "AlocacaoDestino|f||Alocação Destino", "DataTransf|d||Data", "Quantidade|i||Quantidade",
          "Valor|f||Valor|###,##0.00"}},
        {"cdsBaixa",
         {"DataBaixa|d||Data", "Quantidade|i||Quantidade", "Valor|f||Valor|###,##0.00", "TipoBaixa|i||Tipo", "SumariaBaixa|s|100|Sumária"}},
        {"cdsAglutinado",
         {"CodigoBem|f||Código Bem", "NumeroBem|f||Número do Bem", "Adicao|i||Adição", "Descricao|s|200|Descrição",
          "DataAglutinacao|d||Data Aglutinação", "Quantidade|i||Quantidade", "Valor|f||Valor|###,##0.00"}},
        {"cdsCreditoDACON",
         {"TipoDacon|i||Tipo DACON Crédito", "Parcela|i||Parcela", "DataInicial|d||Data Inicial", "DataFinal|d||Data Final",
          "QuotaMensal|f||Quota Mensal|##0.00", "CreditoPIS|f||Crédito PIS|###,##0.00", "CreditoCOFINS|f||Crédito COFINS|###,##0.00"}},
        {"cdsDocumentoFiscal",
         {"CODIGODOCUMENTOFISCAL|f", "TipoDocumento|s|1|Tipo Documento", "CodigoPessoa|f||Pessoa", "NomePessoa|s|200|Nome Pessoa",
          "NumeroNF|i||Número NF", "EspecieNF|s|8|Espécie NF", "SerieNF|s|3|Série NF", "SubSerieNF|s|2|Subsérie NF", "DataLcto|d||Data",
          "ValorContabil|f||Valor|###,##0.00", "EmitenteNF|s|1|Emitente", "CDModelo|s|2|Modelo", "ChaveNFE|s|44|Chave NF/CT Eletrônica"}},
        {"cdsDocumentoValores", {"CODIGODOCUMENTOFISCAL|f", "CODIGOVALORADICIONAL|i||Valor Adicional", "VALOR|f||Valor|###,##0.00"}},
    };
    return d;
}
// Creation order. The first name becomes the grid's initial set, and each name needs an entry in
// definicoes, since novo reads the first field of the definition to choose an index.
const char* const kOrdem[] = {"cdsAlocacoes", "cdsConfiguracao",  "cdsLinhaReta",         "cdsSaldoCrescente",  "cdsSaldoDecrescente",
                              "cdsUnidades",  "cdsEncargoFiscal", "cdsEncargoSocietario", "cdsEncargoJus",      "cdsTransferencia",
                              "cdsBaixa",     "cdsAglutinado",    "cdsCreditoDACON",      "cdsDocumentoFiscal", "cdsDocumentoValores"};
const QHash<QString, QString>& listas() {
    // Keyed by field name and not by data set, so one list serves that field wherever it occurs,
    // as with TipoEncargo in the three charge sets. The lookup is case-sensitive, so the spelling
    // must be that of definicoes. Each list pairs the text shown with the stored value.
    static const QHash<QString, QString> l{
        {"TipoConfiguracao", "Vida Útil=1;Valor Justo=2"},
        {"TipoEncargo",
         "Encargo do Mês=1;Baixa por Perda=2;Baixa por Venda=3;Baixa por Tranferência=4;Saldo de Tranferência=5;"
         "Saldo Anterior=6;Baixa por Devolução=7"},
        {"TipoBaixa", "Perda=2;Venda=3;Devolução=7"},
        {"TipoDacon",
         "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 meses=4;"
         "Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7"},
        {"TipoDocumento", "Compra=0;Venda=1;Perda=2;Transferência=3;Devolução=4"},
        {"EmitenteNF", "Próprio=P;Terceiros=T"},
    };
    return l;
}
// Export pages, by position.
const char* const kPaginas[][2] = {
    {"TabConfiguracaoFiscal", "cdsConfiguracao"},
    {"TabConfiguracaoLinhaReta", "cdsLinhaReta"},
    {"TabConfiguracaoSaldoCrescente", "cdsSaldoCrescente"},
    {"TabConfiguracaoSaldoDecrescente", "cdsSaldoDecrescente"},
    {"TabConfiguracaoUnidadeProduzida", "cdsUnidades"},
    {"TabAlocacoes", "cdsAlocacoes"},
    {"TabEncargoFiscal", "cdsEncargoFiscal"},
    {"TabEncargoSocietario", "cdsEncargoSocietario"},
    {"TabEncargoJusto", "cdsEncargoJus"},
    {"TabTransferencia", "cdsTransferencia"},
    {"TabBaixa", "cdsBaixa"},
    {"TabAglutinado", "cdsAglutinado"},
    {"TabCreditoDacon", "cdsCreditoDACON"},
    {"TabDocumento", "cdsDocumentoFiscal"},
};
// Ties the frame's source names to the sets. It includes the document values, which have no page
// of their own in kPaginas because they hang below the documents.
const std::pair<const char*, const char*> kFontes[] = {
    {"dsAlocacoes", "cdsAlocacoes"},
    {"dsConfiguracao", "cdsConfiguracao"},
    {"dsEncargoFiscalConta", "cdsEncargoFiscal"},
    {"dsEncargoSocConta", "cdsEncargoSocietario"},
    {"dsEncargoJusConta", "cdsEncargoJus"},
    {"dstransferencias", "cdsTransferencia"},
    {"dsBaixa", "cdsBaixa"},
    {"dsAglutinado", "cdsAglutinado"},
    {"dsCreditoDacon", "cdsCreditoDACON"},
    {"dsConfiguracaoLinhaReta", "cdsLinhaReta"},
    {"dsConfiguracaoSaldoCrescente", "cdsSaldoCrescente"},
    {"dsConfiguracaoSaldoDecrescente", "cdsSaldoDecrescente"},
    {"dsConfiguracaoUnidadeProduzida", "cdsUnidades"},
    {"dsDocumento", "cdsDocumentoFiscal"},
    {"dsValoresDocumento", "cdsDocumentoValores"},
};

// Every field of the row whose name is a column of the result (without case).
// Copies a query's row into the fields of the same name (texts cut to the field's size); the
// pairs of field and column are found once per query and data set.
class CopiaPorNome {
public:
    // Pairs fields with result columns once, so the row loop does no name lookups. The pairs hold
    // field pointers and column positions: the data set must outlive this object, and the object
    // must be used with the result it was built from.
    CopiaPorNome(TnClientDataSet& d, const SQLDataSet& r) {
        for (int i = 0; i < d.FieldCount(); ++i) {
            TnField& f = d.Fields(i);
            const int c = r.FieldIndex(f.FieldName());
            // Fields without a column are left out and keep what Append gave them. A text field
            // declared without a size is cut at 1000 characters.
            if (c >= 0)
                m_pares.push_back({&f, c, f.DataType() == TnFieldType::String ? (f.Size() > 0 ? f.Size() : 1000) : -1});
        }
    }
    // Writes into the data set's current row, so the caller must Append before it and Post after
    // it.
    void operator()(const SQLDataSet& r) const {
        for (const Par& p : m_pares) {
            const QVariant v = r.Value(p.coluna);
            // A null becomes an empty string in text fields, while other fields receive the null
            // itself. With a size of 3, "A001" is stored as "A00".
            if (p.texto >= 0)
                p.campo->SetAsString(v.isNull() ? QString() : v.toString().left(p.texto));
            else
                p.campo->SetAsVariant(v);
        }
    }

private:
    // The field pointer is borrowed from the data set and is not released here.
    struct Par {
        TnField* campo;
        int coluna;
        int texto;  // a text field's size, -1 for the others
    };
    std::vector<Par> m_pares;
};

// The same for rows that go to one of several data sets.
class CopiasPorNome {
public:
    // Keeps a reference to the result, which must live as long as this object.
    explicit CopiasPorNome(const SQLDataSet& r) : m_r(r) {}
    void operator()(TnClientDataSet& d) {
        // The pairs for a data set are built when its first row arrives and reused afterwards, so
        // a set that receives no row costs nothing.
        auto it = m_copias.find(&d);
        if (it == m_copias.end())
            it = m_copias.emplace(&d, CopiaPorNome(d, m_r)).first;
        it->second(m_r);
    }

private:
    const SQLDataSet& m_r;
    std::map<TnClientDataSet*, CopiaPorNome> m_copias;
};
}  // namespace

// Declares the two parameters, builds the sets and fills the maps that route rows. The maps come
// after the loop because cds finds a set only once novo has registered it.
TnRukDPConsultaBen::TnRukDPConsultaBen(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta Completa do Ben");
    // The company is hidden from the person but still required, and ValidarDado checks the asset
    // against it.
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), {}, nkxptHidden);
    empresa.requerido = true;
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"));
    bem.posicao = 1;
    bem.requerido = true;
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.hint = QStringLiteral("Informe o código do Bem");
    for (const char* nome : kOrdem)
        FListaCds << novo(QString::fromLatin1(nome));
    SetnClientDataSet(FListaCds.first());
    SetDBGridReadOnly(true);
    // The keys are the view letter followed by the allocation type, exactly as CarregarEncargos
    // joins them: "S" and "CONTA" lead to cdsEncargoSocietario.
    FCdsEncargos = {{QStringLiteral("FCONTA"), &cds(QStringLiteral("cdsEncargoFiscal"))},
                    {QStringLiteral("SCONTA"), &cds(QStringLiteral("cdsEncargoSocietario"))},
                    {QStringLiteral("JCONTA"), &cds(QStringLiteral("cdsEncargoJus"))}};
    // The keys are the TIPODEPRECIACAO values of the configuration rows. Note that 3 is the
    // decreasing balance and 5 the increasing one, which is not the order of kOrdem.
    FCdsConfiguracao = {{1, &cds(QStringLiteral("cdsConfiguracao"))},
                        {2, &cds(QStringLiteral("cdsLinhaReta"))},
                        {3, &cds(QStringLiteral("cdsSaldoDecrescente"))},
                        {4, &cds(QStringLiteral("cdsUnidades"))},
                        {5, &cds(QStringLiteral("cdsSaldoCrescente"))}};
}

TnRukDPConsultaBen::~TnRukDPConsultaBen() = default;

// Builds one set from its text definition in two passes: the first declares the columns, the
// second sets labels, formats and value lists, which needs the field objects that CreateDataSet
// makes.
TnClientDataSet* TnRukDPConsultaBen::novo(const QString& nome) {
    auto* ds = new TnClientDataSet();
    ds->setObjectName(nome);
    const QStringList& campos = definicoes().value(nome);
    for (const QString& c : campos) {
        // "Valor|f||Valor|###,##0.00" splits into the name, the kind f, an empty size, the label
        // and the format. Parts missing at the end read as empty strings.
        const QStringList p = c.split(u'|');
        // Each definition needs a kind, because taking the first character of an empty part is not
        // allowed.
        const QChar k = p.value(1).at(0);
        // Any letter other than i, f or d gives a text field.
        const TnFieldType t = k == u'i'   ? TnFieldType::Integer
                              : k == u'f' ? TnFieldType::Float
                              : k == u'd' ? TnFieldType::Date
                                          : TnFieldType::String;
        // An empty size converts to 0.
        ds->FieldDefs().Add(p.at(0), t, p.value(2).toInt());
    }
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    for (const QString& c : campos) {
        const QStringList p = c.split(u'|');
        TnField& f = ds->FieldByName(p.at(0));
        // A field without a label is hidden but still loaded, so it can serve as an index or link
        // key, as CODIGODOCUMENTOFISCAL does.
        if (p.value(3).isEmpty())
            f.SetVisible(false);
        else
            f.SetDisplayLabel(p.at(3));
        if (!p.value(4).isEmpty())
            f.SetDisplayFormat(p.at(4));
        if (listas().contains(p.at(0))) {
            // The field is given a bare pointer, so m_definicoes keeps the definition alive for as
            // long as the field may use it.
            auto def = std::make_shared<TnDefinicao>();
            def->nomesValores = listas().value(p.at(0));
            f.setDefinicao(def.get());
            m_definicoes.push_back(std::move(def));
        }
    }
    if (nome == QStringLiteral("cdsEncargoJus"))
        ds->FieldByName(QStringLiteral("CodigoLocalFisico")).SetDisplayLabel(QStringLiteral("Local Fisico"));
    // Index fields for sets that neither of the two general rules below covers.
    static const QHash<QString, QString> indices{{"cdsAlocacoes", "TipoAlocacao;DataInicial"},
                                                 {"cdsTransferencia", "CodigoControleTransf;DataTransf"},
                                                 {"cdsDocumentoFiscal", "CODIGODOCUMENTOFISCAL"},
                                                 {"cdsDocumentoValores", "CODIGODOCUMENTOFISCAL"}};
    // The tests run from the general to the particular: charge sets by name, configuration sets by
    // first field, then the table. Write-offs, merged assets and credits match none of them and
    // keep the order in which they are loaded.
    if (nome.startsWith(QStringLiteral("cdsEncargo")))
        ds->SetIndexFieldNames(QStringLiteral("DataInicial;DataFinal;TipoEncargo"));
    else if (definicoes().value(nome).first().startsWith(QStringLiteral("TipoDepreciacao")))
        ds->SetIndexFieldNames(QStringLiteral("TipoDepreciacao;DataInicial"));
    else if (indices.contains(nome))
        ds->SetIndexFieldNames(indices.value(nome));
    AddDataSet(ds, nome);
    return ds;
}

// Throws for an unknown name instead of returning null, which lets the callers take a reference
// and use it without a test.
TnClientDataSet& TnRukDPConsultaBen::cds(const QString& nome) const {
    auto* ds = DataSetAs<TnClientDataSet>(nome);
    if (!ds)
        throw nException(QStringLiteral("Conjunto de dados %1 inexistente.").arg(nome));
    return *ds;
}

// Adds the menu entry, with its separator flag set, when the asset module is among those given;
// otherwise nothing is added.
void TnRukDPConsultaBen::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaBen"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta Completa do Bem");
    a.onExecute = handler;
    a.index = 200;
    a.separador = true;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

TnFrameConsultaBen& TnRukDPConsultaBen::FrameConsultaBem() {
    // Without a screen (job runner, tests) the process keeps the frame itself.
    if (!FFrameConsultaBem) {
        // The member is set before the configuration step, because that step works on the member.
        FFrameConsultaBem = new TnFrameConsultaBen(this);
        ConfigurarFrameConsultaBem();
    }
    return *FFrameConsultaBem;
}

// Needs FFrameConsultaBem to be set and the data sets to exist. It is called just after the frame
// is created, from either of the two places that do so.
void TnRukDPConsultaBen::ConfigurarFrameConsultaBem() {
    for (const auto& [fonte, ds] : kFontes)
        FFrameConsultaBem->SetDataSource(QString::fromLatin1(fonte), &cds(QString::fromLatin1(ds)));
    // The values follow the document the person stands on.
    cds(QStringLiteral("cdsDocumentoValores"))
        .SetMasterSource(&cds(QStringLiteral("cdsDocumentoFiscal")), QStringLiteral("CODIGODOCUMENTOFISCAL"));
    // The merged assets grid gets its own double click, which opens the asset of its current row.
    // A frame without that grid is accepted.
    if (TnGradeFrame* g = FFrameConsultaBem->Grade(QStringLiteral("nDBGridAglutinacao")))
        g->duploClique = [this] { DGGridDBClick(); };
    FFrameConsultaBem->ConfigurarGerentes();
}

// Puts the frame in the first tab, creating that tab when there is none.
void TnRukDPConsultaBen::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    const int tab = Tabs().isEmpty() ? CriarTab(QStringLiteral("Informações")) : 0;
    // A frame made earlier is kept and merely placed in the tab. A new one gets the form as
    // parent, or this object when there is no form.
    if (!FFrameConsultaBem) {
        FFrameConsultaBem = new TnFrameConsultaBen(form ? static_cast<QObject*>(form) : this);
        ConfigurarFrameConsultaBem();
    }
    SetFrameTab(tab, FFrameConsultaBem);
    SetTemAlteracao(false);
}

// The parameter is read as a double; the queries convert it to a 64-bit integer before binding it.
double TnRukDPConsultaBen::GetCodigoBem() const { return Param(QStringLiteral("pCodigoBem")).AsFloat(); }

// Confirms that the asset exists in the given company. The loaders filter by asset code and not by
// company, so this check is what keeps another company's asset from being shown.
void TnRukDPConsultaBen::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    qint64 empresa = 0;
    nConversao::paraInt64(Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(), &empresa);
    if (!conexao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                    QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOBEM = :pCodigoBem"),
                                    {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}}))
        throw nException(QStringLiteral("O bem selecionado não pertence a empresa ou não existe!"));
}

// Reloads all the sets for the asset. The inner block matters: its two guard objects undo their
// changes when it ends, also when a loader throws, and the frame is redrawn after that.
void TnRukDPConsultaBen::Executar() {
    TnDMPowerParamTab::Executar();
    // Fetched first because creating the frame also links the values to the documents, and that
    // link is saved and removed further down.
    TnFrameConsultaBen& frame = FrameConsultaBem();
    {
        // Screen updates are held back while hundreds of rows may be appended and the cursors
        // move.
        for (TnClientDataSet* ds : FListaCds)
            ds->DisableControls();
        // Its destructor matches each DisableControls with one EnableControls, whichever way the
        // block is left.
        struct Habilitar {
            QList<TnClientDataSet*>& l;
            ~Habilitar() {
                for (TnClientDataSet* ds : l)
                    ds->EnableControls();
            }
        } habilitar{FListaCds};
        // The values are loaded whole, then follow their document again.
        TnClientDataSet& valores = cds(QStringLiteral("cdsDocumentoValores"));
        // The link is read before it is removed, so that the guard can restore the same master and
        // the same fields.
        TnClientDataSet* mestre = valores.MasterSource();
        const QString camposMestre = valores.MasterFields();
        valores.SetMasterSource(nullptr, {});
        // Declared after the other guard and therefore destroyed before it: the link is back in
        // place by the time the controls are enabled. With no master saved it leaves the set
        // unlinked.
        struct Religar {
            TnClientDataSet& ds;
            TnClientDataSet* mestre;
            QString campos;
            ~Religar() {
                if (mestre)
                    ds.SetMasterSource(mestre, campos);
            }
        } religar{valores, mestre, camposMestre};
        // The sets are emptied together before the first loader, so a subject without rows shows
        // nothing instead of the previous asset's data.
        for (TnClientDataSet* ds : FListaCds)
            ds->EmptyDataSet();
        CarregarInfoBem();
        CarregarAlocacoes();
        CarregarConfiguracoes();
        CarregarEncargos();
        CarregarTransferencias();
        CarregarBaixa();
        CarregarAglutinados();
        CarregarCreditosDACON();
        CarregarDocumentosFiscais();
        CarregarValoresDocumentosFiscais();
        // The loaders leave each cursor at the last row added, so all are returned to the top,
        // which also settles the document whose values will be shown.
        for (TnClientDataSet* ds : FListaCds)
            ds->First();
        frame.ConfigurarTabsVisualmente();
    }
    // Drawn again once the controls and the document link are back.
    frame.Atualizar();
}

// Fills the frame's own asset record and its situation text. If the asset is not found, it returns
// without touching either.
void TnRukDPConsultaBen::CarregarInfoBem() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select CODIGOEMPRESA , DESCRISAO , NUMEROBEM , ADICAO , DATAAQUISICAO , QUANTIDADE , VALOR , CHAVELCTOFISENT , "
                       "NUMEROCHAPEIRA , DATAGARANTIA , SITUACAO , DATASITUACAO , BEMAGLUTINADO from RUKBEM where CODIGOBEM = :pCODIGOBEM"),
        {{QStringLiteral("pCODIGOBEM"), qint64(GetCodigoBem())}});
    if (r->IsEmpty())
        return;
    r->First();
    // Indexed directly by the SITUACAO code, so the order must follow the values of SituacoesBem.
    // The texts end in a space because the date is appended to them.
    static const char* const kSituacoes[] = {"Ativo",
                                             "Perdido em ",
                                             "Vendido em ",
                                             "Aglutinado em ",
                                             "Depreciado Fiscalmente em ",
                                             "Depreciado Societariamente em ",
                                             "Totalmente Depreciado em ",
                                             "Devolvido em "};
    // A null situation reads as 0. Codes outside the known range leave the frame's text as it was.
    const int situacao = r->Value(QStringLiteral("SITUACAO")).toInt();
    if (situacao == SituacoesBem::Ativo)
        FrameConsultaBem().AlterarSituacao(QStringLiteral("Ativo"));
    else if (situacao >= SituacoesBem::Perdido && situacao <= SituacoesBem::Devolvido)
        FrameConsultaBem().AlterarSituacao(QString::fromUtf8(kSituacoes[situacao])
                                           + r->Value(QStringLiteral("DATASITUACAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    TnClientDataSet& b = FrameConsultaBem().cdsBem();
    b.Append();
    b.FieldByName(QStringLiteral("CodigoBem")).SetAsFloat(GetCodigoBem());
    // Field and column are listed in pairs because some names differ, such as DescricaoBem and
    // DESCRISAO, so copying by equal names would miss them.
    const std::pair<const char*, const char*> copia[] = {{"CodigoEmpresa", "CODIGOEMPRESA"},
                                                         {"DescricaoBem", "DESCRISAO"},
                                                         {"Adicao", "ADICAO"},
                                                         {"DataAquisicao", "DATAAQUISICAO"},
                                                         {"DataGarantia", "DATAGARANTIA"},
                                                         {"NumeroBem", "NUMEROBEM"},
                                                         {"NumeroChapeira", "NUMEROCHAPEIRA"},
                                                         {"NumeroLancamento", "CHAVELCTOFISENT"},
                                                         {"Quantidade", "QUANTIDADE"},
                                                         {"Valor", "VALOR"},
                                                         {"BEMAGLUTINADO", "BEMAGLUTINADO"}};
    for (const auto& [campo, coluna] : copia) {
        TnField& f = b.FieldByName(QString::fromLatin1(campo));
        const QVariant v = r->Value(QString::fromLatin1(coluna));
        // A null column leaves its field unset.
        if (v.isNull())
            continue;
        // Text is cut to the field's size. BEMAGLUTINADO passes through trimmed text to become an
        // integer, so a padded "1 " gives 1 and text that is not a number gives 0.
        if (f.DataType() == TnFieldType::String)
            f.SetAsString(v.toString().left(f.Size()));
        else if (qstrcmp(campo, "BEMAGLUTINADO") == 0)
            f.SetAsInteger(v.toString().trimmed().toInt());
        else
            f.SetAsVariant(v);
    }
    b.Post();
}

// Lists the ledger allocations that still carry a value; those brought down to zero are left out
// by the last condition. The inner joins also drop an allocation whose account or establishment
// has no record.
void TnRukDPConsultaBen::CarregarAlocacoes() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select 'Conta Contabil' TIPOALOCACAO ,C.CODIGOESTAB ,E.APELIDOESTAB ,C.CONTACTB CODIGOALOCACAO ,A.CLASSIFCONTA||' - '||"
                       "A.DESCRCONTA DESCRICAO ,C.DATAINICIAL ,C.DATAFINAL ,C.QUANTIDADE ,C.VALOR from RUKBEMCONTACONTABIL C join PLANOESPEC A "
                       "on A.CODIGOEMPRESA = C.CODIGOEMPRESA and A.CONTACTB = C.CONTACTB join ESTAB E on E.CODIGOEMPRESA = C.CODIGOEMPRESA "
                       "and E.CODIGOESTAB = C.CODIGOESTAB where C.CODIGOBEM = :pCodigoBem and C.VALOR > 0"),
        {{QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsAlocacoes"));
    // Built once, before the loop; the aliases in the SQL, such as CODIGOALOCACAO for CONTACTB,
    // are what make the columns match the fields.
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// Sends each configuration row to the set of its depreciation type. All columns are selected
// because the sets differ in the fields they take, and the copy picks those with the same name.
void TnRukDPConsultaBen::CarregarConfiguracoes() {
    const auto r = conexao().ExecutarSQL(QStringLiteral("select * from RUKCFGBEM where CODIGOBEM = :pCODIGOBEM"),
                                         {{QStringLiteral("pCODIGOBEM"), qint64(GetCodigoBem())}});
    const int cTipo = r->IndiceColuna(QStringLiteral("TIPODEPRECIACAO"));
    CopiasPorNome copiar(*r);
    for (r->First(); !r->Eof(); r->Next()) {
        // An unknown or null type finds no entry and gives a null pointer, so the row is skipped.
        TnClientDataSet* d = FCdsConfiguracao.value(r->Value(cTipo).toInt());
        if (!d)
            continue;
        d->Append();
        copiar(*d);
        d->Post();
    }
}

// Reads the charges of all views in one query and splits them by the computed VISAO: depreciation
// type 1 gives F, another type with configuration type 1 gives S, and the remainder gives J.
void TnRukDPConsultaBen::CarregarEncargos() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select 'CONTA' TIPOALOCACAO , E.CODIGOESTAB , E.CONTACTB CODIGOALOCACAO , E.CODIGOCENTROCUSTO , E.CODIGOLOCALFISICO , "
                       "P.CLASSIFCONTA||' - '||P.DESCRCONTA DescrAlocacao , E.DATAINICIAL , E.DATAFINAL , E.VALOR , E.TIPOENCARGO , "
                       "case when (E.TIPODEPRECIACAO = 1) then 'F' when (E.TIPODEPRECIACAO <> 1) AND (E.TIPOCONFIGURACAO = 1) then 'S' else 'J' "
                       "end VISAO from RUKENCCONTACONTABIL E join PLANOESPEC P on P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CONTACTB = E.CONTACTB "
                       "where E.CODIGOBEM = :pCodigoBem order by E.DATAINICIAL , E.DATAFINAL"),
        {{QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}});
    // Column positions are looked up once, outside the loop.
    const int cVisao = r->IndiceColuna(QStringLiteral("VISAO")), cTipo = r->IndiceColuna(QStringLiteral("TIPOALOCACAO"));
    CopiasPorNome copiar(*r);
    for (r->First(); !r->Eof(); r->Next()) {
        // A row with depreciation type 2 and configuration type 2 has the view "J" and the
        // allocation "CONTA", so the key "JCONTA" leads to cdsEncargoJus.
        TnClientDataSet* d = FCdsEncargos.value(r->Value(cVisao).toString() + r->Value(cTipo).toString());
        if (!d)
            continue;
        d->Append();
        copiar(*d);
        d->Post();
    }
}

// Finds the receiving allocation through CODIGOORIGEM, which points back to the one the transfer
// left. The filter is on the origin's asset, and a transfer without a receiving allocation is not
// returned.
void TnRukDPConsultaBen::CarregarTransferencias() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select 'Conta Contabil' TIPO , T.CODIGOCONTROLETRANSF , ORI.CODIGOESTAB EstabOrigem , DES.CODIGOESTAB EstabDestino , "
                       "ORI.CONTACTB AlocacaoOrigem , DES.CONTACTB AlocacaoDestino , T.DATATRANSF , T.QUANTIDADE , T.VALOR from "
                       "RUKTRANSFBEMCONTACONTABIL T join RUKBEMCONTACONTABIL ORI on T.CODIGOBEMCONTACONTABIL = ORI.CODIGOBEMCONTACONTABIL "
                       "join RUKBEMCONTACONTABIL DES on DES.CODIGOORIGEM = ORI.CODIGOBEMCONTACONTABIL where ORI.CODIGOBEM = :pCODIGOBEM"),
        {{QStringLiteral("pCODIGOBEM"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsTransferencia"));
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// Reaches the asset through the allocation, since the write-off row stores the allocation's key.
// The ORDER BY decides what is shown, because this set has no index.
void TnRukDPConsultaBen::CarregarBaixa() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select B.DATABAIXA , B.QUANTIDADE , B.VALOR , B.TIPOBAIXA , B.SUMARIABAIXA from RUKBAIXABEMCONTACONTABIL B join "
                       "RUKBEMCONTACONTABIL C on C.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where C.CODIGOBEM = :pCodigoBem "
                       "order by B.DATABAIXA"),
        {{QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsBaixa"));
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// Loads the assets that were merged into this one. The table is looked for first, and without it
// the set just stays empty.
void TnRukDPConsultaBen::CarregarAglutinados() {
    if (!conexao().tableExists(QStringLiteral("RUKAGLUTINACAO")))
        return;
    // CODIGOBEMAGLUTINADO is the asset that resulted and CODIGOBEM one that went into it, so the
    // codes listed here are those the double click opens.
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select A.CODIGOBEM , B.NUMEROBEM , B.ADICAO , B.DESCRISAO DESCRICAO , A.DATAAGLUTINACAO , B.QUANTIDADE , B.VALOR from "
                       "RUKAGLUTINACAO A join RUKBEM B on B.CODIGOBEM = A.CODIGOBEM where A.CODIGOBEMAGLUTINADO = :pCodigoBem"),
        {{QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsAglutinado"));
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// The asset's credit instalments with their rule's credit type, by rule and instalment.
void TnRukDPConsultaBen::CarregarCreditosDACON() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select C.PARCELA , R.TIPODACONCREDITO , C.PERIODO , C.QUOTAMENSAL , C.VALORPIS , C.VALORCOFINS from RUKCREDITODACON C "
                       "join RUKCFGDACON R on R.CODIGOBEM = C.CODIGOBEM and R.SEQ = C.SEQ where C.CODIGOBEM = :pCodigoBem "
                       "order by C.SEQ , C.PARCELA"),
        {{QStringLiteral("pCodigoBem"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsCreditoDACON"));
    // Fields are paired with columns by hand because names differ, such as CreditoPIS and
    // VALORPIS, and because one PERIODO date has to fill two fields. Resolving them here keeps
    // lookups out of the loop.
    const int cPeriodo = r->IndiceColuna(QStringLiteral("PERIODO"));
    TnField& dParcela = d.FieldByName(QStringLiteral("Parcela"));
    const int cParcela = r->IndiceColuna(QStringLiteral("PARCELA"));
    TnField& dTipoDacon = d.FieldByName(QStringLiteral("TipoDacon"));
    const int cTipodaconcredito = r->IndiceColuna(QStringLiteral("TIPODACONCREDITO"));
    TnField& dDataInicial = d.FieldByName(QStringLiteral("DataInicial"));
    TnField& dDataFinal = d.FieldByName(QStringLiteral("DataFinal"));
    TnField& dQuotaMensal = d.FieldByName(QStringLiteral("QuotaMensal"));
    const int cQuotamensal = r->IndiceColuna(QStringLiteral("QUOTAMENSAL"));
    TnField& dCreditoPIS = d.FieldByName(QStringLiteral("CreditoPIS"));
    const int cValorpis = r->IndiceColuna(QStringLiteral("VALORPIS"));
    TnField& dCreditoCOFINS = d.FieldByName(QStringLiteral("CreditoCOFINS"));
    const int cValorcofins = r->IndiceColuna(QStringLiteral("VALORCOFINS"));
    for (r->First(); !r->Eof(); r->Next()) {
        const QDate periodo = r->Value(cPeriodo).toDate();
        d.Append();
        dParcela.SetAsVariant(r->Value(cParcela));
        dTipoDacon.SetAsVariant(r->Value(cTipodaconcredito));
        // The period is widened to its whole month: any day in February of a leap year gives the
        // 1st and the 29th. Without a valid date both fields stay unset.
        if (periodo.isValid()) {
            dDataInicial.SetAsDate(QDate(periodo.year(), periodo.month(), 1));
            dDataFinal.SetAsDate(QDate(periodo.year(), periodo.month(), periodo.daysInMonth()));
        }
        dQuotaMensal.SetAsVariant(r->Value(cQuotamensal));
        dCreditoPIS.SetAsVariant(r->Value(cValorpis));
        dCreditoCOFINS.SetAsVariant(r->Value(cValorcofins));
        d.Post();
    }
}

// Loads the documents tied to the asset, together with the role each plays for it; TIPODOCUMENTO
// comes from the linking table, so the same document may have another role for another asset. A
// document without a person on record is left out by the join.
void TnRukDPConsultaBen::CarregarDocumentosFiscais() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral(
            "select DOC.CODIGODOCUMENTOFISCAL , PBD.TIPODOCUMENTO , DOC.CODIGOPESSOA , PES.NOMEPESSOA , DOC.NUMERONF , DOC.ESPECIENF , "
            "DOC.SERIENF , DOC.SUBSERIENF , DOC.DATALCTO , DOC.VALORCONTABIL , DOC.EMITENTENF , DOC.CDMODELO , DOC.CHAVENFE from "
            "LCTODOCUMENTOFISCAL DOC join RUKBEMDOCUMENTOFISCAL PBD on PBD.CODIGODOCUMENTOFISCAL = DOC.CODIGODOCUMENTOFISCAL join "
            "PESSOA PES on DOC.CODIGOPESSOA = PES.CODIGOPESSOA where PBD.CODIGOBEM = :pCODIGOBEM order by 2"),
        {{QStringLiteral("pCODIGOBEM"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsDocumentoFiscal"));
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// Loads the additional values of all the asset's documents in one query. Executar has lifted the
// link to the documents for this; once it is restored, the set narrows to the values of the
// current document.
void TnRukDPConsultaBen::CarregarValoresDocumentosFiscais() {
    const auto r = conexao().ExecutarSQL(
        QStringLiteral("select VAL.CODIGODOCUMENTOFISCAL , VAL.CODIGOVALORADICIONAL , VAL.VALOR from LCTODOCUMENTOFISCAL DOC join "
                       "RUKBEMDOCUMENTOFISCAL PBD on PBD.CODIGODOCUMENTOFISCAL = DOC.CODIGODOCUMENTOFISCAL join DOCUMENTOVALORADICIONAL VAL on "
                       "VAL.CODIGODOCUMENTOFISCAL = PBD.CODIGODOCUMENTOFISCAL where PBD.CODIGOBEM = :pCODIGOBEM order by 2"),
        {{QStringLiteral("pCODIGOBEM"), qint64(GetCodigoBem())}});
    TnClientDataSet& d = cds(QStringLiteral("cdsDocumentoValores"));
    const CopiaPorNome copiar(d, *r);
    for (r->First(); !r->Eof(); r->Next()) {
        d.Append();
        copiar(*r);
        d.Post();
    }
}

// Makes the set behind the visible page the current one and returns it, or returns null when the
// page has no entry in kPaginas.
TnClientDataSet* TnRukDPConsultaBen::AtribuirDataSet() {
    TnFrameConsultaBen& f = FrameConsultaBem();
    QString pagina = f.PaginaAtiva();
    // These three pages only hold further pages, so the active inner page is used instead:
    // TabEncargo with TabEncargoSocietario open leads to cdsEncargoSocietario.
    for (const char* mae : {"TabConfiguracao", "TabEncargo", "TabMovimentacao"})
        if (pagina.compare(QString::fromLatin1(mae), Qt::CaseInsensitive) == 0)
            pagina = f.SubPaginaAtiva(pagina);
    // Stays null when nothing matches, and that null also replaces the current set, so the caller
    // has to test the result.
    TnClientDataSet* ds = nullptr;
    for (const auto& p : kPaginas)
        if (pagina.compare(QString::fromLatin1(p[0]), Qt::CaseInsensitive) == 0)
            ds = &cds(QString::fromLatin1(p[1]));
    SetnClientDataSet(ds);
    return ds;
}

// Opens the register for the merged asset in the current row, not for the asset being consulted.
// It does nothing when that set is closed or empty, or when no module comes back.
void TnRukDPConsultaBen::DGGridDBClick() {
    TnClientDataSet& d = cds(QStringLiteral("cdsAglutinado"));
    if (!d.Active() || d.IsEmpty())
        return;
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(d.FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// Registers the class by name during start-up, through the constructor of a static object.
static const nClassRegistrar<TnRukDPConsultaBen> reg("TnRukDPConsultaBen");
