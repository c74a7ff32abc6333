/*
 * Builds an asset ledger in memory: opening and closing balances, movements and charges per
 * establishment and chart element, each group headed by title rows. ValidarDado turns the
 * parameters into members and filter text, then Executar runs the balance, movement and charge
 * statements in one transaction and adds the titles last. Every row goes into m_cdsRazao, whose
 * index both sorts the report and serves the key lookups that merge amounts, so index and key must
 * agree. The Get...Plano methods and GetCodigoLocal throw here, so a derived class has to supply
 * the chart table and its columns. The colour, style and text callbacks work from each row's
 * TipoRegistro.
 */
#include "reports/nRukDPRazao.h"

#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kCds = QStringLiteral("cdsRazao");
const QString kIndice = QStringLiteral("idxRazao");
const QString kMoeda = QStringLiteral("#,##0.00");
// Each colour value reads the same with red and blue swapped, so byte order plays no part here. A
// colour without that symmetry would need the order the grid expects.
constexpr int kCorTitulo = 0xE2E2E2;
constexpr int kCorSubTitulo = 0x008000;
constexpr int kCorDetalhe = 0x808080;
constexpr int kCorJanela = 0xFFFFFF;

// Codes live in float fields, so a plain number conversion could print 1234567 as 1.23457e+06.
// Going through qint64 gives "1234567" and drops any fraction; a value that is not a number keeps
// its own text.
QString textoCodigo(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : v.toString();
}

// A missing field and a null both come back as -1, so callers can compare the result with a row
// type or operation without testing for null. Title rows, whose Operacao is never filled, take
// this path.
int campoInteiro(const TnClientDataSet& ds, const QString& nome) {
    const TnField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsInteger() : -1;
}

}  // namespace

// ---------------------------------------------------------------- field maps

void TMapValores::Mapear(const SQLDataSet& ds) {
    // The map keeps a pointer, not a copy: the data set has to outlive it, and valor() reads
    // whatever row the data set stands on. Indexes are looked up once here, so the row loops do no
    // search by name.
    m_ds = &ds;
    CODIGOESTAB = ds.FieldIndex(QStringLiteral("CODIGOESTAB"));
    CODIGOLOCAL = ds.FieldIndex(QStringLiteral("CODIGOLOCAL"));
    DESCRICAO = ds.FieldIndex(QStringLiteral("DESCRICAO"));
    CLASSIFICACAO = ds.FieldIndex(QStringLiteral("CLASSIFICACAO"));
    TIPOPLANO = ds.FieldIndex(QStringLiteral("TIPOPLANO"));
    VALOR = ds.FieldIndex(QStringLiteral("VALOR"));
    // The balance statements select no DATA column. The same map still serves them because valor()
    // answers a negative index with an empty variant.
    DATA = ds.FieldIndex(QStringLiteral("DATA"));
    CONTACTB = ds.FieldIndex(QStringLiteral("CONTACTB"));
}

// An empty variant converts to 0, 0.0, an empty string or an invalid date, so a column the
// statement lacks reads like a null one.
QVariant TMapValores::valor(int coluna) const { return coluna < 0 || !m_ds ? QVariant() : m_ds->Value(coluna); }

// The base mapping must run as well, since it sets m_ds; without it valor() would return empty
// variants for every column, TIPOENCARGO included.
void TMapEncargos::Mapear(const SQLDataSet& ds) {
    TMapValores::Mapear(ds);
    TIPOENCARGO = ds.FieldIndex(QStringLiteral("TIPOENCARGO"));
}

// ---------------------------------------------------------------- the process

TnRukDPRazao::TnRukDPRazao(QObject* owner) : TnDMPowerParamGrid(owner) {
    // The data set has to exist first: the callbacks installed by DataModuleCreate reach
    // DoDrawDataCell, which dereferences m_cdsRazao.
    CriarCdsRazao();
    DataModuleCreate();
}

TnRukDPRazao::~TnRukDPRazao() = default;

// Defines the report's row layout, binds its fields to m_r, and installs the display texts and the
// default index. Four kinds of row share the layout (title, subtitle, master, detail), and each
// leaves the columns it does not need null.
void TnRukDPRazao::CriarCdsRazao() {
    m_cdsRazao = new TnClientDataSet;
    m_cdsRazao->setObjectName(kCds);
    TnFieldDefs& d = m_cdsRazao->FieldDefs();
    d.Add(QStringLiteral("Data"), TnFieldType::Date);
    d.Add(QStringLiteral("Origem"), TnFieldType::Integer);
    d.Add(QStringLiteral("DescOrigem"), TnFieldType::String, 100);
    d.Add(QStringLiteral("Operacao"), TnFieldType::Integer);
    d.Add(QStringLiteral("TipoRegistro"), TnFieldType::Integer);
    d.Add(QStringLiteral("CodigoLocal"), TnFieldType::Float);
    d.Add(QStringLiteral("DescrLocal"), TnFieldType::String, 200);
    d.Add(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
    d.Add(QStringLiteral("ApelidoEstab"), TnFieldType::String, 50);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    d.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
    d.Add(QStringLiteral("DescrConta"), TnFieldType::String, 200);
    m_cdsRazao->CreateDataSet();
    m_cdsRazao->SetLogChanges(false);
    // m_r holds one field pointer per column. The insert methods and GerarTitulos read and write
    // the current row of m_cdsRazao through it, so moving the cursor changes what these pointers
    // refer to.
    FieldMapper::MapearFields(
        *m_cdsRazao, {RUK_CAMPO(m_r, Data), RUK_CAMPO(m_r, Origem), RUK_CAMPO(m_r, DescOrigem), RUK_CAMPO(m_r, Operacao),
                      RUK_CAMPO(m_r, TipoRegistro), RUK_CAMPO(m_r, CodigoLocal), RUK_CAMPO(m_r, DescrLocal), RUK_CAMPO(m_r, CodigoEstab),
                      RUK_CAMPO(m_r, ApelidoEstab), RUK_CAMPO(m_r, Valor), RUK_CAMPO(m_r, ContaCtb), RUK_CAMPO(m_r, DescrConta)});
    // Hidden columns still do work: they form the sort key, feed the title texts and tell the
    // callbacks which kind of row is being drawn.
    for (const char* oculto : {"Origem", "TipoRegistro", "CodigoLocal", "DescrLocal", "CodigoEstab", "ApelidoEstab", "ContaCtb", "DescrConta"})
        m_cdsRazao->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    m_cdsRazao->FieldByName(QStringLiteral("DescOrigem")).SetDisplayLabel(QStringLiteral("Origem"));
    m_cdsRazao->FieldByName(QStringLiteral("Operacao")).SetDisplayLabel(QStringLiteral("Operação"));
    m_cdsRazao->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(kMoeda);

    // Detail rows show only the account (in the operation column) and the value.
    const auto detalhe = [](const TnField& f) {
        // The row type comes from the field's own data set, so the test applies to the row being
        // shown.
        return campoInteiro(f.DataSet(), QStringLiteral("TipoRegistro")) == TipoRegistroRazao::Detalhe;
    };
    // On a detail row the operation column shows the account: ContaCtb 1234 with description Caixa
    // gives "Conta Contábil: 1234 - Caixa". Both texts go into one arg() call, so a percent sign
    // inside a description is not taken for a placeholder. Titles have a null operation and show
    // nothing.
    m_cdsRazao->FieldByName(QStringLiteral("Operacao")).OnGetText = [detalhe](const TnField& f) {
        if (detalhe(f)) {
            const TnClientDataSet& ds = f.DataSet();
            return QStringLiteral("Conta Contábil: %1 - %2")
                .arg(textoCodigo(ds.FieldByName(QStringLiteral("ContaCtb")).AsVariant()),
                     ds.FieldByName(QStringLiteral("DescrConta")).AsString());
        }
        return f.IsNull() ? QString() : OperacaoRazao::Texto(f.AsInteger());
    };
    m_cdsRazao->FieldByName(QStringLiteral("TipoRegistro")).OnGetText = [](const TnField& f) {
        return f.IsNull() ? QString() : TipoRegistroRazao::Texto(f.AsInteger());
    };
    for (const char* vazio : {"Data", "DescOrigem"}) {
        m_cdsRazao->FieldByName(QString::fromLatin1(vazio)).OnGetText = [detalhe](const TnField& f) {
            if (detalhe(f))
                return QString();
            // DataZero() is the stored date when m_ostrel is set, where rows are not split by day.
            // It stands for "no date", so the cell stays blank.
            if (f.FieldName() == QLatin1String("Data") && !f.IsNull() && f.AsDate() == DataZero())
                return QString();
            return f.DataSet().FieldByName(f.FieldName()).AsString();
        };
    }
    // This column order is the order of the values in ChaveMestre; change one and FindKey stops
    // matching. Executar defines the index again, because m_ostrel swaps the first two columns.
    m_cdsRazao->AddIndex(kIndice, QStringLiteral("CodigoEstab;CodigoLocal;Origem;Operacao;Data;TipoRegistro"));
    m_cdsRazao->SetIndexName(kIndice);
    AddDataSet(m_cdsRazao, kCds);
    SetnClientDataSet(m_cdsRazao);
}

void TnRukDPRazao::DataModuleCreate() {
    // The assembled order (titles ahead of their groups) must stay.
    SetDBGridOrdenar(false);
    // The rows are computed from the database and emptied at the next run, so an edit in the grid
    // would have nowhere to go.
    SetDBGridReadOnly(true);
    // The field name passed to DoDrawDataCell affects just the text and alignment, not the
    // colours, so asking for "Valor" yields the colours of the whole row.
    SetCorLinha([this](const TnClientDataSet& linha) { return DoDrawDataCell(linha, QStringLiteral("Valor")).corFonte; });
    SetEstiloLinha([this](const TnClientDataSet& linha) { return EstiloDaLinha(linha); });
}

// Registers an action for the base class, provided the Patrimonio module is present. Derived
// reports use CriarAction instead, which takes the category and caption as arguments.
void TnRukDPRazao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QStringLiteral("TnRukDPRazao") : nomeClasse());
    a.category = QStringLiteral("Ruk 2.0");
    a.caption = QStringLiteral("Gerar Razão Base");
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    // The abstract base gets no menu item.
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

