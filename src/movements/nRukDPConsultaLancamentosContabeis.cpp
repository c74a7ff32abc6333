/*
 * Lists the accounting entries of the asset module by establishment and month, with the assets and
 * cost-centre shares behind each entry. For each month ProcessarMes looks for stored entries; if
 * there are some, ListarArmazenados copies them, otherwise GerarMes has the posting service build
 * them. Both paths append to m_dados, m_bem and m_ger, tied together by ChaveLctoCtb, and add to
 * m_total. Executar detaches the linked sets before filling them and Religar attaches them again
 * at the end, while m_executando holds back the displayed totals in between.
 */
#include "movements/nRukDPConsultaLancamentosContabeis.h"

#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/Lancamento.h"
#include "base/RegraBaseCalculo.h"
#include "base/ServicoContabilizacao.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FrameResultado.h"
#include "menu/Action.h"
#include "process/FraProgresso.h"
#include "process/MsgTree.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "suite/ListaEmpresaEstab.h"

#include <cmath>
#include <tuple>

namespace {

// First position of each kind 1..7 among the posting variables (VariaveisRegraRuk, in dictionary
// order), and the end; kind 8 is any rule naming DOCADIC.
const int kInicio[] = {0, 0, 7, 13, 19, 25, 37, 41, 43};

// Name, caption and size of the columns that m_dados and m_lancamento share. Executar copies one
// set to the other by position, which works because both are built from this table.
const char* const kLancamento[][3] = {{"CodigoEmpresa", "", ""},
                                      {"DescrisaoSituacao", "Lançamento Contábil", "30"},
                                      {"ChaveLctoCtb", "Lançamento Contábil", ""},
                                      {"TipoLancamento", "Tipo Lançamento", "40"},
                                      {"CodigoEstab", "Filial", ""},
                                      {"DataLancamento", "Data Lançamento", ""},
                                      {"ContaCtbDebito", "Debite", ""},
                                      {"ContaCtbCredito", "Credite", ""},
                                      {"Valor", "Valor", ""},
                                      {"CodigoHistCtb", "Histórico", ""},
                                      {"Historico", "Complemento Histórico", "50"}};

// Integer and Date columns are picked by name; of the rest, a size above zero makes a String field
// and a size of zero a Float one. Historico becomes a String of 50, ContaCtbDebito a Float. The
// constructor calls this twice, without a parent for cdsDados and with itself as parent for
// cdsLancamento.
TnClientDataSet* entradas(QObject* dono, const QString& nome) {
    auto* ds = new TnClientDataSet(dono);
    ds->setObjectName(nome);
    TnFieldDefs& f = ds->FieldDefs();
    for (const auto& c : kLancamento) {
        const QString n = QString::fromLatin1(c[0]);
        const int tam = QByteArray(c[2]).toInt();
        if (n == u"CodigoEstab" || n == u"CodigoHistCtb")
            f.Add(n, TnFieldType::Integer);
        else if (n == u"DataLancamento")
            f.Add(n, TnFieldType::Date);
        else
            f.Add(n, tam ? TnFieldType::String : TnFieldType::Float, tam);
    }
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    for (const auto& c : kLancamento)
        if (*c[1])
            ds->FieldByName(QString::fromLatin1(c[0])).SetDisplayLabel(QString::fromUtf8(c[1]));
    ds->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    return ds;
}

// Works on a copy because QString::remove changes the string in place. Callers cut to 50
// characters afterwards, so removed bars do not use up room: "A|B" gives "AB".
QString semBarra(const QString& s) {
    QString r = s;
    return r.remove(u'|');
}

}  // namespace

