/*
 * Lists the assets of one company whose depreciation ended between two dates, in the fiscal,
 * corporate or fair-value view, and closes the list with a grand total. The three functions in
 * ListaBensDepreciados differ only in where the end date, the value and the extra joins come from;
 * they share one SQL template and one set of bound parameters. ValidarDado stores the two dates
 * that Executar later reads, so it has to run first. Executar copies the chosen query into the
 * in-memory set behind the grid. Drawing and double click then tell assets from the total by
 * TipoItemGrid.
 */
#include "reports/nRukDPConsultaBensDepreciados.h"

#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <vector>

namespace {

// Row kinds kept in TipoItemGrid. They are also the first sort key of the set, so the total's
// number must stay above the assets' for it to come last.
const int kDetalhe = 2;
const int kTotal = 3;

// The allocation in force when the view ended: the latest one started by then.
QString sqlLista(const QString& dataFinal, const QString& valor, const QString& juncoes, const QString& condicoes, const QString& estab,
                 const QString& conta) {
    // The four texts are replaced in a single pass, so a %1 inside a join or condition would stay
    // as it is; callers must pass those already complete. An asset with a null end date fails the
    // between, and one with no allocation started by that date is dropped by the inner join. With
    // allocations 10 from January and 11 from June, an asset ending in March is listed under the
    // account of 10.
    QString sql =
        QStringLiteral(
            "select A.CODIGOESTAB CodigoEstab , B.CODIGOBEM CodigoBem , A.CONTACTB ContaCTB , B.DATAAQUISICAO , %1 DATAFINAL , "
            "P.DESCRCONTA , B.DESCRISAO , %2 Valor from RUKBEM B %3 "
            "join RUKBEMCONTACONTABIL A on A.CODIGOBEM = B.CODIGOBEM and A.CODIGOBEMCONTACONTABIL = (select max(X.CODIGOBEMCONTACONTABIL) "
            "from RUKBEMCONTACONTABIL X where X.CODIGOBEM = B.CODIGOBEM and X.DATAINICIAL <= %1) "
            "left join PLANOESPEC P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB "
            "where B.CODIGOEMPRESA = :pCodigoEmpresa and %1 between :pDataInicial and :pDataFinal %4")
            .arg(dataFinal, valor, juncoes, condicoes);
    // Establishment and account are tested on the chosen allocation, not on every allocation the
    // asset has had. A blank selection adds no condition.
    if (!estab.trimmed().isEmpty())
        sql += FilterInterval(QStringLiteral("A.CODIGOESTAB"), estab.trimmed());
    if (!conta.trimmed().isEmpty())
        sql += FilterInterval(QStringLiteral("A.CONTACTB"), conta.trimmed());
    // The order goes on last because the filters above still extend the where clause.
    return sql + QStringLiteral(" order by A.CODIGOESTAB , B.CODIGOBEM");
}

std::unique_ptr<SQLDataSet> executar(const QString& sql, const QDate& inicial, const QDate& final_, const QString& empresa) {
    qint64 codigo = 0;
    nConversao::paraInt64(empresa.trimmed(), &codigo);
    // Parameters are bound by name, so the fair-value query can use the company twice, in its
    // subquery and in the outer where, with one value.
    return Sessao::atual().nDMConexao().ExecutarSQL(
        sql, {{QStringLiteral("pCodigoEmpresa"), codigo}, {QStringLiteral("pDataInicial"), inicial}, {QStringLiteral("pDataFinal"), final_}});
}

// The view's latest configuration of the asset.
QString juncaoConfiguracao(int tipoConfiguracao) {
    // The highest configuration code stands for the latest. This is an inner join: an asset with
    // no configuration of this type, or only ones with TIPODEPRECIACAO 1 or null, is left out of
    // the list.
    return QStringLiteral(
               "join RUKCFGBEM C on C.CODIGOBEM = B.CODIGOBEM and C.CODIGOCFGBEM = (select max(Y.CODIGOCFGBEM) from RUKCFGBEM Y "
               "where Y.CODIGOBEM = B.CODIGOBEM and Y.TIPODEPRECIACAO <> 1 and Y.TIPOCONFIGURACAO = %1) ")
        .arg(tipoConfiguracao);
}

}  // namespace

