/*
 * Fills a database with a small demonstration company: establishments, charts, posting rules,
 * people, and assets with allocations and depreciation configurations. Rows are lists of field and
 * value pairs written through registers, some linked in and some created by class name and skipped
 * when their library is absent. The order matters, since later rows look up or name codes of
 * earlier ones. Rows found already are left as they are, so the load can be repeated, and a shared
 * counter of new rows gives the result. It runs on one connection in one transaction.
 */
#include "launcher/app/Demo.h"
#include "launcher/app/DemoItensAntigos.h"

#include "base/CargaDemo.h"
#include "base/RukDMRukBemDetalhe.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "registry/Registry.h"
#include "db/Connection.h"
#include "registry/Registry.h"
#include "suite/nLuxDMCentroCusto.h"
#include "suite/nLuxDMCfgPlanoEspec.h"
#include "suite/nLuxDMHistoricoCtb.h"
#include "suite/nLuxDMPlanoEspec.h"
#include "suite/nOrqDMCodigoCST.h"
#include "suite/nOrqDMEmpresa.h"
#include "suite/nOrqDMEstab.h"
#include "suite/nOrqDMModeloDocumento.h"
#include "suite/nOrqDMPessoa.h"

#include <QDate>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Also the key by which codigoEmpresaDemo finds the company again: with another name here, the
// next run would load a second company beside the first.
const QString kNomeEmpresa = QStringLiteral("Empresa Demonstração Ltda");

using Valores = std::vector<std::pair<QString, QVariant>>;

int g_acrescentados = 0;  // rows this run wrote: none means the demo was there already

// The registers run on the connection given, whatever the session held before.
class ConexaoDaSessao {
public:
    // The previous connection is only remembered, not owned. Restoring it in the destructor puts
    // it back when the load throws, too.
    explicit ConexaoDaSessao(Connection& c) : m_anterior(Sessao::atual().conexao()) { Sessao::atual().setConexao(&c); }
    ~ConexaoDaSessao() { Sessao::atual().setConexao(m_anterior); }
    ConexaoDaSessao(const ConexaoDaSessao&) = delete;
    ConexaoDaSessao& operator=(const ConexaoDaSessao&) = delete;

private:
    Connection* m_anterior;
};

// Appends the row unless the register holds its key already; the key is the first fields of `v`.
void gravar(TnDMClientDataSet& dm, const Valores& v) {
    TnClientDataSet& ds = dm.nClientDataSet();
    const QStringList chave = dm.camposChave();
    QVariantList valoresChave;
    // Walks the key fields in the register's order, not the row's, because Locate pairs values
    // with names by position. Field names match in either case.
    for (const QString& c : chave)
        for (const auto& [campo, valor] : v)
            if (campo.compare(c, Qt::CaseInsensitive) == 0)
                valoresChave << valor;
    // If the row lacks a key field the lists differ in length, and it is appended without a
    // search.
    if (valoresChave.size() == chave.size() && !ds.IsEmpty() && ds.Locate(chave.join(u';'), valoresChave))
        return;
    ds.Append();
    ++g_acrescentados;
    for (const auto& [campo, valor] : v)
        ds.FieldByName(campo).SetAsVariant(valor);
    ds.Post();
}

// A register of a plug-in, by class name; nothing when its library is not loaded. A row whose
// `identidade` fields match an existing one is skipped (keys that the register draws itself).
void carregarPorNome(const QString& classe, const std::vector<Valores>& linhas, const QStringList& identidade) {
    if (!nClasseRegistrada(classe))
        return;
    // The module is held by its base type and freed on leaving; a class that is not a client data
    // set register counts as absent.
    std::unique_ptr<TnDM> modulo(CriarDMNovo(classe));
    auto* dm = qobject_cast<TnDMClientDataSet*>(modulo.get());
    if (!dm)
        return;
    dm->SetImportacao(true);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    for (const Valores& v : linhas) {
        QVariantList chave;
        for (const QString& c : identidade)
            for (const auto& [campo, valor] : v)
                if (campo.compare(c, Qt::CaseInsensitive) == 0)
                    chave << valor;
        if (!identidade.isEmpty() && !ds.IsEmpty() && ds.Locate(identidade.join(u';'), chave))
            continue;
        ds.Append();
        ++g_acrescentados;
        for (const auto& [campo, valor] : v) {
            TnField& f = ds.FieldByName(campo);
            // A read-only field is passed over only if its value already matches; with a different
            // value the assignment is still attempted.
            if (!(f.ReadOnly() && f.AsVariant() == valor))  // the register may have filled it already
                f.SetAsVariant(valor);
        }
        ds.Post();
    }
}

