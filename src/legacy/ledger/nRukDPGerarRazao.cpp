/*
 * Produces the older item model's ledger rows for a company and period: checks the parameters, has
 * MotorRazaoAntigo collect openings and movements, filters and groups them in memory, and writes
 * dated lines with opening and closing balances into two client data sets. ValidarDado must run
 * first, since Executar works from the member fields it fills. Variants steer the run through
 * virtual methods: GetCampoChave, GetTabelaEnc and GetTabelaAlocacao tell the engine what to read,
 * GetRegistro serves the chart lookups, SelecaoCodigos sets the code filter, and DepoisGerar can
 * add rows before the final sort.
 */
#include "legacy/ledger/nRukDPGerarRazao.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QMap>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const QString kTipos = QStringLiteral(
    "Saldo Anterior=1;Acrescimos Período=2;Entrada Transferência=3;Baixas Período=4;Saidas Trasferência=5;Encargos Período=7;"
    "Baixas Enc. Período=8;Saldo Atual=10");
const QString kOrigens = QStringLiteral("Valores Normais=1;Encargos=2");

}  // namespace

// Compares the number with the right-hand side of each pair: with kTipos, 3 gives "Entrada
// Transferência", while 6 is not listed and gives "6". Null gives empty text.
QString TnRukDPGerarRazao::TextoDaLista(const QString& lista, const QVariant& valor) {
    if (valor.isNull())
        return {};
    const QString v = QString::number(valor.toInt());
    for (const QString& par : lista.split(u';', Qt::SkipEmptyParts)) {
        // The last equals sign splits the pair, so a name may itself contain one; a pair with an
        // empty name is passed over.
        const qsizetype i = par.lastIndexOf(u'=');
        if (i > 0 && par.mid(i + 1) == v)
            return par.left(i);
    }
    return v;
}

namespace {
QString textoDaLista(const QString& lista, const QVariant& valor) { return TnRukDPGerarRazao::TextoDaLista(lista, valor); }
}  // namespace

// ---------------------------------------------------------------- the process

TnRukDPGerarRazao::TnRukDPGerarRazao(QObject* owner) : TnDMPowerParamGrid(owner) {
    CriarCds();
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
    SetEstiloLinha([](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        const TnField* t = linha.FindField(QStringLiteral("Tipo"));
        const int tipo = t && !t->IsNull() ? t->AsInteger() : 2;
        // The range test relies on title types being numbered no higher than TituloEstab and line
        // types above it; a new type has to respect that.
        e.negrito = tipo == TipoRazaoAntigo::SaldoAtual || tipo <= TipoRazaoAntigo::TituloEstab;
        if (tipo == TipoRazaoAntigo::TituloConta)
            e.tipo = TnEstiloLinha::Tipo::Titulo;
        else if (tipo == TipoRazaoAntigo::TituloEstab) {
            e.tipo = TnEstiloLinha::Tipo::Subtitulo;
            e.corFonte = 0x008000;
        }
        return e;
    });
}

TnRukDPGerarRazao::~TnRukDPGerarRazao() = default;

// Type and origin are stored as numbers and OnGetText turns them into words for display, so
// sorting by Origem and Tipo follows the numbers. The field names are a contract with escrever and
// the variants, which find fields by text.
void TnRukDPGerarRazao::CriarCds() {
    m_cds = new TnClientDataSet;
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    CriarCampos(*m_cds, {{"CodigoEstab", TnFieldType::SmallInt, 0, nullptr, true, "0000"},
                         {"Codigo", TnFieldType::Float, 0, nullptr, true, "0"},
                         {"Descricao", TnFieldType::String, 50},
                         {"Classificacao", TnFieldType::String, 50},
                         {"Data", TnFieldType::Date},
                         {"Origem", TnFieldType::SmallInt},
                         {"Tipo", TnFieldType::Integer},
                         {"Valor", TnFieldType::Currency, 0, nullptr, true, "#,##0.00"}});
    m_cds->SetLogChanges(false);
    m_cds->FieldByName(QStringLiteral("Tipo")).OnGetText = [](const TnField& f) { return textoDaLista(kTipos, f.AsVariant()); };
    m_cds->FieldByName(QStringLiteral("Origem")).OnGetText = [](const TnField& f) { return textoDaLista(kOrigens, f.AsVariant()); };
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);

    m_relac = new TnClientDataSet;
    m_relac->setObjectName(QStringLiteral("cdsRelacConta"));
    // Unlike m_cds, this set has Conta and no Classificacao; escrever fills one or the other to
    // match.
    CriarCampos(*m_relac, {{"CodigoEstab", TnFieldType::SmallInt, 0, nullptr, true, "0000"},
                           {"Codigo", TnFieldType::Float, 0, nullptr, true, "0"},
                           {"Conta", TnFieldType::Float, 0, nullptr, true, "0"},
                           {"Descricao", TnFieldType::String, 50},
                           {"Data", TnFieldType::Date},
                           {"Origem", TnFieldType::Integer},
                           {"Tipo", TnFieldType::Integer},
                           {"Valor", TnFieldType::Currency, 0, nullptr, true, "#,##0.00"}});
    m_relac->SetLogChanges(false);
    m_relac->FieldByName(QStringLiteral("Tipo")).OnGetText = [](const TnField& f) { return textoDaLista(kTipos, f.AsVariant()); };
    m_relac->FieldByName(QStringLiteral("Origem")).OnGetText = [](const TnField& f) { return textoDaLista(kOrigens, f.AsVariant()); };
    AddDataSet(m_relac, QStringLiteral("cdsRelacConta"));
}