namespace ListaBensDepreciados {

std::unique_ptr<SQLDataSet> Fiscal(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab,
                                   const QString& conta) {
    // Both the end date and the value are on the asset itself, so no configuration is joined.
    return executar(sqlLista(QStringLiteral("B.DATAFINALDEPRFISCAL"), QStringLiteral("B.VALOR"), {}, {}, estab, conta), inicial, final_,
                    empresa);
}

std::unique_ptr<SQLDataSet> Societario(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab,
                                       const QString& conta) {
    // The end date comes from the asset but the value from its configuration of type 1.
    return executar(
        sqlLista(QStringLiteral("B.DATAFINALDEPRSOCIETARIA"), QStringLiteral("C.VALORSOCIETARIO"), juncaoConfiguracao(1), {}, estab, conta),
        inicial, final_, empresa);
}

// No end date is kept for the fair-value view: an asset ends there in the month of its last
// fair-value charge once those charges have reached the configuration's base.
std::unique_ptr<SQLDataSet> Justo(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab,
                                  const QString& conta) {
    // Charges are summed per asset before joining, which keeps one row per asset. Types 1, 5 and 6
    // count towards the total, but only type 1 gives the end date; an asset without a type 1
    // charge gets a null date and falls out in the between.
    const QString juncoes = juncaoConfiguracao(2)
                            + QStringLiteral(
                                "join (select E.CODIGOBEM , max(case when E.TIPOENCARGO = 1 then E.DATAFINAL end) DATAFINAL , "
                                "sum(case when E.TIPOENCARGO in (1, 5, 6) then E.VALOR else 0 end) TOTAL from RUKENCCONTACONTABIL E "
                                "where E.CODIGOEMPRESA = :pCodigoEmpresa and E.TIPODEPRECIACAO <> 1 and E.TIPOCONFIGURACAO = 2 "
                                "group by E.CODIGOBEM) J on J.CODIGOBEM = B.CODIGOBEM ");
    // A missing residual value counts as zero, otherwise the whole base would be null and the
    // asset would never qualify.
    const QString base = QStringLiteral("(C.VALORSOCIETARIO - coalesce(C.VALORRESIDUAL, 0))");
    // The half-cent margin absorbs rounding in the summed charges. With a value of 1000 and a
    // residual of 100 the base is 900: charges of 899.996 qualify, 899.99 do not. Requiring a base
    // above zero keeps out assets with nothing to depreciate, which would otherwise pass with no
    // charges.
    return executar(sqlLista(QStringLiteral("J.DATAFINAL"), QStringLiteral("C.VALORSOCIETARIO"), juncoes,
                             QStringLiteral(" and %1 > 0 and J.TOTAL >= %1 - 0.005 ").arg(base), estab, conta),
                    inicial, final_, empresa);
}

}  // namespace ListaBensDepreciados