// Builds the parameter screen, with a derived report supplying its differences through tela. The
// names given here are the ones ValidarDado and FiltroParamTabelaParaAlias look up, so renaming
// one means changing both places.
void TnRukDPRazao::CriarParametros(const TelaRazao& tela) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = tela.caption;
    TnkxParamItem& empresa = AddParamEmpresa(p, tela.variantConta ? QStringLiteral("Empresa") : QString(), nkxptHidden);
    empresa.posicao = 0;
    empresa.requerido = true;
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
    if (tela.hintDataFinal)
        fim.hint = QStringLiteral("Informe a data final do filtro");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.posicao = 3;
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    // Multiple selection yields a text of codes and ranges rather than one code. ValidarDado keeps
    // that text and hands it to FilterInterval; the same holds for pParamTabela below.
    estab.selecaoMultipla = true;
    TnkxParamItem& plano = p.Add(QStringLiteral("pParamTabela"));
    plano.posicao = 4;
    plano.dicionario = tela.dicionarioPlano;
    plano.selecaoMultipla = true;
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoEncargo"), QStringLiteral("Tipo de Encargo"));
    tipo.posicao = 5;
    tipo.controle = TnkxControle::ComboBox;
    // The numbers after the equals signs are what ValidarDado receives. It accepts 0 to 2, so a
    // new choice needs a wider range check and its own mapping there.
    tipo.nomeValor = QStringLiteral("Fiscal=0;Societario=1;Valor Justo=2;");
    tipo.padrao = QStringLiteral("0");
    tipo.requerido = true;
    tipo.hint = tela.hintTipoEncargo;
    // Exactly one of two parameters takes position 6: a hidden one for the account variant, or a
    // required yes/no question for the others. Code reading either by name must know which variant
    // built the screen.
    if (tela.variantConta) {
        TnkxParamItem& saldos = p.Add(QStringLiteral("pListarSomenteSaldos"), QString(), nkxptHidden);
        saldos.posicao = 6;
        saldos.dicionario = QStringLiteral("DicSimNao");
        saldos.padrao = QStringLiteral("0");
    } else {
        TnkxParamItem& relacionar = p.Add(QStringLiteral("pRelacionarConta"), QStringLiteral("Relacionar Conta Contábil"));
        relacionar.posicao = 6;
        relacionar.dicionario = QStringLiteral("DICSIMNAO");
        relacionar.controle = TnkxControle::SimNao;
        relacionar.padrao = QStringLiteral("0");
        relacionar.requerido = true;
    }
    // Comes last because the defaults it applies are the padrao values set on the items above.
    p.AplicarPadroes();
}

// Adds the menu action of a concrete report, or nothing when the Patrimonio module is absent. If
// nomeClasse() is empty, the name comes from the meta-object, which reports the class of the
// actual object, so derived reports do not end up under the base name.
void TnRukDPRazao::CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& categoria,
                               const QString& caption) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    a.category = categoria;
    a.caption = caption;
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPRazao::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    // The callbacks are set once more after the base class has configured the form, so that these
    // are the ones in force whatever the base step installed.
    SetCorLinha([this](const TnClientDataSet& linha) { return DoDrawDataCell(linha, QStringLiteral("Valor")).corFonte; });
    SetEstiloLinha([this](const TnClientDataSet& linha) { return EstiloDaLinha(linha); });
}

// Translates the cell style into the row style that the form uses, so that colours and bold type
// are decided in one place, DoDrawDataCell.
TnEstiloLinha TnRukDPRazao::EstiloDaLinha(const TnClientDataSet& linha) const {
    const TnEstiloCelulaRazao c = DoDrawDataCell(linha, QStringLiteral("Valor"));
    TnEstiloLinha e;
    e.negrito = c.negrito;
    e.corFonte = c.corFonte;
    e.corFundo = c.corFundo;
    const TnField* tipo = linha.FindField(QStringLiteral("TipoRegistro"));
    const int t = tipo ? tipo->AsInteger() : 2;
    // 0 gives a title and 1 a subtitle. Anything else is a detail as far as the form is concerned,
    // including master rows and the 2 used when the field is absent. The literals have to keep
    // step with TipoRegistroRazao.
    e.tipo = t == 0 ? TnEstiloLinha::Tipo::Titulo : t == 1 ? TnEstiloLinha::Tipo::Subtitulo : TnEstiloLinha::Tipo::Detalhe;
    return e;
}

