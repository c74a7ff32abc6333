/*
 * Builds one result set that crosses two charts, with breakdown rows from the second chart beneath
 * the entries of the first. ValidarDado must run first, as it turns the screen parameters into the
 * F fields that Executar reads. Executar then loads and filters the main chart, lets
 * MotorRazaoAntigo compute the figures, gathers them by entry, breakdown code and establishment,
 * builds the rows in memory, totals them upwards and writes those that the establishment and zero
 * options keep. Row types are 1 for synthetic, 2 for analytic and 3 for breakdown, and
 * establishment 0 stands for the consolidated sum.
 */
#include "legacy/ledger/nRukDPGerarSaldoEncCtbGer.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "legacy/ledger/MotorRazaoAntigo.h"
#include "legacy/ledger/nRukDPGerarSaldoEncargo.h"
#include "menu/Action.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QHash>
#include <map>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

using namespace SaldoEncargoAntigo;

namespace {

// The value passes through double, which holds whole numbers exactly up to 2^53; a null column
// becomes 0.
qint64 inteiro(const QVariant& v) { return qint64(v.toDouble()); }

// Table and column names of one chart, which let Executar run the same code with a chart in either
// role. They are placed straight into the SQL text, so they must remain fixed identifiers.
struct Grafico {
    QString tabela, codigo, tipo, classif, descr, mascaras;
};
const Grafico kContas{QStringLiteral("PLANOESPEC"),   QStringLiteral("CONTACTB"),   QStringLiteral("TIPOCONTA"),
                      QStringLiteral("CLASSIFCONTA"), QStringLiteral("DESCRCONTA"), QStringLiteral("CFGPLANOESPEC")};
const Grafico kCentros{QStringLiteral("CENTROCUSTO"),        QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"),
                       QStringLiteral("CLASSIFCENTROCUSTO"), QStringLiteral("DESCRCENTROCUSTO"),  QStringLiteral("CFGCENTROCUSTO")};
const Grafico kLocais{QStringLiteral("LOCALFISICO"),        QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"),
                      QStringLiteral("CLASSIFLOCALFISICO"), QStringLiteral("DESCRLOCALFISICO"),  QStringLiteral("CFGLOCALFISICO")};

}  // namespace

