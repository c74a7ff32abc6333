/*
 * Lists the rows of RUKHISTORICOCONVERSAO joined to their assets, for one company and optionally
 * some of its establishments, in a read-only grid. The constructor declares the parameters, builds
 * the client dataset from a column table and wires the ways to open a row. Executar refills the
 * dataset through CarregarHistorico, which copies the columns by that same table. Opening works on
 * the dataset's current record: one handler opens the asset by its code, the other narrows the
 * older register to one item for as long as its form is shown.
 */
#include "reports/nRukDPConsultaHistoricoConversao.h"

#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <vector>

namespace {
// The grid's fields and the query columns they are read from.
struct Coluna {
    TnCampoDataSet campo;
    const char* coluna;
};
// Each entry drives both the creation of a field in the constructor and its copy in
// CarregarHistorico, so a new column needs an entry here and the matching column in the select
// list there.
const Coluna kColunas[] = {
    {{"CodigoEmpresa", TnFieldType::Integer, 0, nullptr, false}, "CODIGOEMPRESA"},
    {{"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"}, "CODIGOESTAB"},
    {{"DataConversao", TnFieldType::Date, 0, "Data Conversão"}, "DATA"},
    {{"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, "Antigo Código"}, "CODIGOPATRIMONIOOBJCTB"},
    {{"CodigoBem", TnFieldType::Float, 0, "Chave do Lançamento"}, "CODIGOBEM"},
    {{"Numero", TnFieldType::Float, 0, "Número do Bem"}, "NUMEROBEM"},
    {{"Adicao", TnFieldType::Integer, 0, "Adição"}, "ADICAO"},
    {{"NumeroChapeira", TnFieldType::String, 15, "Número da Chapeira"}, "NUMEROCHAPEIRA"},
    {{"Descricao", TnFieldType::String, 200, "Descrição"}, "DESCRISAO"},
};
}  // namespace

TnRukDPConsultaHistoricoConversao::TnRukDPConsultaHistoricoConversao(QObject* owner) : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet()) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta do Histórico de Conversão");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.posicao = 20;
    empresa.requerido = true;
    empresa.hint = QStringLiteral("Informe o código das empresas a serem analisadas");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.posicao = 30;
    estab.dicionario = QStringLiteral("CodigoEstab");
    estab.selecaoMultipla = true;
    estab.hint = QStringLiteral("Informe o código das filiais a serem analisadas");

    m_cds->setObjectName(QStringLiteral("cdsHistorico"));
    CriarCampos(*m_cds, kColunas, &Coluna::campo);
    m_cds->SetLogChanges(false);
    m_cds->FieldByName(QStringLiteral("Numero")).SetDisplayWidth(5);
    m_cds->FieldByName(QStringLiteral("Adicao")).SetDisplayWidth(5);
    // The index keeps the rows by asset number and then addition, the same order the query asks
    // for.
    m_cds->SetIndexFieldNames(QStringLiteral("Numero;Adicao"));
    AddDataSet(m_cds, QStringLiteral("cdsHistorico"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
    SetDuploCliqueGrade([this](TnClientDataSet&) { DGGridDBClick(); });
    m_popup = {{QStringLiteral("Abrir Cadastro do Bem"), QStringLiteral("Ctrl+Return"), [this] { AbrirCadastrodoBemClick(); }},
               {QStringLiteral("Abrir Cadastro Antigo do Bem"), QStringLiteral("Shift+Return"), [this] { AbrirCadastroAntigodoBemClick(); }}};
}

void TnRukDPConsultaHistoricoConversao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaHistoricoConversao"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta do Histórico de Conversão");
    a.onExecute = handler;
    a.index = 500;
    a.separador = true;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaHistoricoConversao::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    // The buttons go only on a TnFrmPowerParam; another kind of form gets just what the base class
    // sets up.
    if (!qobject_cast<TnFrmPowerParam*>(form))
        return;
    // Both buttons in the web variant too.
    form->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                          [this] { AbrirCadastrodoBemClick(); });
    form->CriarToolButton(QStringLiteral("Abrir Cadastro Antigo"), QStringLiteral("Abrir Cadastro Antigo"), 87, QStringLiteral("Shift+Enter"),
                          [this] { AbrirCadastroAntigodoBemClick(); });
}

void TnRukDPConsultaHistoricoConversao::Executar() {
    TnDMPowerParamGrid::Executar();
    CarregarHistorico();
}

