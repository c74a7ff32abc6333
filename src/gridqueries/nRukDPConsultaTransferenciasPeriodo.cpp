/*
 * Lists asset transfers between two dates in a banded grid and opens the asset behind a row. The
 * table kColunas drives the dataset's fields, their bands and the copy from the query, so the
 * three stay in step. ValidarDado turns the parameters into members that SQLTransferencias and
 * Executar read, so it has to run before them. Executar then refills the dataset, keeping one row
 * per pair of asset and transfer control code. Opening an asset works on the dataset's current
 * row.
 */
#include "gridqueries/nRukDPConsultaTransferenciasPeriodo.h"

#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "forms/GerentecxGrid.h"
#include "process/DeclaracaoParametros.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <memory>

#include <vector>

namespace {

// The grid's fields, the query columns they are read from and the bands they stand in.
struct Coluna {
    TnCampoDataSet campo;
    // An alias in the select list of SQLTransferencias; Executar finds the column's position by
    // it, so a rename has to be made in both places.
    const char* coluna;
    // Null for a field that stands in no band: the constructor skips it there, but the field is
    // still created and filled.
    const char* banda;
};
// The order matters to Executar, whose copy list is built from this table and matched to it by
// index. A new column takes an entry here and an alias in the statement.
const Coluna kColunas[] = {
    {{"CodigoControle", TnFieldType::Float, 0, nullptr, false}, "CODIGOCONTROLE", nullptr},
    {{"DataTransferencia", TnFieldType::Date, 0, "Data Transferência"}, "DATATRANSFERENCIA", "Dados"},
    {{"CodigoBem", TnFieldType::Float, 0, "Chave do Laçamento"}, "CODIGOBEM", "Dados"},
    {{"NumeroBem", TnFieldType::Float, 0, "Número Bem"}, "NUMEROBEM", "Dados"},
    {{"Adicao", TnFieldType::SmallInt, 0, "Adição"}, "ADICAO", "Dados"},
    {{"DescricaoBem", TnFieldType::String, 300, "Descrição"}, "DESCRICAOBEM", "Dados"},
    {{"OrigemCodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"}, "ESTABORIGEM", "Origem"},
    {{"OrigemContaContabil", TnFieldType::Float, 0, "Conta Contábil"}, "CONTAORIGEM", "Origem"},
    {{"OrigemCentroCusto", TnFieldType::Float, 0, "Centro Custo"}, "CENTROORIGEM", "Origem"},
    {{"OrigemLocalFisico", TnFieldType::Float, 0, "Local Físico"}, "LOCALORIGEM", "Origem"},
    {{"DestinoCodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"}, "ESTABDESTINO", "Destino"},
    {{"DestinoContaContabil", TnFieldType::Float, 0, "Conta Contábil"}, "CONTADESTINO", "Destino"},
    {{"DestinoCentroCusto", TnFieldType::Float, 0, "Centro Custo"}, "CENTRODESTINO", "Destino"},
    {{"DestinoLocalFisico", TnFieldType::Float, 0, "Local Físico"}, "LOCALDESTINO", "Destino"},
    {{"Valor", TnFieldType::Currency, 0, nullptr, true, "#,##0.00"}, "VALOR", "Valor"},
    {{"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false}, "CODIGOEMPRESA", nullptr},
};

}  // namespace

TnRukDPConsultaTransferenciasPeriodo::TnRukDPConsultaTransferenciasPeriodo(QObject* owner)
    : TnDMPowerParamcxGrid(owner), m_cds(new TnClientDataSet) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta de Transferências por Período");
    DeclararParametros(p, {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
                           {.alias = "pDataInicial", .dicionario = "DATAINICIAL", .controle = TnkxControle::Data, .requerido = true},
                           {.alias = "pDataFinal", .dicionario = "DATAFINAL", .controle = TnkxControle::Data, .requerido = true},
                           {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .multipla = true},
                           {.alias = "pContaContabil", .dicionario = "CONTACTBIMOB", .multipla = true},
                           {.alias = "pCentroCusto", .dicionario = "CODIGOCENTROCUSTO", .multipla = true},
                           {.alias = "pLocalFisico", .dicionario = "CODIGOLOCALFISICO", .multipla = true}});

    m_cds->setObjectName(QStringLiteral("cdsDados"));
    CriarCampos(*m_cds, kColunas, &Coluna::campo);
    // The rows are only shown, so no log of changes is kept while they are loaded.
    m_cds->SetLogChanges(false);
    // This index is also the key that FindKey searches in Executar: asset first, then control
    // code. It decides both which rows count as duplicates and the order in which the grid
    // receives them, whatever the statement's ORDER BY says.
    m_cds->SetIndexFieldNames(QStringLiteral("CodigoBem;CodigoControle"));
    AddDataSet(m_cds, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cds);

    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPConsultaTransferenciasPeriodo"), m_cds, this);
    m_gerente->opcoes.filtro = true;
    m_gerente->opcoes.totais = true;
    m_gerente->opcoes.expandirDetalhesVazios = true;
    // Two of the captions are blanks, so only Origem and Destino show a title. They need one, as
    // their columns carry the same four captions on both sides.
    for (const auto& [banda, caption] :
         {std::pair{"Dados", "  "}, std::pair{"Origem", "Origem"}, std::pair{"Destino", "Destino"}, std::pair{"Valor", "   "}})
        m_gerente->Banda(QString::fromLatin1(banda)).caption = QString::fromLatin1(caption);
    for (const Coluna& c : kColunas)
        if (c.banda)
            m_gerente->SetarBandaField(QString::fromLatin1(c.campo.nome), QString::fromLatin1(c.banda));
    m_gerente->AtualizarBandasGrid();

    // Opens the asset's form from the current row of cdsDados, with the company and asset codes as
    // its fields. AntesConfigurar decides whether the action stays in the list.
    auto abrir = std::make_unique<TnActionAbrir>(QStringLiteral("nActAbrirCadastroBem"), TnActionAbrir::Tipo::Cadastro,
                                                 QStringLiteral("TnRukDMRukBem"));
    abrir->caption = QStringLiteral("Abrir Cadastro Bem");
    abrir->criarHTTP = true;
    abrir->SetControlaDireito(false);
    abrir->dadosAdicionais = QStringLiteral("custom");
    abrir->registrarLog = false;
    abrir->mestre = QStringLiteral("cdsDados");
    abrir->SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    abrir->index = -1;
    abrir->SetCriarMenu(false);
    m_acoes.Add(std::move(abrir));
}

TnRukDPConsultaTransferenciasPeriodo::~TnRukDPConsultaTransferenciasPeriodo() = default;

void TnRukDPConsultaTransferenciasPeriodo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the asset module no action is added, so the query is not offered.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The action bears the name under which the class is registered at the end of the file.
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaTransferenciasPeriodo"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta de Transferências por Período");
    a.onExecute = handler;
    a.index = 40;
    a.selecao = QStringLiteral("CodigoEmpresa");
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaTransferenciasPeriodo::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::AntesConfigurar(form);
    // When EhCloud() is false the list is emptied, and DepoisConfigurar adds a toolbar button with
    // a shortcut in its place, so the two ways of opening do not stand side by side.
    if (!sessao().nDMPersonalizacao().EhCloud())
        m_acoes.clear();
}