TnRukDPGerarSaldoEncCtbGer::TnRukDPGerarSaldoEncCtbGer(QObject* owner) : TnDMPowerParamInterno(owner) {
    m_cds = new TnClientDataSet;
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    const char* moeda = "#,##0.00";
    CriarCampos(*m_cds, {{"CONTAPLANO", TnFieldType::Float, 0, "Código", true, "0"},
                         {"TIPOCONTA", TnFieldType::SmallInt, 0, "Tipo"},
                         {"CLASSIFICACAO", TnFieldType::String, 30, "Classificação"},
                         {"DESCRCONTA", TnFieldType::String, 50, "Descrição"},
                         {"CONTAIMOB", TnFieldType::String, 1},
                         {"ID", TnFieldType::Integer, 0, nullptr, false},
                         {"CodigoAlocacao", TnFieldType::Float, 0, "Alocação", true, "0"},
                         {"CodigoEstab", TnFieldType::SmallInt, 0, "Filial"},
                         {"SaldoAnterior", TnFieldType::Currency, 0, "Saldo Anterior", true, moeda},
                         {"Movimento", TnFieldType::Currency, 0, nullptr, true, moeda},
                         {"SaldoAtual", TnFieldType::Currency, 0, "Saldo Atual", true, moeda}});
    m_cds->SetLogChanges(false);
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    // Synthetic rows, type 1, appear in bold. The field is checked for presence and null first, so
    // a row without a type gets the plain style.
    SetEstiloLinha([](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        const TnField* t = linha.FindField(QStringLiteral("TIPOCONTA"));
        e.negrito = t && !t->IsNull() && t->AsInteger() == 1;
        return e;
    });

    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Gerar Saldo Encargo - Contábil/Gerencial");
    const auto add = [&](const QString& alias, int pos, const QString& cap, const QString& dic, const QString& hint) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(alias, cap);
        i.posicao = pos;
        i.dicionario = dic;
        i.hint = hint;
        return i;
    };
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.hint = QStringLiteral("Informe apenas um código empresa");
    add(QStringLiteral("pCodigoPatrimonio"), 1, {}, QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
        QStringLiteral("Informe os códigos dos patrimônios"))
        .selecaoMultipla = true;
    add(QStringLiteral("pCodigoEstab"), 2, {}, QStringLiteral("CODIGOESTAB"), QStringLiteral("Informe o filtro inclusion das filiais"))
        .selecaoMultipla = true;
    add(QStringLiteral("pContaCtb"), 3, {}, QStringLiteral("CONTACTB"),
        QStringLiteral("Informe o filtro de contas inclusion, quando a conta = Sintética são inclusas suas subordinadas"))
        .selecaoMultipla = true;
    add(QStringLiteral("pCodigoCentroCusto"), 6, {}, QStringLiteral("CodigoCentroCusto"), {}).selecaoMultipla = true;
    add(QStringLiteral("pCodigoLocalFisico"), 9, {}, QStringLiteral("CodigoLocalFisico"), {}).selecaoMultipla = true;
    TnkxParamItem& ini = add(QStringLiteral("pDataInicial"), 12, QStringLiteral("Data Inicial"), QStringLiteral("DICDATA"),
                             QStringLiteral("Informe a data inicial do filtro"));
    ini.controle = TnkxControle::Data;
    ini.requerido = true;
    TnkxParamItem& fim = add(QStringLiteral("pDataFinal"), 13, QStringLiteral("Data Final"), QStringLiteral("DICDATA"),
                             QStringLiteral("Informe a data final do filtro"));
    fim.controle = TnkxControle::Data;
    fim.requerido = true;
    TnkxParamItem& rel = add(QStringLiteral("pRelacionarEstab"), 14, QStringLiteral("Relacionar Filiais"), {},
                             QStringLiteral("Informe se os valores serão agrupados por CodigoEstab"));
    rel.controle = TnkxControle::ComboBox;
    // The numbers are what ValidarDado reads into FRelacionarEstab and what fica interprets in
    // Executar, so this text and those tests must change together.
    rel.nomeValor = QStringLiteral("Não=0;Sim, sem sintética=1;Sim, com sintética=2;Sim, sintética mais uma filial=3;");
    rel.padrao = QStringLiteral("0");
    TnkxParamItem& tot = add(QStringLiteral("pTotalizarSintetica"), 15, QStringLiteral("Totalizar Sintéticas"), QStringLiteral("DICSIMNAO"),
                             QStringLiteral("Informe se deve totalizar as contas sintéticas. Quando NÃO as sintéticas são excluídas da lista"));
    tot.controle = TnkxControle::SimNao;
    tot.padrao = QStringLiteral("1");
    TnkxParamItem& zero = add(QStringLiteral("pListarContasMovimentoZero"), 16, QStringLiteral("Listar Contas Movimento Zero"),
                              QStringLiteral("DICSIMNAO"),
                              QStringLiteral("Informe se deve ser listado as contas com movimentação igual a zero"));
    zero.controle = TnkxControle::SimNao;
    zero.padrao = QStringLiteral("0");
    TnkxParamItem& tipo = add(QStringLiteral("pTipoPlano"), 17, QStringLiteral("Tipo de Mescla para Planos"), {},
                              QStringLiteral("Informe o tipo de agrupamento dos planos"));
    tipo.controle = TnkxControle::ComboBox;
    // Values 1 and 2 give the main role to accounts, 3 and 4 give them the breakdown role;
    // Executar relies on this split when it tests FTipoPlano <= 2.
    tipo.nomeValor = QStringLiteral(
        "Contábil X Centro de Custo=1;Contábil X Local Físico=2;Centro de Custo X Contábil=3;Local Físico X Contábil=4;");
    tipo.padrao = QStringLiteral("1");
    // Called after the last default is assigned, so that each padrao above is already in place.
    p.AplicarPadroes();
}