// Meant for the variants' constructors: GetParamCodigo is virtual and there already resolves to
// the variant's own name, such as pCentroCusto. Called from this class's constructor it would
// still give pCodigo, and ValidarDado would later ask for a different name.
void TnRukDPGerarRazao::CriarParametros(const QString& caption, const QString& dicionarioCodigo, bool relacConta) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    AddParamEmpresa(p, QStringLiteral("Empresa")).posicao = 0;
    TnkxParamItem& ini = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    ini.posicao = 1;
    ini.dicionario = QStringLiteral("DATAINICIAL");
    ini.controle = TnkxControle::Data;
    ini.requerido = true;
    ini.hint = QStringLiteral("Informe a data inicial do filtro");
    TnkxParamItem& fim = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    fim.posicao = 2;
    fim.dicionario = QStringLiteral("DATAFINAL");
    fim.controle = TnkxControle::Data;
    fim.requerido = true;
    fim.hint = QStringLiteral("Informe a data final do filtro");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.posicao = 3;
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    TnkxParamItem& codigo = p.Add(GetParamCodigo());
    codigo.posicao = 4;
    codigo.dicionario = dicionarioCodigo;
    codigo.selecaoMultipla = true;
    // Without this parameter ValidarDado leaves FRelacConta false and the per-account data set
    // stays empty.
    if (relacConta) {
        TnkxParamItem& r = p.Add(QStringLiteral("pRelacConta"), QStringLiteral("Relacionar Conta Contábil"));
        r.posicao = 5;
        r.dicionario = QStringLiteral("DICSIMNAO");
        r.controle = TnkxControle::SimNao;
        r.padrao = QStringLiteral("0");
        r.hint = QStringLiteral("Informe se deve relacionar as contas contábeis");
    }
    p.AplicarPadroes();
}

void TnRukDPGerarRazao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPGerarRazao"));
    a.category = QStringLiteral("999 Antigo Patrimonial\\Consultas");
    a.caption = QStringLiteral("Razão Base");
    a.onExecute = handler;
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

void TnRukDPGerarRazao::CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& categoria,
                                    const QString& caption, int indice) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The fallback is the Qt class name, so each variant needs Q_OBJECT; without it metaObject()
    // would report the base's name.
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    a.category = categoria;
    a.caption = caption;
    a.index = indice;
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetControlaDireito(false);
}

namespace {
// Being noreturn lets the getters below consist of this call alone although they declare a return
// value.
[[noreturn]] void semPlano() {
    throw nException(QStringLiteral("Razão sem plano: use o razão por conta contábil, por centro de custo ou por local físico."));
}
}  // namespace

QString TnRukDPGerarRazao::GetCampoChave() const { semPlano(); }
QString TnRukDPGerarRazao::GetTabelaEnc() const { semPlano(); }
QStringList TnRukDPGerarRazao::GetRegistro() const { semPlano(); }
QString TnRukDPGerarRazao::GetParamCodigo() const { return QStringLiteral("pCodigo"); }