// For registers linked into the program. SetImportacao and Abrir come before the first row, as in
// both overloads of carregarPorNome, and gravar skips what is there.
template <class T>
void carregar(const std::vector<Valores>& linhas) {
    T dm;
    dm.SetImportacao(true);
    dm.Abrir();
    for (const Valores& v : linhas)
        gravar(dm, v);
}

// A register of a deliverable, by name; nothing when that deliverable is not loaded.
void carregarPorNome(const QString& classe, const std::vector<Valores>& linhas) {
    if (!nClasseRegistrada(classe))
        return;
    std::unique_ptr<TnDM> modulo(CriarDMNovo(classe));
    auto* dm = qobject_cast<TnDMClientDataSet*>(modulo.get());
    if (!dm)
        return;
    dm->SetImportacao(true);
    dm->Abrir();
    // gravar tells existing rows by the register's own key, so the rows must carry it; registers
    // that draw their key go through the overload with identidade.
    for (const Valores& v : linhas)
        gravar(*dm, v);
}

// One account of the chart. sintetica marks a heading, stored as TIPOCONTA 1 instead of 2;
// imobilizado becomes CONTAIMOB; taxa goes to TAXAENCARGO, and 0 leaves that field unset.
struct Conta {
    int codigo;
    const char* classif;
    const char* descricao;
    bool sintetica;
    bool imobilizado;
    double taxa;
};

// Headings stand before the accounts below them, and the classifications fit the mask 9.9.99.999.
// The codes are used elsewhere: kBens allocates to 10, 11 and 12, the posting rules pair 10 to 14
// with 20 to 24 and charge 30, and carregarBens finds the expense account by 3.1.01.001.
const Conta kContas[] = {
    {1, "1", "ATIVO", true, false, 0},
    {2, "1.2", "ATIVO NÃO CIRCULANTE", true, false, 0},
    {3, "1.2.03", "IMOBILIZADO", true, true, 0},
    {10, "1.2.03.001", "Móveis e Utensílios", false, true, 10},
    {11, "1.2.03.002", "Veículos", false, true, 20},
    {12, "1.2.03.003", "Computadores e Periféricos", false, true, 20},
    {13, "1.2.03.004", "Máquinas e Equipamentos", false, true, 10},
    {14, "1.2.03.005", "Edificações", false, true, 4},
    {4, "1.2.04", "DEPRECIAÇÃO ACUMULADA", true, false, 0},
    {20, "1.2.04.001", "(-) Depreciação Acumulada de Móveis e Utensílios", false, false, 0},
    {21, "1.2.04.002", "(-) Depreciação Acumulada de Veículos", false, false, 0},
    {22, "1.2.04.003", "(-) Depreciação Acumulada de Computadores e Periféricos", false, false, 0},
    {23, "1.2.04.004", "(-) Depreciação Acumulada de Máquinas e Equipamentos", false, false, 0},
    {24, "1.2.04.005", "(-) Depreciação Acumulada de Edificações", false, false, 0},
    {5, "2", "PASSIVO", true, false, 0},
    {6, "2.1", "PASSIVO CIRCULANTE", true, false, 0},
    {7, "2.1.01", "FORNECEDORES", true, false, 0},
    {40, "2.1.01.001", "Fornecedores Nacionais", false, false, 0},
    {8, "3", "CUSTOS E DESPESAS", true, false, 0},
    {9, "3.1", "DESPESAS OPERACIONAIS", true, false, 0},
    {15, "3.1.01", "DESPESAS ADMINISTRATIVAS", true, false, 0},
    {30, "3.1.01.001", "Despesa de Depreciação", false, false, 0},
    {31, "3.1.01.002", "Perda na Baixa de Bens do Imobilizado", false, false, 0},
};

