/*
 * Runs the depreciation comparison as a parameterised query with a banded grid. The constructor
 * declares the parameters, creates the result data set with its structure and attaches a grid
 * manager to it. Executar then copies the parameters into FParams, has the processor fill the same
 * data set and rebuilds the bands, since the chosen comparison decides which columns are visible.
 * The progress pointer is set only while Executar runs, and the progress callback depends on it.
 */
#include "reports/nRukDPComparativoDepreciacoes.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "forms/GerentecxGrid.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <memory>

TnRukDPComparativoDepreciacoes::TnRukDPComparativoDepreciacoes(QObject* owner) : TnDMPowerParamcxGrid(owner), m_cds(new TnClientDataSet) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Comparativo Depreciações");
    const struct {
        const char* alias;
        const char* caption;
        bool requerido;
        const char* dicionario;
        bool multipla;
        const char* hint;
    } itens[] = {
        {"pCodigoEmpresa", nullptr, true, nullptr, false, nullptr},
        {"pCodigoEstab", nullptr, false, nullptr, true, nullptr},
        {"pPeriodoInicial", "Período Inicial", true, "DICDATAMESANO", false, "Informe o período inicial para filtro dos encargos"},
        {"pPeriodoFinal", "Período Final", true, "DICDATAMESANO", false, "Informe o período final para filtro dos encargos"},
        {"pFormaDepreciacao", "Forma Depreciação", true, nullptr, false, "Informe a forma com que os dados de depreciação será demonstrada"},
        {"pContaContabil", nullptr, false, "CONTACTBIMOB", true, nullptr},
        {"pNumeroBem", "Número Bem", false, "NUMEROBEM", true, nullptr},
    };
    // Positions follow the order of the table, starting at zero, so moving an entry moves the
    // parameter.
    int posicao = 0;
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias));
        item.posicao = posicao++;
        // A null caption, dictionary or hint leaves the item as Add created it instead of
        // overwriting it with an empty text.
        if (i.caption)
            item.caption = QString::fromUtf8(i.caption);
        item.requerido = i.requerido;
        if (i.dicionario)
            item.dicionario = QString::fromLatin1(i.dicionario);
        item.selecaoMultipla = i.multipla;
        if (i.hint)
            item.hint = QString::fromUtf8(i.hint);
    }
    // The company is the session's.
    p.ParamByName(QStringLiteral("pCodigoEmpresa")).kind = nkxptHidden;
    TnkxParamItem& forma = p.ParamByName(QStringLiteral("pFormaDepreciacao"));
    // The number after each name is cast to TnFormaDepreciacao in CarregarParametros, so this list
    // and the enumeration have to change together.
    forma.controle = TnkxControle::ComboBox;
    // clang-format off
    forma.nomeValor = QStringLiteral("Todas=0;Fiscal=1;Societária=2;Valor Justo=3;Comparativo Residual=4;Comparativo Fiscal/Societário=5;Comparativo Fiscal/Valor justo=6;Comparativo Societário/Valor justo=7;");
    // clang-format on
    forma.padrao = QStringLiteral("0");
    forma.SetAsString(forma.padrao);

    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    // The structure exists from creation, so the screen shows the banded columns before the first run.
    Factory()->DataSetDados(FParams)->ConfigurarDataSet(*m_cds);

    // Created after the structure, because ConfigurarBandas reads the visibility of the data set's
    // fields to decide which columns to hide.
    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPComparativoDepreciacoes"), m_cds, this);
    m_gerente->opcoes.filtro = true;
    m_gerente->opcoes.totais = true;
    m_gerente->opcoes.moverColunas = true;
    m_gerente->opcoes.ocultarColunas = true;
    m_gerente->opcoes.expandirDetalhesVazios = true;
    TnRukComparativoDepreciacaoDataSetDados::ConfigurarBandas(*m_gerente);
}

TnRukDPComparativoDepreciacoes::~TnRukDPComparativoDepreciacoes() = default;

// Adds the menu action only when the asset module is among those given; otherwise the list is left
// untouched. The action carries the same name the class is registered under at the end.
void TnRukDPComparativoDepreciacoes::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPComparativoDepreciacoes"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Comparativo Depreciações");
    a.onExecute = handler;
    a.index = 5;
    a.selecao = QStringLiteral("CodigoEmpresa");
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPComparativoDepreciacoes::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::AntesConfigurar(form);
    SetMsgTreeExibir(true);
    nkxPowerParam()->AddDataSet(QStringLiteral("dataset"), m_cds);
}