void TnRukDPGerarSaldoEncCtbGer::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPGerarSaldoEncCtbGer"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Gerar Saldo Encargo - Contábil/Gerencial");
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetControlaDireito(false);
}

// A company code of 0, an unreadable date or a reversed period stops the run with an exception,
// while unusable option values fall back to a default.
void TnRukDPGerarSaldoEncCtbGer::ValidarDado() {
    TnDMPowerParamInterno::ValidarDado();
    FCodigoEmpresa = LerEmpresa(*nkxPowerParam());
    FDataInicial = LerData(Param(QStringLiteral("pDataInicial")).AsString(), QStringLiteral("Valor inválido para Data Inicial"));
    FDataFinal = LerData(Param(QStringLiteral("pDataFinal")).AsString(), QStringLiteral("Valor inválido para Data Final"));
    // Equal dates pass, so a period of one day is allowed.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));
    FCodigoPatrimonio = Param(QStringLiteral("pCodigoPatrimonio")).AsString().trimmed();
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FContaCtb = Param(QStringLiteral("pContaCtb")).AsString().trimmed();
    FCentroCusto = Param(QStringLiteral("pCodigoCentroCusto")).AsString().trimmed();
    FLocalFisico = Param(QStringLiteral("pCodigoLocalFisico")).AsString().trimmed();
    // The parse results are dropped here; the fields keep the filters as text, the form in which
    // CheckInInclusion, FilterInterval and the engine take them.
    for (const QString* s : {&FCodigoPatrimonio, &FCodigoEstab, &FContaCtb, &FCentroCusto, &FLocalFisico})
        ParseSelecao(*s);
    qint64 v = 0;
    // Text that is no number or lies outside 0 to 3 becomes 0, so "2" gives 2 and "7" gives 0.
    FRelacionarEstab = nConversao::paraInt64(Param(QStringLiteral("pRelacionarEstab")).AsString().trimmed(), &v) && v >= 0 && v <= 3 ? int(v)
                                                                                                                                     : 0;
    // The two switches fall back in opposite directions: unreadable text leaves totals on but zero
    // rows off. A readable number means yes only when it is 1.
    FTotalizarSintetica = !nConversao::paraInt64(Param(QStringLiteral("pTotalizarSintetica")).AsString().trimmed(), &v) || v == 1;
    FListarZero = nConversao::paraInt64(Param(QStringLiteral("pListarContasMovimentoZero")).AsString().trimmed(), &v) && v == 1;
    FTipoPlano = nConversao::paraInt64(Param(QStringLiteral("pTipoPlano")).AsString().trimmed(), &v) && v >= 1 && v <= 4 ? int(v) : 1;
}

// The first character picks the mask and the number of dots picks the mask part. With "1.2.01" and
// a group 1 mask of "9.9.99.9999", two dots lead to part 3, "9999", which becomes "0000"; its
// length pads the 1 to "0001", and the result is "1.2.01.0001". A first character that is no digit
// is treated as group 1.
QString TnRukDPGerarSaldoEncCtbGer::ArrumarClassif(const QString& classif, const QStringList& mascaras) {
    QString formato = QStringLiteral("000");
    bool ok = false;
    int grupo = classif.left(1).toInt(&ok);
    if (!ok)
        grupo = 1;
    // Groups count from 1 and the list from 0, hence grupo - 1. Group 0, a group beyond the list,
    // an empty mask or a mask without a part for the new level all leave the three-digit default.
    if (grupo >= 1 && grupo <= 9 && grupo <= mascaras.size()) {
        const QStringList partes = mascaras.at(grupo - 1).split(u'.');
        const int d = int(classif.count(u'.'));
        if (!mascaras.at(grupo - 1).isEmpty() && d + 1 < partes.size())
            formato = QString(partes.at(d + 1)).replace(u'9', u'0');
    }
    return classif + u'.' + QStringLiteral("1").rightJustified(formato.size(), u'0');
}