// Decides colours, weight and replacement text for one cell from the row's type and operation. The
// row comes from linha, but the default style is returned while the report's own data set is
// closed or empty.
TnEstiloCelulaRazao TnRukDPRazao::DoDrawDataCell(const TnClientDataSet& linha, const QString& campo, bool selecionada, bool gradeComFoco) const {
    TnEstiloCelulaRazao e;
    if (!m_cdsRazao->Active() || m_cdsRazao->IsEmpty())
        return e;
    const int operacao = campoInteiro(linha, QStringLiteral("Operacao"));
    e.negrito = operacao == OperacaoRazao::SaldoAnterior || operacao == OperacaoRazao::SaldoAtual;
    const int tipo = campoInteiro(linha, QStringLiteral("TipoRegistro"));
    if (tipo == TipoRegistroRazao::Detalhe) {
        // The details beneath a balance carry the same operation as the balance, so the bold set
        // above has to be taken back for them.
        e.negrito = false;
        e.corFonte = kCorDetalhe;
        e.corFundo = kCorJanela;
        // With this flag set, texto replaces the cell's normal content. It is filled for Operacao
        // and Valor; for the other columns it keeps its initial value.
        e.textoProprio = true;
        if (campo.compare(QLatin1String("Operacao"), Qt::CaseInsensitive) == 0) {
            e.texto = QStringLiteral("Conta Contábil: %1 - %2")
                          .arg(textoCodigo(linha.FieldByName(QStringLiteral("ContaCtb")).AsVariant()),
                               linha.FieldByName(QStringLiteral("DescrConta")).AsString());
        } else if (campo.compare(QLatin1String("Valor"), Qt::CaseInsensitive) == 0) {
            e.texto = linha.FieldByName(QStringLiteral("Valor")).DisplayText();
            e.alinharDireita = true;
        }
    } else if (tipo == TipoRegistroRazao::Titulo || tipo == TipoRegistroRazao::SubTitulo) {
        e.negrito = true;
        e.corFundo = kCorTitulo;
        e.corFonte = tipo == TipoRegistroRazao::SubTitulo ? kCorSubTitulo : -1;
        // A selected title in a focused grid gives up both title colours, -1 taking the place of a
        // colour, so its shading does not cover the selection.
        if (selecionada && gradeComFoco) {
            e.corFundo = -1;
            e.corFonte = -1;
        }
    }
    return e;
}

namespace {
// Being marked noreturn lets the getters below consist of this call alone, without a return value
// they could never reach.
[[noreturn]] void semPlano() {
    throw nException(QStringLiteral("Razão sem plano: use o razão por conta contábil, por centro de custo ou por local físico."));
}
}  // namespace

// These five are the points a derived report overrides: the chart table, its type, description and
// classification columns, and the column holding the element's code. Every statement builder uses
// them, and ValidarDado already calls GetCodigoLocal, so the base class cannot get through
// validation by itself.
QString TnRukDPRazao::GetTabelaPlano() { semPlano(); }
QString TnRukDPRazao::GetCampoTipoPlano() { semPlano(); }
QString TnRukDPRazao::GetCampoDescricaoPlano() { semPlano(); }
QString TnRukDPRazao::GetCampoClassificacaoPlano() { semPlano(); }
QString TnRukDPRazao::GetCodigoLocal() { semPlano(); }

// Maps a charge type to the operation it is listed under. A type outside 1 to 7, including a null
// that was read as 0, counts as a charge of the period.
int TnRukDPRazao::GetOperacao(int tipoEncargo) {
    switch (tipoEncargo) {
    case 6: return OperacaoRazao::EncargosSaldoAcumulado;
    case 1: return OperacaoRazao::EncargosPeriodo;
    case 2: return OperacaoRazao::BaixaEncargosPerda;
    case 3: return OperacaoRazao::BaixaEncargosVenda;
    case 7: return OperacaoRazao::BaixaEncargosDevolucao;
    case 4: return OperacaoRazao::BaixaEncargosTransferencia;
    case 5: return OperacaoRazao::EntradaEncargosTransferencia;
    default: return OperacaoRazao::EncargosPeriodo;
    }
}

// ---------------------------------------------------------------- validation

void TnRukDPRazao::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    FCodigoEmpresa = empresa;
    QDate d;
    if (!nConversao::paraData(Param(QStringLiteral("pDataInicial")).AsString().trimmed(), &d) || !d.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Inicial"));
    FDataInicial = d;
    if (!nConversao::paraData(Param(QStringLiteral("pDataFinal")).AsString().trimmed(), &d) || !d.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Final"));
    FDataFinal = d;
    // Equal dates pass and give a one-day period.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));

    qint64 tipo = 0;
    // The range is tested before the cast below, so no number outside the three choices becomes a
    // TTipoDepreciacao.
    if (!nConversao::paraInt64(Param(QStringLiteral("pTipoEncargo")).AsString().trimmed(), &tipo) || tipo < 0 || tipo > 2)
        throw nException(QStringLiteral("Valor inválido para Tipo de Encargo"));
    FTipoDepreciacao = TTipoDepreciacao(tipo);
    FTipoConfiguracao = TiposConfiguracao::VidaUtil;
    // Choice 2 is not a depreciation type of its own: it becomes tdSocietario with the ValorJusto
    // configuration. Choices 0 and 1 keep their number and use VidaUtil. The statements therefore
    // tell 1 and 2 apart by TIPOCONFIGURACAO alone.
    if (tipo == 2) {
        FTipoDepreciacao = TTipoDepreciacao::tdSocietario;
        FTipoConfiguracao = TiposConfiguracao::ValorJusto;
    }

    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FParamTabela = Param(QStringLiteral("pParamTabela")).AsString().trimmed();
    // The selections are refused here, before any statement is built, when they are not codes and ranges.
    FiltroCodigoEstab = FilterInterval(QStringLiteral("CODIGOESTAB"), FCodigoEstab);
    // The same selection is prepared for two aliases: ENC for the charge statements and ALO for
    // those that read allocations. The column depends on the derived report's chart, hence the
    // call to GetCodigoLocal.
    FiltroParamTabela = FilterInterval(QStringLiteral("ENC.") + GetCodigoLocal(), FParamTabela);
    FiltroParamTabelaAlias = FilterInterval(QStringLiteral("ALO.") + GetCodigoLocal(), FParamTabela);
}

// ---------------------------------------------------------------- the run

void TnRukDPRazao::Executar() {
    TnDMPowerParamGrid::Executar();
    m_cdsRazao->EmptyDataSet();
    // The caches are keyed by establishment or account alone, while their lookups also depend on
    // FCodigoEmpresa. Kept over a change of company, they would return the previous company's
    // names.
    m_apelidos.clear();
    m_contas.clear();
    // Read before anything else is built, because it decides the index order, the key order,
    // whether dates are kept and which level becomes the title.
    m_ostrel = EhOstrel();

    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    // The index is taken out of use before it is defined again under the same name, and then
    // selected with its new columns.
    m_cdsRazao->SetIndexName({});
    m_cdsRazao->AddIndex(kIndice, m_ostrel ? QStringLiteral("CodigoLocal;CodigoEstab;Origem;Operacao;Data;TipoRegistro")
                                           : QStringLiteral("CodigoEstab;CodigoLocal;Origem;Operacao;Data;TipoRegistro"));
    m_cdsRazao->SetIndexName(kIndice);
    m_cdsRazao->FieldByName(QStringLiteral("Data")).SetVisible(!m_ostrel);
    m_cdsRazao->DisableControls();
    // The destructor turns the controls back on when a statement or insert throws too; a plain
    // call at the end would be skipped and leave the grid frozen.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() { ds->EnableControls(); }
    } reabilitar{m_cdsRazao};
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando Movimento..."));

    // Balances and movements must come from one state of the database.
    Transacao leitura(conexao(), true);
    // Balances are produced in every run, movements and charges only when the report is not
    // limited to balances. The order of these steps does not affect the result, since the index
    // places each row.
    GerarSaldos();
    if (!FGerarSomenteSaldos) {
        GerarValoresNormais();
        GerarEncargos();
    }
    leitura.commit();
    // Must follow all the other steps: titles are derived from the groups found in the finished
    // rows, so a group added later would have none. It needs no database access and can run after
    // the commit.
    GerarTitulos();
    m_cdsRazao->First();
}

// ---------------------------------------------------------------- statements