void TnRukDPConsultaTransferenciasPeriodo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // The company is set before the two questions below, which are asked about it. Here it is the
    // session's company, as none has been validated yet; ValidarDado sets the chosen one.
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    Param(QStringLiteral("pCentroCusto")).SetHabilitado(ControleRuk().UsaCentroCusto());
    Param(QStringLiteral("pLocalFisico")).SetHabilitado(ControleRuk().UsaLocalFisico());
    // The cast gives null for a form of another class, and then no button is made.
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form); frm && !sessao().nDMPersonalizacao().EhCloud())
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { AbrirCadastroBem(); });
}

void TnRukDPConsultaTransferenciasPeriodo::ConfigurarCxGrid() {
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    // The clicked column is ignored, as what opens depends only on the current row.
    m_gerente->OnDuploClique = [this](TnGerentecxGrid&, const QString&) { AbrirCadastroBem(); };
}

// Checks the parameters in turn and stores each value in its member. The first bad one throws
// EnParam with that parameter's alias, which lets the form lead the user to it. Members stored
// before the throw keep their new values, so Executar belongs only after a check that passed.
void TnRukDPConsultaTransferenciasPeriodo::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw EnParam(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Informe o código de uma empresa válida."));
    m_empresa = empresa;
    if (!nConversao::paraData(Param(QStringLiteral("pDataInicial")).AsString().trimmed(), &m_inicial) || !m_inicial.isValid())
        throw EnParam(QStringLiteral("pDataInicial"), QStringLiteral("Informe uma data inicial válida."));
    if (!nConversao::paraData(Param(QStringLiteral("pDataFinal")).AsString().trimmed(), &m_final) || !m_final.isValid())
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Informe uma data final válida."));
    // Equal dates pass: 10/03 to 10/03 asks for a single day, since BETWEEN includes both ends.
    if (m_final < m_inicial)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("A data final deve ser igual ou posterior à data inicial."));
    // A chart the company does not use filters nothing.
    ControleRuk().SetCodigoEmpresa(m_empresa);
    m_estab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    m_conta = Param(QStringLiteral("pContaContabil")).AsString().trimmed();
    m_centro = ControleRuk().UsaCentroCusto() ? Param(QStringLiteral("pCentroCusto")).AsString().trimmed() : QString();
    m_local = ControleRuk().UsaLocalFisico() ? Param(QStringLiteral("pLocalFisico")).AsString().trimmed() : QString();
    // The lists are parsed here only to find errors and the result is dropped; the text itself is
    // what SQLTransferencias uses. Doing it one by one ties a malformed list to the alias of its
    // own parameter.
    for (const auto& [alias, texto] : {std::pair{"pCodigoEstab", m_estab}, std::pair{"pContaContabil", m_conta},
                                       std::pair{"pCentroCusto", m_centro}, std::pair{"pLocalFisico", m_local}}) {
        try {
            ParseSelecao(texto);
        } catch (const nException& e) {
            throw EnParam(QString::fromLatin1(alias), e.message());
        }
    }
}