TnRukDPConsultaLancamentosContabeis::TnRukDPConsultaLancamentosContabeis(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Lançamentos Contábeis");
    for (const auto& [alias, caption] : {std::pair{"pPeriodoInicial", "Período Inicial"}, std::pair{"pPeriodoFinal", "Período Final"}}) {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        i.dicionario = QStringLiteral("DICDATAMESANO");
        i.requerido = true;
    }
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoLancamento"), QStringLiteral("Tipo Lançamento"));
    tipo.controle = TnkxControle::CheckListHorizontal;
    tipo.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
    tipo.requerido = true;
    TnkxParamItem& filtro = p.Add(QStringLiteral("pFiltroRegras"), QStringLiteral("Filtrar Regras"));
    filtro.controle = TnkxControle::CheckList;
    // The digits are the kinds of RegraDoTipo. Each must stay a single character, because Executar
    // tests for it with a plain search in the parameter's text.
    filtro.nomeValor = QStringLiteral("Bem=1;Vendas=2;Perdas=3;Devolução=4;Transferências=5;Dacon=6;Aglutinação=7;Documento=8");

    m_dados = entradas(nullptr, QStringLiteral("cdsDados"));
    // The side list shows just DescrisaoSituacao: the key of a stored entry, or the state of the
    // month for a generated one. The other fields stay hidden but carry the key and the values
    // that the tabs and totals use.
    for (int i = 0; i < m_dados->FieldCount(); ++i)
        m_dados->Fields(i).SetVisible(m_dados->Fields(i).FieldName() == u"DescrisaoSituacao");
    m_dados->SetIndexFieldNames(QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    AddDataSet(m_dados, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_dados);
    m_lancamento = entradas(this, QStringLiteral("cdsLancamento"));
    for (const char* oculto : {"CodigoEmpresa", "DescrisaoSituacao", "CodigoHistCtb"})
        m_lancamento->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);

    m_bem = new TnClientDataSet(this);
    m_bem->setObjectName(QStringLiteral("cdsDadoBem"));
    TnFieldDefs& b = m_bem->FieldDefs();
    b.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    b.Add(QStringLiteral("ChaveLctoCtb"), TnFieldType::Float);
    b.Add(QStringLiteral("CodigoBem"), TnFieldType::Float);
    b.Add(QStringLiteral("ValorBem"), TnFieldType::Currency);
    b.Add(QStringLiteral("Natureza"), TnFieldType::String, 10);
    b.Add(QStringLiteral("TabelaCtb"), TnFieldType::Float);
    b.Add(QStringLiteral("Seq"), TnFieldType::Integer);
    b.Add(QStringLiteral("Regra"), TnFieldType::String, 100);
    b.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    m_bem->CreateDataSet();
    m_bem->SetLogChanges(false);
    for (const auto& [campo, label] :
         {std::pair{"ChaveLctoCtb", "Chave do Lançamento"}, std::pair{"CodigoBem", "Código Bem"}, std::pair{"ValorBem", "Valor"},
          std::pair{"Natureza", "Natureza Lançamento"}, std::pair{"TabelaCtb", "Tabela Contábil"}, std::pair{"Seq", "Sequência"},
          std::pair{"Regra", "Regra Contábil"}, std::pair{"Valor", "Valor "}})
        m_bem->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(label));
    for (const char* oculto : {"CodigoEmpresa", "ChaveLctoCtb", "ValorBem"})
        m_bem->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    m_bem->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));

    m_ger = new TnClientDataSet(this);
    m_ger->setObjectName(QStringLiteral("cdsDadoGer"));
    TnFieldDefs& g = m_ger->FieldDefs();
    g.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    g.Add(QStringLiteral("ChaveLctoCtb"), TnFieldType::Float);
    g.Add(QStringLiteral("Natureza"), TnFieldType::String, 20);
    g.Add(QStringLiteral("CodigoCentroCusto"), TnFieldType::Float);
    g.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    m_ger->CreateDataSet();
    m_ger->SetLogChanges(false);
    m_ger->FieldByName(QStringLiteral("CodigoCentroCusto")).SetDisplayLabel(QStringLiteral("Centro de Custo"));
    m_ger->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    for (const char* oculto : {"CodigoEmpresa", "ChaveLctoCtb"})
        m_ger->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);

    // Must come after the four sets exist, since CriarFrame registers their pointers with the
    // frame, and before SetFrameTab, which receives the frame.
    CriarFrame();
    SetFrameTab(CriarTab(QStringLiteral("Lancamentos(&2)")), m_frame);
    SetDBGridReadOnly(true);
    SetMsgExibir(true);
}

void TnRukDPConsultaLancamentosContabeis::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaLancamentosContabeis"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta dos Lançamentos Contábeis");
    a.onExecute = handler;
    a.index = 160;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaLancamentosContabeis::AntesConfigurar(TnFrmVisual* form) { TnDMPowerParamTab::AntesConfigurar(form); }

// The entry list beside three tabs, and under each tab's grid the same seven values.
void TnRukDPConsultaLancamentosContabeis::CriarFrame() {
    m_frame = new TnFrameResultado(this);
    m_frame->SetDataSource(QStringLiteral("dsDados"), m_dados);
    m_frame->SetDataSource(QStringLiteral("dsLancamento"), m_lancamento);
    m_frame->SetDataSource(QStringLiteral("dsDadoBem"), m_bem);
    m_frame->SetDataSource(QStringLiteral("dsDadoGer"), m_ger);
    m_frame->SetListaLateral(QStringLiteral("Dados"), QStringLiteral("dsDados"), 15);
    // page, caption, grid, suffix of its values, data source
    const char* const abas[][5] = {{"TabContabil", "Lançamento &Contábil", "Contabil", "Contabil", "dsLancamento"},
                                   {"TabBem", "&Bens Relacionados", "Bem", "Bem", "dsDadoBem"},
                                   {"TabGerencial", "Lançamentos &Gerenciais", "Gerencial", "Ger", "dsDadoGer"}};
    // name, text, line
    const std::tuple<const char*, const char*, int> valores[] = {{"TotalGerencial", "Total Gerencial:", 0}, {"TotalDiferenca", "Diferença:", 1},
                                                                 {"TotalDeb", "Total Débito:", 2},          {"TotalDiferencas", "Diferença:", 2},
                                                                 {"TotalLancDeb", "Qnt. Débitos:", 2},      {"TotalCred", "Total Crédito:", 3},
                                                                 {"TotalLancCred", "Qnt. Créditos:", 3}};
    // A value's name is its base name plus the page's suffix, for instance TotalDebGer; SetValores
    // relies on the same three suffixes. The values start hidden and DepoisConfigurar shows them.
    for (const auto& a : abas) {
        const QString pagina = QString::fromLatin1(a[0]);
        m_frame->CriarPagina(pagina, QString::fromUtf8(a[1]));
        const QString sufixo = QString::fromLatin1(a[3]);
        m_frame->CriarGrade(pagina, QString::fromLatin1(a[2]), QString::fromLatin1(a[4]));
        for (const auto& [nome, texto, linha] : valores)
            m_frame->CriarValor(pagina, QString::fromLatin1(nome) + sufixo, QString::fromUtf8(texto), linha).visivel = false;
    }
}

