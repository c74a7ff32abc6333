/*
 * Fills two in-memory lists: the field names of the rule module's variable data set, and the
 * bracketed complement placeholders with their descriptions. The base constructor defines the
 * column, DataModuleCreate builds the data set, and the after-open handler calls Refresh, which
 * empties the rows and has the virtual preencher add them again. The derived class follows the
 * same path with one more column and its own preencher.
 */
#include "movements/nRukDCDicRegraBaseCalculo.h"

#include "base/RegraBaseCalculo.h"
#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

namespace {
const QList<int> kModulos = {1, 2, 4, 6, 7, 12};
}

TnRukDCDicRegraBaseCalculo::TnRukDCDicRegraBaseCalculo(QObject* owner) : TnRukDCDicRegraBaseCalculo(owner, true) {}

TnRukDCDicRegraBaseCalculo::TnRukDCDicRegraBaseCalculo(QObject* owner, bool criar) : TnDMMemoria(owner) {
    TnFormDefinicao& d = Definicao();
    d.caption = QStringLiteral("Regra para Base de Cálculo Patrimonial");
    d.tipoForm = TipoForm::ConGrid;
    TnDefinicao& dic = d.campo(QStringLiteral("DICIONARIO"));
    dic.label = QStringLiteral("Dicionário");
    dic.tamanho = 100;
    nClientDataSet().FieldDefs().Add(QStringLiteral("DICIONARIO"), TnFieldType::String, 100);
    // A derived class passes false because a virtual call made from this constructor would still
    // run this class's preencher, before the derived columns exist.
    if (criar)
        DataModuleCreate();
}

void TnRukDCDicRegraBaseCalculo::DataModuleCreate() {
    TnClientDataSet& ds = nClientDataSet();
    ds.SetProvider(nullptr);
    CriarDataSet();  // local, empty, without change log
    nClientDataSetAfterOpen(ds);
}

void TnRukDCDicRegraBaseCalculo::nClientDataSetAfterOpen(TnClientDataSet&) { Refresh(); }

void TnRukDCDicRegraBaseCalculo::Refresh() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    ds.EmptyDataSet();
    ds.DisableControls();
    try {
        preencher();
    } catch (...) {
        // Controls are enabled again on the failure path too; otherwise a failed fill would leave
        // them disabled for good.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    ds.First();
}

void TnRukDCDicRegraBaseCalculo::preencher() {
    auto regra = std::make_unique<TnDMRegraBaseCalculo>();
    regra->RegistrarRUK();
    const TnClientDataSet& variaveis = regra->cdsVariaveis();
    // Only the structure of the data set is read, never its rows: three fields give three
    // dictionary rows.
    for (int i = 0; i < variaveis.FieldCount(); ++i)
        AdicionarRegistro({{QStringLiteral("DICIONARIO"), variaveis.Fields(i).FieldName()}});
    regra->UnRegistrarFIS();
}

void TnRukDCDicRegraBaseCalculo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Consultas", "Regras para Base de Cálculo Patrimonial", -1, false, false},
                          kModulos);
}

TnRukDCDicComplementoHistCtb::TnRukDCDicComplementoHistCtb(QObject* owner)
    : TnRukDCDicRegraBaseCalculo(owner, false), m_varComplemento(new TnClientDataSet(this)) {
    TnFormDefinicao& d = Definicao();
    d.caption = QStringLiteral("Complemento Histórico Contábil");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRICAODIC"));
    descr.label = QStringLiteral("Descrição");
    descr.tamanho = 500;
    nClientDataSet().FieldDefs().Add(QStringLiteral("DESCRICAODIC"), TnFieldType::String, 500);
    m_varComplemento->setObjectName(QStringLiteral("cdsVarComplemento"));
    // Each pair holds the field name first and the display label second.
    for (const auto& v : TabelaCtb::VariaveisComplemento())
        m_varComplemento->AddCalcField(v.first, TnFieldType::String, 100);
    m_varComplemento->CreateDataSet();
    // Labels are matched by position, so the fields must keep the order of VariaveisComplemento():
    // field 2 takes the label of pair 2.
    for (int i = 0; i < m_varComplemento->FieldCount(); ++i)
        m_varComplemento->Fields(i).SetDisplayLabel(TabelaCtb::VariaveisComplemento().at(i).second);
    // Comes last because the fill reads m_varComplemento and writes DESCRICAODIC, so both must be
    // ready.
    DataModuleCreate();
}

void TnRukDCDicComplementoHistCtb::preencher() {
    // A field named X is listed as [X], with its display label as the description.
    for (int i = 0; i < m_varComplemento->FieldCount(); ++i) {
        const TnField& f = m_varComplemento->Fields(i);
        AdicionarRegistro(
            {{QStringLiteral("DICIONARIO"), QStringLiteral("[%1]").arg(f.FieldName())}, {QStringLiteral("DESCRICAODIC"), f.DisplayLabel()}});
    }
}

void TnRukDCDicComplementoHistCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Consultas", "Complemento", -1, false, false}, kModulos);
}

static const nClassRegistrar<TnRukDCDicRegraBaseCalculo> regRegra("TnRukDCDicRegraBaseCalculo");
static const nClassRegistrar<TnRukDCDicComplementoHistCtb> regComplemento("TnRukDCDicComplementoHistCtb");
