/*
 * Runs one saved query and copies its result into an in-memory dataset shown in a read-only grid.
 * Each run reads the stored definition again, loads it into the query object, has the builder make
 * the SQL, and then shapes the dataset from the columns the builder reports. Those columns drive
 * field types, labels and row copying alike, so their order and aliases must stay the same
 * throughout a run.
 */
#include "consulta/DPConsultaPersonalizada.h"

#include "consulta/ConsultaPersonalizada.h"
#include "consulta/DPConfiguradorConsultaPersonalizada.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "fields/Definicao.h"
#include "process/ParamEmpresa.h"

namespace {

// Texto leaves the switch and shares the String fallback, the one type for which Executar works
// out a size.
TnFieldType tipoDoCampo(const TnCampoCatalogo& c) {
    switch (c.tipo) {
    case TnTipoCampoConsulta::Inteiro: return TnFieldType::LargeInt;
    case TnTipoCampoConsulta::Numero: return TnFieldType::Float;
    case TnTipoCampoConsulta::Data: return TnFieldType::Date;
    case TnTipoCampoConsulta::DataHora: return TnFieldType::DateTime;
    case TnTipoCampoConsulta::Texto: break;
    }
    return TnFieldType::String;
}

}  // namespace

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada(QObject* owner, TnAction* action)
    : TnDMPowerParamGrid(owner), m_consulta(new TnConsultaPersonalizada(this)), m_cds(new TnClientDataSet()) {
    setAcao(action);
    nkxPowerParam()->caption = QStringLiteral("Consulta Personalizada");
    // The active company's rows only: the item is filled from the session as every screen's is.
    AddParamEmpresa(*nkxPowerParam(), {}, nkxptHidden);
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    m_cds->SetLogChanges(false);
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
}

TnDPConsultaPersonalizada::~TnDPConsultaPersonalizada() = default;

void TnDPConsultaPersonalizada::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Q_UNUSED(actions);
    Q_UNUSED(handler);
    Q_UNUSED(modulos);
}

// Called on the first run, not in the constructor, where a virtual call wouldn't reach a derived
// class's override. The builder is then kept for later runs.
void TnDPConsultaPersonalizada::CreateContructor() {
    m_construtor = std::make_unique<TnConstrutorConsultaPersonalizada>(m_consulta, nkxPowerParam());
}

// A code set by hand wins over the action's. Zero means neither gave one, which covers a missing
// action and one of another type, and Executar refuses it.
qint64 TnDPConsultaPersonalizada::CodigoConsulta() const {
    if (m_codigo)
        return m_codigo;
    if (const auto* a = dynamic_cast<const TnActionConsultaPersonalizada*>(acao()))
        return a->codigoConsulta;
    return 0;
}

void TnDPConsultaPersonalizada::Executar() {
    TnDMPowerParamGrid::Executar();
    // Emptied before anything can fail, so a run that throws doesn't leave the previous query's
    // rows on display.
    if (m_cds->Active())
        m_cds->EmptyDataSet();
    const qint64 codigo = CodigoConsulta();
    if (!codigo)
        throw nException(QStringLiteral("Nenhuma consulta personalizada foi indicada."));
    const TnConsultaGravada g = ConsultasPersonalizadas::Ler(codigo);
    nkxPowerParam()->caption = g.nome;
    m_consulta->CarregarJson(g.definicao, g.nome);
    if (!m_construtor)
        CreateContructor();
    m_sql = m_construtor->Montar(TnTipoJoin::Execucao);
    const auto ds = conexao().ExecutarSQL(m_sql.sql, m_sql.params);

    TnFieldDefs& defs = m_cds->FieldDefs();
    defs.Clear();
    for (const TnColunaResultado& c : m_sql.colunas) {
        const TnFieldType tipo = tipoDoCampo(*c.campo);
        int tamanho = 0;
        if (tipo == TnFieldType::String) {
            const int i = ds->FieldIndex(c.alias);
            // Uses the width reported by the result column, such as 100 for a Varchar of 100; an
            // alias not found or a size of zero falls back to 1000.
            tamanho = i >= 0 && ds->columnInfo().at(i).size > 0 ? ds->columnInfo().at(i).size : 1000;
        }
        defs.Add(c.alias, tipo, tamanho);
    }
    // Field definitions must be complete by now, and the labels and formats below need the fields
    // this creates.
    m_cds->CreateDataSet();
    for (const TnColunaResultado& c : m_sql.colunas) {
        TnField& f = m_cds->FieldByName(c.alias);
        f.SetDisplayLabel(c.rotulo);
        // The register's definition gives the shown texts (lists of values, formats).
        f.setDefinicao(c.campo->definicao);
        if (c.campo->definicao && !c.campo->definicao->formatoExibicao.isEmpty())
            f.SetDisplayFormat(c.campo->definicao->formatoExibicao);
    }
    for (ds->First(); !ds->Eof(); ds->Next()) {
        m_cds->Append();
        // Position i is valid on the target because its fields were defined in the order of
        // colunas; the source is read by alias, so its own column order doesn't matter.
        for (int i = 0; i < int(m_sql.colunas.size()); ++i)
            m_cds->Fields(i).SetAsVariant(ds->Value(m_sql.colunas.at(size_t(i)).alias));
        m_cds->Post();
    }
    m_cds->First();
}