void TnRukDPGerarRazao::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    // Called for its exception alone, before any parameter is read here; a variant's override
    // simply returns and the check passes.
    GetCampoChave();  // the base names no chart
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    if (FCodigoEmpresa == 0)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    QDate d;
    if (!nConversao::paraData(Param(QStringLiteral("pDataInicial")).AsString().trimmed(), &d) || !d.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Inicial"));
    FDataInicial = d;
    if (!nConversao::paraData(Param(QStringLiteral("pDataFinal")).AsString().trimmed(), &d) || !d.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Final"));
    FDataFinal = d;
    // Equal dates pass and give a one-day ledger.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FCodigos = Param(GetParamCodigo()).AsString().trimmed();
    // Refused here, before any statement is built, when they are not codes and ranges.
    ParseSelecao(FCodigoEstab);
    ParseSelecao(FCodigos);
    FRelacConta = false;
    if (TnkxParamItem* r = nkxPowerParam()->FindParam(QStringLiteral("pRelacConta"))) {
        qint64 v = 0;
        // Text that is no number, or any number but 1, counts as no.
        FRelacConta = nConversao::paraInt64(r->AsString().trimmed(), &v) && v == 1;
    }
}

QString TnRukDPGerarRazao::SelecaoCodigos() { return FCodigos; }

// Queries a chart code once per run and answers later calls from m_plano. For cost centres the
// statement selects DESCRCENTROCUSTO, CLASSIFCENTROCUSTO and TIPOCENTROCUSTO from CENTROCUSTO,
// filtered on CODIGOCENTROCUSTO. Only the names from GetRegistro are pasted into the text; company
// and code are bound. A column outside 0 to 2 yields empty text.
QString TnRukDPGerarRazao::PegarValorPlano(double codigo, int coluna) {
    const qint64 k = qint64(codigo);
    auto it = m_plano.constFind(k);
    if (it == m_plano.cend()) {
        const QStringList reg = GetRegistro();  // table, code, description, classification, type
        auto q = conexao().ExecutarSQL(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE CODIGOEMPRESA = :pCodigoEmpresa AND %5 = :pCodigo")
                                           .arg(reg[2], reg[3], reg[4], reg[0], reg[1]),
                                       {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigo"), ValorGrande(k)}});
        // A code missing from the chart is cached as three empty texts, so it is not queried again
        // for its next line.
        QStringList v{QString(), QString(), QString()};
        if (!q->IsEmpty())
            v = QStringList{q->Value(0).toString(), q->Value(1).toString(), q->Value(2).toString()};
        it = m_plano.insert(k, v);
    }
    return it->value(coluna);
}

void TnRukDPGerarRazao::Executar() {
    TnDMPowerParamGrid::Executar();
    m_cds->EmptyDataSet();
    m_relac->EmptyDataSet();
    // An index left by an earlier run is dropped while rows are appended; the final one is set at
    // the end.
    m_cds->SetIndexFieldNames({});
    // Both caches are keyed by code without the company, so entries kept from a run for another
    // company would put wrong names on the lines.
    m_plano.clear();
    m_contas.clear();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando Movimento..."));
    m_cds->DisableControls();
    m_relac->DisableControls();
    // Turns the controls back on however the method is left from here, including by an exception
    // from the engine or a lookup.
    struct Reabilitar {
        TnClientDataSet* a;
        TnClientDataSet* b;
        ~Reabilitar() {
            a->EnableControls();
            b->EnableControls();
        }
    } reabilitar{m_cds, m_relac};

    // The account ledger's override queries the database, so the selection is worked out once and
    // not per result row.
    const QString selecao = SelecaoCodigos();
    MotorRazaoAntigo motor(conexao(), Plano(), FCodigoEmpresa, FDataInicial, FDataFinal, FCodigoEstab);
    {
        // The movements and the balances come from one state of the database.
        Transacao leitura(conexao(), true);
        motor.Rodar();
        leitura.commit();
    }

    // Per establishment and code (all accounts together) and, for the relation, per account.
    struct Linhas {
        // Index 0 holds values and index 1 charges, that is, origin minus one. Movements are keyed
        // by type and date, so equal pairs from several accounts merge into one line.
        double abertura[2] = {0, 0};
        std::map<std::pair<int, QDate>, double> mov[2];
    };
    std::map<std::pair<int, qint64>, Linhas> porCodigo;
    std::map<std::tuple<int, qint64, qint64>, Linhas> porConta;
    for (const auto& [k, s] : motor.Resultado()) {
        // The engine receives the establishments but no code selection, so codes are filtered
        // here, on its finished result.
        if (!CheckInInclusion(ValorGrande(k.codigo), selecao))
            continue;
        Linhas& l = porCodigo[{k.estab, k.codigo}];
        Linhas* r = FRelacConta ? &porConta[{k.estab, k.codigo, k.conta}] : nullptr;
        for (int o = 0; o < 2; ++o) {
            // Sums are kept as they come and rounded only when written: 10.004 from each of two
            // accounts gives 20.01 for the code and 10.00 for each account.
            l.abertura[o] += s.abertura[o];
            if (r)
                r->abertura[o] += s.abertura[o];
            for (const auto& [td, v] : s.mov[o]) {
                l.mov[o][td] += v;
                if (r)
                    r->mov[o][td] += v;
            }
        }
    }

    const auto escrever = [this](TnClientDataSet& ds, int estab, qint64 codigo, const QVariant& conta, int origem, int tipo, const QDate& data,
                                 double valor) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEstab")).SetAsInteger(estab);
        ds.FieldByName(QStringLiteral("Codigo")).SetAsVariant(double(codigo));
        // A valid account marks a row for m_relac, whose description comes from m_contas, so the
        // caller must have put the account there first. Without one the row goes to m_cds and
        // takes description and classification from the chart.
        if (conta.isValid()) {
            ds.FieldByName(QStringLiteral("Conta")).SetAsVariant(conta.toDouble());
            ds.FieldByName(QStringLiteral("Descricao")).SetAsString(m_contas.value(conta.toLongLong()));
        } else {
            ds.FieldByName(QStringLiteral("Descricao")).SetAsString(PegarValorPlano(double(codigo), 0));
            ds.FieldByName(QStringLiteral("Classificacao")).SetAsString(PegarValorPlano(double(codigo), 1));
        }
        ds.FieldByName(QStringLiteral("Data")).SetAsVariant(data);
        ds.FieldByName(QStringLiteral("Origem")).SetAsInteger(origem);
        ds.FieldByName(QStringLiteral("Tipo")).SetAsInteger(tipo);
        ds.FieldByName(QStringLiteral("Valor")).SetAsVariant(valor);
        ds.Post();
    };
    // Writes one code's lines; the closing is the opening plus the movements, cent by cent.
    const auto linhas = [&](TnClientDataSet& ds, int estab, qint64 codigo, const QVariant& conta, const Linhas& l, bool zeros) {
        // Each origin forms its own block with its own running balance. For a period starting
        // 01/01/2010 the values opening is dated 31/12/2009, but the charges opening 01/01/2010;
        // there its type, 1, still sorts it ahead of the movements of that day.
        for (int o = 0; o < 2; ++o) {
            const int origem = o + 1;
            double saldo = RoundValor(l.abertura[o], 2);
            if (zeros || saldo != 0)
                escrever(ds, estab, codigo, conta, origem, TipoRazaoAntigo::SaldoAnterior, o == 0 ? FDataInicial.addDays(-1) : FDataInicial,
                         saldo);
            for (const auto& [td, bruto] : l.mov[o]) {
                const double v = RoundValor(bruto, 2);
                // A movement that rounds to zero is neither written nor added, so the lines shown
                // always add up to the closing.
                if (v == 0)
                    continue;
                escrever(ds, estab, codigo, conta, origem, td.first, td.second, v);
                // Amounts are stored unsigned by direction, and Reduz tells which types subtract:
                // opening 1000.00, an addition of 200.00 and a reducing movement of 50.00 close at
                // 1150.00. Rounding at each step keeps binary residue out of the balance.
                saldo = RoundValor(saldo + (TipoRazaoAntigo::Reduz(td.first) ? -v : v), 2);
            }
            if (zeros || saldo != 0)
                escrever(ds, estab, codigo, conta, origem, TipoRazaoAntigo::SaldoAtual, FDataFinal, saldo);
        }
    };
    // Looks at each movement, not at their total, so a code whose entries and exits cancel out
    // still gets its lines.
    const auto vazio = [](const Linhas& l) {
        for (int o = 0; o < 2; ++o) {
            if (RoundValor(l.abertura[o], 2) != 0)
                return false;
            for (const auto& [td, v] : l.mov[o])
                if (RoundValor(v, 2) != 0)
                    return false;
        }
        return true;
    };
    // With zeros set, a listed code gets opening and closing rows for both origins, even if it has
    // no charges at all.
    for (const auto& [k, l] : porCodigo)
        if (!vazio(l))
            linhas(*m_cds, k.first, k.second, QVariant(), l, true);
    if (FRelacConta) {
        for (const auto& [k, l] : porConta) {
            const qint64 conta = std::get<2>(k);
            if (!m_contas.contains(conta)) {
                // Each account is looked up once per run, before linhas needs its description; a
                // null result is kept as empty text.
                const QVariant d = conexao().PegarValorCampo(
                    QStringLiteral("PLANOESPEC"), QStringLiteral("DESCRCONTA"), QStringLiteral("CODIGOEMPRESA = :pE AND CONTACTB = :pC"),
                    {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(conta)}});
                m_contas.insert(conta, d.toString());
            }
            // Here zero balances are left out, so an account with nothing to show writes no row
            // and needs no check with vazio.
            linhas(*m_relac, std::get<0>(k), std::get<1>(k), ValorGrande(conta), l, false);
        }
        m_relac->SetIndexFieldNames(QStringLiteral("CodigoEstab;Codigo;Conta;Origem;Data;Tipo"));
    }
    // Must stay ahead of the final index: the account ledger switches to an index of its own here
    // and appends title rows, which the sort below then puts in place. The controls come back on
    // only after First, when the method returns.
    DepoisGerar();
    m_cds->SetIndexFieldNames(IndiceResultado());
    m_cds->First();
}

static const nClassRegistrar<TnRukDPGerarRazao> reg("TnRukDPGerarRazao");
