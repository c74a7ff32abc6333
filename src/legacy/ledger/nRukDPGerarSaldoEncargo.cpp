/*
 * Computes charge balances for the entries of one chart, and holds the classification, company and
 * date helpers that the crossed balance uses too. The base class carries the whole run, while the
 * variants supply the chart's columns, their parameters and, for accounts, a narrower set of
 * entries. A variant's constructor calls CriarParametros, ValidarDado must then fill the F fields,
 * and Executar uses them to filter the entries, run MotorRazaoAntigo and sum its results by code
 * and establishment into m_cds. When FGerarDetalhe is set, the same results also fill m_det, split
 * by ledger account.
 */
#include "legacy/ledger/nRukDPGerarSaldoEncargo.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <memory>

namespace SaldoEncargoAntigo {

// Matches whole levels only: under "1.2" come "1.2" itself and "1.2.01", but not "1.20", whose
// next character is 0 and not a dot. Once the texts differ and the start matches, classif must be
// the longer one, so the index is within range. An empty parent matches nothing.
bool SobClassificacao(const QString& classif, const QString& pai) {
    return !pai.isEmpty() && (classif == pai || (classif.startsWith(pai) && classif.at(pai.size()) == u'.'));
}

// Code 0 is refused because the queries of both balance processes are bound to a single company.
int LerEmpresa(const TnkxPowerParam& params) {
    const int e = CodigoEmpresaParam(params);
    if (e == 0)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    return e;
}

// The caller supplies the message so that the user learns which date is wrong. A date that is
// returned is always valid; a failed conversion ends in the exception.
QDate LerData(const QString& texto, const QString& mensagem) {
    QDate d;
    if (!nConversao::paraData(texto.trimmed(), &d) || !d.isValid())
        throw nException(mensagem);
    return d;
}

}  // namespace SaldoEncargoAntigo

using namespace SaldoEncargoAntigo;

namespace {
// Converts by way of double, so a null column becomes code 0 and whole numbers stay exact up to
// 2^53.
qint64 inteiro(const QVariant& v) { return qint64(v.toDouble()); }
}  // namespace

// Creates the two data sets but no parameters: the variants differ in caption, code column and
// account switch, so each calls CriarParametros from its own constructor.
TnRukDPGerarSaldoEncargo::TnRukDPGerarSaldoEncargo(QObject* owner) : TnDMPowerParamInterno(owner) {
    m_cds = new TnClientDataSet;
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    const char* moeda = "#,##0.00";
    CriarCampos(*m_cds, {{"Codigo", TnFieldType::Float, 0, "Código", true, "0"},
                         {"Tipo", TnFieldType::SmallInt},
                         {"Classif", TnFieldType::String, 30, "Classificação"},
                         {"Descr", TnFieldType::String, 50, "Descrição"},
                         {"CodigoEstab", TnFieldType::SmallInt, 0, "Filial"},
                         {"ValorEncargo", TnFieldType::Currency, 0, "Valor Encargo", true, moeda},
                         {"TotalAnterior", TnFieldType::Currency, 0, "Total Anterior", true, moeda},
                         {"TotalPeriodo", TnFieldType::Currency, 0, "Total Período", true, moeda},
                         {"TotalEncargo", TnFieldType::Currency, 0, "Total Encargo", true, moeda},
                         {"SaldoEncargo", TnFieldType::Currency, 0, "Saldo Encargo", true, moeda},
                         {"ApelidoEstab", TnFieldType::String, 10, "Apelido"},
                         {"ValorAquisicao", TnFieldType::Currency, 0, "Valor Aquisição", true, moeda}});
    m_cds->SetLogChanges(false);
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    // Type 1 rows are bold. Besides synthetic entries, these include the consolidated rows that
    // Executar writes as type 1 under options 2 and 3.
    SetEstiloLinha([](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        const TnField* t = linha.FindField(QStringLiteral("Tipo"));
        e.negrito = t && !t->IsNull() && t->AsInteger() == 1;
        return e;
    });

    m_det = new TnClientDataSet;
    m_det->setObjectName(QStringLiteral("cdsDetalhamento"));
    // Receives one row per establishment, code and ledger account, but only when FGerarDetalhe is
    // set; otherwise a run leaves it empty.
    CriarCampos(*m_det, {{"CodigoEstab", TnFieldType::SmallInt},
                         {"Codigo", TnFieldType::Float, 0, nullptr, true, "0"},
                         {"Conta", TnFieldType::Float, 0, nullptr, true, "0"},
                         {"DescrConta", TnFieldType::String, 50},
                         {"ValorTotal", TnFieldType::Currency, 0, nullptr, true, moeda},
                         {"ValorTotalAcum", TnFieldType::Currency, 0, nullptr, true, moeda}});
    m_det->SetLogChanges(false);
    AddDataSet(m_det, QStringLiteral("cdsDetalhamento"));
}

