/*
 * Lists the assets of one company that were transferred in a period, together with their purchase
 * documents. ValidarDado turns the parameters into a company, two dates and two SQL filters;
 * Executar then runs a statement built from the names a variant supplies and spreads its joined
 * rows over two data sets, one of assets and documents, one of transfers. The joins multiply rows,
 * so Executar remembers per asset what it has already listed, which works only while the statement
 * is ordered by asset. A total row is appended after the last transfer.
 */
#include "reports/nRukDPRelacBensTransf.h"

#include "data/CriarDataSet.h"
#include "reports/ParametrosRelacao.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QSet>

namespace {

// The asset rows and the transfer rows; the labels are the result grid's (the printed layout names its own).
// The row kind tells asset, transfer and total rows apart for the layout; the grid does not show it.
const TnCampoDataSet kCamposBem[] = {
    {"CODIGOBEM", TnFieldType::Float, 0, "Código Bem"},
    {"NUMEROBEM", TnFieldType::Float, 0, "Número Bem"},
    {"ADICAO", TnFieldType::SmallInt, 0, "Adição"},
    {"DESCRICAO", TnFieldType::String, 300, "Descrição"},
    {"NUMEROCHAPEIRA", TnFieldType::String, 15, "Chapeira"},
    {"DATAAQUISICAO", TnFieldType::Date, 0, "Data Aquisição"},
    {"DATAGARANTIA", TnFieldType::Date, 0, "Data Garantia"},
    {"NUMERONF", TnFieldType::Float, 0, "Número NF"},
    {"ESPECIENF", TnFieldType::String, 8, "Espécie NF"},
    {"SERIE", TnFieldType::String, 4, "Série NF"},
    {"DATADOCUMENTO", TnFieldType::Date, 0, "Data Documento"},
    {"VALAQUISICAO", TnFieldType::Currency, 0, "Valor Aquisição", true, "#,##0.00"},
    {"TIPOREGISTRO", TnFieldType::SmallInt, 0, nullptr, false},
    {"NOMEPESSOA", TnFieldType::String, 150, "Nome Fornecedor"},
    {"INSCRFEDERAL", TnFieldType::String, 20, "Inscrição Federal"},
    {"CODIGOPESSOA", TnFieldType::Integer, 0, "Fornecedor"},
};
// CODIGOBEM ties these rows to the asset rows above. The text size of APELIDOESTABDESTINO is
// repeated as the cut length in InserirDetalheBem, so the two have to change together.
const TnCampoDataSet kCamposReg[] = {
    {"CODIGOBEM", TnFieldType::Float, 0, "Código Bem"},
    {"DATATRANSF", TnFieldType::Date, 0, "Data Transferência"},
    {"CTAORIGEM", TnFieldType::Float, 0, "Origem"},
    {"CTADESTINO", TnFieldType::Float, 0, "Destino"},
    {"CODIGOESTABDESTINO", TnFieldType::Integer, 0, "Filial Destino"},
    {"APELIDOESTABDESTINO", TnFieldType::String, 10, "Apelido Filial Destino"},
    {"QTDETRANSF", TnFieldType::Integer, 0, "Quantidade Transferida"},
    {"VALTRANSF", TnFieldType::Currency, 0, "Valor Transferido", true, "#,##0.00"},
    {"TIPOREGISTRO", TnFieldType::Integer, 0, nullptr, false},
};

// The index orders the rows by key whatever the order of the appends; for the transfers this is
// what moves the total row, appended last, to the top.
TnClientDataSet* criarCds(const QString& nome, std::span<const TnCampoDataSet> campos, const QString& indice) {
    TnClientDataSet* ds = CriarDataSet(nome, campos);
    ds->SetLogChanges(false);
    ds->SetIndexFieldNames(indice);
    return ds;
}

// Being noreturn, it lets the four getters below have no return statement although they are
// declared to give a QString.
[[noreturn]] void semAlocacao() {
    throw nException(
        QStringLiteral("Relação de Bens Transferidos sem alocação: use a relação por conta contábil, por centro de custo ou por local físico."));
}

QString param(const TnDMPowerParam& dp, const char* alias) { return ParametrosRelacao::Texto(dp, alias); }

// A value as the field takes it: null stays null, texts are cut to the field's size.
void copiar(TnField& f, const QVariant& v, int tamanho = 0) {
    // The null test comes first because a null QVariant would convert to an empty text and the
    // field would no longer be null. A tamanho of 0 means no cut, so a text field has to be given
    // its size explicitly.
    if (v.isNull())
        f.SetAsVariant({});
    else if (tamanho > 0)
        f.SetAsString(v.toString().left(tamanho));
    else
        f.SetAsVariant(v);
}
void copiarNumero(TnField& f, const QVariant& v) {
    if (v.isNull())
        f.SetAsVariant({});
    else
        f.SetAsFloat(v.toDouble());
}
void copiarData(TnField& f, const QVariant& v) {
    if (v.isNull())
        f.SetAsVariant({});
    else
        f.SetAsDate(v.toDate());
}

}  // namespace