// Reuses the code of a company with the demo's name, so a repeated load meets its own rows;
// otherwise takes the next code, which keeps it apart from existing companies.
int codigoEmpresaDemo(Connection& conn) {
    const QVariant existente = conn.PegarValorCampo(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"),
                                                    QStringLiteral("NOMEEMPRESA = :pNome"), {{QStringLiteral("pNome"), kNomeEmpresa}});
    if (!existente.isNull())
        return existente.toInt();
    return int(conn.PegarProximoCodigo(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), {}));
}

// The module's own settings and charts of the company, when their libraries are loaded.
void carregarEstrutura(int e, const QDate& inicio, const QDate& fim) {
    const QString E = QStringLiteral("CODIGOEMPRESA");
    Sessao& s = Sessao::atual();
    // The registers below read the active company from this session variable, so it points at the
    // demo company until the function ends.
    const QString anterior = s.ExternalVar(QStringLiteral("gCodigoEmpresa"));
    s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), QString::number(e));
    // A destructor puts the old value back, so the session keeps its company when a register
    // throws as well.
    struct Volta {
        Sessao& s;
        QString v;
        ~Volta() { s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), v); }
    } volta{s, anterior};
    const QString sim = QStringLiteral("1"), nao = QStringLiteral("0");
    // Identified by the company alone: if it has a settings row already, none of these values is
    // written, even where they differ.
    carregarPorNome(QStringLiteral("TnRukDMCfgEmpresaRuk"),
                    {{{E, e},
                      {QStringLiteral("DATAINICIALEXERC"), inicio},
                      {QStringLiteral("DATAFINALEXERC"), fim},
                      {QStringLiteral("USANUMERACAOAUTO"), sim},
                      {QStringLiteral("USACONTROLECHAPEIRA"), nao},
                      {QStringLiteral("USACONTROLEGARANTIA"), nao},
                      {QStringLiteral("USACONTROLEGRUPO"), sim},
                      {QStringLiteral("DEPRECIACAORETROATIVA"), nao},
                      {QStringLiteral("UTILCENTROCUSTO"), sim},
                      {QStringLiteral("INICIOUTILCENTROCUSTO"), inicio},
                      {QStringLiteral("UTILIZARATEIOGERENCIAL"), nao},
                      {QStringLiteral("UTILLOCALFISICO"), sim},
                      {QStringLiteral("INICIOUTILLOCALFISICO"), inicio},
                      {QStringLiteral("TIPOCONTABILIZACAO"), 1},
                      {QStringLiteral("TIPOCONTABILIZACAODACON"), 2},
                      {QStringLiteral("CONTROLEENCARGO"), sim},
                      {QStringLiteral("ALTERARBSCALCULOVLOPERACAO"), nao}}},
                    {E});
    // Gives the nine fields MASCGRUPO1 to MASCGRUPO9 the same mask, in a single row.
    const auto mascaras = [&](const QString& mascara) {
        Valores v{{E, e}};
        for (int n = 1; n <= 9; ++n)
            v.emplace_back(QStringLiteral("MASCGRUPO%1").arg(n), mascara);
        return std::vector<Valores>{v};
    };
    carregarPorNome(QStringLiteral("TnRukDMCfgLocalFisico"), mascaras(QStringLiteral("9.99.999")), {E});
    // The row carries no location code, because the register draws it; company and classification
    // identify the row instead. Type 1 is a heading and type 2 a final location, the kind the
    // allocations in kBens use.
    const auto local = [&](const char* classif, const char* descr, bool sintetico) {
        return Valores{{E, e},
                       {QStringLiteral("TIPOLOCALFISICO"), sintetico ? 1 : 2},
                       {QStringLiteral("CLASSIFLOCALFISICO"), QString::fromUtf8(classif)},
                       {QStringLiteral("DESCRLOCALFISICO"), QString::fromUtf8(descr)}};
    };
    // From the top of the tree down, so 1 and 1.01 exist before 1.01.001.
    carregarPorNome(QStringLiteral("TnRukDMLocalFisico"),
                    {local("1", "Matriz", true), local("1.01", "Administração", true), local("1.01.001", "Sala da Diretoria", false),
                     local("1.01.002", "Almoxarifado", false), local("1.02", "Fábrica", true), local("1.02.001", "Linha de Montagem", false)},
                    {E, QStringLiteral("CLASSIFLOCALFISICO")});
    carregarPorNome(QStringLiteral("TnRukDMRukCfgGrupo"), mascaras(QStringLiteral("9.99")), {E});
    const auto grupo = [&](const char* classif, const char* descr, bool sintetico) {
        return Valores{{E, e},
                       {QStringLiteral("TIPO"), sintetico ? 1 : 2},
                       {QStringLiteral("CLASSIFICACAO"), QString::fromUtf8(classif)},
                       {QStringLiteral("DESCRICAO"), QString::fromUtf8(descr)}};
    };
    // kBens refers to these groups by classification, so 1.01, 1.02 and 1.03 must stay in step
    // with it.
    carregarPorNome(QStringLiteral("TnRukDMRukGrupo"),
                    {grupo("1", "Bens de Uso", true), grupo("1.01", "Informática", false), grupo("1.02", "Mobiliário", false),
                     grupo("1.03", "Veículos", false)},
                    {E, QStringLiteral("CLASSIFICACAO")});
}