TnRukDPGerarSaldoEncargo::~TnRukDPGerarSaldoEncargo() = default;

// Positions come from a running counter, so the order of the calls is the order of the parameters,
// and inserting one shifts all that follow.
void TnRukDPGerarSaldoEncargo::CriarParametros(const QString& caption, const QString& dicionario, const QString& hintCodigo, bool relacConta) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    int pos = 0;
    const auto add = [&](const QString& alias, const QString& cap, const QString& dic, const QString& hint) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(alias, cap);
        i.posicao = pos++;
        i.dicionario = dic;
        i.hint = hint;
        return i;
    };
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.posicao = pos++;
    empresa.hint = QStringLiteral("Informe apenas um código empresa");
    add(QStringLiteral("pCodigoPatrimonio"), {}, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("Informe os códigos dos patrimônios"))
        .selecaoMultipla = true;
    add(QStringLiteral("pCodigoEstab"), {}, QStringLiteral("CODIGOESTAB"), QStringLiteral("Informe o filtro inclusion das filiais"))
        .selecaoMultipla = true;
    // The name comes from GetNomeParam, which ValidarDado also uses to read the filter back, so
    // the two sides cannot drift apart.
    add(GetNomeParam(), {}, dicionario, hintCodigo).selecaoMultipla = true;
    add(QStringLiteral("pClassif"), QStringLiteral("Classificação"), {}, QStringLiteral("Informe o filtro pela classificação inclusion"))
        .selecaoMultipla = true;
    TnkxParamItem& ini = add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"), QStringLiteral("DICDATA"),
                             QStringLiteral("Informe a data inicial do filtro"));
    ini.controle = TnkxControle::Data;
    ini.requerido = true;
    TnkxParamItem& fim = add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"), QStringLiteral("DICDATA"),
                             QStringLiteral("Informe a data final do filtro"));
    fim.controle = TnkxControle::Data;
    fim.requerido = true;
    TnkxParamItem& rel = add(QStringLiteral("pRelacionarEstab"), QStringLiteral("Relacionar Filiais"), {},
                             QStringLiteral("Informe se os valores serão agrupados por CodigoEstab"));
    rel.controle = TnkxControle::ComboBox;
    // These numbers are tested directly in Executar: 0 gives consolidated rows only, 1
    // establishment rows only, 2 both, and 3 both unless a single establishment row was written.
    rel.nomeValor = QStringLiteral("Não=0;Sim, sem sintética=1;Sim, com sintética=2;Sim, sintética mais uma filial=3;");
    rel.padrao = QStringLiteral("0");
    TnkxParamItem& tot = add(QStringLiteral("pTotalizarSintetica"), QStringLiteral("Totalizar Sintéticas"), QStringLiteral("DICSIMNAO"),
                             QStringLiteral("Informe se deve totalizar as contas sintéticas. Quando NÃO as sintéticas são excluídas da lista"));
    tot.controle = TnkxControle::SimNao;
    tot.padrao = QStringLiteral("1");
    TnkxParamItem& zero = add(QStringLiteral("pListarMovimentoZero"), QStringLiteral("Listar Contas Movimento Zero"),
                              QStringLiteral("DICSIMNAO"),
                              QStringLiteral("Informe se deve ser listado as contas com movimentação igual a zero"));
    zero.controle = TnkxControle::SimNao;
    zero.padrao = QStringLiteral("0");
    // The parameter exists only in variants that pass true, and only their ValidarDado reads it.
    if (relacConta) {
        TnkxParamItem& r = add(QStringLiteral("pRelacConta"), QStringLiteral("Relacionar Conta Contábil"), QStringLiteral("DICSIMNAO"),
                               QStringLiteral("Informe se deve relacionar as contas contábeis"));
        r.controle = TnkxControle::SimNao;
        r.padrao = QStringLiteral("0");
    }
    p.AplicarPadroes();
}