SqlParams TnRukDPRazao::Parametros() const {
    return {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
            {QStringLiteral("pDataInicial"), FDataInicial},
            {QStringLiteral("pDataFinal"), FDataFinal},
            {QStringLiteral("pDataAnterior"), FDataInicial.addDays(-1)},
            {QStringLiteral("pTipoConfiguracao"), int(FTipoConfiguracao)}};
}

// Yields the operator written before the literal 1 in the statements: "TIPODEPRECIACAO = 1" for
// the fiscal view, "<> 1" for the others. A null type satisfies neither.
QString TnRukDPRazao::ComparacaoVisao() const {
    return FTipoDepreciacao == TTipoDepreciacao::tdFiscal ? QStringLiteral("=") : QStringLiteral("<>");
}

// An inner join on company and element code, so rows whose code is null or unknown to the chart
// drop out of the report. The alias is the table whose side is being listed.
QString TnRukDPRazao::PegarJoinPlano(const QString& alias) {
    return QStringLiteral(" JOIN %1 PLA ON PLA.CODIGOEMPRESA = %2.CODIGOEMPRESA AND PLA.%3 = %2.%3 ")
        .arg(GetTabelaPlano(), alias, GetCodigoLocal());
}

// Whatever the chart's real column names are, they come out as DESCRICAO, CLASSIFICACAO and
// TIPOPLANO, the names TMapValores looks up. The const_cast is there because the getters are not
// const.
QString TnRukDPRazao::CamposPlano() const {
    auto* self = const_cast<TnRukDPRazao*>(this);
    return QStringLiteral(" PLA.%1 DESCRICAO, PLA.%2 CLASSIFICACAO, PLA.%3 TIPOPLANO ")
        .arg(self->GetCampoDescricaoPlano(), self->GetCampoClassificacaoPlano(), self->GetCampoTipoPlano());
}

// The same three columns as CamposPlano without their aliases, for GROUP BY. The two lists have to
// change together, or a selected column would be missing from the grouping.
QString TnRukDPRazao::AgrupamentoPlano() const {
    auto* self = const_cast<TnRukDPRazao*>(this);
    return QStringLiteral(" PLA.%1, PLA.%2, PLA.%3 ")
        .arg(self->GetCampoDescricaoPlano(), self->GetCampoClassificacaoPlano(), self->GetCampoTipoPlano());
}

// Picks the lowest configuration code of the asset in the chosen view. It needs
// :pTipoConfiguracao, which Parametros supplies.
QString TnRukDPRazao::GetSQLSelectMinimaCfgBem(const QString& alias) {
    return QStringLiteral(
               "SELECT MIN(M.CODIGOCFGBEM) FROM RUKCFGBEM M WHERE M.CODIGOBEM = %1.CODIGOBEM AND M.TIPODEPRECIACAO %2 1 "
               "AND M.TIPOCONFIGURACAO = :pTipoConfiguracao")
        .arg(alias, ComparacaoVisao());
}

// One configuration per asset: the view's first one; assets without it are not listed.
QString TnRukDPRazao::JoinCfgBem(const QString& alias) {
    // Limiting the join to a single configuration protects the sums: an asset worth 1,000 with two
    // matching configurations would otherwise yield two rows and count as 2,000.
    return QStringLiteral(
               " JOIN RUKCFGBEM CF ON CF.CODIGOBEM = %1.CODIGOBEM AND CF.TIPODEPRECIACAO %2 1 AND CF.TIPOCONFIGURACAO = :pTipoConfiguracao "
               "AND CF.CODIGOCFGBEM = (%3) ")
        .arg(alias, ComparacaoVisao(), GetSQLSelectMinimaCfgBem(alias));
}

// The statements place this text straight after a finished condition, with no AND between them.
// The filter has to bring its own AND, or be empty.
QString TnRukDPRazao::FiltroEstab(const QString& alias) const { return FilterInterval(alias + QStringLiteral(".CODIGOESTAB"), FCodigoEstab); }

// Serves aliases for which ValidarDado prepares no filter, such as DEST in the incoming transfers.
QString TnRukDPRazao::FiltroParamTabelaParaAlias(const QString& alias) {
    return FilterInterval(alias + QLatin1Char('.') + GetCodigoLocal(), Param(QStringLiteral("pParamTabela")).AsString().trimmed());
}

namespace {
// The fiscal view takes the value of the allocation, the other views the configuration's
// VALORSOCIETARIO. Both constants rely on the aliases ALO and CF, so a statement using them must
// define both.
const QString kValor = QStringLiteral(" SUM(CASE CF.TIPODEPRECIACAO WHEN 1 THEN ALO.VALOR ELSE CF.VALORSOCIETARIO END) VALOR ");
const QString kValorSaldo = QStringLiteral(
    " SUM(CASE CF.TIPODEPRECIACAO WHEN 1 THEN COALESCE(ALO.VALOR, 0) ELSE COALESCE(CF.VALORSOCIETARIO, 0) END) VALOR ");
}  // namespace

// Purchases: allocations that start on the acquisition date and do not come from another
// allocation. The period is tested against DATAINCORPORACAO while the row is dated DATAAQUISICAO.
// An asset acquired on 20 January and incorporated on 5 February thus appears in the February
// report, dated 20 January.
QString TnRukDPRazao::GetSQLAcrescimos() {
    const QString c = GetCodigoLocal();
    // A row that a transfer created on the acquisition day comes in as a transfer, not a purchase.
    return QStringLiteral(
               "SELECT ALO.CODIGOESTAB, ALO.%1 CODIGOLOCAL, PB.DATAAQUISICAO DATA, %2, %3, ALO.CONTACTB "
               "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM PB ON ALO.CODIGOBEM = PB.CODIGOBEM AND ALO.DATAINICIAL = PB.DATAAQUISICAO "
               "%4 %5 "
               "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa AND ALO.CODIGOORIGEM IS NULL "
               "AND PB.DATAINCORPORACAO BETWEEN :pDataInicial AND :pDataFinal %6 %7 "
               "GROUP BY ALO.CODIGOESTAB, ALO.%1, PB.DATAAQUISICAO, %8, ALO.CONTACTB")
        .arg(c, CamposPlano(), kValor, PegarJoinPlano(QStringLiteral("ALO")), JoinCfgBem(QStringLiteral("PB")),
             FiltroEstab(QStringLiteral("ALO")), FiltroParamTabelaAlias, AgrupamentoPlano());
}

// Write-offs, dated by the write-off record but valued from the allocation or configuration it
// refers to. The amount is not negated; the operation on the row tells that it leaves.
QString TnRukDPRazao::GetSQLBaixas() {
    const QString c = GetCodigoLocal();
    return QStringLiteral(
               "SELECT ALO.CODIGOESTAB, ALO.%1 CODIGOLOCAL, %2, BXA.DATABAIXA DATA, %3, ALO.CONTACTB "
               "FROM RUKBAIXABEMCONTACONTABIL BXA JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = BXA.CODIGOBEMCONTACONTABIL "
               "%4 %5 "
               "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa %6 %7 AND BXA.DATABAIXA BETWEEN :pDataInicial AND :pDataFinal "
               "GROUP BY ALO.CODIGOESTAB, ALO.%1, BXA.DATABAIXA, %8, ALO.CONTACTB")
        .arg(c, CamposPlano(), kValor, PegarJoinPlano(QStringLiteral("ALO")), JoinCfgBem(QStringLiteral("ALO")),
             FiltroEstab(QStringLiteral("ALO")), FiltroParamTabelaAlias, AgrupamentoPlano());
}