// Part of an asset on one account and cost centre. Both are codes, which the demo sets itself,
// while the location is given by classification since its code is known only after it is written.
struct Alocacao {
    int conta;
    int centroCusto;
    const char* local;  // classification of the location
    int quantidade;
    double valor;
};

// mes and dia are completed with the year of the load and serve for the purchase, the start of the
// allocations and that of the configurations.
struct BemDemo {
    int numero;
    const char* descricao;
    const char* grupo;  // classification of the group
    int mes, dia;
    int quantidade;
    double valor;
    std::vector<Alocacao> alocacoes;
    double taxaFiscal;  // annual rate of its fiscal configuration
    int vidaSocietaria;  // months of a straight-line corporate configuration; 0: none
};

// Allocations add up to their asset: asset 1 has 6 + 4 = 10 chairs and 2700 + 1800 = 4500 in
// value. Within an asset no two share both account and cost centre, which carregarBens uses to
// recognise them. Only asset 3 has a corporate life, 36 months.
const BemDemo kBens[] = {
    {1, "Cadeiras de escritório", "1.02", 2, 5, 10, 4500, {{10, 2, "1.01.001", 6, 2700}, {10, 4, "1.01.002", 4, 1800}}, 10, 0},
    {2, "Veículo utilitário", "1.03", 3, 12, 1, 98000, {{11, 4, "1.01.002", 1, 98000}}, 20, 0},
    {3, "Computadores desktop", "1.01", 4, 20, 2, 9000, {{12, 2, "1.01.001", 1, 4500}, {12, 3, "1.02.001", 1, 4500}}, 20, 36},
};

// The name in colunaClassif becomes part of the condition's text, while company and classification
// go as parameters, so it must be a column name fixed in the code.
QVariant codigoPorClassificacao(Connection& c, const QString& tabela, const QString& coluna, const QString& colunaClassif, int e,
                                const char* classif) {
    return c.PegarValorCampo(tabela, coluna, QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND %1 = :pClassif").arg(colunaClassif),
                             {{QStringLiteral("pCodigoEmpresa"), e}, {QStringLiteral("pClassif"), QString::fromUtf8(classif)}});
}