// Writes to all three pages, so that the figures are the same whichever tab is open. nome comes
// without its suffix.
void TnRukDPConsultaLancamentosContabeis::SetValores(const char* nome, const QString& valor) {
    for (const char* sufixo : {"Contabil", "Bem", "Ger"})
        m_frame->SetValor(QString::fromLatin1(nome) + QString::fromLatin1(sufixo), valor);
}

// TotalDiferenca compares the selected entry with its cost-centre share, whereas TotalDiferencas
// compares all debits of the run with all credits. Figures are shown without sign: debits of 100
// and credits of 130 give a difference of 30.
void TnRukDPConsultaLancamentosContabeis::AtualizarTotais() {
    // Rows appended during a run would set off the signals connected in DepoisConfigurar, and each
    // time m_ger would be searched again. Religar calls this method once at the end instead.
    if (m_executando)
        return;
    const auto valor = [](double v) { return FormatFloat(QStringLiteral("#,##0.00"), std::fabs(v)); };
    SetValores("TotalGerencial", valor(TotalGerencialSelecionado()));
    SetValores("TotalDiferenca", valor(DiferencaSelecionado()));
    SetValores("TotalDeb", valor(m_total.debito));
    SetValores("TotalCred", valor(m_total.credito));
    SetValores("TotalDiferencas", valor(std::fabs(m_total.debito) - std::fabs(m_total.credito)));
    SetValores("TotalLancDeb", QString::number(m_total.lancamentosDebito));
    SetValores("TotalLancCred", QString::number(m_total.lancamentosCredito));
    m_frame->AtualizarValores();
}

// Takes the full name with its suffix, such as TotalDebBem, and gives an empty text for a name the
// frame does not know.
QString TnRukDPConsultaLancamentosContabeis::ValorTotal(const QString& nome) const {
    const TnValorFrame* v = m_frame->Valor(nome);
    return v ? v->valor : QString();
}