// The base process gets an action but no menu entry; it has no chart of its own, and a run of it
// ends in semPlano.
void TnRukDPGerarSaldoEncargo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPGerarSaldoEncargo"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Gerar Saldo Encargo Base");
    a.onExecute = handler;
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

void TnRukDPGerarSaldoEncargo::CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos,
                                           const QString& caption) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The action goes by the registered name or, when that is empty, by the Qt class name.
    // metaObject() is virtual, so it gives the class of the actual object and not that of this
    // base.
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    a.category = QStringLiteral("Processos");
    a.caption = caption;
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetControlaDireito(false);
}

namespace {
// Being marked noreturn, it lets the two getters below end with this call instead of a return
// value.
[[noreturn]] void semPlano() {
    throw nException(QStringLiteral("Saldo sem plano: use o saldo por conta contábil, por centro de custo ou por local físico."));
}
}  // namespace

QString TnRukDPGerarSaldoEncargo::GetNomeParam() const { return QStringLiteral("pCodigo"); }
// Executar gets here through CriarEstrutura, so a plain base object stops with the message before
// the engine is created.
QStringList TnRukDPGerarSaldoEncargo::GetColunasPlano() const { semPlano(); }
MotorRazaoAntigo::Plano TnRukDPGerarSaldoEncargo::GetPlano() const { semPlano(); }

// Reads the parameters common to the variants. An override has to call this first and then read
// its own extra switch, as the cost centre and location variants do.
void TnRukDPGerarSaldoEncargo::ValidarDado() {
    TnDMPowerParamInterno::ValidarDado();
    FCodigoEmpresa = LerEmpresa(*nkxPowerParam());
    FDataInicial = LerData(Param(QStringLiteral("pDataInicial")).AsString(), QStringLiteral("Valor inválido para Data Inicial"));
    FDataFinal = LerData(Param(QStringLiteral("pDataFinal")).AsString(), QStringLiteral("Valor inválido para Data Final"));
    // The comparison lets equal dates through, so a single day is a valid period.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));
    FCodigoPatrimonio = Param(QStringLiteral("pCodigoPatrimonio")).AsString().trimmed();
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FCodigo = Param(GetNomeParam()).AsString().trimmed();
    FClassif = Param(QStringLiteral("pClassif")).AsString().trimmed();
    ParseSelecao(FCodigoPatrimonio);
    ParseSelecao(FCodigoEstab);
    ParseSelecao(FCodigo);
    qint64 v = 0;
    // Anything unreadable or outside 0 to 3 is taken as 0, the consolidated view.
    FRelacionarEstab = nConversao::paraInt64(Param(QStringLiteral("pRelacionarEstab")).AsString().trimmed(), &v) && v >= 0 && v <= 3 ? int(v)
                                                                                                                                     : 0;
    const QString tot = Param(QStringLiteral("pTotalizarSintetica")).AsString().trimmed();
    // Unreadable text keeps totals on, whereas the same text leaves the zero rows below off; for
    // both, a readable number means yes only if it is 1.
    FTotalizarSintetica = !nConversao::paraInt64(tot, &v) || v == 1;
    FListarMovimentoZero = nConversao::paraInt64(Param(QStringLiteral("pListarMovimentoZero")).AsString().trimmed(), &v) && v == 1;
}