// Both sides of a transfer: one row per allocation the transfer created (DEST) in another chart
// element or establishment than its origin (ALO). In the fiscal view each destination carries its
// own value, so a transfer split over several allocations moves the origin's value once.
QString TnRukDPRazao::SqlTransferencias(bool entrada) {
    const QString c = GetCodigoLocal();
    // The chosen side supplies the selected columns, the chart join, the filters and the grouping,
    // while amount and conditions are shared. In the fiscal view 1,000 split into 600 and 400 for
    // two other elements gives one exit of 1,000 and two entries. If the 400 stays in the same
    // element and establishment, just 600 is listed on both sides.
    const QString lado = entrada ? QStringLiteral("DEST") : QStringLiteral("ALO");
    return QStringLiteral(
               "SELECT %1.CODIGOESTAB, %1.%2 CODIGOLOCAL, %3, TRA.DATATRANSF DATA, "
               "SUM(CASE CF.TIPODEPRECIACAO WHEN 1 THEN DEST.VALOR ELSE CF.VALORSOCIETARIO END) VALOR, %1.CONTACTB "
               "FROM RUKTRANSFBEMCONTACONTABIL TRA "
               "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = TRA.CODIGOBEMCONTACONTABIL "
               "JOIN RUKBEMCONTACONTABIL DEST ON DEST.CODIGOORIGEM = TRA.CODIGOBEMCONTACONTABIL "
               "%4 %5 "
               "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa %6 %7 AND TRA.DATATRANSF BETWEEN :pDataInicial AND :pDataFinal "
               "AND (COALESCE(DEST.%2, -1) <> COALESCE(ALO.%2, -1) OR DEST.CODIGOESTAB <> ALO.CODIGOESTAB) "
               "GROUP BY %1.CODIGOESTAB, %1.%2, TRA.DATATRANSF, %8, %1.CONTACTB")
        .arg(lado, c, CamposPlano(), PegarJoinPlano(lado), JoinCfgBem(QStringLiteral("ALO")), FiltroEstab(lado),
             entrada ? FiltroParamTabelaParaAlias(QStringLiteral("DEST")) : FiltroParamTabelaAlias, AgrupamentoPlano());
}

QString TnRukDPRazao::GetSQLTransfSaidas() { return SqlTransferencias(false); }
QString TnRukDPRazao::GetSQLEntradaTransf() { return SqlTransferencias(true); }

// Charges of the period, dated by their DATAFINAL. Grouping by TIPOENCARGO keeps the types apart
// so that GerarEncargos can give each its operation. Amounts stay unsigned here, unlike in
// SqlSaldoEncargos. ORDER BY affects just the reading order, as the index sorts the report.
QString TnRukDPRazao::GetSQLEncargos() {
    const QString c = GetCodigoLocal();
    return QStringLiteral(
               "SELECT ENC.CODIGOESTAB, ENC.%1 CODIGOLOCAL, %2, ROUND(CAST(SUM(ENC.VALOR) AS NUMERIC), 6) VALOR, ENC.DATAFINAL DATA, "
               "ENC.TIPOENCARGO, ENC.CONTACTB "
               "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM PB ON PB.CODIGOBEM = ENC.CODIGOBEM %3 "
               "WHERE PB.CODIGOEMPRESA = :pCodigoEmpresa %4 %5 AND ENC.DATAFINAL BETWEEN :pDataInicial AND :pDataFinal "
               "AND ENC.TIPODEPRECIACAO %6 1 AND ENC.TIPOCONFIGURACAO = :pTipoConfiguracao "
               "GROUP BY ENC.CODIGOESTAB, ENC.%1, ENC.DATAFINAL, ENC.TIPOENCARGO, ENC.CONTACTB, %7 "
               "ORDER BY ENC.DATAFINAL")
        .arg(c, CamposPlano(), PegarJoinPlano(QStringLiteral("ENC")), FiltroEstab(QStringLiteral("ENC")), FiltroParamTabela, ComparacaoVisao(),
             AgrupamentoPlano());
}

// Opening: held the day before the start (a row starting on the start date comes in as a movement;
// a row transferred from the start on is still held). Closing: held on the end date and not
// transferred by then.
QString TnRukDPRazao::SqlSaldoValores(bool atual) {
    const QString c = GetCodigoLocal();
    // With a start of 1 March 2024, an asset in situation 1, 2, 3 or 7 since that day is still in
    // the opening balance, since 1 March is later than 29 February; one dated 29 February is not.
    // A transfer on 1 March is also still held at the opening. At the closing, a transfer on the
    // end date itself already counts as gone. Both texts end in a space because GROUP BY follows
    // them directly.
    const QString condicao =
        atual ? QStringLiteral(
            "AND PB.DATAINCORPORACAO <= :pDataFinal AND (PB.SITUACAO NOT IN (1, 2, 3, 7) OR PB.DATASITUACAO > :pDataFinal) "
            "AND (TRA.CODIGOTRANSFBEMCONTACONTABIL IS NULL OR TRA.DATATRANSF > :pDataFinal) "
            "AND ALO.DATAINICIAL <= :pDataFinal AND (ALO.DATAFINAL IS NULL OR ALO.DATAFINAL >= :pDataFinal) ")
              : QStringLiteral(
                  "AND PB.DATAINCORPORACAO < :pDataInicial AND (PB.SITUACAO NOT IN (1, 2, 3, 7) OR PB.DATASITUACAO > :pDataAnterior) "
                  "AND (TRA.CODIGOTRANSFBEMCONTACONTABIL IS NULL OR TRA.DATATRANSF >= :pDataInicial) "
                  "AND ALO.DATAINICIAL < :pDataInicial ");
    // The transfer is joined with LEFT JOIN because most conditions concern allocations that may
    // have none; those come with a null transfer code, which the IS NULL test lets through.
    return QStringLiteral(
               "SELECT ALO.CODIGOESTAB, ALO.%1 CODIGOLOCAL, %2, %3, ALO.CONTACTB "
               "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM PB ON ALO.CODIGOBEM = PB.CODIGOBEM %4 %5 "
               "LEFT JOIN RUKTRANSFBEMCONTACONTABIL TRA ON ALO.CODIGOBEMCONTACONTABIL = TRA.CODIGOBEMCONTACONTABIL "
               "WHERE ALO.CODIGOEMPRESA = :pCodigoEmpresa %6 %7 %8"
               "GROUP BY ALO.CODIGOESTAB, ALO.%1, %9, ALO.CONTACTB")
        .arg(c, CamposPlano(), kValorSaldo, PegarJoinPlano(QStringLiteral("ALO")), JoinCfgBem(QStringLiteral("PB")),
             FiltroEstab(QStringLiteral("ALO")), FiltroParamTabelaAlias, condicao, AgrupamentoPlano());
}

QString TnRukDPRazao::GetSQLSaldoAnterior() { return SqlSaldoValores(false); }
QString TnRukDPRazao::GetSQLSaldoAtual() { return SqlSaldoValores(true); }

// Charges of types 1, 5 and 6 add to the accumulated charge, every other type takes from it.
QString TnRukDPRazao::SqlSaldoEncargos(bool atual) {
    const QString c = GetCodigoLocal();
    return QStringLiteral(
               "SELECT ENC.CODIGOESTAB, ENC.%1 CODIGOLOCAL, %2, "
               "ROUND(CAST(SUM(ENC.VALOR * CASE WHEN ENC.TIPOENCARGO IN (1, 5, 6) THEN 1 ELSE -1 END) AS NUMERIC), 6) VALOR, "
               "ENC.CONTACTB "
               "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM PB ON PB.CODIGOBEM = ENC.CODIGOBEM "
               "JOIN %3 PLA ON PLA.CODIGOEMPRESA = PB.CODIGOEMPRESA AND PLA.%1 = ENC.%1 "
               "WHERE PB.CODIGOEMPRESA = :pCodigoEmpresa %4 %5 AND ENC.DATAFINAL %6 "
               "AND ENC.TIPODEPRECIACAO %7 1 AND ENC.TIPOCONFIGURACAO = :pTipoConfiguracao "
               "GROUP BY ENC.CODIGOESTAB, ENC.%1, %8, ENC.CONTACTB")
        .arg(c, CamposPlano(), GetTabelaPlano(), FiltroEstab(QStringLiteral("ENC")), FiltroParamTabelaParaAlias(QStringLiteral("ENC")),
             atual ? QStringLiteral("<= :pDataFinal") : QStringLiteral("< :pDataInicial"), ComparacaoVisao(), AgrupamentoPlano());
}