void TnRukDPConsultaLancamentosContabeis::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // On the screen the three tabs follow the entry selected in the list.
    m_lancamento->SetIndexFieldNames(QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    // The index of each linked set begins with the fields of its link, so the two must change
    // together. m_ger is linked by key alone, the other two by company and key.
    m_lancamento->SetMasterSource(m_dados, QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    m_bem->SetIndexFieldNames(QStringLiteral("CodigoEmpresa;ChaveLctoCtb;CodigoBem;TabelaCtb;Regra;Natureza"));
    m_bem->SetMasterSource(m_dados, QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    m_ger->SetIndexFieldNames(QStringLiteral("ChaveLctoCtb"));
    m_ger->SetMasterSource(m_dados, QStringLiteral("ChaveLctoCtb"));
    // From here on Religar restores the links after each run. Without this configuration step the
    // flag is not set and the sets stay detached.
    m_ligado = true;
    // The values follow the entry the person selects.
    for (TnClientDataSet* d : {m_dados, m_lancamento}) {
        connect(d, &TnClientDataSet::registroAtualMudou, this, [this] { AtualizarTotais(); });
        connect(d, &TnClientDataSet::dadosMudaram, this, [this] { AtualizarTotais(); });
    }
    for (const auto& p : m_frame->Paginas())
        for (TnValorFrame& v : p->valores)
            v.visivel = true;
    AtualizarTotais();
}

// Kinds 1 to 7 need the whole rule to equal a variable's name, so a longer formula matches none of
// them; kind 8 finds DOCADIC anywhere in the text. Kind 2 covers positions 7 to 12, as kInicio[2]
// is 7 and kInicio[3] is 13. Inserting a name into VariaveisRegraRuk shifts the later ranges, and
// the list needs at least 43 names.
bool TnRukDPConsultaLancamentosContabeis::RegraDoTipo(const QString& regra, int tipo) {
    if (tipo == 8)
        return regra.contains(QLatin1String("DOCADIC"), Qt::CaseInsensitive);
    // Keeps the index into kInicio inside its bounds, as the loop also reads tipo + 1.
    if (tipo < 1 || tipo > 7)
        return false;
    for (int i = kInicio[tipo]; i < kInicio[tipo + 1]; ++i)
        if (regra.compare(VariaveisRegraRuk().at(i), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Asks ControleRuk only when the company differs from the previous call, since GerarMes comes here
// for each establishment and month it generates. ControleRuk is left set to that company.
bool TnRukDPConsultaLancamentosContabeis::GetContabilizaItem(int empresa) {
    if (empresa != FOldEmpresa) {
        FOldEmpresa = empresa;
        ControleRuk().SetCodigoEmpresa(empresa);
        FContabilizaItem = ControleRuk().TipoContabilizacao() == 2;
    }
    return FContabilizaItem;
}

// Returns the rule line of an account and sequence, read once per run and then kept in m_regras
// under a key such as "1;4010;2". A line not found is kept as well, with the defaults of
// TRecRegra, so it is not queried again. The reference points into the cache; GerarMes and
// PassaFiltro finish with it before their next lookup.
const TnRukDPConsultaLancamentosContabeis::TRecRegra& TnRukDPConsultaLancamentosContabeis::Regra(int empresa, qint64 conta, int seq) {
    const QString chave = QStringLiteral("%1;%2;%3").arg(empresa).arg(conta).arg(seq);
    auto it = m_regras.find(chave);
    if (it != m_regras.end())
        return *it;
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("SELECT NATUREZA, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO WHERE CODIGOEMPRESA = :e "
                       "AND CONTACTB = :c AND SEQ = :s"),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), QVariant::fromValue<qlonglong>(conta)}, {QStringLiteral("s"), seq}});
    TRecRegra r;
    if (!ds->IsEmpty()) {
        // A null side counts as 1, which GerarMes shows as Débito.
        r.Natureza = ds->ValueAt(0, 0).isNull() ? 1 : ds->ValueAt(0, 0).toInt();
        r.Regra = ds->ValueAt(0, 1).toString();
    }
    return *m_regras.insert(chave, r);
}

// One match is enough: an entry passes as soon as one of its assets has a rule of a chosen kind.
// An entry without related assets does not pass, so it drops out whenever a filter is set.
bool TnRukDPConsultaLancamentosContabeis::PassaFiltro(const TnRukLancamento& l) {
    for (const TBemRelacionado& b : l.BensRelac) {
        const QString regra = Regra(l.CodigoEmpresa, b.ContaTabela, b.Seq).Regra.toUpper();
        for (int k = 1; k <= 8; ++k)
            if (FIncluir[k] && RegraDoTipo(regra, k))
                return true;
    }
    return false;
}

// An account of 0 means that side is absent. An entry of 100 with just a debit account and one of
// 40 with both give debits of 140 in 2 entries and credits of 40 in 1, a difference of 100.
void TnRukDPConsultaLancamentosContabeis::SomarTotal(qint64 debito, qint64 credito, double valor) {
    if (credito != 0) {
        ++m_total.lancamentosCredito;
        m_total.credito += valor;
    }
    if (debito != 0) {
        ++m_total.lancamentosDebito;
        m_total.debito += valor;
    }
}

void TnRukDPConsultaLancamentosContabeis::Executar() {
    TnDMPowerParamTab::Executar();
    // Set before the sets are touched, so that emptying and filling them does not recalculate the
    // totals.
    m_executando = true;
    // Its destructor runs on every way out, an exception included. The flag is cleared before
    // Religar, because Religar ends in AtualizarTotais, which does nothing while the flag is set.
    struct FimExecucao {
        TnRukDPConsultaLancamentosContabeis& p;
        ~FimExecucao() {
            p.m_executando = false;
            p.Religar();
        }
    } fimExecucao{*this};
    // The links go first: while m_lancamento, m_bem and m_ger follow m_dados, they are limited to
    // the rows of one entry.
    for (TnClientDataSet* d : {m_lancamento, m_dados, m_ger, m_bem}) {
        d->SetMasterSource(nullptr, {});
        d->EmptyDataSet();
    }
    // Rule lines are read afresh in each run, so changes to the rule table show up, and the totals
    // start from zero.
    m_regras.clear();
    m_total = {};
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    const auto lista = CriarListaEmpresaEstab(conexao(), QString::number(empresa), Param(QStringLiteral("pCodigoEstab")).AsString());
    const QString filtro = Param(QStringLiteral("pFiltroRegras")).AsString().trimmed();
    FVerificarRegra = !filtro.isEmpty();
    // Slot k stands for kind k. With a text holding 1 and 3, FIncluir[1] and FIncluir[3] become
    // true and the other kinds false; the loop also clears what the previous run left.
    for (int k = 1; k <= 8; ++k)
        FIncluir[k] = filtro.contains(QChar(u'0' + k));
    TnFraProgresso* progresso = CriarProgresso();
    progresso->SetEhCircular(true);
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(lista->RecordCount(), QStringLiteral("Processando Lançamentos..."));
    // Declared after fimExecucao and therefore destroyed first: the progress display is hidden
    // before Religar refreshes the frame.
    struct Fim {
        TnFraProgresso* p;
        ~Fim() { p->Esconder(); }
    } fim{progresso};
    const QDate inicial = Param(QStringLiteral("pPeriodoInicial")).AsDate();
    const QDate ultimo = Param(QStringLiteral("pPeriodoFinal")).AsDate();
    // The final parameter stands for a whole month, so its date is stretched to the last day: a
    // date in a 30-day month becomes day 30.
    const auto meses = GerarDataPeriodo(inicial, QDate(ultimo.year(), ultimo.month(), ultimo.daysInMonth()), 3);
    // Starts the keys of generated entries at 1 for the run. GerarMes carries on from the last
    // value, so later months and establishments go on counting.
    FInternalSeq = 1;
    TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
    TnField& lCodigoempresa = lista->FieldByName(QStringLiteral("CODIGOEMPRESA"));
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const int estab = lCodigoestab.AsInteger();
        const int emp = lCodigoempresa.AsInteger();
        for (const PeriodoData& m : meses)
            ProcessarMes(emp, estab, m.DataInicial, m.DataFinal);
        progresso->IncProgressoTotal();
    }
    // The copy the entry tab shows.
    for (m_dados->First(); !m_dados->Eof(); m_dados->Next()) {
        m_lancamento->Append();
        for (int i = 0; i < m_dados->FieldCount(); ++i)
            m_lancamento->Fields(i).SetAsVariant(m_dados->Fields(i).AsVariant());
        m_lancamento->Post();
    }
    m_dados->First();
    // The messages take m_total directly, as AtualizarTotais is still held back by m_executando at
    // this point.
    const auto valor = [](double v) { return FormatFloat(QStringLiteral("#,##0.00"), std::fabs(v)); };
    MsgTree(TipoMsg::Informacao, QStringLiteral("Total Débito: ") + valor(m_total.debito));
    MsgTree(TipoMsg::Informacao, QStringLiteral("Total Crédito: ") + valor(m_total.credito));
    MsgTree(TipoMsg::Informacao, QStringLiteral("Diferença: ") + valor(std::fabs(m_total.debito) - std::fabs(m_total.credito)));
    MsgTree(TipoMsg::Informacao, QStringLiteral("Qnt. Débitos: %1").arg(m_total.lancamentosDebito));
    MsgTree(TipoMsg::Informacao, QStringLiteral("Qnt. Créditos: %1").arg(m_total.lancamentosCredito));
}