void TnRukDPGerarSaldoEncCtbGer::Executar() {
    TnDMPowerParamInterno::Executar();
    // Clears the rows and the sort order of an earlier run; the new rows are appended first and
    // sorted once at the end.
    m_cds->EmptyDataSet();
    m_cds->SetIndexFieldNames({});

    // The plan type settles both roles and which filter serves which. Type 3, for example, makes
    // cost centres the main chart and accounts the breakdown, so FCentroCusto selects the entries
    // and FContaCtb the breakdown codes.
    const bool porConta = FTipoPlano <= 2;
    const Grafico& principal = porConta ? kContas : FTipoPlano == 3 ? kCentros : kLocais;
    const Grafico& cruzado = porConta ? (FTipoPlano == 1 ? kCentros : kLocais) : kContas;
    const QString filtroPrincipal = porConta ? FContaCtb : FTipoPlano == 3 ? FCentroCusto : FLocalFisico;
    const QString filtroCruzado = porConta ? (FTipoPlano == 1 ? FCentroCusto : FLocalFisico) : FContaCtb;
    const SqlParams pe{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}};

    // The main chart: accounts are the asset accounts and the synthetic accounts above them.
    struct Entrada {
        qint64 codigo;
        int tipo;
        QString classif, descr, imob;
        int id;
    };
    QList<Entrada> plano;
    {
        // Sorting by classification puts a parent before its children, and the IDs given below
        // follow this order. CONTAIMOB is selected only for accounts, so l[4] may be read only
        // when porConta is true.
        auto q = conexao().ExecutarSQL(QStringLiteral("SELECT %1, %2, %3, %4%5 FROM %6 WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY %3, %1")
                                           .arg(principal.codigo, principal.tipo, principal.classif, principal.descr,
                                                porConta ? QStringLiteral(", CONTAIMOB") : QString(), principal.tabela),
                                       pe);
        QList<Entrada> todas;
        QStringList imob, filtradas;
        // The first pass only collects classifications. A synthetic parent is read before the
        // accounts beneath it, so whether it stays cannot be decided until the whole chart has
        // been seen.
        for (const QVariantList& l : q->rows()) {
            Entrada e{inteiro(l[0]), l[1].toInt(), l[2].toString(), l[3].toString(), porConta ? l[4].toString() : QString(), 0};
            todas.append(e);
            // The text "0" and an empty text, which is also what a null column gives, do not count
            // as an asset account.
            if (porConta && e.imob.trimmed() != QLatin1String("0") && !e.imob.isEmpty())
                imob << e.classif;
            if (!filtroPrincipal.isEmpty() && e.tipo == 1 && CheckInInclusion(ValorGrande(e.codigo), filtroPrincipal))
                filtradas << e.classif;
        }
        int id = 0;
        for (Entrada e : todas) {
            if (porConta) {
                // Asset account 1.2.01 keeps itself and the synthetic accounts 1.2 and 1 above it;
                // an analytic account stays only if its own classification is in the list.
                bool ok = imob.contains(e.classif);
                for (const QString& c : imob)
                    ok = ok || (e.tipo == 1 && SobClassificacao(c, e.classif));
                if (!ok)
                    continue;
            }
            if (!filtroPrincipal.isEmpty()) {
                // An analytic entry can pass by its own code. A synthetic one passes only through
                // filtradas, which also admits everything beneath it, so selecting just analytic
                // 1.2.01 lists it without its parent 1.2.
                bool ok = e.tipo == 2 && CheckInInclusion(ValorGrande(e.codigo), filtroPrincipal);
                for (const QString& s : filtradas)
                    ok = ok || SobClassificacao(e.classif, s);
                if (!ok)
                    continue;
            }
            // Numbered from 1 after both filters. The ID ties breakdown rows to their entry when
            // totals are built, and it is the first sort key of the result.
            e.id = ++id;
            plano.append(e);
        }
    }
    QStringList mascaras;
    {
        QStringList cols;
        for (int i = 1; i <= 9; ++i)
            cols << QStringLiteral("MASCGRUPO%1").arg(i);
        // Without the mask table the list stays empty and ArrumarClassif uses its default. The
        // columns are requested from 1 to 9 because position 0 must hold the mask of group 1.
        if (conexao().tableExists(principal.mascaras)) {
            const QVariant v = conexao().PegarValorCampo(principal.mascaras, cols.join(u','), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                                         pe);
            for (const QVariant& m : v.toList())
                mascaras << m.toString();
        }
    }

    // Each result carries an account and a code of the second chart, so types 1 and 3 share one
    // engine plan, as do 2 and 4; only the roles differ afterwards.
    MotorRazaoAntigo motor(conexao(),
                           FTipoPlano == 1 || FTipoPlano == 3 ? MotorRazaoAntigo::PlanoCentroCusto() : MotorRazaoAntigo::PlanoLocalFisico(),
                           FCodigoEmpresa, FDataInicial, FDataFinal, FCodigoEstab);
    motor.FiltrarItens(FCodigoPatrimonio);
    {
        // The whole calculation runs inside one transaction; if Rodar throws, the commit is not
        // reached.
        Transacao leitura(conexao(), true);
        motor.Rodar();
        leitura.commit();
    }
    struct Valores {
        double anterior = 0, movimento = 0;
    };
    // (main code, breakdown code, establishment) -> values; establishment 0 the consolidated sum.
    std::map<std::tuple<qint64, qint64, int>, Valores> valores;
    // k.conta is the account and k.codigo the cost centre or location, so the two swap places when
    // accounts form the breakdown.
    for (const auto& [k, s] : motor.Resultado()) {
        const qint64 principalCod = porConta ? k.conta : k.codigo;
        const qint64 cruzadoCod = porConta ? k.codigo : k.conta;
        // The breakdown filter acts before anything is summed, so excluded codes are absent from
        // the totals as well as from the rows.
        if (!CheckInInclusion(ValorGrande(cruzadoCod), filtroCruzado))
            continue;
        const double ant = s.abertura[1], mov = s.Total(1, TipoRazaoAntigo::Encargos);
        // Each result is added to its own establishment and to key 0: with 100 in establishment 1
        // and 50 in 2, key 0 holds 150. Code 0 must therefore not belong to a real establishment,
        // whose values would be added twice.
        for (const int e : {k.estab, 0}) {
            Valores& v = valores[{principalCod, cruzadoCod, e}];
            v.anterior += ant;
            v.movimento += mov;
        }
    }
    QList<int> estabs;
    {
        auto q = conexao().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pCodigoEmpresa ")
                                           + FilterInterval(QStringLiteral("CODIGOESTAB"), FCodigoEstab)
                                           + QStringLiteral(" ORDER BY CODIGOESTAB"),
                                       pe);
        for (const QVariantList& l : q->rows())
            estabs << l[0].toInt();
    }
    QHash<qint64, QString> descrCruzado;
    // Keeps each name after the first query, because the same breakdown code can recur under many
    // entries and is asked for again for each establishment.
    const auto descricao = [&](qint64 codigo) {
        if (!descrCruzado.contains(codigo))
            descrCruzado.insert(
                codigo, conexao()
                            .PegarValorCampo(cruzado.tabela, cruzado.descr,
                                             QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND %1 = :pC").arg(cruzado.codigo),
                                             {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(codigo)}})
                            .toString());
        return descrCruzado.value(codigo);
    };

    // Rows per establishment (0 first): the chart's entries and the breakdown of each analytic one.
    struct Linha {
        // Points into plano, so plano must not change while linhas is in use.
        const Entrada* e;
        int tipo;
        QString classif, descr;
        QVariant alocacao;
        int estab;
        double anterior = 0, movimento = 0;
    };
    std::vector<Linha> linhas;
    QList<int> todosEstabs{0};
    todosEstabs += estabs;
    for (const int estab : todosEstabs)
        for (const Entrada& e : plano) {
            // Entry rows are created for every establishment, with or without values, since the
            // totals need an analytic row to add to; fica later removes those that are not shown.
            linhas.push_back({&e, e.tipo, e.classif, e.descr, QVariant(), estab});
            if (e.tipo != 2)
                continue;
            const QString sub = ArrumarClassif(e.classif, mascaras);
            std::set<qint64> codigos;
            // The map is ordered by entry code first, so starting at the lowest possible breakdown
            // code and stopping when the entry changes visits only this entry's values. Each pair
            // of codes has one key with establishment 0, so those keys alone yield every breakdown
            // code.
            for (auto it = valores.lower_bound({e.codigo, std::numeric_limits<qint64>::min(), 0});
                 it != valores.end() && std::get<0>(it->first) == e.codigo; ++it)
                if (std::get<2>(it->first) == 0)
                    codigos.insert(std::get<1>(it->first));
            for (const qint64 c : codigos) {
                const auto it = valores.find({e.codigo, c, estab});
                // The row is made even if this establishment has no value for the code, and then
                // keeps zeros.
                Linha l{&e, 3, sub, descricao(c), QVariant(double(c)), estab};
                if (it != valores.end()) {
                    l.anterior = it->second.anterior;
                    l.movimento = it->second.movimento;
                }
                linhas.push_back(l);
            }
        }
    // Totals: an analytic entry takes its breakdown rows, a synthetic one everything analytic below it.
    if (FTotalizarSintetica) {
        // Holds pointers into linhas, so no row may be added to the vector while they are in use.
        // The establishment in the key keeps the sums of different establishments apart.
        QHash<QPair<int, int>, Linha*> analiticas;  // (estab, id)
        for (Linha& l : linhas)
            if (l.tipo == 2)
                analiticas.insert({l.estab, l.e->id}, &l);
        for (const Linha& l : linhas)
            if (l.tipo == 3)
                if (Linha* a = analiticas.value({l.estab, l.e->id})) {
                    a->anterior += l.anterior;
                    a->movimento += l.movimento;
                }
        // Needs the analytic rows to be complete. Only type 2 rows are added, because adding
        // breakdown or lower synthetic rows as well would count amounts twice: breakdowns of 60
        // and 40 give 1.2.01 its 100, and 1.2 and 1 each take that 100 directly.
        for (Linha& s : linhas) {
            if (s.tipo != 1)
                continue;
            for (const Linha& a : linhas)
                if (a.tipo == 2 && a.estab == s.estab && SobClassificacao(a.classif, s.classif)) {
                    s.anterior += a.anterior;
                    s.movimento += a.movimento;
                }
        }
    }
    // Which rows stay.
    const int E = FRelacionarEstab;
    std::map<std::pair<qint64, double>, int> estabPorQuebra;
    for (const Linha& l : linhas) {
        const double total = RoundValor(l.anterior, 2) + RoundValor(l.movimento, 2);
        // Counts, for each entry and breakdown code, the establishments whose rounded opening and
        // movement add up to something other than zero, or all of them when zero rows are listed.
        // Only option 3 uses the count.
        if (l.tipo == 3 && l.estab != 0 && (FListarZero || total != 0))
            ++estabPorQuebra[{l.e->codigo, l.alocacao.toDouble()}];
    }
    const auto fica = [&](const Linha& l) {
        if (E == 0 && l.estab != 0)
            return false;
        const double ant = RoundValor(l.anterior, 2), mov = RoundValor(l.movimento, 2);
        // Consolidated rows are all that is left at this point, and with zero rows wanted none of
        // them is dropped.
        if (FListarZero && E == 0)
            return true;
        // Opening and movement are tested apart, so 100 and -100 keep the row although its balance
        // is 0. Rounding beforehand makes a remainder such as 0.004 count as nothing.
        if (!FListarZero && ant == 0 && mov == 0)
            return false;
        // Only breakdown rows are shown per establishment; synthetic and analytic entries appear
        // once, with their consolidated figures.
        if (E != 0 && l.estab != 0 && l.tipo != 3)
            return false;
        // Option 1 shows the breakdown by establishment alone, without its consolidated row.
        if (E == 1 && l.estab == 0 && l.tipo == 3)
            return false;
        // Option 3 drops the consolidated breakdown row unless at least two establishments were
        // counted, as it would otherwise repeat a single row. A key that was never counted reads
        // as 0. Option 2 meets neither this test nor the one above, so it keeps both kinds of row.
        if (E == 3 && l.estab == 0 && l.tipo == 3 && estabPorQuebra[{l.e->codigo, l.alocacao.toDouble()}] < 2)
            return false;
        return true;
    };
    // The field references are fetched once before the loop, which saves a search by name for each
    // row.
    TnField& cContaplano = m_cds->FieldByName(QStringLiteral("CONTAPLANO"));
    TnField& cTipoconta = m_cds->FieldByName(QStringLiteral("TIPOCONTA"));
    TnField& cClassificacao = m_cds->FieldByName(QStringLiteral("CLASSIFICACAO"));
    TnField& cDescrconta = m_cds->FieldByName(QStringLiteral("DESCRCONTA"));
    TnField& cContaimob = m_cds->FieldByName(QStringLiteral("CONTAIMOB"));
    TnField& cId = m_cds->FieldByName(QStringLiteral("ID"));
    TnField& cCodigoAlocacao = m_cds->FieldByName(QStringLiteral("CodigoAlocacao"));
    TnField& cCodigoEstab = m_cds->FieldByName(QStringLiteral("CodigoEstab"));
    TnField& cSaldoAnterior = m_cds->FieldByName(QStringLiteral("SaldoAnterior"));
    TnField& cMovimento = m_cds->FieldByName(QStringLiteral("Movimento"));
    TnField& cSaldoAtual = m_cds->FieldByName(QStringLiteral("SaldoAtual"));
    for (const Linha& l : linhas) {
        if (!fica(l))
            continue;
        m_cds->Append();
        cContaplano.SetAsVariant(double(l.e->codigo));
        cTipoconta.SetAsInteger(l.tipo);
        cClassificacao.SetAsString(l.classif);
        cDescrconta.SetAsString(l.descr);
        // The other charts were read without an asset flag, so the column stays unset for them.
        if (porConta)
            cContaimob.SetAsString(l.e->imob);
        cId.SetAsInteger(l.e->id);
        cCodigoAlocacao.SetAsVariant(l.alocacao);
        cCodigoEstab.SetAsInteger(l.estab);
        const double ant = RoundValor(l.anterior, 2), mov = RoundValor(l.movimento, 2);
        cSaldoAnterior.SetAsVariant(ant);
        cMovimento.SetAsVariant(mov);
        // Adds the rounded parts so that the three columns agree: 10.004 and 0.004 show as 10.00,
        // 0.00 and 10.00, whereas the raw sum of 10.008 would show as 10.01.
        cSaldoAtual.SetAsVariant(RoundValor(ant + mov, 2));
        m_cds->Post();
    }
    m_cds->SetIndexFieldNames(QStringLiteral("ID;CLASSIFICACAO;CodigoAlocacao;CodigoEstab;TIPOCONTA"));
    m_cds->First();
}

static const nClassRegistrar<TnRukDPGerarSaldoEncCtbGer> reg("TnRukDPGerarSaldoEncCtbGer");