// Column indexes of the statement's result, looked up once per run.
struct TnRukDPRelacBensTransf::Colunas {
    // Positions stay at −1 until AssociarFields runs; the insert and sum methods read through them
    // and so must come after it.
    int CODIGOBEM = -1, NUMEROBEM = -1, ADICAO = -1, DESCRICAO = -1, DATAAQUISICAO = -1, DATAGARANTIA = -1, NUMEROCHAPEIRA = -1, NUMERONF = -1,
        ESPECIENF = -1, SERIENF = -1, DATALCTO = -1, CODIGOPESSOA = -1, NOMEPESSOA = -1, INSCRFEDERAL = -1, VALORAQUISICAO = -1, CTAORIGEM = -1,
        CTADESTINO = -1, CODIGOESTAB = -1, APELIDOESTAB = -1, DATATRANSF = -1, QUANTIDADE = -1, VALOR = -1, CHAVETRANSF = -1,
        CODIGODOCUMENTOFISCAL = -1;
    // What this asset already gave: its transfers (source allocation) and its documents.
    QSet<qint64> transferencias;
    QSet<qint64> documentos;
    // A missing document needs its own flag: toLongLong gives 0 for null, which in the set could
    // not be told from a real code 0.
    bool semDocumento = false;
};

TnRukDPRelacBensTransf::TnRukDPRelacBensTransf(QObject* owner) : TnDMPowerParamGrid(owner), m_col(std::make_unique<Colunas>()) {
    nkxPowerParam()->caption = QStringLiteral("Relação de Bens Transferidos");
    m_cds = criarCds(QStringLiteral("nClientDataSet"), kCamposBem, QStringLiteral("CODIGOBEM"));
    m_reg = criarCds(QStringLiteral("nClientDataSetReg"), kCamposReg, QStringLiteral("CODIGOBEM;TIPOREGISTRO"));
    // The total row's asset code (−1) only orders it first.
    m_reg->FieldByName(QStringLiteral("CODIGOBEM")).OnGetText = [](const TnField& f) {
        return f.DataSet().FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == 1 ? QString() : f.AsString();
    };
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    AddDataSet(m_reg, QStringLiteral("nClientDataSetReg"));
    SetnClientDataSet(m_cds);
    // The transfer rows' total (TIPOREGISTRO 1) is the report's total row.
    SetEstiloLinha([](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        const TnField* codigo = linha.FindField(QStringLiteral("CTADESTINO"));
        // Both data sets carry TIPOREGISTRO, but only the transfer one has CTADESTINO. The lookup
        // therefore keeps asset rows from being styled as totals, whatever their row kind is.
        if (codigo && linha.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == 1) {
            e.tipo = TnEstiloLinha::Tipo::Total;
            e.negrito = true;
        }
        return e;
    });
    SetDBGridReadOnly(true);
}

TnRukDPRelacBensTransf::~TnRukDPRelacBensTransf() = default;