TnRukDPConsultaBensDepreciados::TnRukDPConsultaBensDepreciados(QObject* owner)
    : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet()),
      m_actCadastroBem(QStringLiteral("nActCadastroBem"), TnActionAbrir::Tipo::Cadastro, QStringLiteral("TnRukDMRukBem")) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Bens 100% Depreciados");
    struct Item {
        const char *alias, *caption, *dicionario, *hint;
        bool requerido, multipla;
    };
    // The aliases are the keys that ValidarDado and Executar use to read the parameters, and the
    // order here is the order given to posicao.
    const Item itens[] = {
        {"pFormaDepreciacao", "Forma Depreciação", nullptr, "Informe a forma de depreciação a ser consultada", true, false},
        {"pDataInicial", "Data Inicial", "DICDATA", "Informe a data inicial para filtro", true, false},
        {"pDataFinal", "Data Final", "DICDATA", "Informe a data final para filtro", true, false},
        {"pCodigoEmpresa", "Empresa", "CodigoEmpresa", "Informe o código das empresas a serem analisadas", true, false},
        {"pCodigoEstab", "Filial", "CodigoEstab", "Informe o código das filiais a serem analisadas", false, true},
        {"pContaCtb", nullptr, "ContaCtbIMOB", nullptr, false, true},
    };
    int posicao = 0;
    for (const Item& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), i.caption ? QString::fromUtf8(i.caption) : QString());
        item.posicao = posicao++;
        item.requerido = i.requerido;
        item.selecaoMultipla = i.multipla;
        if (i.dicionario)
            item.dicionario = QString::fromLatin1(i.dicionario);
        if (i.hint)
            item.hint = QString::fromUtf8(i.hint);
    }
    TnkxParamItem& forma = Param(QStringLiteral("pFormaDepreciacao"));
    forma.controle = TnkxControle::ComboBox;
    // The stored value is the number after the equals sign, which Executar compares as text.
    forma.nomeValor = QStringLiteral("Fiscal=1;Societária=2;Valor Justo=3;");
    forma.padrao = QStringLiteral("1");
    forma.SetAsString(forma.padrao);
    Param(QStringLiteral("pContaCtb")).controle = TnkxControle::LinkEdit;

    m_cds->setObjectName(QStringLiteral("cdsDados"));
    static const TnCampoDataSet campos[] = {
        {"CodigoEstabelecimento", TnFieldType::Integer, 0, "Estabelecimento"},
        {"CodigoBem", TnFieldType::Float, 0, "Chave do Laçamento"},
        {"Descricao", TnFieldType::String, 50, "Descrição"},
        {"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição"},
        {"DataOcorrencia", TnFieldType::Date, 0, "Data Ocorrência"},
        {"ContaContabil", TnFieldType::Float, 0, "Conta Contábil"},
        {"DescrConta", TnFieldType::String, 50, "Descrição Conta"},
        {"Valor", TnFieldType::Currency, 0, "Valor", true, "###,###,##0.00"},
        {"TipoItemGrid", TnFieldType::Integer, 0, nullptr, false},
        {"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
    };
    CriarCampos(*m_cds, campos);
    m_cds->SetLogChanges(false);
    // TipoItemGrid leads so that the total stays below the assets whatever their establishment;
    // within the assets the order matches that of the query.
    m_cds->SetIndexFieldNames(QStringLiteral("TipoItemGrid;CodigoEstabelecimento;CodigoBem"));
    AddDataSet(m_cds, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    SetDuploCliqueGrade([this](TnClientDataSet&) { DGGridDBClick(); });
    // Rows other than the assets (the total) bold on grey, their text in the description's column.
    SetEstiloCelula([](const TnClientDataSet& linha, const QString& campo) {
        // A row whose kind is still null is styled as an asset. On the total, Valor keeps its own
        // text so the amount shows with the field's format. DoDrawDataCellNovo uses the same grey
        // and bold, so change both together.
        TnEstiloCelula e;
        const TnField& tipo = linha.FieldByName(QStringLiteral("TipoItemGrid"));
        if (tipo.IsNull() || tipo.AsInteger() == kDetalhe)
            return e;
        e.negrito = true;
        e.corFundo = 0xE2E2E2;
        if (campo.compare(QLatin1String("Valor"), Qt::CaseInsensitive) != 0)
            e.texto = campo.compare(QLatin1String("Descricao"), Qt::CaseInsensitive) == 0
                          ? linha.FieldByName(QStringLiteral("Descricao")).AsString()
                          : QString();
        return e;
    });

    m_actCadastroBem.caption = QStringLiteral("Cadastro Bem");
    m_actCadastroBem.index = -1;
    m_actCadastroBem.criarHTTP = true;
    m_actCadastroBem.SetControlaDireito(false);
    m_actCadastroBem.registrarLog = false;
    m_actCadastroBem.mestre = QStringLiteral("cdsDados");
    // These two fields identify the asset on the current row, which is why Executar fills
    // CodigoEmpresa although the query does not return it.
    m_actCadastroBem.SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
}

TnRukDPConsultaBensDepreciados::~TnRukDPConsultaBensDepreciados() = default;

void TnRukDPConsultaBensDepreciados::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the asset module no menu entry is created at all.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaBensDepreciados"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta dos Bens 100% Depreciados");
    a.onExecute = handler;
    a.index = 80;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaBensDepreciados::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    // The button is added only on the parameter form and only outside the cloud edition; other
    // forms get just the base set-up.
    if (qobject_cast<TnFrmPowerParam*>(form) && !sessao().nDMPersonalizacao().EhCloud())
        form->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                              [this] { actAbrirCadastro(); });
}