// Returns the company's whole chart in classification order and leaves the filtering to Executar.
// The account variant replaces it to restrict the entries to asset accounts and their parents.
QList<TnRukDPGerarSaldoEncargo::Entrada> TnRukDPGerarSaldoEncargo::CriarEstrutura() {
    const QStringList c = GetColunasPlano();  // table, code, type, classification, description
    // The table is c[0] but fills the last placeholder, after the four columns. Identifiers cannot
    // be bound as parameters, so they go in as text and must stay fixed names; the company code is
    // bound.
    auto q = conexao().ExecutarSQL(
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY %3, %1").arg(c[1], c[2], c[3], c[4], c[0]),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    QList<Entrada> r;
    for (const QVariantList& l : q->rows())
        r.append({inteiro(l[0]), l[1].toInt(), l[2].toString(), l[3].toString()});
    return r;
}

void TnRukDPGerarSaldoEncargo::Executar() {
    TnDMPowerParamInterno::Executar();
    // Each run starts clean, the detail included.
    m_cds->EmptyDataSet();
    m_cds->SetIndexFieldNames({});
    m_det->EmptyDataSet();
    m_det->SetIndexFieldNames({});

    // The entries: filtered by code or classification; a synthetic entry that passes brings the
    // entries under it (at a level boundary). Synthetic ones stay only when totals are asked for.
    QList<Entrada> todas = CriarEstrutura();
    QStringList sinteticasFiltradas;
    const bool filtrado = !FCodigo.isEmpty() || !FClassif.isEmpty();
    // Either filter is enough: an entry passes by its code or by its classification. A filter left
    // empty matches nothing here, so it does not cancel the effect of the other.
    const auto passa = [&](const Entrada& e) {
        return (!FCodigo.isEmpty() && CheckInInclusion(ValorGrande(e.codigo), FCodigo))
               || (!FClassif.isEmpty() && CheckInInclusion(e.classif, FClassif, TipoFiltro::Texto));
    };
    // Collected from the complete chart and not from the filtered list, so choosing a synthetic
    // entry still brings in what lies beneath it when totals are off and its own row is dropped.
    if (filtrado)
        for (const Entrada& e : todas)
            if (e.tipo == 1 && passa(e))
                sinteticasFiltradas << e.classif;
    QList<Entrada> estrutura;
    for (const Entrada& e : todas) {
        // With synthetic 1.2 selected, 1.2.01 enters through the loop although it does not pass by
        // itself. An entry whose type is neither 1 nor 2 is left out in any case.
        bool ok = !filtrado || passa(e);
        for (const QString& s : sinteticasFiltradas)
            ok = ok || SobClassificacao(e.classif, s);
        if (ok && (e.tipo == 2 || (e.tipo == 1 && FTotalizarSintetica)))
            estrutura.append(e);
    }

    MotorRazaoAntigo motor(conexao(), GetPlano(), FCodigoEmpresa, FDataInicial, FDataFinal, FCodigoEstab);
    // The item filter must be set before Rodar, and Resultado is read only after it has finished.
    motor.FiltrarItens(FCodigoPatrimonio);
    {
        Transacao leitura(conexao(), true);
        motor.Rodar();
        leitura.commit();
    }
    struct Valores {
        double anterior = 0, periodo = 0, movimento = 0, saldo = 0, aquisicao = 0;
        void somar(const Valores& o) {
            anterior += o.anterior;
            periodo += o.periodo;
            movimento += o.movimento;
            saldo += o.saldo;
            aquisicao += o.aquisicao;
        }
        // Ignores movimento, which follows from the other balances, and aquisicao, so an entry
        // with an acquisition value but no charges counts as zero and shows only when zero rows
        // are listed. Rounding keeps tiny remainders from making a row appear.
        bool zero() const { return RoundValor(anterior, 2) == 0 && RoundValor(periodo, 2) == 0 && RoundValor(saldo, 2) == 0; }
    };
    std::map<std::pair<qint64, int>, Valores> porCodigoEstab;
    std::map<std::tuple<int, qint64, qint64>, std::pair<double, double>> detalhe;  // period charges, balance
    for (const auto& [k, s] : motor.Resultado()) {
        Valores v;
        v.anterior = s.abertura[1];
        v.periodo = s.Total(1, TipoRazaoAntigo::Encargos);
        v.saldo = s.Fechamento(1);
        // The change in the balance that the period's charges do not explain: an opening of 100,
        // charges of 20 and a closing of 90 leave -30.
        v.movimento = v.saldo - v.anterior - v.periodo;
        v.aquisicao = s.Fechamento(0);
        // The account is not part of this key, so results that differ only by account are summed
        // together.
        porCodigoEstab[{k.codigo, k.estab}].somar(v);
        if (FGerarDetalhe) {
            // This key keeps the account. Without a split by establishment everything goes to
            // establishment 0, so one account's amounts from several establishments merge into a
            // single row.
            auto& d = detalhe[{FRelacionarEstab == 0 ? 0 : k.estab, k.codigo, k.conta}];
            d.first += v.periodo;
            d.second += v.saldo;
        }
    }

    QHash<int, QString> apelidos;
    QList<int> estabs;
    {
        auto q = conexao().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, APELIDOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pCodigoEmpresa ")
                                           + FilterInterval(QStringLiteral("CODIGOESTAB"), FCodigoEstab)
                                           + QStringLiteral(" ORDER BY CODIGOESTAB"),
                                       {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
        for (const QVariantList& l : q->rows()) {
            estabs << l[0].toInt();
            apelidos.insert(l[0].toInt(), l[1].toString());
        }
        // An establishment the items name but the register lacks still counts.
        for (const auto& [k, v] : porCodigoEstab)
            if (!estabs.contains(k.second))
                estabs << k.second;
        // Codes taken from the results were appended at the end, so the list is sorted again to
        // visit establishments in ascending order.
        std::sort(estabs.begin(), estabs.end());
    }

    TnField& cCodigo = m_cds->FieldByName(QStringLiteral("Codigo"));
    TnField& cTipo = m_cds->FieldByName(QStringLiteral("Tipo"));
    TnField& cClassif = m_cds->FieldByName(QStringLiteral("Classif"));
    TnField& cDescr = m_cds->FieldByName(QStringLiteral("Descr"));
    TnField& cCodigoEstab = m_cds->FieldByName(QStringLiteral("CodigoEstab"));
    TnField& cApelidoEstab = m_cds->FieldByName(QStringLiteral("ApelidoEstab"));
    TnField& cTotalAnterior = m_cds->FieldByName(QStringLiteral("TotalAnterior"));
    TnField& cTotalPeriodo = m_cds->FieldByName(QStringLiteral("TotalPeriodo"));
    TnField& cTotalEncargo = m_cds->FieldByName(QStringLiteral("TotalEncargo"));
    TnField& cValorEncargo = m_cds->FieldByName(QStringLiteral("ValorEncargo"));
    TnField& cSaldoEncargo = m_cds->FieldByName(QStringLiteral("SaldoEncargo"));
    TnField& cValorAquisicao = m_cds->FieldByName(QStringLiteral("ValorAquisicao"));
    // Writes one row from unrounded sums. Rounding happens only here, so cents are not lost while
    // amounts are being added up. An entry's type is passed separately because consolidated rows
    // may be given another one.
    const auto escrever = [&](const Entrada& e, int tipo, int estab, const QString& apelido, const Valores& v) {
        m_cds->Append();
        cCodigo.SetAsVariant(double(e.codigo));
        cTipo.SetAsInteger(tipo);
        cClassif.SetAsString(e.classif);
        cDescr.SetAsString(e.descr);
        cCodigoEstab.SetAsInteger(estab);
        cApelidoEstab.SetAsString(apelido);
        const double anterior = RoundValor(v.anterior, 2), periodo = RoundValor(v.periodo, 2), saldo = RoundValor(v.saldo, 2);
        cTotalAnterior.SetAsVariant(anterior);
        cTotalPeriodo.SetAsVariant(periodo);
        cTotalEncargo.SetAsVariant(RoundValor(anterior + periodo, 2));
        // Derived from the rounded figures so that TotalEncargo plus ValorEncargo equals
        // SaldoEncargo on the row: with 100, 20 and a balance of 90, the total is 120 and this
        // column is -30.
        cValorEncargo.SetAsVariant(RoundValor(saldo - anterior - periodo, 2));
        cSaldoEncargo.SetAsVariant(saldo);
        cValorAquisicao.SetAsVariant(RoundValor(v.aquisicao, 2));
        m_cds->Post();
    };

    // Analytic entries: establishment rows, then the consolidated row; synthetic totals per classification.
    std::map<QString, Valores> sinteticas;
    for (const Entrada& e : estrutura) {
        if (e.tipo != 2)
            continue;
        Valores total;
        int linhasEstab = 0;
        for (const int estab : estabs) {
            const auto it = porCodigoEstab.find({e.codigo, estab});
            // An establishment without results for this entry gets zeros, which still make a row
            // when zero rows are listed.
            const Valores v = it == porCodigoEstab.end() ? Valores{} : it->second;
            // Added before the display test, so the total also covers establishments whose rows
            // are not written.
            total.somar(v);
            if (FRelacionarEstab != 0 && (FListarMovimentoZero || !v.zero())) {
                escrever(e, e.tipo, estab, apelidos.value(estab), v);
                ++linhasEstab;
            }
        }
        // Under option 3, an entry with rows for establishments 1 and 2 also gets a consolidated
        // row, while an entry with a row for establishment 1 alone does not, since the two would
        // show the same amounts. If no establishment row was written, the consolidated one is
        // still considered.
        const bool consolidado = FRelacionarEstab == 0 || FRelacionarEstab == 2 || (FRelacionarEstab == 3 && linhasEstab != 1);
        // Options 2 and 3 write this row as type 1, which sets it off in bold from the
        // establishment rows around it. Establishment 0 and an empty nickname mark it as
        // consolidated.
        if (consolidado && (FListarMovimentoZero || !total.zero()))
            escrever(e, FRelacionarEstab <= 1 ? e.tipo : 1, 0, QString(), total);
        // Every synthetic entry above takes the analytic total directly, never through another
        // synthetic one, so 100 on 1.2.01 gives 100 to both 1.2 and 1 and nothing is counted
        // twice. The last test is needed because SobClassificacao also accepts equal
        // classifications. The sum does not depend on which rows were written.
        if (FTotalizarSintetica)
            for (const Entrada& s : estrutura)
                if (s.tipo == 1 && SobClassificacao(e.classif, s.classif) && s.classif != e.classif)
                    sinteticas[s.classif].somar(total);
    }
    // Synthetic rows can be written only now, after all analytic entries have contributed. They
    // carry consolidated figures only, whatever the establishment option.
    if (FTotalizarSintetica)
        for (const Entrada& s : estrutura) {
            if (s.tipo != 1)
                continue;
            // A synthetic entry with no analytic entry beneath it has no sum and is treated as
            // zero.
            const Valores v = sinteticas.count(s.classif) ? sinteticas[s.classif] : Valores{};
            if (FListarMovimentoZero || !v.zero())
                escrever(s, 1, 0, QString(), v);
        }

    if (FGerarDetalhe) {
        QHash<qint64, QString> descricoes;
        TnField& dCodigoEstab = m_det->FieldByName(QStringLiteral("CodigoEstab"));
        TnField& dCodigo = m_det->FieldByName(QStringLiteral("Codigo"));
        TnField& dConta = m_det->FieldByName(QStringLiteral("Conta"));
        TnField& dDescrConta = m_det->FieldByName(QStringLiteral("DescrConta"));
        TnField& dValorTotal = m_det->FieldByName(QStringLiteral("ValorTotal"));
        TnField& dValorTotalAcum = m_det->FieldByName(QStringLiteral("ValorTotalAcum"));
        for (const auto& [k, d] : detalhe) {
            // Rows with neither charges in the period nor a balance are skipped here even when
            // zero rows are listed in the main result.
            if (RoundValor(d.first, 2) == 0 && RoundValor(d.second, 2) == 0)
                continue;
            const qint64 conta = std::get<2>(k);
            // Each account's description is queried once and then reused, as an account can appear
            // under many codes and establishments.
            if (!descricoes.contains(conta))
                descricoes.insert(conta,
                                  conexao()
                                      .PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("DESCRCONTA"),
                                                       QStringLiteral("CODIGOEMPRESA = :pE AND CONTACTB = :pC"),
                                                       {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(conta)}})
                                      .toString());
            m_det->Append();
            dCodigoEstab.SetAsInteger(std::get<0>(k));
            dCodigo.SetAsVariant(double(std::get<1>(k)));
            dConta.SetAsVariant(double(conta));
            dDescrConta.SetAsString(descricoes.value(conta));
            dValorTotal.SetAsVariant(RoundValor(d.first, 2));
            dValorTotalAcum.SetAsVariant(RoundValor(d.second, 2));
            m_det->Post();
        }
        // Sorted by the fields that identify a detail row, so the accounts of one establishment
        // and code stand together.
        m_det->SetIndexFieldNames(QStringLiteral("CodigoEstab;Codigo;Conta"));
    }
    // A parent's classification is the start of its children's, so 1.2 comes before 1.2.01. Within
    // an entry, establishment 0 puts the consolidated row ahead of the establishment rows.
    m_cds->SetIndexFieldNames(QStringLiteral("Classif;Codigo;Descr;CodigoEstab;Tipo"));
    m_cds->First();
}