// Builds the screen for a variant, which passes its caption and the dictionary entry of its
// allocation code. Only the two dates are required. The aliases pCodigoEstab and pCodigoLocal are
// read again by name in ValidarDado, so renaming one here means renaming it there.
void TnRukDPRelacBensTransf::CriarParametros(const QString& caption, const QString& dicionarioLocal) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    const struct {
        const char* alias;
        const char* caption;
        bool requerido;
        bool multipla;
        QString dicionario;
    } itens[] = {{"pDataInicial", "Data Inicial", true, false, QStringLiteral("DICDATA")},
                 {"pDataFinal", "Data Final", true, false, QStringLiteral("DICDATA")},
                 {"pCodigoEmpresa", nullptr, false, true, QStringLiteral("CODIGOEMPRESA")},
                 {"pCodigoEstab", nullptr, false, true, QStringLiteral("CODIGOESTAB")},
                 {"pCodigoLocal", nullptr, false, true, dicionarioLocal}};
    int posicao = 0;
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), i.caption ? QString::fromUtf8(i.caption) : QString(), nkxptUser);
        // Positions follow the array order, from 0 for the start date to 4 for the allocation
        // code; an item inserted in the middle shifts those after it.
        item.posicao = posicao++;
        item.requerido = i.requerido;
        item.selecaoMultipla = i.multipla;
        item.dicionario = i.dicionario;
        // The date control hangs on the dictionary entry, not on the alias, so a further item with
        // DICDATA gets it too.
        if (i.dicionario == QLatin1String("DICDATA"))
            item.controle = TnkxControle::Data;
    }
}

void TnRukDPRelacBensTransf::CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The fallback is the meta-object's name, which is the variant's own only if the variant
    // declares Q_OBJECT; otherwise it yields the nearest base class that does.
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    a.category = QStringLiteral("Ruk 2.0");
    a.caption = caption;
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

// The variant must override all four: ValidarDado needs this one, and GetSQLTransf needs them all.
// Run without a variant, the report stops with the exception instead of building a statement with
// blank names.
QString TnRukDPRelacBensTransf::GetCampoCodigoLocal() { semAlocacao(); }
QString TnRukDPRelacBensTransf::GetTabelaTransf() { semAlocacao(); }
QString TnRukDPRelacBensTransf::GetTabelaAlocacao() { semAlocacao(); }
QString TnRukDPRelacBensTransf::GetCampoChave() { semAlocacao(); }

// Has to run before GerarDados, which relies on the company, dates and filters stored here. Both
// filters apply to ORIG, the allocation an asset left; the destination's establishment and code
// are not restricted, so a transfer out of a selected establishment is listed wherever it went.
void TnRukDPRelacBensTransf::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const ParametrosRelacao::EmpresaPeriodo ep = ParametrosRelacao::LerEmpresaPeriodo(*this);
    FCodigoEmpresa = ep.empresa;
    FDataInicial = ep.inicial;
    FDataFinal = ep.final_;
    // Selections that are not codes and ranges are refused here, before any statement.
    FFiltroEstab = FilterInterval(QStringLiteral("ORIG.CODIGOESTAB"), param(*this, "pCodigoEstab"));
    FFiltroConta = FilterInterval(QStringLiteral("ORIG.") + GetCampoCodigoLocal(), param(*this, "pCodigoLocal"));
}