// On the screen the tabs follow the list again once it is filled, and show the new totals.
void TnRukDPConsultaLancamentosContabeis::Religar() {
    // Without a configured form there are no linked tabs to bring up to date.
    if (!m_ligado)
        return;
    m_lancamento->SetMasterSource(m_dados, QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    m_bem->SetMasterSource(m_dados, QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    m_ger->SetMasterSource(m_dados, QStringLiteral("ChaveLctoCtb"));
    // The links must be back and the cursor on the first entry before the values are worked out,
    // as AtualizarTotais reads the current row.
    m_dados->First();
    m_frame->Atualizar();
    AtualizarTotais();
}

// A single stored entry is enough to take the month from the tables, and then nothing is generated
// for it. REL can hold several rows for one entry, and distinct keeps an entry with three related
// assets from coming three times.
void TnRukDPConsultaLancamentosContabeis::ProcessarMes(int empresa, int estab, const QDate& ini, const QDate& fim) {
    const auto lctos = conexao().ExecutarSQL(
        QStringLiteral("select distinct LCTO.* from RUKTABELACTBLCTOCTB REL join LCTOCTB LCTO on LCTO.CODIGOEMPRESA = REL.CODIGOEMPRESA "
                       "and LCTO.CHAVELCTOCTB = REL.CHAVELCTOCTB where REL.CODIGOEMPRESA = :pCodigoEmpresa and LCTO.CODIGOESTAB = :pCodigoEstab "
                       "and REL.PERIODO between :pDataInicial and :pDataFinal order by LCTO.CHAVELCTOCTB"),
        {{QStringLiteral("pCodigoEmpresa"), empresa},
         {QStringLiteral("pCodigoEstab"), estab},
         {QStringLiteral("pDataInicial"), ini},
         {QStringLiteral("pDataFinal"), fim}});
    if (!lctos->IsEmpty())
        ListarArmazenados(empresa, estab, ini, fim, *lctos);
    else
        GerarMes(empresa, estab, ini);
}

// Makes three passes for the month: the entries from lctos, then their cost-centre shares, then
// their related assets. The rows are tied by CHAVELCTOCTB, and only the first pass adds to the
// totals.
void TnRukDPConsultaLancamentosContabeis::ListarArmazenados(int empresa, int estab, const QDate& ini, const QDate& fim,
                                                            const SQLDataSet& lctos) {
    // First and Next move the cursor of the result, hence the const_cast; ProcessarMes does not
    // use the result afterwards. Column positions and field references are looked up once, ahead
    // of the loop, instead of by name for each row.
    SQLDataSet& l = const_cast<SQLDataSet&>(lctos);
    const int cChavelctoctb = l.IndiceColuna(QStringLiteral("CHAVELCTOCTB"));
    const int cContactbdeb = l.IndiceColuna(QStringLiteral("CONTACTBDEB"));
    const int cContactbcred = l.IndiceColuna(QStringLiteral("CONTACTBCRED"));
    const int cValorlctoctb = l.IndiceColuna(QStringLiteral("VALORLCTOCTB"));
    TnField& dCodigoEmpresa = m_dados->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& dDescrisaoSituacao = m_dados->FieldByName(QStringLiteral("DescrisaoSituacao"));
    TnField& dTipoLancamento = m_dados->FieldByName(QStringLiteral("TipoLancamento"));
    const int cTipolancamento = l.IndiceColuna(QStringLiteral("TIPOLANCAMENTO"));
    TnField& dChaveLctoCtb = m_dados->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& dCodigoEstab = m_dados->FieldByName(QStringLiteral("CodigoEstab"));
    TnField& dDataLancamento = m_dados->FieldByName(QStringLiteral("DataLancamento"));
    const int cDatalctoctb = l.IndiceColuna(QStringLiteral("DATALCTOCTB"));
    TnField& dContaCtbDebito = m_dados->FieldByName(QStringLiteral("ContaCtbDebito"));
    TnField& dContaCtbCredito = m_dados->FieldByName(QStringLiteral("ContaCtbCredito"));
    TnField& dValor = m_dados->FieldByName(QStringLiteral("Valor"));
    TnField& dCodigoHistCtb = m_dados->FieldByName(QStringLiteral("CodigoHistCtb"));
    const int cCodigohistctb = l.IndiceColuna(QStringLiteral("CODIGOHISTCTB"));
    TnField& dHistorico = m_dados->FieldByName(QStringLiteral("Historico"));
    const int cComplhist = l.IndiceColuna(QStringLiteral("COMPLHIST"));
    for (l.First(); !l.Eof(); l.Next()) {
        const qint64 chave = l.Value(cChavelctoctb).toLongLong();
        const qint64 deb = l.Value(cContactbdeb).toLongLong(), cred = l.Value(cContactbcred).toLongLong();
        const double valor = l.Value(cValorlctoctb).toDouble();
        m_dados->Append();
        dCodigoEmpresa.SetAsInteger(empresa);
        // For a stored entry the side list shows its key; GerarMes puts the state of the month in
        // this field.
        dDescrisaoSituacao.SetAsString(QString::number(chave));
        dTipoLancamento.SetAsString(l.Value(cTipolancamento).toString());
        dChaveLctoCtb.SetAsFloat(double(chave));
        dCodigoEstab.SetAsInteger(estab);
        dDataLancamento.SetAsVariant(l.Value(cDatalctoctb));
        // An account of 0 is left null, so that the missing side of the entry does not look like
        // an account numbered 0.
        if (deb != 0)
            dContaCtbDebito.SetAsFloat(double(deb));
        if (cred != 0)
            dContaCtbCredito.SetAsFloat(double(cred));
        dValor.SetAsFloat(valor);
        dCodigoHistCtb.SetAsInteger(l.Value(cCodigohistctb).toInt());
        dHistorico.SetAsString(semBarra(l.Value(cComplhist).toString()).left(50));
        m_dados->Post();
        SomarTotal(deb, cred, valor);
    }
    // Shared by the two queries below, which use the same company, establishment and period limits
    // as ProcessarMes, so shares and assets belong to the entries just listed.
    const SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa},
                      {QStringLiteral("pCodigoEstab"), estab},
                      {QStringLiteral("pDataInicial"), ini},
                      {QStringLiteral("pDataFinal"), fim}};
    // SEQ is selected for the sake of distinct: two shares of one entry with the same centre, side
    // and value would otherwise merge into one. The loop reads by position, with the centre in
    // column 1 and the side in column 2.
    const auto ger = conexao().ExecutarSQL(
        QStringLiteral("select distinct LCTO.CHAVELCTOCTB, LCTO.CODIGOCENTROCUSTO, LCTO.NATURLCTOCTB, LCTO.VALORLCTOGER, LCTO.SEQ "
                       "from RUKTABELACTBLCTOCTB REL join LCTOGER LCTO on LCTO.CODIGOEMPRESA = REL.CODIGOEMPRESA "
                       "and LCTO.CHAVELCTOCTB = REL.CHAVELCTOCTB join LCTOCTB CTB on CTB.CODIGOEMPRESA = REL.CODIGOEMPRESA "
                       "and CTB.CHAVELCTOCTB = REL.CHAVELCTOCTB where REL.CODIGOEMPRESA = :pCodigoEmpresa "
                       "and REL.PERIODO between :pDataInicial and :pDataFinal and CTB.CODIGOESTAB = :pCodigoEstab "
                       "order by LCTO.CHAVELCTOCTB, LCTO.SEQ"),
        p);
    TnField& gCodigoEmpresa = m_ger->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& gChaveLctoCtb = m_ger->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& gNatureza = m_ger->FieldByName(QStringLiteral("Natureza"));
    TnField& gCodigoCentroCusto = m_ger->FieldByName(QStringLiteral("CodigoCentroCusto"));
    TnField& gValor = m_ger->FieldByName(QStringLiteral("Valor"));
    for (ger->First(); !ger->Eof(); ger->Next()) {
        m_ger->Append();
        gCodigoEmpresa.SetAsInteger(empresa);
        gChaveLctoCtb.SetAsFloat(ger->Value(0).toDouble());
        gNatureza.SetAsString(ger->Value(2).toInt() == 1 ? QStringLiteral("Débito") : QStringLiteral("Crédito"));
        gCodigoCentroCusto.SetAsFloat(ger->Value(1).toDouble());
        gValor.SetAsFloat(ger->Value(3).toDouble());
        m_ger->Post();
    }
    // The join with TAB supplies side and rule, so a relation whose rule line is gone from
    // RUKTABELACTBLCTO does not appear.
    const auto bens = conexao().ExecutarSQL(
        QStringLiteral("select REL.CHAVELCTOCTB, REL.CODIGOBEM, REL.CONTACTB, REL.SEQ, REL.VALOR, "
                       "case when TAB.NATUREZA = 1 then 'Débito' else 'Crédito' end as NATUREZA, TAB.REGRAVALORLCTOCTB "
                       "from RUKTABELACTBLCTOCTB REL join LCTOCTB LCTO on LCTO.CODIGOEMPRESA = REL.CODIGOEMPRESA "
                       "and LCTO.CHAVELCTOCTB = REL.CHAVELCTOCTB join RUKTABELACTBLCTO TAB on REL.CODIGOEMPRESA = TAB.CODIGOEMPRESA "
                       "and REL.CONTACTB = TAB.CONTACTB and REL.SEQ = TAB.SEQ where REL.CODIGOEMPRESA = :pCodigoEmpresa "
                       "and LCTO.CODIGOESTAB = :pCodigoEstab and REL.PERIODO between :pDataInicial and :pDataFinal order by REL.CHAVELCTOCTB"),
        p);
    TnField& bCodigoEmpresa = m_bem->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& bChaveLctoCtb = m_bem->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& bCodigoBem = m_bem->FieldByName(QStringLiteral("CodigoBem"));
    TnField& bTabelaCtb = m_bem->FieldByName(QStringLiteral("TabelaCtb"));
    TnField& bSeq = m_bem->FieldByName(QStringLiteral("Seq"));
    TnField& bValor = m_bem->FieldByName(QStringLiteral("Valor"));
    TnField& bNatureza = m_bem->FieldByName(QStringLiteral("Natureza"));
    TnField& bRegra = m_bem->FieldByName(QStringLiteral("Regra"));
    for (bens->First(); !bens->Eof(); bens->Next()) {
        m_bem->Append();
        bCodigoEmpresa.SetAsInteger(empresa);
        bChaveLctoCtb.SetAsFloat(bens->Value(0).toDouble());
        // Keeps a relation without an asset null instead of turning it into asset 0.
        if (!bens->Value(1).isNull())
            bCodigoBem.SetAsFloat(bens->Value(1).toDouble());
        bTabelaCtb.SetAsFloat(bens->Value(2).toDouble());
        bSeq.SetAsInteger(bens->Value(3).toInt());
        bValor.SetAsFloat(bens->Value(4).toDouble());
        bNatureza.SetAsString(bens->Value(5).toString());
        bRegra.SetAsString(bens->Value(6).toString());
        m_bem->Post();
    }
}