// ---------------------------------------------------------------- variants

TnRukDPGerarSaldoEncargoCtb::TnRukDPGerarSaldoEncargoCtb(QObject* owner) : TnRukDPGerarSaldoEncargo(owner) {
    // The final false leaves out the account switch: the entries are accounts already, so a split
    // by account would add nothing.
    CriarParametros(QStringLiteral("Gerar Saldo Encargo Conta Contábil"), QStringLiteral("CONTACTB"),
                    QStringLiteral("Informe o filtro de contas inclusion, quando a conta = Sintética são inclusas suas subordinadas"), false);
}
void TnRukDPGerarSaldoEncargoCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Gerar Saldo Encargo Conta Contábil"));
}
QStringList TnRukDPGerarSaldoEncargoCtb::GetColunasPlano() const {
    return {QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), QStringLiteral("TIPOCONTA"), QStringLiteral("CLASSIFCONTA"),
            QStringLiteral("DESCRCONTA")};
}
// Reads CONTAIMOB as an extra column, which the general query lacks. Two passes are needed because
// the sort delivers a synthetic account before the accounts below it that decide whether it stays.
QList<TnRukDPGerarSaldoEncargo::Entrada> TnRukDPGerarSaldoEncargoCtb::CriarEstrutura() {
    auto q = conexao().ExecutarSQL(QStringLiteral("SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, CONTAIMOB FROM PLANOESPEC "
                                                  "WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY CLASSIFCONTA, CONTACTB"),
                                   {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    QList<Entrada> todas, imob;
    QStringList classifImob;
    for (const QVariantList& l : q->rows()) {
        const Entrada e{inteiro(l[0]), l[1].toInt(), l[2].toString(), l[3].toString()};
        todas.append(e);
        // Null and "0" do not mark an asset account; other values do.
        if (l[4].toString().trimmed() != QLatin1String("0") && !l[4].isNull())
            classifImob << e.classif;
    }
    // An asset account is taken, and so is every synthetic account above one.
    for (const Entrada& e : todas) {
        bool ok = classifImob.contains(e.classif);
        // Only synthetic accounts can enter by position: asset account 1.2.01 brings in 1.2 and 1,
        // while an analytic account must have its own classification in the list.
        if (!ok && e.tipo == 1)
            for (const QString& c : classifImob)
                ok = ok || (SobClassificacao(c, e.classif));
        if (ok)
            imob.append(e);
    }
    return imob;
}

TnRukDPGerarSaldoEncargoCCusto::TnRukDPGerarSaldoEncargoCCusto(QObject* owner) : TnRukDPGerarSaldoEncargo(owner) {
    // The final true adds the account switch that this variant's ValidarDado reads.
    CriarParametros(
        QStringLiteral("Gerar Saldo Encargo Centro de Custo"), QStringLiteral("CODIGOCENTROCUSTO"),
        QStringLiteral("Informe o filtro de centro de custo inclusion, quando o centro de custo = Sintético são inclusos seus subordinados"),
        true);
}
void TnRukDPGerarSaldoEncargoCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Gerar Saldo Encargo Centro de Custo"));
}
void TnRukDPGerarSaldoEncargoCCusto::ValidarDado() {
    TnRukDPGerarSaldoEncargo::ValidarDado();
    qint64 v = 0;
    // Set anew on each validation, so a detail requested in one run does not carry over to the
    // next. Only a readable 1 turns it on.
    FGerarDetalhe = nConversao::paraInt64(Param(QStringLiteral("pRelacConta")).AsString().trimmed(), &v) && v == 1;
}
// CriarEstrutura picks these names by position, so their order must not change.
QStringList TnRukDPGerarSaldoEncargoCCusto::GetColunasPlano() const {
    return {QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"),
            QStringLiteral("CLASSIFCENTROCUSTO"), QStringLiteral("DESCRCENTROCUSTO")};
}

TnRukDPGerarSaldoEncargoLFisico::TnRukDPGerarSaldoEncargoLFisico(QObject* owner) : TnRukDPGerarSaldoEncargo(owner) {
    CriarParametros(
        QStringLiteral("Gerar Saldo Encargo Local Físico"), QStringLiteral("CODIGOLOCALFISICO"),
        QStringLiteral("Informe o filtro de local físico inclusion, quando o local físico = Sintético são inclusos seus subordinados"), true);
}
void TnRukDPGerarSaldoEncargoLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Gerar Saldo Encargo Local Físico"));
}
void TnRukDPGerarSaldoEncargoLFisico::ValidarDado() {
    TnRukDPGerarSaldoEncargo::ValidarDado();
    qint64 v = 0;
    // Turns the account detail on or off for locations; Executar then fills m_det from the same
    // engine results as the main rows.
    FGerarDetalhe = nConversao::paraInt64(Param(QStringLiteral("pRelacConta")).AsString().trimmed(), &v) && v == 1;
}
QStringList TnRukDPGerarSaldoEncargoLFisico::GetColunasPlano() const {
    return {QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"),
            QStringLiteral("CLASSIFLOCALFISICO"), QStringLiteral("DESCRLOCALFISICO")};
}

// The base class is registered beside its three variants, although only the variants have a chart
// to run on.
static const nClassRegistrar<TnRukDPGerarSaldoEncargo> regBase("TnRukDPGerarSaldoEncargo");
static const nClassRegistrar<TnRukDPGerarSaldoEncargoCtb> regCtb("TnRukDPGerarSaldoEncargoCtb");
static const nClassRegistrar<TnRukDPGerarSaldoEncargoCCusto> regCCusto("TnRukDPGerarSaldoEncargoCCusto");
static const nClassRegistrar<TnRukDPGerarSaldoEncargoLFisico> regLFisico("TnRukDPGerarSaldoEncargoLFisico");