// Assembles the statement from the variant's table and column names, which go in as plain text,
// while company and dates remain bound parameters. The result aliases are the names AssociarFields
// looks up, so a renamed alias has to change in both places.
QString TnRukDPRelacBensTransf::GetSQLTransf() {
    const QString col = GetCampoCodigoLocal();
    const QString chave = GetCampoChave();
    const QString alocacao = GetTabelaAlocacao();
    QString s = QStringLiteral(
        "SELECT BEM.CODIGOBEM, BEM.NUMEROBEM, BEM.ADICAO, BEM.DESCRISAO DESCRICAO, BEM.DATAAQUISICAO DATAAQUISICAO, "
        "BEM.DATAGARANTIA, BEM.NUMEROCHAPEIRA, D.NUMERONF, D.ESPECIENF, D.SERIENF, D.DATALCTO, PE.CODIGOPESSOA, "
        "PE.NOMEPESSOA, PE.INSCRFEDERAL, BEM.VALOR VALORAQUISICAO, ");
    s += QStringLiteral(
             "ORIG.%1 CTAORIGEM, DEST.%1 CTADESTINO, DEST.CODIGOESTAB, ESTAB.APELIDOESTAB, TRA.DATATRANSF, TRA.QUANTIDADE, TRA.VALOR, ")
             .arg(col);
    // The keys that tell one transfer and one document of the asset from another.
    s += QStringLiteral("TRA.%1 CHAVETRANSF, PD.CODIGODOCUMENTOFISCAL ").arg(chave);
    // The transfer row holds the key of the allocation it leaves, and the destination allocation
    // points back to that same key through CODIGOORIGEM. Both sides come from one table, joined
    // twice.
    s += QStringLiteral("FROM %1 TRA JOIN %2 ORIG ON ORIG.%3 = TRA.%3 JOIN %2 DEST ON DEST.CODIGOORIGEM = TRA.%3 ")
             .arg(GetTabelaTransf(), alocacao, chave);
    // The document condition on TIPODOCUMENTO stands in the ON clause: in the WHERE clause it
    // would drop each asset without such a document, and its transfers with it. The left joins
    // return nulls there instead.
    s += QStringLiteral(
        "JOIN RUKBEM BEM ON BEM.CODIGOBEM = DEST.CODIGOBEM "
        "JOIN ESTAB ON ESTAB.CODIGOEMPRESA = BEM.CODIGOEMPRESA AND ESTAB.CODIGOESTAB = DEST.CODIGOESTAB "
        "LEFT JOIN RUKBEMDOCUMENTOFISCAL PD ON PD.CODIGOBEM = BEM.CODIGOBEM AND PD.TIPODOCUMENTO = 0 "
        "LEFT JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = PD.CODIGODOCUMENTOFISCAL "
        "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = D.CODIGOPESSOA "
        "WHERE BEM.CODIGOEMPRESA = :pCodigoEmpresa AND TRA.DATATRANSF BETWEEN :pDataInicial AND :pDataFinal");
    // The filters are appended directly behind the BETWEEN condition, so a filter that is not
    // empty has to bring its own leading AND.
    s += FFiltroEstab;
    s += FFiltroConta;
    // Asset and transfer date, then a fixed order inside a day: the first destination of a
    // transfer is its lowest allocation key.
    s += QStringLiteral(" ORDER BY BEM.CODIGOBEM, TRA.DATATRANSF, TRA.%1, DEST.%1, PD.CODIGODOCUMENTOFISCAL").arg(chave);
    return s;
}

std::unique_ptr<SQLDataSet> TnRukDPRelacBensTransf::GerarDados() {
    return conexao().ExecutarSQL(GetSQLTransf(), {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                                  {QStringLiteral("pDataInicial"), FDataInicial},
                                                  {QStringLiteral("pDataFinal"), FDataFinal}});
}

void TnRukDPRelacBensTransf::Executar() {
    TnDMPowerParamGrid::Executar();
    m_cds->EmptyDataSet();
    m_reg->EmptyDataSet();
    const auto dados = GerarDados();
    // With no rows both data sets stay empty and no total row is written.
    if (dados->IsEmpty())
        return;
    m_cds->DisableControls();
    m_reg->DisableControls();
    // Re-enables the controls when the method ends, also when an exception leaves the loop. As a
    // local object it is destroyed after the final First calls, so the grids wake up on the first
    // row.
    struct Reabilitar {
        TnClientDataSet* a;
        TnClientDataSet* b;
        ~Reabilitar() {
            a->EnableControls();
            b->EnableControls();
        }
    } reabilitar{m_cds, m_reg};
    ZerarTotal();
    AssociarFields(*dados);
    // The −1 makes the first row count as a new asset, provided no asset has that code.
    FOldCodBem = -1;
    for (dados->First(); !dados->Eof(); dados->Next()) {
        if (EhNovoBem(*dados)) {
            m_col->transferencias.clear();
            m_col->documentos.clear();
            m_col->semDocumento = false;
        }
        // A row per document repeats the transfer, and a row per transfer repeats the documents:
        // each transfer and each document is listed, and counted, once.
        const qint64 transf = dados->Value(m_col->CHAVETRANSF).toLongLong();
        // For an asset with transfers T1 and T2 and documents D1 and D2 the statement gives T1-D1,
        // T1-D2, T2-D1, T2-D2. The first row adds a transfer and a document row, the second only
        // D2, the third only T2, the fourth nothing: two rows in each data set, and each transfer
        // summed once.
        if (!m_col->transferencias.contains(transf)) {
            m_col->transferencias.insert(transf);
            InserirDetalheBem(*dados);
            SomarTotalBens(*dados);
        }
        const QVariant doc = dados->Value(m_col->CODIGODOCUMENTOFISCAL);
        // Null documents go by the flag, others by the set, so an asset without documents still
        // gets exactly one row however many transfers it has.
        const bool novoDoc = doc.isNull() ? !m_col->semDocumento : !m_col->documentos.contains(doc.toLongLong());
        if (novoDoc) {
            if (doc.isNull())
                m_col->semDocumento = true;
            else
                m_col->documentos.insert(doc.toLongLong());
            InserirBem(*dados);
        }
        // Updated only after both tests, since EhNovoBem compares the next row with this one.
        FOldCodBem = dados->Value(m_col->CODIGOBEM).toDouble();
    }
    // Still inside the disabled-controls scope and before the First calls, because the append
    // moves the current row.
    TotalizarBens();
    m_cds->First();
    m_reg->First();
}