// A few assets of establishment 1 with their allocations, through the registers when the asset
// library is loaded; an asset already numbered or an allocation already on its account and cost
// centre is left alone.
void carregarBens(Connection& c, int e, int ano) {
    const QString E = QStringLiteral("CODIGOEMPRESA");
    // Both registers are required, so assets are not created without a way to allocate them.
    if (!nClasseRegistrada(QStringLiteral("TnRukDMRUKBEM")) || !nClasseRegistrada(QStringLiteral("TnRukDMRUKBEMCONTACONTABIL")))
        return;
    // The group's code is looked up here, so carregarEstrutura has to run first. CODIGOBEM is not
    // among the values; the register assigns it and the steps below read it back by number and
    // ADICAO 0.
    std::vector<Valores> bens;
    for (const BemDemo& b : kBens)
        bens.push_back({{E, e},
                        {QStringLiteral("NUMEROBEM"), b.numero},
                        {QStringLiteral("ADICAO"), 0},
                        {QStringLiteral("DESCRISAO"), QString::fromUtf8(b.descricao)},
                        {QStringLiteral("DATAAQUISICAO"), QDate(ano, b.mes, b.dia)},
                        {QStringLiteral("TIPOPATRIMONIO"), 1},
                        {QStringLiteral("QUANTIDADE"), b.quantidade},
                        {QStringLiteral("VALOR"), b.valor},
                        {QStringLiteral("CODIGOGRUPO"), codigoPorClassificacao(c, QStringLiteral("RUKGRUPO"), QStringLiteral("CODIGOGRUPO"),
                                                                               QStringLiteral("CLASSIFICACAO"), e, b.grupo)}});
    carregarPorNome(QStringLiteral("TnRukDMRUKBEM"), bens, {E, QStringLiteral("NUMEROBEM"), QStringLiteral("ADICAO")});

    std::unique_ptr<TnDM> modulo(CriarDMNovo(QStringLiteral("TnRukDMRUKBEMCONTACONTABIL")));
    auto* detalhe = qobject_cast<TnRukDMRukBemDetalhe*>(modulo.get());
    if (!detalhe)
        return;
    detalhe->SetImportacao(true);
    for (const BemDemo& b : kBens) {
        const QVariant codigo = c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                  QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROBEM = :pNumero AND ADICAO = 0"),
                                                  {{QStringLiteral("pCodigoEmpresa"), e}, {QStringLiteral("pNumero"), b.numero}});
        if (codigo.isNull())
            continue;
        // Called per asset, before its allocations are searched and added, so that account and
        // cost centre are enough to tell them apart.
        detalhe->PrepararDetalhe(codigo.toLongLong());
        TnClientDataSet& ds = detalhe->nClientDataSet();
        for (const Alocacao& a : b.alocacoes) {
            if (!ds.IsEmpty()
                && ds.Locate(QStringLiteral("CONTACTB;CODIGOCENTROCUSTO"),
                             {QVariant::fromValue<qlonglong>(a.conta), QVariant::fromValue<qlonglong>(a.centroCusto)}))
                continue;
            ds.Append();
            ++g_acrescentados;
            ds.FieldByName(E).SetAsInteger(e);
            ds.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsInteger(1);
            ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(a.conta);
            ds.FieldByName(QStringLiteral("CODIGOCENTROCUSTO")).SetAsLargeInt(a.centroCusto);
            const QVariant local = codigoPorClassificacao(c, QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                                                          QStringLiteral("CLASSIFLOCALFISICO"), e, a.local);
            // Without the location the allocation is still written, with that field left alone.
            if (!local.isNull())
                ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).SetAsLargeInt(local.toLongLong());
            ds.FieldByName(QStringLiteral("DATAINICIAL")).SetAsDate(QDate(ano, b.mes, b.dia));
            ds.FieldByName(QStringLiteral("QUANTIDADE")).SetAsFloat(a.quantidade);
            ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(a.valor);
            ds.FieldByName(QStringLiteral("VALORSOCIETARIO")).SetAsFloat(a.valor);
            ds.Post();
        }
    }

    // Configurations and their schedules, so that a newcomer sees charges; an asset that has a
    // configuration already is left alone.
    for (const BemDemo& b : kBens) {
        const QVariant codigo = c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                  QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROBEM = :pNumero AND ADICAO = 0"),
                                                  {{QStringLiteral("pCodigoEmpresa"), e}, {QStringLiteral("pNumero"), b.numero}});
        // One configuration of either kind is enough to skip the asset, including its schedule, so
        // charges that exist are not rebuilt.
        if (codigo.isNull()
            || c.PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOCFGBEM"), QStringLiteral("CODIGOBEM = :pBem"),
                                  {{QStringLiteral("pBem"), codigo}}))
            continue;
        const QDate aquisicao(ano, b.mes, b.dia);
        // The charges' debit account, so that the posting run's audit finds nothing to correct.
        const qint64 despesa = codigoPorClassificacao(c, QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"),
                                                      QStringLiteral("CLASSIFCONTA"), e, "3.1.01.001")
                                   .toLongLong();
        ++g_acrescentados;
        // The fiscal configuration, charged by annual rate: 10 percent for asset 1, 20 for the
        // other two.
        InsertRukCFGBem()
            .SetCodigoEmpresa(e)
            .SetCodigoBem(codigo.toLongLong())
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(aquisicao)
            .SetPercentualEncargo(b.taxaFiscal)
            .SetContaCtbEncargo(despesa)
            .ExecSQL();
        // Adds the corporate configuration beside the fiscal one, by months of life and residual
        // value instead of a rate. For asset 3 that is 9000 over 36 months with nothing left, or
        // 250 a month on a straight line.
        if (b.vidaSocietaria > 0) {
            InsertRukCFGBem()
                .SetCodigoEmpresa(e)
                .SetCodigoBem(codigo.toLongLong())
                .SetTipoDepreciacao(2)
                .SetTipoConfiguracao(1)
                .SetDataInicial(aquisicao)
                .SetValorSocietario(b.valor)
                .SetValorResidual(0)
                .SetVidaUtil(b.vidaSocietaria)
                .SetContaCtbEncargo(despesa)
                .ExecSQL();
            // Both views configured: the asset posts both (Fiscal/Societária).
            c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = :pTipo WHERE CODIGOBEM = :pBem"),
                                {{QStringLiteral("pTipo"), 4}, {QStringLiteral("pBem"), codigo}});
        }
        // Comes after the configurations and the posting type are stored, so the schedule is built
        // from the finished setup.
        TnRukServicos::RegerarEncargos(codigo.toLongLong(), QDate());
    }
}

}  // namespace

