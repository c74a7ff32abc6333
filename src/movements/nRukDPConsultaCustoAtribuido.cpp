/*
 * Shows the revaluations of a date range in a read-only grid, each with data of its asset and of
 * the depreciation configurations that came after it. ValidarDado refuses a reversed range;
 * Executar empties the data set and CarregarDados runs one query and copies its rows. The copy
 * goes by position, so kCampos and the select list have to keep the same order. A double click on
 * the grid and the toolbar button both end in DGGridDBClick, which opens the asset of the current
 * row.
 */
#include "movements/nRukDPConsultaCustoAtribuido.h"

#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {
// Ten fields in the order of the ten columns selected in CarregarDados: Fields(2), CodigoBem,
// receives F.CODIGOBEM. A field added or moved here needs the same change in the select.
const TnCampoDataSet kCampos[] = {
    {"CodigoEmpresa", TnFieldType::Integer, 0, "Empresa"},
    {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
    {"CodigoBem", TnFieldType::Float, 0, "Chave do Laçamento"},
    {"Descricao", TnFieldType::String, 300, "Descrição"},
    {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
    {"Data", TnFieldType::Date, 0, "Data Operação"},
    {"VidaUtil", TnFieldType::Integer, 0, "Vida Útil"},
    {"ValorNovo", TnFieldType::Currency, 0, "Valor", true, "###,###,##0.00"},
    {"ValorResidual", TnFieldType::Currency, 0, "Valor Residual", true, "###,###,##0.00"},
    {"ValorResidualEncargo", TnFieldType::Currency, 0, "Encargo Residual", true, "###,###,##0.00"},
};
}  // namespace

TnRukDPConsultaCustoAtribuido::TnRukDPConsultaCustoAtribuido(QObject* owner) : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet()) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta Alteração Valor Residual");
    for (const auto& [alias, caption] : {std::pair{"pDataInicial", "Data Inicial"}, std::pair{"pDataFinal", "Data Final"}}) {
        TnkxParamItem& d = p.Add(QString::fromLatin1(alias), QString::fromLatin1(caption));
        d.dicionario = QStringLiteral("DICDATA");
        d.requerido = true;
    }
    // These three accept several codes or ranges; CarregarDados adds no condition for one left
    // empty.
    for (const auto& [alias, dicionario] :
         {std::pair{"pCodigoEmpresa", "CODIGOEMPRESA"}, std::pair{"pCodigoEstab", "CODIGOESTAB"}, std::pair{"pContaCTB", "CONTACTBIMOB"}}) {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias));
        i.dicionario = QString::fromLatin1(dicionario);
        i.selecaoMultipla = true;
    }
    m_cds->setObjectName(QStringLiteral("cdsDados"));
    CriarCampos(*m_cds, kCampos);
    m_cds->SetLogChanges(false);
    // Sorts the rows for display, as the query has no order by of its own.
    m_cds->SetIndexFieldNames(QStringLiteral("CodigoEmpresa;CodigoEstab;CodigoBem;Data"));
    AddDataSet(m_cds, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    SetDuploCliqueGrade([this](TnClientDataSet&) { DGGridDBClick(); });
}

void TnRukDPConsultaCustoAtribuido::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaCustoAtribuido"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta Alteração Valor Residual");
    a.onExecute = handler;
    a.index = 70;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaCustoAtribuido::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form))
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { DGGridDBClick(); });
}

QDate TnRukDPConsultaCustoAtribuido::DataInicial() const { return Param(QStringLiteral("pDataInicial")).AsDate(); }
QDate TnRukDPConsultaCustoAtribuido::DataFinal() const { return Param(QStringLiteral("pDataFinal")).AsDate(); }

// A one-day range is accepted, since only a final date before the initial one raises the error.
void TnRukDPConsultaCustoAtribuido::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    if (DataFinal() < DataInicial())
        throw nException(QStringLiteral("Data inicial deve ser menor ou igual a data final"));
}

void TnRukDPConsultaCustoAtribuido::Executar() {
    TnDMPowerParamGrid::Executar();
    // Clears the rows of the previous run, because CarregarDados only appends.
    if (m_cds->Active())
        m_cds->EmptyDataSet();
    CarregarDados();
}

void TnRukDPConsultaCustoAtribuido::CarregarDados() {
    // The subquery keeps one allocation per asset, the one with the highest key: of keys 10 and
    // 14, it takes 14. C is every later configuration of the same asset and depreciation type, so
    // a revaluation followed by two of them gives two rows, and one followed by none is left out
    // by the inner join.
    QString sql = QStringLiteral(
        "select B.CODIGOEMPRESA , CC.CODIGOESTAB , F.CODIGOBEM , B.DESCRISAO , CC.CONTACTB , R.DATA , C.VIDAUTIL , R.VALORNOVO , "
        "C.VALORRESIDUAL , R.VALORRESIDUALENCARGO from RUKREAVALIACAO R join RUKCFGBEM F on F.CODIGOCFGBEM = R.CODIGOCFGBEM "
        "join RUKBEM B on B.CODIGOBEM = F.CODIGOBEM join RUKBEMCONTACONTABIL CC on CC.CODIGOBEM = F.CODIGOBEM "
        "and CC.CODIGOBEMCONTACONTABIL = (select max(CODIGOBEMCONTACONTABIL) from RUKBEMCONTACONTABIL where CODIGOBEM = CC.CODIGOBEM) "
        "join RUKCFGBEM C on C.CODIGOBEM = F.CODIGOBEM and C.CODIGOCFGBEM > F.CODIGOCFGBEM and C.TIPODEPRECIACAO = F.TIPODEPRECIACAO "
        "where R.DATA between :pDataInicial and :pDataFinal");
    // The selections are parsed into codes and ranges before they become conditions.
    for (const auto& [alias, coluna] :
         {std::pair{"pCodigoEmpresa", "B.CODIGOEMPRESA"}, std::pair{"pCodigoEstab", "CC.CODIGOESTAB"}, std::pair{"pContaCTB", "CC.CONTACTB"}}) {
        // The text from FilterInterval is added straight after the date condition, so it continues
        // the where clause.
        const QString texto = Param(QString::fromLatin1(alias)).AsString().trimmed();
        if (!texto.isEmpty())
            sql += FilterInterval(QString::fromLatin1(coluna), texto);
    }
    const auto ds = conexao().ExecutarSQL(sql, {{QStringLiteral("pDataInicial"), DataInicial()}, {QStringLiteral("pDataFinal"), DataFinal()}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        m_cds->Append();
        for (int i = 0; i < int(std::size(kCampos)); ++i)
            m_cds->Fields(i).SetAsVariant(ds->Value(i));
        m_cds->Post();
    }
    m_cds->First();
}

void TnRukDPConsultaCustoAtribuido::DGGridDBClick() {
    // Without a current row there is no asset to open. CodigoBem is a Float field, so below it is
    // converted back to the integer key, which is exact up to 2^53.
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    // In the main window, beside the query.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cds->FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

static const nClassRegistrar<TnRukDPConsultaCustoAtribuido> reg("TnRukDPConsultaCustoAtribuido");