void TnRukDPRelacBensTransf::ZerarTotal() {
    FTotalBem.quantidade = 0;
    FTotalBem.valor = 0;
}

// Resolves each column name once before the loop, so the rows are read by position. The assertion
// stops a debug build when a name is not among the statement's columns.
void TnRukDPRelacBensTransf::AssociarFields(const SQLDataSet& d) {
    Colunas& c = *m_col;
    const auto idx = [&d](const char* nome) {
        const int i = d.FieldIndex(QString::fromLatin1(nome));
        Q_ASSERT(i >= 0);
        return i;
    };
    c.CODIGOBEM = idx("CODIGOBEM");
    c.NUMEROBEM = idx("NUMEROBEM");
    c.ADICAO = idx("ADICAO");
    c.DESCRICAO = idx("DESCRICAO");
    c.DATAAQUISICAO = idx("DATAAQUISICAO");
    c.DATAGARANTIA = idx("DATAGARANTIA");
    c.NUMEROCHAPEIRA = idx("NUMEROCHAPEIRA");
    c.NUMERONF = idx("NUMERONF");
    c.ESPECIENF = idx("ESPECIENF");
    c.SERIENF = idx("SERIENF");
    c.DATALCTO = idx("DATALCTO");
    c.CODIGOPESSOA = idx("CODIGOPESSOA");
    c.NOMEPESSOA = idx("NOMEPESSOA");
    c.INSCRFEDERAL = idx("INSCRFEDERAL");
    c.VALORAQUISICAO = idx("VALORAQUISICAO");
    c.CTAORIGEM = idx("CTAORIGEM");
    c.CTADESTINO = idx("CTADESTINO");
    c.CODIGOESTAB = idx("CODIGOESTAB");
    c.APELIDOESTAB = idx("APELIDOESTAB");
    c.DATATRANSF = idx("DATATRANSF");
    c.QUANTIDADE = idx("QUANTIDADE");
    c.VALOR = idx("VALOR");
    c.CHAVETRANSF = idx("CHAVETRANSF");
    c.CODIGODOCUMENTOFISCAL = idx("CODIGODOCUMENTOFISCAL");
}

// Compares with the previous row only, hence the need for ORDER BY CODIGOBEM: an asset whose rows
// were split up would have its sets cleared and its transfers listed and summed again.
bool TnRukDPRelacBensTransf::EhNovoBem(const SQLDataSet& d) const { return d.Value(m_col->CODIGOBEM).toDouble() != FOldCodBem; }