void TnRukDPConsultaBensDepreciados::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDateOuErro();
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDateOuErro();
    // Equal dates pass and ask for a single day.
    if (FDataFinal < FDataInicial)
        throw nException(QStringLiteral("A data inicial deve ser menor que a data final!"));
    // A bad selection stops here, before the list is asked for.
    ParseSelecao(Param(QStringLiteral("pCodigoEstab")).AsString().trimmed());
    // The parsed results are dropped; both calls are made only for the check. Executar passes the
    // original text on to the queries.
    ParseSelecao(Param(QStringLiteral("pContaCtb")).AsString().trimmed());
}

// Runs the query for the chosen view and rebuilds the grid's set from nothing: one row per asset,
// then the total.
void TnRukDPConsultaBensDepreciados::Executar() {
    TnDMPowerParamGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarSimples();
    progresso->SetTextoTotal(QStringLiteral("Carregando informações..."));
    const QString forma = Param(QStringLiteral("pFormaDepreciacao")).AsString().trimmed();
    const QString empresa = Param(QStringLiteral("pCodigoEmpresa")).AsString();
    const QString estab = Param(QStringLiteral("pCodigoEstab")).AsString();
    const QString conta = Param(QStringLiteral("pContaCtb")).AsString();
    // Any value other than 1 or 2 ends up in the fair-value list.
    auto lista = forma == QStringLiteral("1")   ? ListaBensDepreciados::Fiscal(FDataInicial, FDataFinal, empresa, estab, conta)
                 : forma == QStringLiteral("2") ? ListaBensDepreciados::Societario(FDataInicial, FDataFinal, empresa, estab, conta)
                                                : ListaBensDepreciados::Justo(FDataInicial, FDataFinal, empresa, estab, conta);
    progresso->ConfigurarProgressoTotal(lista->RecordCount(), QStringLiteral("Carregando informações..."));
    qint64 codigoEmpresa = 0;
    nConversao::paraInt64(empresa.trimmed(), &codigoEmpresa);
    m_cds->DisableControls();
    m_cds->EmptyDataSet();
    // Reset on each run, or a second query would add to the first one's total.
    FTotal = 0;
    // Turns the grid's controls back on when the method ends, also when an exception leaves the
    // loop halfway.
    struct Reativar {
        TnClientDataSet* ds;
        ~Reativar() { ds->EnableControls(); }
    } reativar{m_cds};
    // Pairs of grid field and query column. A new column needs an entry here, a field in the
    // constructor and a column in the SQL template.
    const std::pair<const char*, const char*> copia[] = {
        {"CodigoEstabelecimento", "CodigoEstab"},
        {"CodigoBem", "CodigoBem"},
        {"Descricao", "DESCRISAO"},
        {"DataAquisicao", "DATAAQUISICAO"},
        {"DataOcorrencia", "DATAFINAL"},
        {"ContaContabil", "ContaCTB"},
        {"DescrConta", "DESCRCONTA"},
        {"Valor", "Valor"},
    };
    // Fields and column positions are looked up once, so the loop does no search by name for each
    // row.
    std::vector<std::pair<TnField*, int>> copias;  // field, column
    for (const auto& [campo, coluna] : copia)
        copias.emplace_back(&m_cds->FieldByName(QString::fromLatin1(campo)), lista->IndiceColuna(QString::fromLatin1(coluna)));
    TnField& cTipoItemGrid = m_cds->FieldByName(QStringLiteral("TipoItemGrid"));
    TnField& cCodigoEmpresa = m_cds->FieldByName(QStringLiteral("CodigoEmpresa"));
    const int cValor = lista->IndiceColuna(QStringLiteral("Valor"));
    for (lista->First(); !lista->Eof(); lista->Next()) {
        m_cds->Append();
        cTipoItemGrid.SetAsInteger(kDetalhe);
        for (const auto& [f, coluna] : copias) {
            const QVariant v = lista->Value(coluna);
            // Texts are cut to 50 characters, the size the two string fields were created with.
            if (f->DataType() == TnFieldType::String)
                f->SetAsString(v.toString().left(50));
            else
                f->SetAsVariant(v);
        }
        cCodigoEmpresa.SetAsInteger(int(codigoEmpresa));
        m_cds->Post();
        // A null value adds zero: rows of 1000.00, null and 250.50 give 1250.50.
        FTotal += lista->Value(cValor).toDouble();
        progresso->IncProgressoTotal();
    }
    // The total is added even when no asset was found, so after a run the set holds at least this
    // row, with 0. Its asset and establishment codes stay null.
    m_cds->Append();
    m_cds->FieldByName(QStringLiteral("TipoItemGrid")).SetAsInteger(kTotal);
    m_cds->FieldByName(QStringLiteral("Descricao")).SetAsString(QStringLiteral("  Total Geral"));
    m_cds->FieldByName(QStringLiteral("Valor")).SetAsFloat(FTotal);
    m_cds->Post();
    // Leaves the grid on the first asset, or on the total when there is none.
    m_cds->First();
}