QString TnRukDPRazao::GetSQLSaldoAnteriorEnc() { return SqlSaldoEncargos(false); }
QString TnRukDPRazao::GetSQLSaldoAtualEnc() { return SqlSaldoEncargos(true); }

// ---------------------------------------------------------------- steps

void TnRukDPRazao::GerarValoresNormais() {
    GerarAcrescimos();
    GerarBaixa();
    GerarTransfSaidas();
    GerarTransfEntradas();
}

// Runs one movement statement and feeds its rows to InserirRegistroRazao under a fixed origin and
// operation. The statement has to deliver the column names TMapValores expects; dados stays alive
// for the whole loop because the map points to it.
void TnRukDPRazao::GerarMovimento(const QString& sql, TTipoOrigem origem, int operacao) {
    const auto dados = conexao().ExecutarSQL(sql, Parametros());
    TMapValores map;
    map.Mapear(*dados);
    for (dados->First(); !dados->Eof(); dados->Next())
        InserirRegistroRazao(map, origem, operacao);
}

void TnRukDPRazao::GerarAcrescimos() { GerarMovimento(GetSQLAcrescimos(), toValoresNormais, OperacaoRazao::Acrescimo); }
void TnRukDPRazao::GerarBaixa() { GerarMovimento(GetSQLBaixas(), toValoresNormais, OperacaoRazao::Baixa); }
void TnRukDPRazao::GerarTransfSaidas() { GerarMovimento(GetSQLTransfSaidas(), toValoresNormais, OperacaoRazao::SaidaTransferencia); }
void TnRukDPRazao::GerarTransfEntradas() { GerarMovimento(GetSQLEntradaTransf(), toValoresNormais, OperacaoRazao::EntradaTransferencia); }

// Accepts a result already fetched, which it then owns and frees, or runs the standard statement
// when given null. A supplied result needs the columns of GetSQLEncargos, TIPOENCARGO included,
// since that column decides the operation row by row.
void TnRukDPRazao::GerarEncargos(std::unique_ptr<SQLDataSet> dados) {
    if (!dados)
        dados = conexao().ExecutarSQL(GetSQLEncargos(), Parametros());
    TMapEncargos map;
    map.Mapear(*dados);
    for (dados->First(); !dados->Eof(); dados->Next())
        InserirRegistroRazao(map, toEncargos, GetOperacao(map.valor(map.TIPOENCARGO).toInt()));
}

// The counterpart of GerarMovimento for balances: rows go to the CurSaldo work table rather than
// to the report, so it works only while GerarSaldos is running.
void TnRukDPRazao::GerarSaldo(const QString& sql, TTipoOrigem origem, int operacao) {
    const auto dados = conexao().ExecutarSQL(sql, Parametros());
    TMapValores map;
    map.Mapear(*dados);
    for (dados->First(); !dados->Eof(); dados->Next())
        InserirRegistroSaldo(map, origem, operacao);
}