void TnRukDPComparativoDepreciacoes::ConfigurarCxGrid() {
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    ConfigurarGridFields(m_gerente);
}

// Takes a plain QObject, so the cast decides: null or an object of another type is ignored.
void TnRukDPComparativoDepreciacoes::ConfigurarGridFields(QObject* gerente) {
    if (auto* g = qobject_cast<TnGerentecxGrid*>(gerente))
        TnRukComparativoDepreciacaoDataSetDados::ConfigurarBandas(*g);
}

void TnRukDPComparativoDepreciacoes::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->SetEhCircular(true);
    progresso->SetProgressoVisivel(2);
    m_progresso = progresso.get();
    // Declared after the unique_ptr, so it is destroyed before it: the progress is hidden and
    // m_progresso cleared while the object still exists. Swapping the two would leave the guard
    // calling a deleted object.
    struct Esconder {
        TnRukDPComparativoDepreciacoes* dp;
        ~Esconder() {
            if (dp->m_progresso)
                dp->m_progresso->Esconder();
            dp->m_progresso = nullptr;
        }
    } esconder{this};
    // The order is fixed: the query needs the parameters, and the grid needs the visibility the
    // query run has set. An nException from any step is shown as a message and skips the later
    // ones; other exception types pass on to the caller.
    try {
        CarregarParametros();
        CarregarDadosConsulta();
        ExecutarActionConfigurarGrid();
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Encontrado problema ao executar a consulta: "), e);
    }
}

void TnRukDPComparativoDepreciacoes::CarregarParametros() {
    FParams.CodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed();
    FParams.CodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FParams.ContaContabil = Param(QStringLiteral("pContaContabil")).AsString().trimmed();
    FParams.NumeroBem = Param(QStringLiteral("pNumeroBem")).AsString().trimmed();
    // Periods are months: from the first day of the first to the last day of the last.
    const QDate inicial = Param(QStringLiteral("pPeriodoInicial")).AsDate();
    const QDate final_ = Param(QStringLiteral("pPeriodoFinal")).AsDate();
    FParams.PeriodoInicial = inicial.isValid() ? QDate(inicial.year(), inicial.month(), 1) : QDate();
    // Goes to the first of the month, one month ahead and one day back, which copes with months of
    // any length: a day in February of a leap year gives 1 February, 1 March, then 29 February. An
    // invalid date stays a null QDate.
    FParams.PeriodoFinal = final_.isValid() ? QDate(final_.year(), final_.month(), 1).addMonths(1).addDays(-1) : QDate();
    const int forma = Param(QStringLiteral("pFormaDepreciacao")).AsInteger();
    // A number outside 0 to 7 falls back to showing everything; a value of 8, for instance, would
    // match no field's mask and hide all value columns.
    FParams.FormaDepreciacao = forma >= 0 && forma <= 7 ? TnFormaDepreciacao(forma) : TnFormaDepreciacao::tpTodas;
}

void TnRukDPComparativoDepreciacoes::CarregarDadosConsulta() {
    Transacao leitura(conexao(), true);
    // The temporary shared_ptr lives until the end of the statement, so the reference
    // AtualizaProgresso returns is still valid for Executar. Splitting the chain would require
    // keeping the pointer in a variable. The commit below is reached only if nothing throws.
    Factory()->GerarComparativoDepreciacao(FParams)->AtualizaProgresso([this](const QString& t) { AtualizaProgresso(t); }).Executar(*m_cds);
    leitura.commit();
}

void TnRukDPComparativoDepreciacoes::AtualizaProgresso(const QString& texto) {
    // Outside Executar the pointer is null, and the text is then dropped.
    if (m_progresso)
        m_progresso->IncProgressoTotal(0, texto);
}

void TnRukDPComparativoDepreciacoes::ExecutarActionConfigurarGrid() {
    // The form registers the action; without a screen the process's own grid is rebuilt.
    if (!nkxPowerParam()->ExecutarAction(QStringLiteral("ActReconfigurarBandas")))
        ConfigurarGridFields(m_gerente);
}

// The static object registers the class under this name during program start-up, before any code
// asks for it by name.
static const nClassRegistrar<TnRukDPComparativoDepreciacoes> reg("TnRukDPComparativoDepreciacoes");