// Gives true if the run added at least one row. The commit comes after the last step, so an
// exception on the way leaves before it.
bool CarregarEmpresaDemo(Connection& conn) {
    // The counter outlives a call, so rows of an earlier load in the same process must not count.
    g_acrescentados = 0;
    // Declared before the transaction, so it is destroyed after it: the session returns to its old
    // connection only once the transaction has ended.
    ConexaoDaSessao sessao(conn);
    Transacao tx(conn);
    const int e = codigoEmpresaDemo(conn);
    const QString E = QStringLiteral("CODIGOEMPRESA");
    // The year of the load sets the exercise and the purchase dates. A repeated load in a later
    // year leaves the rows it finds with their first year.
    const int ano = QDate::currentDate().year();
    const QDate inicio(ano, 1, 1), fim(ano, 12, 31);

    carregar<TnOrqDMEmpresa>({{{E, e},
                               {QStringLiteral("NOMEEMPRESA"), kNomeEmpresa},
                               {QStringLiteral("APELIDOEMPRESA"), QStringLiteral("Demonstração")},
                               {QStringLiteral("INSCRFEDERAL"), QStringLiteral("11.222.333/0001-81")}}});
    // controles switches cost centres and locations on. Only establishment 1 has them, and
    // carregarBens puts its allocations there.
    auto estab = [&](int codigo, const char* nome, const char* apelido, const char* cnpj, bool controles) {
        return Valores{{E, e},
                       {QStringLiteral("CODIGOESTAB"), codigo},
                       {QStringLiteral("NOMEESTAB"), QString::fromUtf8(nome)},
                       {QStringLiteral("APELIDOESTAB"), QString::fromUtf8(apelido)},
                       {QStringLiteral("INSCRFEDERAL"), QString::fromUtf8(cnpj)},
                       {QStringLiteral("USACONTABILIDADE"), QStringLiteral("1")},
                       {QStringLiteral("DATAINICIALEXERC"), inicio},
                       {QStringLiteral("DATAFINALEXERC"), fim},
                       {QStringLiteral("UTILCENTROCUSTO"), controles ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("UTILLOCALFISICO"), controles ? QStringLiteral("1") : QStringLiteral("0")}};
    };
    carregar<TnOrqDMEstab>(
        {estab(1, "Matriz", "Matriz", "11.222.333/0001-81", true), estab(2, "Filial São Paulo", "Filial SP", "11.222.333/0002-62", false)});

    auto mascaras = [&](const QString& mascara) {
        Valores v{{E, e}};
        for (int n = 1; n <= 9; ++n)
            v.emplace_back(QStringLiteral("MASCGRUPO%1").arg(n), mascara);
        return std::vector<Valores>{v};
    };
    carregar<TnLuxDMCfgPlanoEspec>(mascaras(QStringLiteral("9.9.99.999")));
    carregar<TnLuxDMCfgCentroCusto>(mascaras(QStringLiteral("9.99")));

    std::vector<Valores> contas;
    for (const Conta& c : kContas) {
        Valores v{{E, e},
                  {QStringLiteral("CONTACTB"), c.codigo},
                  {QStringLiteral("CLASSIFCONTA"), QString::fromUtf8(c.classif)},
                  {QStringLiteral("DESCRCONTA"), QString::fromUtf8(c.descricao)},
                  {QStringLiteral("TIPOCONTA"), c.sintetica ? QStringLiteral("1") : QStringLiteral("2")},
                  {QStringLiteral("CONTAIMOB"), c.imobilizado ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("TIPOENCARGO"), 0}};
        // Headings and accounts without a rate keep the field unset instead of storing a 0.
        if (c.taxa > 0)
            v.emplace_back(QStringLiteral("TAXAENCARGO"), c.taxa);
        // Holds for the five asset accounts 10 to 14; 1.2.03 is marked as fixed asset too but is
        // left out as a heading.
        if (c.imobilizado && !c.sintetica)
            v.emplace_back(QStringLiteral("LIMITEENCARGO"), 100.0);
        contas.push_back(std::move(v));
    }
    carregar<TnLuxDMPlanoEspec>(contas);

    auto centro = [&](int codigo, const char* classif, const char* descr, bool sintetico) {
        return Valores{{E, e},
                       {QStringLiteral("CODIGOCENTROCUSTO"), codigo},
                       {QStringLiteral("CLASSIFCENTROCUSTO"), QString::fromUtf8(classif)},
                       {QStringLiteral("DESCRCENTROCUSTO"), QString::fromUtf8(descr)},
                       {QStringLiteral("TIPOCENTROCUSTO"), sintetico ? QStringLiteral("1") : QStringLiteral("2")}};
    };
    // Centres 2, 3 and 4 are the ones kBens allocates to; 1 is their heading.
    carregar<TnLuxDMCentroCusto>({centro(1, "1", "EMPRESA", true), centro(2, "1.01", "Administração", false),
                                  centro(3, "1.02", "Produção", false), centro(4, "1.03", "Comercial", false)});

    auto historico = [&](int codigo, const char* descr) {
        return Valores{{E, e}, {QStringLiteral("CODIGOHISTCTB"), codigo}, {QStringLiteral("DESCRHISTCTB"), QString::fromUtf8(descr)}};
    };
    // History 1 is the one the posting rules below name.
    carregar<TnLuxDMHistoricoCtb>({historico(1, "Depreciação do mês"), historico(2, "Aquisição de bem do imobilizado"),
                                   historico(3, "Baixa de bem do imobilizado"), historico(4, "Transferência de bem entre estabelecimentos")});

    // Posting rules of each fixed-asset account: the month's charge in both books, expense against
    // the accumulated depreciation account.
    const std::pair<int, int> contasEncargo[] = {{10, 20}, {11, 21}, {12, 22}, {13, 23}, {14, 24}};
    // One table row per account and four posting lines under it: two books with two sides.
    std::vector<Valores> tabelas, lancamentos;
    for (const auto& [contaBem, contaAcumulada] : contasEncargo) {
        QString descr;
        for (const Conta& c : kContas)
            if (c.codigo == contaBem)
                descr = QString::fromUtf8(c.descricao);
        tabelas.push_back({{E, e}, {QStringLiteral("CONTACTB"), contaBem}, {QStringLiteral("DESCRISAO"), descr}});
        // The sequence restarts per account and runs over both books. For account 10: 1 is LF on
        // 30, 2 is LF on 20, 3 is LS on 30 and 4 is LS on 20, with NATUREZA 1 on the expense and
        // -1 on the accumulated side.
        int seq = 0;
        for (const char* livro : {"LF", "LS"}) {
            // The book picks the amount: VLRENC for LF and VLRENCSOC for LS.
            const QString regra = QString::fromLatin1(livro) == QLatin1String("LF") ? QStringLiteral("VLRENC") : QStringLiteral("VLRENCSOC");
            for (const auto& [natureza, conta] : {std::pair{1, 30}, std::pair{-1, contaAcumulada}})
                lancamentos.push_back({{E, e},
                                       {QStringLiteral("CONTACTB"), contaBem},
                                       {QStringLiteral("SEQ"), ++seq},
                                       {QStringLiteral("TIPOLANCAMENTO"), QString::fromLatin1(livro)},
                                       {QStringLiteral("NATUREZA"), natureza},
                                       {QStringLiteral("CONTACTBLCTO"), conta},
                                       {QStringLiteral("CODIGOHISTCTB"), 1},
                                       {QStringLiteral("COMPLHISTCTB"), QStringLiteral("[COMPET] - [NUMEROBEM]/[ADICAOBEM] [DESCRBEM]")},
                                       {QStringLiteral("REGRAVALORLCTOCTB"), regra}});
        }
    }
    // Tables before their posting lines, which refer to them by company and account.
    carregarPorNome(QStringLiteral("TnRukDMRUKTABELACTB"), tabelas);
    carregarPorNome(QStringLiteral("TnRukDMRUKTABELACTBLCTO"), lancamentos);

    // People, like the tax codes and document models below, carry no company code, so they are not
    // confined to the demo company.
    auto pessoa = [](int codigo, const char* nome, const char* inscr) {
        return Valores{{QStringLiteral("CODIGOPESSOA"), codigo},
                       {QStringLiteral("NOMEPESSOA"), QString::fromUtf8(nome)},
                       {QStringLiteral("INSCRFEDERAL"), QString::fromUtf8(inscr)}};
    };
    carregar<TnOrqDMPessoa>(
        {pessoa(1, "Móveis Brasil Indústria Ltda", "22.333.444/0001-05"), pessoa(2, "Auto Veículos Comércio S.A.", "33.444.555/0001-10")});

    auto cst = [](int codigo, const char* descr, const char* tipo) {
        return Valores{{QStringLiteral("CODIGOCST"), codigo},
                       {QStringLiteral("DESCRICAOCST"), QString::fromUtf8(descr)},
                       {QStringLiteral("TIPOCST"), QString::fromUtf8(tipo)}};
    };
    carregar<TnOrqDMCodigoCST>({cst(1, "Operação Tributável com Alíquota Básica", "S"), cst(49, "Outras Operações de Saída", "S"),
                                cst(50, "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno", "E"),
                                cst(56,
                                    "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
                                    "Interno, e de Exportação",
                                    "E"),
                                cst(70, "Operação de Aquisição sem Direito a Crédito", "E"), cst(98, "Outras Operações de Entrada", "E")});

    // The model code is text, which keeps the leading zero of 01.
    auto modelo = [](const char* codigo, const char* descr) {
        return Valores{{QStringLiteral("CDMODELO"), QString::fromUtf8(codigo)}, {QStringLiteral("DESCRMODELO"), QString::fromUtf8(descr)}};
    };
    carregar<TnOrqDMModeloDocumento>(
        {modelo("01", "Nota Fiscal"), modelo("55", "Nota Fiscal Eletrônica"), modelo("65", "Nota Fiscal de Consumidor Eletrônica")});
    // Must precede the assets: their groups and locations are looked up by classification among
    // the rows written here.
    carregarEstrutura(e, inicio, fim);
    {
        // The asset registers read the company from the session as the structure does.
        Sessao& s = Sessao::atual();
        const QString anterior = s.ExternalVar(QStringLiteral("gCodigoEmpresa"));
        s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), QString::number(e));
        // The variable is restored on both ways out, and the exception goes on to the caller
        // without reaching the commit.
        try {
            carregarBens(conn, e, ano);
            // These two loaders return their own counts, while carregarBens raises the counter
            // itself.
            g_acrescentados += CarregarItensAntigosDemo(conn, e, ano);
            g_acrescentados += CargaDemo::ExecutarPassos({conn, e, ano});
        } catch (...) {
            s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), anterior);
            throw;
        }
        s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), anterior);
    }
    tx.commit();
    return g_acrescentados > 0;
}