// Collects four balances side by side in a temporary data set, one row per element, establishment
// and account, and then transfers them to the report. The closing balance has its own statements;
// it is not worked out from the opening and the movements.
void TnRukDPRazao::GerarSaldos() {
    auto cur = std::make_unique<TnClientDataSet>();
    TnFieldDefs& d = cur->FieldDefs();
    d.Add(QStringLiteral("CodigoLocal"), TnFieldType::Float);
    d.Add(QStringLiteral("DescrLocal"), TnFieldType::String, 100);
    d.Add(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
    d.Add(QStringLiteral("ApelidoEstab"), TnFieldType::String, 100);
    d.Add(QStringLiteral("ValorAnteriorNormal"), TnFieldType::Currency);
    d.Add(QStringLiteral("ValorAnteriorEncargo"), TnFieldType::Currency);
    d.Add(QStringLiteral("ValorAtualNormal"), TnFieldType::Currency);
    d.Add(QStringLiteral("ValorAtualEncargo"), TnFieldType::Currency);
    d.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
    d.Add(QStringLiteral("DescrConta"), TnFieldType::String, 100);
    cur->CreateDataSet();
    cur->SetLogChanges(false);
    // InserirRegistroSaldo passes its key in exactly this column order, which is independent of
    // m_ostrel, unlike that of the report.
    cur->AddIndex(QStringLiteral("idxSaldo"), QStringLiteral("CodigoLocal;CodigoEstab;ContaCtb"));
    cur->SetIndexName(QStringLiteral("idxSaldo"));
    CurSaldo = cur.get();
    // These m_s pointers belong to the temporary data set and are valid only until this method
    // returns.
    FieldMapper::MapearFields(
        *cur, {RUK_CAMPO(m_s, CodigoLocal), RUK_CAMPO(m_s, DescrLocal), RUK_CAMPO(m_s, CodigoEstab), RUK_CAMPO(m_s, ApelidoEstab),
               RUK_CAMPO(m_s, ValorAnteriorNormal), RUK_CAMPO(m_s, ValorAnteriorEncargo), RUK_CAMPO(m_s, ValorAtualNormal),
               RUK_CAMPO(m_s, ValorAtualEncargo), RUK_CAMPO(m_s, ContaCtb), RUK_CAMPO(m_s, DescrConta)});
    // Holds a reference to CurSaldo, so the member is set to null on leaving the method, by
    // exception as well. Declared after cur, it is destroyed first, and the pointer is cleared
    // before the data set goes.
    struct Soltar {
        TnClientDataSet*& p;
        ~Soltar() { p = nullptr; }
    } soltar{CurSaldo};

    GerarSaldo(GetSQLSaldoAnterior(), toValoresNormais, OperacaoRazao::SaldoAnterior);
    GerarSaldo(GetSQLSaldoAtual(), toValoresNormais, OperacaoRazao::SaldoAtual);
    GerarSaldo(GetSQLSaldoAnteriorEnc(), toEncargos, OperacaoRazao::SaldoAnterior);
    GerarSaldo(GetSQLSaldoAtualEnc(), toEncargos, OperacaoRazao::SaldoAtual);
    // Has to wait for all four statements, because each one fills a single column of the work
    // table.
    InserirSaldos();
}

// ---------------------------------------------------------------- assembly

QVariantList TnRukDPRazao::ChaveMestre(int estab, double local, int origem, int operacao, const QDate& data) const {
    if (m_ostrel)
        return {local, estab, origem, operacao, DataZero(), TipoRegistroRazao::Mestre};
    return {estab, local, origem, operacao, data, TipoRegistroRazao::Mestre};
}

// Joins code, classification and description, for instance "12   -   1.02   -   Matriz" after the
// leading spaces. The result is stored in DescrLocal, from which GerarTitulos later takes the
// heading.
QString TnRukDPRazao::TextoLocal(const TMapValores& map) const {
    return QStringLiteral("       %1   -   %2   -   %3")
        .arg(textoCodigo(map.valor(map.CODIGOLOCAL)), map.valor(map.CLASSIFICACAO).toString(), map.valor(map.DESCRICAO).toString());
}

// In the cloud edition a detail row stores the full account text here, otherwise the name of the
// origin. The grid blanks this column on detail rows, so the difference lies in the stored data,
// not in that cell.
QString TnRukDPRazao::DescOrigemDetalhe(int origem, double conta) {
    return sessao().nDMPersonalizacao().EhCloud() ? BuscaDadosContaCTB(conta) : TipoOrigem::Descricao(origem);
}

// Adds one source row to the ledger: its amount goes into the master row of its key and, when
// accounts are detailed, into a detail row of its own. Amounts of 600 and 400 on two accounts,
// otherwise alike, give a master of 1,000 with two details.
void TnRukDPRazao::InserirRegistroRazao(const TMapValores& map, TTipoOrigem origem, int operacao) {
    TnClientDataSet& r = *m_cdsRazao;
    const int estab = map.valor(map.CODIGOESTAB).toInt();
    const double local = map.valor(map.CODIGOLOCAL).toDouble();
    const double valor = map.valor(map.VALOR).toDouble();
    // The stored date must be the one used in the key. Keeping the real date with m_ostrel set
    // would make the next FindKey miss the row and add a second master.
    const QDate data = m_ostrel ? DataZero() : map.valor(map.DATA).toDate();
    const QString descrLocal = TextoLocal(map);
    // Several source rows can meet in one master, because the statements group by account as well
    // and the key does not.
    if (r.FindKey(ChaveMestre(estab, local, origem, operacao, data))) {
        r.Edit();
        m_r.Valor->SetAsFloat(m_r.Valor->AsFloat() + valor);
        r.Post();
    } else {
        r.Append();
        m_r.CodigoLocal->SetAsFloat(local);
        m_r.DescrLocal->SetAsString(descrLocal);
        m_r.Origem->SetAsInteger(origem);
        m_r.DescOrigem->SetAsString(TipoOrigem::Descricao(origem));
        m_r.Operacao->SetAsInteger(operacao);
        m_r.TipoRegistro->SetAsInteger(TipoRegistroRazao::Mestre);
        m_r.CodigoEstab->SetAsInteger(estab);
        m_r.ApelidoEstab->SetAsString(GetApelidoEstab(estab));
        m_r.Data->SetAsDate(data);
        m_r.Valor->SetAsFloat(valor);
        r.Post();
    }
    // Details are appended without a lookup, one per source row, and share all key columns but the
    // type with their master. A null account reads as 0.
    if (!FDetalharConta)
        return;
    const double conta = map.valor(map.CONTACTB).toDouble();
    r.Append();
    m_r.CodigoLocal->SetAsFloat(local);
    m_r.DescrLocal->SetAsString(descrLocal);
    m_r.Origem->SetAsInteger(origem);
    m_r.Operacao->SetAsInteger(operacao);
    m_r.CodigoEstab->SetAsInteger(estab);
    m_r.ApelidoEstab->SetAsString(GetApelidoEstab(estab));
    m_r.Data->SetAsDate(data);
    m_r.TipoRegistro->SetAsInteger(TipoRegistroRazao::Detalhe);
    m_r.Valor->SetAsFloat(valor);
    m_r.ContaCtb->SetAsFloat(conta);
    m_r.DescrConta->SetAsString(GetDescricaoConta(conta));
    m_r.DescOrigem->SetAsString(DescOrigemDetalhe(origem, conta));
    r.Post();
}

// Puts one balance into the work table, creating the row for its element, establishment and
// account if needed. Opening and closing amounts of the same account end up in one row, in
// different columns.
void TnRukDPRazao::InserirRegistroSaldo(const TMapValores& map, TTipoOrigem origem, int operacao) {
    TnClientDataSet& s = *CurSaldo;
    const double local = map.valor(map.CODIGOLOCAL).toDouble();
    const int estab = map.valor(map.CODIGOESTAB).toInt();
    const double conta = map.valor(map.CONTACTB).toDouble();
    if (s.FindKey({local, estab, conta})) {
        s.Edit();
    } else {
        s.Append();
        m_s.CodigoLocal->SetAsFloat(local);
        m_s.DescrLocal->SetAsString(TextoLocal(map));
        m_s.CodigoEstab->SetAsInteger(estab);
        m_s.ApelidoEstab->SetAsString(GetApelidoEstab(estab));
        m_s.ContaCtb->SetAsFloat(conta);
        m_s.DescrConta->SetAsString(GetDescricaoConta(conta));
    }
    const bool abertura = operacao == OperacaoRazao::SaldoAnterior;
    // Origin and operation together choose one of four columns. Anything other than SaldoAnterior
    // is treated as a closing balance.
    TnField& f = origem == toValoresNormais ? *(abertura ? m_s.ValorAnteriorNormal : m_s.ValorAtualNormal)
                                            : *(abertura ? m_s.ValorAnteriorEncargo : m_s.ValorAtualEncargo);
    // The columns not yet reached are null in a new row and count as 0. Adding instead of
    // overwriting keeps the total right when a statement returns the same key twice.
    f.SetAsFloat((f.IsNull() ? 0.0 : f.AsFloat()) + map.valor(map.VALOR).toDouble());
    s.Post();
}

void TnRukDPRazao::InserirSaldos() {
    struct Saldo {
        TTipoOrigem origem;
        int operacao;
        TnField* CamposSaldo::*coluna;
    };
    // Each entry ties an origin and operation to its column in the work table through a pointer to
    // member, so a single loop body handles all four balances.
    static const Saldo saldos[] = {{toValoresNormais, OperacaoRazao::SaldoAnterior, &CamposSaldo::ValorAnteriorNormal},
                                   {toValoresNormais, OperacaoRazao::SaldoAtual, &CamposSaldo::ValorAtualNormal},
                                   {toEncargos, OperacaoRazao::SaldoAnterior, &CamposSaldo::ValorAnteriorEncargo},
                                   {toEncargos, OperacaoRazao::SaldoAtual, &CamposSaldo::ValorAtualEncargo}};
    TnClientDataSet& s = *CurSaldo;
    TnClientDataSet& r = *m_cdsRazao;
    // Every work row passes through all four entries, so a group shows opening and closing for
    // both origins even when some are zero. A group that none of the balance statements returned
    // gets no balance rows.
    for (s.First(); !s.Eof(); s.Next()) {
        const double local = m_s.CodigoLocal->AsFloat();
        const int estab = m_s.CodigoEstab->AsInteger();
        for (const Saldo& item : saldos) {
            // Openings are dated the day before the period, closings the last day. Since Operacao
            // comes before Data in the index, the date does not decide where they stand among
            // other operations.
            const QDate data = m_ostrel ? DataZero() : item.operacao == OperacaoRazao::SaldoAnterior ? FDataInicial.addDays(-1) : FDataFinal;
            const TnField& campo = *(m_s.*item.coluna);
            const double valor = campo.IsNull() ? 0.0 : campo.AsFloat();
            if (r.FindKey(ChaveMestre(estab, local, item.origem, item.operacao, data))) {
                r.Edit();
                m_r.Valor->SetAsFloat(m_r.Valor->AsFloat() + valor);
                r.Post();
            } else {
                r.Append();
                m_r.Origem->SetAsInteger(item.origem);
                m_r.DescOrigem->SetAsString(TipoOrigem::Descricao(item.origem));
                m_r.Operacao->SetAsInteger(item.operacao);
                m_r.TipoRegistro->SetAsInteger(TipoRegistroRazao::Mestre);
                m_r.CodigoLocal->SetAsFloat(local);
                m_r.DescrLocal->SetAsString(m_s.DescrLocal->AsString());
                m_r.CodigoEstab->SetAsInteger(estab);
                m_r.ApelidoEstab->SetAsString(m_s.ApelidoEstab->AsString());
                m_r.Data->SetAsDate(data);
                m_r.Valor->SetAsFloat(valor);
                r.Post();
            }
            // The master has already taken the amount at this point. Accounts with a zero or
            // negative balance are left without a detail row, though a negative one still lowers
            // the master.
            if (!FDetalharConta || valor <= 0)
                continue;
            const double conta = m_s.ContaCtb->AsFloat();
            r.Append();
            m_r.Origem->SetAsInteger(item.origem);
            m_r.DescOrigem->SetAsString(DescOrigemDetalhe(item.origem, conta));
            m_r.Operacao->SetAsInteger(item.operacao);
            m_r.TipoRegistro->SetAsInteger(TipoRegistroRazao::Detalhe);
            m_r.CodigoLocal->SetAsFloat(local);
            m_r.DescrLocal->SetAsString(m_s.DescrLocal->AsString());
            m_r.CodigoEstab->SetAsInteger(estab);
            m_r.ApelidoEstab->SetAsString(m_s.ApelidoEstab->AsString());
            m_r.Data->SetAsDate(data);
            m_r.Valor->SetAsFloat(valor);
            m_r.ContaCtb->SetAsFloat(conta);
            m_r.DescrConta->SetAsString(m_s.DescrConta->AsString());
            r.Post();
        }
    }
}

// Walks the sorted rows, notes where a group begins and adds the headings afterwards. Appending
// during the walk would move the cursor the loop depends on and mix new titles into the scan.
void TnRukDPRazao::GerarTitulos() {
    struct Titulo {
        int tipo;
        double local;
        int estab;
        QString apelido;
        QString descrLocal;
    };
    QList<Titulo> titulos;
    TnClientDataSet& r = *m_cdsRazao;
    // Zero stands for "no group yet", which relies on real establishment and element codes not
    // being zero.
    int estabAnterior = 0;
    double localAnterior = 0;
    for (r.First(); !r.Eof(); r.Next()) {
        const int estab = m_r.CodigoEstab->AsInteger();
        const double local = m_r.CodigoLocal->AsFloat();
        const QString apelido = m_r.ApelidoEstab->AsString();
        const QString descr = m_r.DescrLocal->AsString();
        // The first level is the establishment, or the element with m_ostrel. For the
        // establishment and element pairs 1/10, 1/20 and 2/20 the walk notes title and subtitle,
        // then a subtitle, then title and subtitle again: a change of the first level restarts the
        // second even though the element stays 20.
        const bool primeiro = m_ostrel ? local != localAnterior : estab != estabAnterior;
        const bool segundo = m_ostrel ? estab != estabAnterior : local != localAnterior;
        if (primeiro) {
            titulos << Titulo{TipoRegistroRazao::Titulo, local, estab, apelido, descr};
            titulos << Titulo{TipoRegistroRazao::SubTitulo, local, estab, apelido, descr};
        } else if (segundo) {
            titulos << Titulo{TipoRegistroRazao::SubTitulo, local, estab, apelido, descr};
        }
        estabAnterior = estab;
        localAnterior = local;
    }
    // Empty operation, date and value sort first: each title lands ahead of its group.
    for (const Titulo& t : std::as_const(titulos)) {
        const QString estab = QStringLiteral("%1 - %2").arg(t.estab).arg(t.apelido);
        QString texto;
        if (m_ostrel)
            texto = t.tipo == TipoRegistroRazao::Titulo ? t.descrLocal : QStringLiteral("          ") + estab;
        else
            texto = t.tipo == TipoRegistroRazao::Titulo ? QStringLiteral("       ") + estab : QStringLiteral("   ") + t.descrLocal;
        r.Append();
        m_r.CodigoLocal->SetAsFloat(t.local);
        // Origem comes before Operacao in the index, so a title must carry the origin that sorts
        // first to stay above its whole group.
        m_r.Origem->SetAsInteger(toValoresNormais);
        m_r.DescOrigem->SetAsString(texto);
        // A title and the first subtitle beneath it have the same codes, origin and empty
        // operation and date. The type, last in the index, is all that separates them, with 0
        // ahead of 1.
        m_r.TipoRegistro->SetAsInteger(t.tipo);
        m_r.CodigoEstab->SetAsInteger(t.estab);
        m_r.DescrLocal->SetAsString(texto);
        r.Post();
    }
}

// Builds the same heading as GerarTitulos for the group of the current row, which has to be a
// normal row with its name and description filled.
void TnRukDPRazao::InserirTitulo(int tipo) {
    // Kept for callers that head one group at the current row.
    TnClientDataSet& r = *m_cdsRazao;
    // All values are read before Append, since that makes the new row current and the m_r fields
    // would then be empty. The bookmark brings the cursor back to where the caller left it.
    const TnBookmark marca = r.GetBookmark();
    const double local = m_r.CodigoLocal->AsFloat();
    const int estab = m_r.CodigoEstab->AsInteger();
    const QString estabTexto = QStringLiteral("%1 - %2").arg(estab).arg(m_r.ApelidoEstab->AsString());
    const QString descr = m_r.DescrLocal->AsString();
    QString texto;
    if (m_ostrel)
        texto = tipo == TipoRegistroRazao::Titulo ? descr : QStringLiteral("          ") + estabTexto;
    else
        texto = tipo == TipoRegistroRazao::Titulo ? QStringLiteral("       ") + estabTexto : QStringLiteral("   ") + descr;
    r.Append();
    m_r.CodigoLocal->SetAsFloat(local);
    m_r.Origem->SetAsInteger(toValoresNormais);
    m_r.DescOrigem->SetAsString(texto);
    m_r.TipoRegistro->SetAsInteger(tipo);
    m_r.CodigoEstab->SetAsInteger(estab);
    m_r.DescrLocal->SetAsString(texto);
    r.Post();
    if (r.BookmarkValid(marca))
        r.GotoBookmark(marca);
}

// ---------------------------------------------------------------- texts

QString TnRukDPRazao::GetApelidoEstab(int estab) {
    auto it = m_apelidos.constFind(estab);
    if (it != m_apelidos.constEnd())
        return *it;
    const QVariant v = conexao().PegarValorCampo(QStringLiteral("ESTAB"), QStringLiteral("APELIDOESTAB"),
                                                 QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"),
                                                 {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoEstab"), estab}});
    const QString apelido = v.isNull() ? QString() : v.toString();
    m_apelidos.insert(estab, apelido);
    return apelido;
}

// Returns classification and description of an account, fetched together on first use. The
// reference points into the cache and may not survive a later insert, so callers should copy what
// they need at once.
const QPair<QString, QString>& TnRukDPRazao::contaPlano(qint64 conta) {
    auto it = m_contas.constFind(conta);
    if (it != m_contas.constEnd())
        return *it;
    const QVariantList partes = conexao()
                                    .PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA, DESCRCONTA"),
                                                     QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb"),
                                                     {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                                      {QStringLiteral("pContaCtb"), QVariant::fromValue<qlonglong>(conta)}})
                                    .toList();
    // When the account is not found the list is empty, and value() then gives empty texts instead
    // of reading past the end. That empty pair is cached too.
    return *m_contas.insert(conta, {partes.value(0).toString(), partes.value(1).toString()});
}

QString TnRukDPRazao::GetDescricaoConta(double conta) { return contaPlano(qint64(conta)).second; }

// Gives the long form with the classification, such as "Conta Contábil: 1234 - 1.1.01 - Caixa",
// whereas the grid's own detail text leaves the classification out.
QString TnRukDPRazao::BuscaDadosContaCTB(double conta) {
    const qint64 chave = qint64(conta);
    const auto& [classificacao, descricao] = contaPlano(chave);
    return QStringLiteral("Conta Contábil: %1 - %2 - %3").arg(QString::number(chave), classificacao, descricao);
}

// Runs during static initialisation, so the class is registered under this name before main()
// starts. GerarPrincAction falls back on the same name.
static const nClassRegistrar<TnRukDPRazao> reg("TnRukDPRazao");