// Has the posting service fill grupo for the month, then spreads each entry over the three sets:
// one row in m_dados, one per share in m_ger and one per related asset in m_bem, all carrying the
// same FInternalSeq as key.
void TnRukDPConsultaLancamentosContabeis::GerarMes(int empresa, int estab, const QDate& ini) {
    auto servico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
    TGrupoLancamento grupo;
    // The company has to be set before PeriodoContabilizado is asked. A posted period that still
    // reaches this point has no entries related to it in RUKTABELACTBLCTOCTB, hence "Não
    // Relacionado".
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    const QString situacao = ControleContabilizacaoRuk().PeriodoContabilizado(estab, ini) ? QStringLiteral("Não Relacionado")
                                                                                          : QStringLiteral("Não contabilizado");
    servico->GerarLancamentosPeriodo(grupo, empresa, estab, ini, Param(QStringLiteral("pTipoLancamento")).AsString(),
                                     GetContabilizaItem(empresa), &Sessao::atual().progress());
    TnField& dCodigoEmpresa = m_dados->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& dDescrisaoSituacao = m_dados->FieldByName(QStringLiteral("DescrisaoSituacao"));
    TnField& dTipoLancamento = m_dados->FieldByName(QStringLiteral("TipoLancamento"));
    TnField& dChaveLctoCtb = m_dados->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& dCodigoEstab = m_dados->FieldByName(QStringLiteral("CodigoEstab"));
    TnField& dDataLancamento = m_dados->FieldByName(QStringLiteral("DataLancamento"));
    TnField& dContaCtbDebito = m_dados->FieldByName(QStringLiteral("ContaCtbDebito"));
    TnField& dContaCtbCredito = m_dados->FieldByName(QStringLiteral("ContaCtbCredito"));
    TnField& dValor = m_dados->FieldByName(QStringLiteral("Valor"));
    TnField& dCodigoHistCtb = m_dados->FieldByName(QStringLiteral("CodigoHistCtb"));
    TnField& dHistorico = m_dados->FieldByName(QStringLiteral("Historico"));
    TnField& gCodigoEmpresa = m_ger->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& gChaveLctoCtb = m_ger->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& gNatureza = m_ger->FieldByName(QStringLiteral("Natureza"));
    TnField& gCodigoCentroCusto = m_ger->FieldByName(QStringLiteral("CodigoCentroCusto"));
    TnField& gValor = m_ger->FieldByName(QStringLiteral("Valor"));
    TnField& bCodigoEmpresa = m_bem->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& bChaveLctoCtb = m_bem->FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& bCodigoBem = m_bem->FieldByName(QStringLiteral("CodigoBem"));
    TnField& bTabelaCtb = m_bem->FieldByName(QStringLiteral("TabelaCtb"));
    TnField& bSeq = m_bem->FieldByName(QStringLiteral("Seq"));
    TnField& bValor = m_bem->FieldByName(QStringLiteral("Valor"));
    TnField& bRegra = m_bem->FieldByName(QStringLiteral("Regra"));
    TnField& bNatureza = m_bem->FieldByName(QStringLiteral("Natureza"));
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        // The skip comes before the key is used, so dropped entries leave no gap: if the first of
        // three entries at the start of a run is filtered out, the others get 1 and 2.
        if (FVerificarRegra && !PassaFiltro(l))
            continue;
        m_dados->Append();
        dCodigoEmpresa.SetAsInteger(l.CodigoEmpresa);
        dDescrisaoSituacao.SetAsString(situacao);
        dTipoLancamento.SetAsString(l.TipoLancamento);
        dChaveLctoCtb.SetAsFloat(FInternalSeq);
        dCodigoEstab.SetAsInteger(l.CodigoEstab);
        dDataLancamento.SetAsDate(l.Data);
        if (l.ContaDebito != 0)
            dContaCtbDebito.SetAsFloat(double(l.ContaDebito));
        if (l.ContaCredito != 0)
            dContaCtbCredito.SetAsFloat(double(l.ContaCredito));
        dValor.SetAsFloat(l.Valor);
        dCodigoHistCtb.SetAsInteger(l.CodigoHistorico);
        dHistorico.SetAsString(semBarra(l.Historico).left(50));
        m_dados->Post();
        SomarTotal(l.ContaDebito, l.ContaCredito, l.Valor);
        // The shares take the entry's number in the group, the assets the run's number (as the
        // accounting tables would number them once stored).
        for (const TRateioLancamento& r : l.Rateios) {
            m_ger->Append();
            gCodigoEmpresa.SetAsInteger(l.CodigoEmpresa);
            gChaveLctoCtb.SetAsFloat(FInternalSeq);
            gNatureza.SetAsString(r.Natureza == 1 ? QStringLiteral("Débito") : QStringLiteral("Crédito"));
            gCodigoCentroCusto.SetAsFloat(double(r.CodigoCentroCusto));
            gValor.SetAsFloat(r.Valor);
            m_ger->Post();
        }
        for (const TBemRelacionado& b : l.BensRelac) {
            // Side and rule text come from the rule line, since the relation itself is used just
            // for account, sequence, asset and value.
            const TRecRegra& regra = Regra(l.CodigoEmpresa, b.ContaTabela, b.Seq);
            m_bem->Append();
            bCodigoEmpresa.SetAsInteger(l.CodigoEmpresa);
            bChaveLctoCtb.SetAsFloat(FInternalSeq);
            bCodigoBem.SetAsFloat(double(b.CodigoBem));
            bTabelaCtb.SetAsFloat(double(b.ContaTabela));
            bSeq.SetAsInteger(b.Seq);
            bValor.SetAsFloat(b.Valor);
            bRegra.SetAsString(regra.Regra);
            bNatureza.SetAsString(regra.Natureza == 1 ? QStringLiteral("Débito") : QStringLiteral("Crédito"));
            m_bem->Post();
        }
        // Raised only after the shares and assets have been written, as they need the number of
        // their own entry.
        ++FInternalSeq;
    }
}