// One row of the asset data set: the asset and one of its purchase documents.
void TnRukDPRelacBensTransf::InserirBem(const SQLDataSet& d) {
    const Colunas& c = *m_col;
    TnClientDataSet& ds = *m_cds;
    const auto f = [&ds](const char* nome) -> TnField& { return ds.FieldByName(QString::fromLatin1(nome)); };
    ds.Append();
    copiarNumero(f("CODIGOBEM"), d.Value(c.CODIGOBEM));
    copiarNumero(f("NUMEROBEM"), d.Value(c.NUMEROBEM));
    copiar(f("ADICAO"), d.Value(c.ADICAO));
    copiarData(f("DATAAQUISICAO"), d.Value(c.DATAAQUISICAO));
    copiarNumero(f("VALAQUISICAO"), d.Value(c.VALORAQUISICAO));
    copiarData(f("DATAGARANTIA"), d.Value(c.DATAGARANTIA));
    // The lengths 300, 15, 8, 4, 150 and 20 in this method repeat the field sizes in kCamposBem.
    copiar(f("DESCRICAO"), d.Value(c.DESCRICAO), 300);
    f("TIPOREGISTRO").SetAsInteger(TipoRegistroBensTransf::Bem);
    copiar(f("NUMEROCHAPEIRA"), d.Value(c.NUMEROCHAPEIRA), 15);
    copiarNumero(f("NUMERONF"), d.Value(c.NUMERONF));
    copiar(f("ESPECIENF"), d.Value(c.ESPECIENF), 8);
    copiar(f("SERIE"), d.Value(c.SERIENF), 4);
    copiarData(f("DATADOCUMENTO"), d.Value(c.DATALCTO));
    copiar(f("CODIGOPESSOA"), d.Value(c.CODIGOPESSOA));
    copiar(f("NOMEPESSOA"), d.Value(c.NOMEPESSOA), 150);
    copiar(f("INSCRFEDERAL"), d.Value(c.INSCRFEDERAL), 20);
    ds.Post();
}

// One row of the transfer data set: the allocation before and after one transfer.
void TnRukDPRelacBensTransf::InserirDetalheBem(const SQLDataSet& d) {
    const Colunas& c = *m_col;
    TnClientDataSet& ds = *m_reg;
    const auto f = [&ds](const char* nome) -> TnField& { return ds.FieldByName(QString::fromLatin1(nome)); };
    ds.Append();
    copiarNumero(f("CODIGOBEM"), d.Value(c.CODIGOBEM));
    copiarNumero(f("CTAORIGEM"), d.Value(c.CTAORIGEM));
    copiarNumero(f("CTADESTINO"), d.Value(c.CTADESTINO));
    copiar(f("CODIGOESTABDESTINO"), d.Value(c.CODIGOESTAB));
    copiar(f("APELIDOESTABDESTINO"), d.Value(c.APELIDOESTAB), 10);
    copiarData(f("DATATRANSF"), d.Value(c.DATATRANSF));
    f("QTDETRANSF").SetAsInteger(qRound(d.Value(c.QUANTIDADE).toDouble()));
    copiarNumero(f("VALTRANSF"), d.Value(c.VALOR));
    f("TIPOREGISTRO").SetAsInteger(TipoRegistroBensTransf::Transferencia);
    ds.Post();
}

// Adds the unrounded values, with null as 0; rounding waits for TotalizarBens. Quantities 1.4 and
// 1.4 sum to 2.8 and give a total of 3.
void TnRukDPRelacBensTransf::SomarTotalBens(const SQLDataSet& d) {
    FTotalBem.quantidade += d.Value(m_col->QUANTIDADE).toDouble();
    FTotalBem.valor += d.Value(m_col->VALOR).toDouble();
}

// Appends the single total row from the sums of the run. Dates, accounts and establishment are
// left unfilled. The code −1 sorts before positive asset codes and is blanked for display by the
// OnGetText handler set in the constructor.
void TnRukDPRelacBensTransf::TotalizarBens() {
    TnClientDataSet& ds = *m_reg;
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsFloat(-1);
    ds.FieldByName(QStringLiteral("QTDETRANSF")).SetAsInteger(qRound(FTotalBem.quantidade));
    ds.FieldByName(QStringLiteral("VALTRANSF")).SetAsFloat(RoundValor(FTotalBem.valor));
    // The display handler and the row style both test for the literal 1, so this constant has to
    // keep that value.
    ds.FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(TipoRegistroBensTransf::Total);
    ds.Post();
}

static const nClassRegistrar<TnRukDPRelacBensTransf> reg("TnRukDPRelacBensTransf");