// The origin is the transferred allocation (C), the destination the allocation created from it (DE).
QString TnRukDPConsultaTransferenciasPeriodo::SQLTransferencias() const {
    // All four selections test C, so filtering on cost centre 10 finds transfers out of 10, not
    // those that only arrive there. The joins are inner ones: a transfer without a destination row
    // is left out. The last ORDER BY column matters too, as Executar keeps the first row of each
    // transfer and so shows the destination with the lowest key. Company and dates are bound,
    // while the selections enter as text through %1 to %4.
    return QStringLiteral(
               "SELECT C.CODIGOBEM, B.DESCRISAO DESCRICAOBEM, B.ADICAO, B.VALOR, T.CODIGOCONTROLETRANSF CODIGOCONTROLE, "
               "T.DATATRANSF DATATRANSFERENCIA, DE.CODIGOESTAB ESTABDESTINO, DE.CONTACTB CONTADESTINO, "
               "DE.CODIGOCENTROCUSTO CENTRODESTINO, DE.CODIGOLOCALFISICO LOCALDESTINO, C.CODIGOESTAB ESTABORIGEM, "
               "C.CONTACTB CONTAORIGEM, C.CODIGOCENTROCUSTO CENTROORIGEM, C.CODIGOLOCALFISICO LOCALORIGEM, B.NUMEROBEM, "
               "B.CODIGOEMPRESA "
               "FROM RUKTRANSFBEMCONTACONTABIL T "
               "JOIN RUKBEMCONTACONTABIL C ON T.CODIGOBEMCONTACONTABIL = C.CODIGOBEMCONTACONTABIL "
               "JOIN RUKBEMCONTACONTABIL DE ON DE.CODIGOORIGEM = C.CODIGOBEMCONTACONTABIL "
               "JOIN RUKBEM B ON C.CODIGOBEM = B.CODIGOBEM "
               "WHERE B.CODIGOEMPRESA = :pCODIGOEMPRESA AND T.DATATRANSF BETWEEN :pDATAINICIAL AND :pDATAFINAL %1 %2 %3 %4 "
               "ORDER BY T.DATATRANSF, T.CODIGOCONTROLETRANSF, C.CODIGOBEMCONTACONTABIL, DE.CODIGOBEMCONTACONTABIL")
        .arg(FilterInterval(QStringLiteral("C.CODIGOESTAB"), m_estab), FilterInterval(QStringLiteral("C.CONTACTB"), m_conta),
             FilterInterval(QStringLiteral("C.CODIGOCENTROCUSTO"), m_centro), FilterInterval(QStringLiteral("C.CODIGOLOCALFISICO"), m_local));
}