// Gives the absolute value of one share, not a sum: an entry of 100 split into 60 and then 40
// yields 60. The result is 0 when nothing is listed or the entry has no share.
double TnRukDPConsultaLancamentosContabeis::TotalGerencialSelecionado() const {
    if (!m_dados->Active() || m_dados->IsEmpty())
        return 0;
    const double chave = m_dados->FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat();
    // The first share of the selected entry, as the tab shows it after a scroll.
    TnClientDataSet c;
    // The clone has its own cursor, so the search does not move m_ger on the screen. Its link is
    // removed so that the whole set is searched, whatever entry m_ger follows.
    c.CloneCursor(*m_ger, true);
    c.SetMasterSource(nullptr, {});
    TnField& cChaveLctoCtb = c.FieldByName(QStringLiteral("ChaveLctoCtb"));
    TnField& cValor = c.FieldByName(QStringLiteral("Valor"));
    // Testing doubles for equality works here because both sides hold whole numbers taken from the
    // same key, exact up to 2^53.
    for (c.First(); !c.Eof(); c.Next())
        if (cChaveLctoCtb.AsFloat() == chave)
            return std::fabs(cValor.AsFloat());
    return 0;
}

// For an entry of 100 whose first share is 60 the result is 40. It is negative when the share
// exceeds the entry; AtualizarTotais drops the sign for display.
double TnRukDPConsultaLancamentosContabeis::DiferencaSelecionado() const {
    if (!m_dados->Active() || m_dados->IsEmpty())
        return 0;
    return std::fabs(m_dados->FieldByName(QStringLiteral("Valor")).AsFloat()) - TotalGerencialSelecionado();
}

static const nClassRegistrar<TnRukDPConsultaLancamentosContabeis> reg("TnRukDPConsultaLancamentosContabeis");