// Works on the set's current row, so the caller must have positioned it on the row being drawn. A
// closed or empty set returns the default style.
TnRukDPConsultaBensDepreciados::EstiloCelula TnRukDPConsultaBensDepreciados::DoDrawDataCellNovo(const QString& campo, bool selecionada,
                                                                                                bool gradeComFoco) const {
    EstiloCelula e;
    if (!m_cds->Active() || m_cds->IsEmpty())
        return e;
    e.padraoGrade = false;
    // The highlight needs both the selection and the focus, and applies to assets and total alike.
    e.destaque = selecionada && gradeComFoco;
    if (m_cds->FieldByName(QStringLiteral("TipoItemGrid")).AsInteger() == kDetalhe)
        return e;
    e.negrito = true;
    e.fundo = 0xE2E2E2;
    // Each column except Valor gets the same description and the same band limits, so the total's
    // label can run across columns instead of being confined to one.
    if (campo.compare(QStringLiteral("Valor"), Qt::CaseInsensitive) != 0) {
        e.limparTexto = true;
        e.texto = m_cds->FieldByName(QStringLiteral("Descricao")).AsString();
        e.bandaInicio = 12;
        e.bandaFim = 250;
    }
    return e;
}

void TnRukDPConsultaBensDepreciados::DGGridDBClick() {
    // The total has no asset behind it, so a double click there does nothing.
    if (!m_cds->Active() || m_cds->IsEmpty() || m_cds->FieldByName(QStringLiteral("TipoItemGrid")).AsInteger() != kDetalhe)
        return;
    // The code is held in a floating-point field and goes back to an integer for the call. When no
    // module comes back, nothing is shown.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cds->FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// Constructed at program start-up, before any call into this class, which makes the class
// available under this name.
static const nClassRegistrar<TnRukDPConsultaBensDepreciados> reg("TnRukDPConsultaBensDepreciados");