void TnRukDPConsultaTransferenciasPeriodo::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando transferências..."));
    // Emptied before the query runs, so a query that fails leaves an empty grid and not the rows
    // of an earlier search.
    m_cds->EmptyDataSet();
    m_cds->DisableControls();
    // A guard object and not a call at the end: an exception from the query or the copy would
    // otherwise leave the grid's controls disabled.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() { ds->EnableControls(); }
    } reabilitar{m_cds};
    const auto q = conexao().ExecutarSQL(
        SQLTransferencias(),
        {{QStringLiteral("pCODIGOEMPRESA"), m_empresa}, {QStringLiteral("pDATAINICIAL"), m_inicial}, {QStringLiteral("pDATAFINAL"), m_final}});
    // Each column's field and position, found once.
    std::vector<std::pair<TnField*, int>> copias;
    for (const Coluna& c : kColunas)
        copias.emplace_back(&m_cds->FieldByName(QString::fromLatin1(c.campo.nome)), q->IndiceColuna(QString::fromLatin1(c.coluna)));
    const int cBem = q->IndiceColuna(QStringLiteral("CODIGOBEM")), cControle = q->IndiceColuna(QStringLiteral("CODIGOCONTROLE"));
    for (q->First(); !q->Eof(); q->Next()) {
        // Both parts of the key are read as doubles, the type of the two indexed fields.
        const double bem = q->Value(cBem).toDouble();
        const double controle = q->Value(cControle).toDouble();
        // Several destination rows of one transfer: the first one is shown.
        if (m_cds->FindKey({bem, controle}))
            continue;
        m_cds->Append();
        for (std::size_t i = 0; i < copias.size(); ++i) {
            const Coluna& c = kColunas[i];
            const QVariant v = q->Value(copias[i].second);
            TnField& f = *copias[i].first;
            if (v.isNull())
                f.SetAsVariant({});
            else if (c.campo.tipo == TnFieldType::Float || c.campo.tipo == TnFieldType::Currency)
                f.SetAsFloat(v.toDouble());
            else if (c.campo.tipo == TnFieldType::String)
                f.SetAsString(v.toString().left(c.campo.tamanho));
            else
                f.SetAsVariant(v);
        }
        m_cds->Post();
    }
    // Loading leaves the cursor on the last row appended, so it is moved back to the top.
    m_cds->First();
}

void TnRukDPConsultaTransferenciasPeriodo::AbrirCadastroBem() {
    // A closed or empty dataset has no current row to take a code from.
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    // The code is held in a float field and passed on as a 64-bit integer. When no data module
    // comes back, no form is shown.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cds->FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// Runs at load time and makes the class available to the framework by its name.
static const nClassRegistrar<TnRukDPConsultaTransferenciasPeriodo> reg("TnRukDPConsultaTransferenciasPeriodo");