void TnRukDPConsultaHistoricoConversao::CarregarHistorico() {
    // Emptied before the query runs, so a second run doesn't add to the first and a failed query
    // leaves no rows of the previous selection behind.
    m_cds->EmptyDataSet();
    QString sql = QStringLiteral(
        "select H.CODIGOEMPRESA , H.CODIGOESTAB , H.CODIGOPATRIMONIOOBJCTB , H.DATA , P.NUMEROBEM , P.ADICAO , P.NUMEROCHAPEIRA , "
        "P.DESCRISAO , H.CODIGOBEM from RUKHISTORICOCONVERSAO H join RUKBEM P on P.CODIGOBEM = H.CODIGOBEM "
        "where H.CODIGOEMPRESA = :pCodigoEmpresa ");
    const QString estab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    // A blank parameter leaves the condition out, which lists every establishment of the company.
    if (!estab.isEmpty())
        sql += FilterInterval(QStringLiteral("H.CODIGOESTAB"), estab);
    sql += QStringLiteral(" order by P.NUMEROBEM , P.ADICAO");
    const auto ds = conexao().ExecutarSQL(sql, {{QStringLiteral("pCodigoEmpresa"), Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro()}});
    // Each column's field and position, found once.
    std::vector<std::pair<TnField*, int>> copias;
    // copias follows the order of kColunas, so index i means the same column in both during the
    // copy below.
    for (const Coluna& c : kColunas)
        copias.emplace_back(&m_cds->FieldByName(QString::fromLatin1(c.campo.nome)), ds->IndiceColuna(QString::fromLatin1(c.coluna)));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        m_cds->Append();
        for (std::size_t i = 0; i < copias.size(); ++i) {
            const Coluna& c = kColunas[i];
            TnField& f = *copias[i].first;
            const QVariant v = ds->Value(copias[i].second);
            // Text is cut to the field's declared size: a description of 230 characters keeps its
            // first 200. Other types go over as the query returned them.
            if (c.campo.tipo == TnFieldType::String)
                f.SetAsString(v.toString().left(c.campo.tamanho));
            else
                f.SetAsVariant(v);
        }
        m_cds->Post();
    }
    m_cds->First();
}

void TnRukDPConsultaHistoricoConversao::AbrirCadastrodoBemClick() {
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    // The code sits in a Float field and is turned back into a whole number for the lookup; a
    // double holds whole numbers exactly up to 2^53. If no module comes back, nothing is shown.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cds->FieldByName(QStringLiteral("CodigoBem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

void TnRukDPConsultaHistoricoConversao::AbrirCadastroAntigodoBemClick() {
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    const qint64 item = qint64(m_cds->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat());
    // An item code of zero is not looked up: the click then does nothing.
    if (item == 0)
        return;
    // The cast gives null both when no module comes back and when it is not a TnDMDataSet; either
    // case ends in the message below.
    auto* dm = qobject_cast<TnDMDataSet*>(PrepararDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), QStringLiteral("Consulta")));
    if (!dm)
        throw nException(QStringLiteral("Cadastro antigo do bem não disponível."));
    // The register reads its rows when first shown; the range needs them now.
    if (auto* cadastro = qobject_cast<TnDMClientDataSet*>(dm); cadastro && !cadastro->Aberto())
        cadastro->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    const QString indice = QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB");
    // A range compares its values with the index fields in order, so the index must be company and
    // then item before SetRange is called. It is replaced only when it differs, ignoring case.
    if (ds.IndexFieldNames().compare(indice, Qt::CaseInsensitive) != 0)
        ds.SetIndexFieldNames(indice);
    ds.CancelRange();
    const QVariantList chave{m_cds->FieldByName(QStringLiteral("CodigoEmpresa")).AsInteger(), item};
    // The same key at both ends leaves a single pair: company 3 and item 120 give the range from
    // (3, 120) to (3, 120).
    ds.SetRange(chave, chave);
    // The register shows every item again once its form closes, also after a failure.
    struct SemFaixa {
        TnClientDataSet& ds;
        ~SemFaixa() { ds.CancelRange(); }
    } semFaixa{ds};
    // The form has to be modal: semFaixa lifts the range when this method ends, so a call that
    // returned at once would leave the form showing the whole register.
    ExibirFormModulo(*dm, ExibicaoForm::Modal);
}

static const nClassRegistrar<TnRukDPConsultaHistoricoConversao> reg("TnRukDPConsultaHistoricoConversao");
