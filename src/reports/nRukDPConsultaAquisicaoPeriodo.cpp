/*
 * Builds and runs a read-only query of the assets incorporated in a period and fills an in-memory
 * grid with one row per result line plus a closing total. The constructor declares parameters,
 * result fields and grid styling; ValidarDado then turns the typed parameters into members, and
 * Executar uses those members, not the raw text, so validation has to come first. The SQL text and
 * its bound values are built by separate methods that must agree on names and conditions. Row type
 * tags, the null asset code of the total row and the account cache link loading, drawing and
 * double click.
 */
#include "reports/nRukDPConsultaAquisicaoPeriodo.h"

#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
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

// The names here are the ones IncluirAquisicao, Executar and DoDrawDataCell look up as strings, so
// a rename has to be made in those places too. Entries with a null caption are working columns,
// such as CodigoBem for opening the register and TipoItemGrid for telling the total row apart.
const TnCampoDataSet kCampos[] = {
    {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
    {"CodigoBem", TnFieldType::Integer, 0, nullptr, false},
    {"NumeroBem", TnFieldType::Float, 0, "Número do Bem"},
    {"Adicao", TnFieldType::Integer, 0, "Adição"},
    {"Descricao", TnFieldType::String, 300, "Descrição "},
    {"DataAquisicao", TnFieldType::Date, 0, "Data da Aquisição"},
    {"DataGarantia", TnFieldType::Date, 0, "Data Garantia"},
    {"NumeroChapeira", TnFieldType::String, 15, "Número da Chapeira"},
    {"NumeroNF", TnFieldType::Integer, 0, "Número NF"},
    {"EspecieNF", TnFieldType::String, 8, "Espécie NF"},
    {"Serie", TnFieldType::String, 4, "Série NF"},
    {"DataDocumento", TnFieldType::Date, 0, "Data Documento"},
    {"CodigoContaCTB", TnFieldType::Float, 0, "Conta Contábil"},
    {"CodigoCentroCusto", TnFieldType::Float, 0, "Centro Custo"},
    {"CodigoLocalFisico", TnFieldType::Float, 0, "Local Físico"},
    {"Quantidade", TnFieldType::Float, 0, "Quantidade"},
    {"Valor", TnFieldType::Currency, 0, "Valor", true, "#,##0.00"},
    {"TipoEncargo", TnFieldType::Integer, 0, nullptr, false},
    {"TaxaEncargo", TnFieldType::Float, 0, nullptr, false},
    {"TipoItemGrid", TnFieldType::Integer, 0, nullptr, false},
    {"DescricaoContaCTB", TnFieldType::String, 500, "Descrição Conta Contábil"},
    {"CODIGOPESSOA", TnFieldType::Integer, 0, "Fornecedor"},
    {"NOMEPESSOA", TnFieldType::String, 150, "Nome Fornecedor"},
    {"INSCRFEDERAL", TnFieldType::String, 20, "Inscrição Federal"},
    {"CodigoFamilia", TnFieldType::Integer, 0, "Grupo"},
    {"DescricaoFamilia", TnFieldType::String, 50, "Descrição Grupo"},
    {"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
};

// Row tags stored in TipoItemGrid. DoDrawDataCell compares against the total tag, so a row written
// without a tag is drawn as an ordinary one.
constexpr int kItemBem = 2;
constexpr int kItemTotal = 3;
constexpr int kCorTotal = 0xE2E2E2;

// A parameter that does not exist and one left blank both come back as an empty string, so callers
// test only for emptiness or a failed conversion.
QString param(const TnDMPowerParam& dp, const char* alias) {
    const TnkxParamItem* item = dp.nkxPowerParam()->FindParam(QString::fromLatin1(alias));
    return item ? item->AsString().trimmed() : QString();
}

}  // namespace

// Looks the names up once per execution so that reading each row needs only positions. It has to
// run on the opened query before the first IncluirAquisicao. The names must match the columns or
// aliases of the SELECT, including the spelling DESCRISAO.
void TMapAquisicao::Mapear(const SQLDataSet& ds) {
    const auto i = [&ds](const char* n) { return ds.FieldIndex(QString::fromLatin1(n)); };
    CODIGOBEM = i("CODIGOBEM");
    NUMEROBEM = i("NUMEROBEM");
    ADICAO = i("ADICAO");
    DESCRISAO = i("DESCRISAO");
    DATAAQUISICAO = i("DATAAQUISICAO");
    NUMEROCHAPEIRA = i("NUMEROCHAPEIRA");
    QUANTIDADE = i("QUANTIDADE");
    VALOR = i("VALOR");
    CODIGOESTAB = i("CODIGOESTAB");
    CODIGOEMPRESA = i("CODIGOEMPRESA");
    CONTACTB = i("CONTACTB");
    CODIGOCENTROCUSTO = i("CODIGOCENTROCUSTO");
    CODIGOLOCALFISICO = i("CODIGOLOCALFISICO");
    DATAGARANTIA = i("DATAGARANTIA");
    NUMERONF = i("NUMERONF");
    ESPECIENF = i("ESPECIENF");
    SERIENF = i("SERIENF");
    DATALCTO = i("DATALCTO");
    CODIGOPESSOA = i("CODIGOPESSOA");
    NOMEPESSOA = i("NOMEPESSOA");
    INSCRFEDERAL = i("INSCRFEDERAL");
    PERCENTUALENCARGO = i("PERCENTUALENCARGO");
    CODIGOFAMILIA = i("CODIGOFAMILIA");
    DESCRICAOFAMILIA = i("DESCRICAOFAMILIA");
}

TnRukDPConsultaAquisicaoPeriodo::TnRukDPConsultaAquisicaoPeriodo(QObject* owner) : TnDMPowerParamGrid(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta de Aquisições por Período");
    struct Item {
        const char* alias;
        const char* caption;
        const char* dicionario;
        bool requerido;
    };
    // The order of this table is the order of the parameters: posicao is counted from 0 for
    // pCodigoEmpresa up to 9 for pFiltroGrupo. Moving a line moves the parameter.
    const Item itens[] = {
        {"pCodigoEmpresa", "", "CODIGOEMPRESA", true},
        {"pDataInicial", "", "DATAINICIAL", true},
        {"pDataFinal", "", "DATAFINAL", true},
        {"pTipoDepreciacao", "Forma Depreciação", "", true},
        {"pCodigoEstab", "", "CODIGOESTAB", false},
        {"pContaContabil", "", "CONTACTBIMOB", false},
        {"pCentroCusto", "", "CODIGOCENTROCUSTO", false},
        {"pLocalFisico", "", "CODIGOLOCALFISICO", false},
        {"pGrupo", "Grupo", "CODIGOGRUPO", false},
        {"pFiltroGrupo", "Filtros Grupo", "FILTROGRUPO", false},
    };
    int posicao = 0;
    for (const Item& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), QString::fromUtf8(i.caption));
        item.posicao = posicao++;
        item.dicionario = QString::fromLatin1(i.dicionario);
        item.requerido = i.requerido;
    }
    // ParamByName needs the items added by the loop above, so these adjustments come after it.
    for (const char* data : {"pDataInicial", "pDataFinal"})
        p.ParamByName(QString::fromLatin1(data)).controle = TnkxControle::Data;
    for (const char* selecao : {"pCodigoEstab", "pContaContabil", "pCentroCusto", "pLocalFisico"})
        p.ParamByName(QString::fromLatin1(selecao)).selecaoMultipla = true;
    // The numbers after the equals signs are what ValidarDado receives and accepts (0 to 2). A new
    // choice needs a new range check and a mapping there. The default of 0 selects the fiscal
    // view.
    TnkxParamItem& tipo = p.ParamByName(QStringLiteral("pTipoDepreciacao"));
    tipo.controle = TnkxControle::ComboBox;
    tipo.nomeValor = QStringLiteral("Fiscal=0;Societario=1;Valor Justo=2;");
    tipo.padrao = QStringLiteral("0");
    TnkxParamItem& filtro = p.ParamByName(QStringLiteral("pFiltroGrupo"));
    filtro.controle = TnkxControle::ScrollBox;
    filtro.hint = QStringLiteral("RukGrupo");
    // Called once padrao has been set, so that the default of the combo is there to be applied.
    p.AplicarPadroes();

    m_cds = CriarDataSet(QStringLiteral("nClientDataSet"), kCampos);
    // The rows are a result to look at and are never sent back to the database, so no change log
    // is needed.
    m_cds->SetLogChanges(false);
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    // Rows stay in query order, the total last.
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
    // The dataset passed in is ignored: the handler works on the current row of m_cds, as the tool
    // button does.
    SetDuploCliqueGrade([this](TnClientDataSet&) { DGGridDBClick(); });
    // No row has a colour of its own; the grey of the total row comes from the cell style below.
    SetCorLinha([](const TnClientDataSet&) { return -1; });
    // The total row bold on grey, its text in the description's column.
    SetEstiloCelula([this](const TnClientDataSet& linha, const QString& campo) {
        // DoDrawDataCell returns the total's text for each cleared cell, and this keeps it only in
        // Descricao. On the total row CodigoEstab therefore becomes blank, Descricao shows the
        // total's label and Valor keeps its own number. For ordinary rows texto is not assigned.
        const TnEstiloCelulaAquisicao a = DoDrawDataCell(linha, campo);
        TnEstiloCelula e;
        e.negrito = a.negrito;
        e.corFundo = a.corFundo;
        if (a.limpar)
            e.texto = campo.compare(QLatin1String("Descricao"), Qt::CaseInsensitive) == 0 ? a.texto : QString();
        return e;
    });

    // The action is tied to the result through mestre, which must be the name given to AddDataSet
    // above. The company and asset codes of the current row are the fields handed over to the
    // register.
    m_actCadastroBem = std::make_unique<TnActionAbrir>(QStringLiteral("nActCadastroBem"), TnActionAbrir::Tipo::Cadastro,
                                                       QStringLiteral("TnRukDMRukBem"));
    TnActionAbrir& a = *m_actCadastroBem;
    a.category = QStringLiteral("Actions Zelmor");
    a.caption = QStringLiteral("Cadastro Bem");
    a.index = -1;
    a.modal = false;
    a.registrarLog = false;
    a.mestre = QStringLiteral("nClientDataSet");
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
}

// Defined here and not in the header because the unique_ptr needs the complete TnActionAbrir to
// destroy it, and the header only declares that type forward.
TnRukDPConsultaAquisicaoPeriodo::~TnRukDPConsultaAquisicaoPeriodo() = default;

// Without the Patrimonio module no action is created, so the query does not appear among the
// actions.
void TnRukDPConsultaAquisicaoPeriodo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaAquisicaoPeriodo"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta de Aquisições por Período");
    a.onExecute = handler;
    a.index = 27;
    a.selecao = QStringLiteral("CodigoEmpresa");
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaAquisicaoPeriodo::AntesConfigurar(TnFrmVisual* form) { TnDMPowerParamGrid::AntesConfigurar(form); }

// Enables only the parameters that apply to the company. A blank, non-numeric or non-positive
// company code falls back to the company of the session, since this runs while the form is being
// set up and nothing has been validated yet.
void TnRukDPConsultaAquisicaoPeriodo::HabilitarParametros() {
    int empresa = 0;
    qint64 v = 0;
    if (nConversao::paraInt64(param(*this, "pCodigoEmpresa"), &v) && v > 0)
        empresa = int(v);
    else
        empresa = sessao().codigoEmpresa();
    // The company has to be set first, because the answers of the Usa methods below depend on it.
    ControleRuk().SetCodigoEmpresa(empresa);
    Param(QStringLiteral("pCentroCusto")).SetHabilitado(ControleRuk().UsaCentroCusto());
    Param(QStringLiteral("pLocalFisico")).SetHabilitado(ControleRuk().UsaLocalFisico());
    Param(QStringLiteral("pGrupo")).SetHabilitado(ControleRuk().UsaControleGrupo());
    Param(QStringLiteral("pFiltroGrupo")).SetHabilitado(ControleRuk().UsaControleGrupo());
}

// The base class configures the form before the parameters are enabled or disabled. The extra
// button is created only outside the cloud edition and only when the form is a TnFrmPowerParam; it
// does the same as a double click.
void TnRukDPConsultaAquisicaoPeriodo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    HabilitarParametros();
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form); frm && !sessao().nDMPersonalizacao().EhCloud())
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { DGGridDBClick(); });
    // Executar makes the same check, so it also works when no form has been configured.
    if (!FTotalGeral)
        FTotalGeral = std::make_unique<QHash<QString, double>>();
}

// Converts the parameters into the members that the statement and its bindings use, and throws at
// the first invalid one. Members assigned before the failure keep their new values, so a run must
// not follow a failed validation.
void TnRukDPConsultaAquisicaoPeriodo::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    qint64 v = 0;
    // The upper limit is the largest 16-bit signed integer, in line with the SmallInt type of
    // CodigoEmpresa in the result.
    if (!nConversao::paraInt64(param(*this, "pCodigoEmpresa"), &v) || v <= 0 || v > 32767)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    FCodigoEmpresa = int(v);
    QDate d;
    if (!nConversao::paraData(param(*this, "pDataInicial"), &d) || !d.isValid())
        throw nException(QStringLiteral("Data inicial inválida"));
    FDataInicial = d;
    if (!nConversao::paraData(param(*this, "pDataFinal"), &d) || !d.isValid())
        throw nException(QStringLiteral("Data final inválida"));
    FDataFinal = d;
    // Equal dates pass and give a one-day period, as BETWEEN includes both ends.
    if (FDataInicial > FDataFinal)
        throw nException(QStringLiteral("A Data Inicial não pode ser maior que a Data Final"));
    FCodigoEstab = param(*this, "pCodigoEstab");
    FContaContabil = param(*this, "pContaContabil");
    FCentroCusto = param(*this, "pCentroCusto");
    FLocalFisico = param(*this, "pLocalFisico");
    FCodigoGrupo = param(*this, "pGrupo");
    // The group is optional, so it is converted only when filled in; 0 is accepted as a code.
    if (!FCodigoGrupo.isEmpty() && (!nConversao::paraInt64(FCodigoGrupo, &v) || v < 0 || v > 32767))
        throw nException(QStringLiteral("Valor inválido para Grupo"));
    if (!nConversao::paraInt64(param(*this, "pTipoDepreciacao"), &v) || v < 0 || v > 2)
        throw nException(QStringLiteral("Valor inválido para Forma Depreciação"));
    FTipoDepreciacao = int(v);
    // The three choices become two settings. Choice 0 gives depreciation 0 with VidaUtil, choice 1
    // gives 1 with VidaUtil, and choice 2 gives 1 with ValorJusto. The variable v still holds the
    // choice here, so nothing may reuse it before the test.
    FTipoConfiguracao = TiposConfiguracao::VidaUtil;
    if (v == 2) {
        FTipoDepreciacao = 1;
        FTipoConfiguracao = TiposConfiguracao::ValorJusto;
    }
    // The flags are copied into members for the validated company, so that the filter and the row
    // loading decide alike during the run.
    ControleRuk().SetCodigoEmpresa(FCodigoEmpresa);
    m_usaCentroCusto = ControleRuk().UsaCentroCusto();
    m_usaLocalFisico = ControleRuk().UsaLocalFisico();
    // Group detail filters: "code=value" pairs separated by ';'.
    m_filtroGrupo.clear();
    // Without a group the detail filters are ignored, even if text remains in the parameter.
    if (!FCodigoGrupo.isEmpty()) {
        // Each part is cut at its first equals sign: "12=Azul;15=a=b" gives 12 with "Azul" and 15
        // with "a=b". A trailing semicolon is harmless because empty parts are skipped, but a part
        // holding only blanks is refused.
        for (const QString& parte : param(*this, "pFiltroGrupo").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int igual = parte.indexOf(QLatin1Char('='));
            const QString codigo = parte.left(igual).trimmed();
            const QString valor = igual < 0 ? QString() : parte.mid(igual + 1).trimmed();
            if (igual < 0 || !nConversao::paraInt64(codigo, &v) || valor.isEmpty())
                throw nException(QStringLiteral("Filtro de grupo inválido: \"%1\". Use código do detalhe=valor.").arg(parte.trimmed()));
            m_filtroGrupo.append({int(v), valor});
        }
    }
    // The selections are refused here, before any statement is built, when they are not codes and ranges.
    MontarFiltro();
}

// Binds exactly the names that the statement contains. The group and the detail pairs are bound
// under the same conditions as in MontarFiltro and MontarHavingGrupo, so a change to one side
// needs the same change on the other.
SqlParams TnRukDPConsultaAquisicaoPeriodo::Parametros() const {
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pDataInicial"), FDataInicial},
                {QStringLiteral("pDataFinal"), FDataFinal},
                {QStringLiteral("pTipoConfiguracao"), FTipoConfiguracao}};
    if (!FCodigoGrupo.isEmpty())
        p.set(QStringLiteral("pCodigoGrupo"), FCodigoGrupo.toInt());
    // The index is part of the name: the first pair becomes pDetalhe0 and pValorDetalhe0, matching
    // the numbering in MontarHavingGrupo.
    for (int i = 0; i < m_filtroGrupo.size(); ++i) {
        p.set(QStringLiteral("pDetalhe%1").arg(i), m_filtroGrupo.at(i).first);
        p.set(QStringLiteral("pValorDetalhe%1").arg(i), m_filtroGrupo.at(i).second);
    }
    return p;
}

// The period is tested on DATAINCORPORACAO while the grid shows DATAAQUISICAO, so a displayed date
// may lie outside the chosen range. A condition on a BCT column also drops assets without an
// initial allocation, because their joined columns are NULL.
QString TnRukDPConsultaAquisicaoPeriodo::MontarFiltro() const {
    QString s = QStringLiteral(" WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND B.DATAINCORPORACAO BETWEEN :pDataInicial AND :pDataFinal ");
    s += FilterInterval(QStringLiteral("BCT.CODIGOESTAB"), FCodigoEstab);
    s += FilterInterval(QStringLiteral("BCT.CONTACTB"), FContaContabil);
    // A cost centre or physical location left in the parameters has no effect when the company
    // does not use that control.
    if (m_usaCentroCusto)
        s += FilterInterval(QStringLiteral("BCT.CODIGOCENTROCUSTO"), FCentroCusto);
    if (m_usaLocalFisico)
        s += FilterInterval(QStringLiteral("BCT.CODIGOLOCALFISICO"), FLocalFisico);
    if (!FCodigoGrupo.isEmpty())
        s += QStringLiteral(" AND B.CODIGOGRUPO = :pCodigoGrupo ");
    return s;
}

// Builds one subquery per detail pair and joins them with AND, so an asset must have all the
// chosen details. With two pairs, an asset matching only the first is left out. HAVING can test
// CODIGOBEM because it is a grouping column.
QString TnRukDPConsultaAquisicaoPeriodo::MontarHavingGrupo() const {
    if (m_filtroGrupo.isEmpty())
        return {};
    QStringList condicoes;
    for (int i = 0; i < m_filtroGrupo.size(); ++i)
        condicoes << QStringLiteral(
                         "B.CODIGOBEM IN (SELECT GD.CODIGOBEM FROM RUKBEMGRUPODETALHE GD WHERE GD.CODIGODETALHE = :pDetalhe%1 "
                         "AND GD.VALOR = :pValorDetalhe%1)")
                         .arg(i);
    return QStringLiteral(" HAVING ") + condicoes.join(QStringLiteral(" AND "));
}

// Only allocations that start on the acquisition date are joined, so later ones do not add rows,
// while assets without one still appear through the LEFT JOIN. The configuration is an inner join:
// an asset with none for the chosen view is left out. Taking the lowest CODIGOCFGBEM keeps several
// configurations from multiplying the rows.
QString TnRukDPConsultaAquisicaoPeriodo::CarregarControleAquisicao() const {
    // The operator replaces both %1 markers, giving "= 1" for the fiscal view and "<> 1" for the
    // others. The join and its subquery must use the same one, or the lowest code could belong to
    // the other view.
    const QString visao = FTipoDepreciacao == 0 ? QStringLiteral("=") : QStringLiteral("<>");
    // In the non-fiscal views the value is shared in proportion to the allocation: a corporate
    // value of 1200 on an asset of 1000, with 250 allocated to the row, gives 1200 * 250 / 1000 =
    // 300. An allocation's own corporate value takes precedence under configuration 1. Without an
    // allocation, or when the asset's value is not above zero, the whole value is used, which also
    // avoids dividing by zero.
    QString s = QStringLiteral(
                    "SELECT B.CODIGOBEM ,B.NUMEROBEM ,B.ADICAO ,B.DESCRISAO ,B.DATAAQUISICAO ,B.NUMEROCHAPEIRA ,B.DATAGARANTIA ,LD.NUMERONF "
                    ",LD.ESPECIENF ,LD.SERIENF ,LD.DATALCTO ,PE.CODIGOPESSOA ,PE.NOMEPESSOA ,PE.INSCRFEDERAL ,GF.CODIGOGRUPO CODIGOFAMILIA "
                    ",GF.DESCRICAO DESCRICAOFAMILIA ,SUM(B.QUANTIDADE) QUANTIDADE "
                    // A corporate or fair value is the asset's: each allocation row shows its own share of it.
                    ",ROUND(CAST(SUM(CASE WHEN CF.TIPODEPRECIACAO = 1 THEN COALESCE(BCT.VALOR, 0) "
                    "WHEN BCT.CODIGOBEMCONTACONTABIL IS NULL THEN COALESCE(CF.VALORSOCIETARIO, 0) "
                    "WHEN CF.TIPOCONFIGURACAO = 1 AND BCT.VALORSOCIETARIO IS NOT NULL THEN BCT.VALORSOCIETARIO "
                    "WHEN B.VALOR > 0 THEN COALESCE(CF.VALORSOCIETARIO, 0) * COALESCE(BCT.VALOR, 0) / B.VALOR "
                    "ELSE COALESCE(CF.VALORSOCIETARIO, 0) END) AS NUMERIC), 2) VALOR "
                    ",CF.PERCENTUALENCARGO ,BCT.CODIGOESTAB ,BCT.CODIGOEMPRESA ,BCT.CONTACTB ,BCT.CODIGOCENTROCUSTO ,BCT.CODIGOLOCALFISICO "
                    "FROM RUKBEM B "
                    "LEFT JOIN RUKGRUPO GF ON GF.CODIGOGRUPO = B.CODIGOGRUPO "
                    "LEFT JOIN RUKBEMDOCUMENTOFISCAL D ON D.CODIGOBEM = B.CODIGOBEM AND D.TIPODOCUMENTO = 0 "
                    "LEFT JOIN LCTODOCUMENTOFISCAL LD ON LD.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL "
                    "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = LD.CODIGOPESSOA "
                    "LEFT JOIN RUKBEMCONTACONTABIL BCT ON BCT.CODIGOBEM = B.CODIGOBEM AND BCT.DATAINICIAL = B.DATAAQUISICAO "
                    "JOIN RUKCFGBEM CF ON CF.CODIGOBEM = B.CODIGOBEM AND CF.TIPODEPRECIACAO %1 1 AND CF.TIPOCONFIGURACAO = :pTipoConfiguracao "
                    "AND CF.CODIGOCFGBEM = (SELECT MIN(M.CODIGOCFGBEM) FROM RUKCFGBEM M WHERE M.CODIGOBEM = B.CODIGOBEM "
                    "AND M.TIPODEPRECIACAO %1 1 AND M.TIPOCONFIGURACAO = :pTipoConfiguracao) ")
                    .arg(visao);
    s += MontarFiltro();
    // Each selected column outside a SUM has to be listed here too, so a column added to the
    // SELECT must be added in both places.
    s += QStringLiteral(
        " GROUP BY B.CODIGOBEM ,B.NUMEROBEM ,B.ADICAO ,B.DESCRISAO ,B.DATAAQUISICAO ,B.NUMEROCHAPEIRA ,B.DATAGARANTIA ,LD.NUMERONF "
        ",LD.ESPECIENF "
        ",LD.SERIENF ,LD.DATALCTO ,PE.CODIGOPESSOA ,PE.NOMEPESSOA ,PE.INSCRFEDERAL ,GF.CODIGOGRUPO ,GF.DESCRICAO ,CF.PERCENTUALENCARGO "
        ",BCT.CODIGOESTAB ,BCT.CODIGOEMPRESA ,BCT.CONTACTB ,BCT.CODIGOCENTROCUSTO ,BCT.CODIGOLOCALFISICO");
    // HAVING must stand between GROUP BY and ORDER BY, which is why the detail filters are not
    // part of MontarFiltro.
    s += MontarHavingGrupo();
    // Query order is the grid's order; the asset number and addition make it the same on both databases.
    s += QStringLiteral(" ORDER BY B.NUMEROBEM, B.ADICAO, B.CODIGOBEM, BCT.CODIGOESTAB, BCT.CONTACTB, LD.NUMERONF");
    return s;
}

// Clears the previous result, loads the query row by row while adding up the value, and closes
// with the total row. It relies on the members left by ValidarDado.
void TnRukDPConsultaAquisicaoPeriodo::Executar() {
    TnDMPowerParamGrid::Executar();
    if (!FTotalGeral)
        FTotalGeral = std::make_unique<QHash<QString, double>>();
    m_cds->EmptyDataSet();
    // The cache is keyed by account number alone, while descriptions belong to a company, so texts
    // from an earlier run could be wrong for the company chosen now.
    m_contas.clear();
    m_cds->DisableControls();
    // The destructor enables the controls again on each way out, including an exception from the
    // query or from a row, so the grid is not left frozen.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() { ds->EnableControls(); }
    } reabilitar{m_cds};
    // Resets the sum of the previous run; the hash lives as long as the object.
    FTotalGeral->insert(QStringLiteral("Valor"), 0.0);
    const auto curAquisicao = conexao().ExecutarSQL(CarregarControleAquisicao(), Parametros());
    FAquisicao.Mapear(*curAquisicao);
    for (curAquisicao->First(); !curAquisicao->Eof(); curAquisicao->Next())
        IncluirAquisicao(*curAquisicao);
    // The total row is added even when the query finds nothing, and then shows zero. CodigoBem
    // stays null on it, which is how DGGridDBClick recognises it.
    m_cds->Append();
    m_cds->FieldByName(QStringLiteral("TipoItemGrid")).SetAsInteger(kItemTotal);
    m_cds->FieldByName(QStringLiteral("Descricao")).SetAsString(QStringLiteral("  Total Geral"));
    // The rows arrive rounded to two decimals, but adding doubles can leave a tiny remainder, so
    // the sum is rounded once more.
    m_cds->FieldByName(QStringLiteral("Valor")).SetAsFloat(RoundValor(FTotalGeral->value(QStringLiteral("Valor"))));
    m_cds->Post();
    m_cds->First();
}

// Copies the current query row into a new result row and adds its value to the running total.
// Fields that are not set stay null and show as empty cells.
void TnRukDPConsultaAquisicaoPeriodo::IncluirAquisicao(const SQLDataSet& ds) {
    const TMapAquisicao& m = FAquisicao;
    // A position of -1 reads as a null value, so a column absent from the query does not cause an
    // access outside the row.
    const auto v = [&ds](int coluna) { return coluna < 0 ? QVariant() : ds.Value(coluna); };
    TnClientDataSet& r = *m_cds;
    r.Append();
    r.FieldByName(QStringLiteral("TipoItemGrid")).SetAsInteger(kItemBem);
    r.FieldByName(QStringLiteral("CodigoBem")).SetAsVariant(v(m.CODIGOBEM));
    r.FieldByName(QStringLiteral("NumeroBem")).SetAsVariant(v(m.NUMEROBEM));
    r.FieldByName(QStringLiteral("Adicao")).SetAsVariant(v(m.ADICAO));
    r.FieldByName(QStringLiteral("CodigoEstab")).SetAsVariant(v(m.CODIGOESTAB));
    r.FieldByName(QStringLiteral("CodigoEmpresa")).SetAsVariant(v(m.CODIGOEMPRESA));
    r.FieldByName(QStringLiteral("CodigoContaCTB")).SetAsVariant(v(m.CONTACTB));
    const QVariant centro = v(m.CODIGOCENTROCUSTO);
    // A code of zero counts as no cost centre and leaves the cell empty instead of showing 0; the
    // physical location below follows the same rule.
    if (m_usaCentroCusto && !centro.isNull() && centro.toDouble() != 0)
        r.FieldByName(QStringLiteral("CodigoCentroCusto")).SetAsVariant(centro);
    const QVariant local = v(m.CODIGOLOCALFISICO);
    if (m_usaLocalFisico && !local.isNull() && local.toDouble() != 0)
        r.FieldByName(QStringLiteral("CodigoLocalFisico")).SetAsVariant(local);
    const QVariant conta = v(m.CONTACTB);
    if (!conta.isNull())
        r.FieldByName(QStringLiteral("DescricaoContaCTB")).SetAsString(DescricaoConta(conta.toLongLong()));
    const QString chapeira = v(m.NUMEROCHAPEIRA).toString();
    // The width of 15 is also the size of the NumeroChapeira field, so the two have to change
    // together. A blank number is left null.
    if (!chapeira.trimmed().isEmpty())
        r.FieldByName(QStringLiteral("NumeroChapeira")).SetAsString(PreencherEsquerda(chapeira, 15, QLatin1Char(' ')));
    r.FieldByName(QStringLiteral("Descricao")).SetAsVariant(v(m.DESCRISAO));
    r.FieldByName(QStringLiteral("DataAquisicao")).SetAsVariant(v(m.DATAAQUISICAO));
    r.FieldByName(QStringLiteral("Quantidade")).SetAsVariant(v(m.QUANTIDADE));
    // A null value converts to 0, so the row shows zero and the total is unaffected.
    const double valor = v(m.VALOR).toDouble();
    r.FieldByName(QStringLiteral("Valor")).SetAsFloat(valor);
    r.FieldByName(QStringLiteral("TaxaEncargo")).SetAsVariant(v(m.PERCENTUALENCARGO));
    r.FieldByName(QStringLiteral("CodigoFamilia")).SetAsVariant(v(m.CODIGOFAMILIA));
    r.FieldByName(QStringLiteral("DescricaoFamilia")).SetAsVariant(v(m.DESCRICAOFAMILIA));
    if (!v(m.DATAGARANTIA).isNull())
        r.FieldByName(QStringLiteral("DataGarantia")).SetAsVariant(v(m.DATAGARANTIA));
    // The posting date tells whether the LEFT JOIN found a purchase document. Without one, the
    // document and supplier fields all stay null.
    if (!v(m.DATALCTO).isNull()) {
        r.FieldByName(QStringLiteral("NumeroNF")).SetAsVariant(v(m.NUMERONF));
        r.FieldByName(QStringLiteral("EspecieNF")).SetAsVariant(v(m.ESPECIENF));
        r.FieldByName(QStringLiteral("Serie")).SetAsVariant(v(m.SERIENF));
        r.FieldByName(QStringLiteral("DataDocumento")).SetAsVariant(v(m.DATALCTO));
        r.FieldByName(QStringLiteral("CODIGOPESSOA")).SetAsVariant(v(m.CODIGOPESSOA));
        r.FieldByName(QStringLiteral("NOMEPESSOA")).SetAsVariant(v(m.NOMEPESSOA));
        r.FieldByName(QStringLiteral("INSCRFEDERAL")).SetAsVariant(v(m.INSCRFEDERAL));
    }
    r.Post();
    (*FTotalGeral)[QStringLiteral("Valor")] += valor;
}

// Returns the classification and description of an account as one text, asking the database once
// per account and run. Many assets share an account, so the cache saves a query for most repeated
// rows.
QString TnRukDPConsultaAquisicaoPeriodo::DescricaoConta(qint64 conta) {
    auto it = m_contas.constFind(conta);
    if (it != m_contas.constEnd())
        return *it;
    const QVariant v = conexao().PegarValorCampo(
        QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA, DESCRCONTA"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pContaCtb"), QVariant::fromValue<qlonglong>(conta)}});
    // Two fields are requested, so the answer is read as a list. Anything that is not a list
    // converts to an empty one, which leads to an empty description instead of an error.
    const QVariantList partes = v.toList();
    const QString texto = partes.isEmpty()
                              ? QString()
                              : QStringLiteral("       ") + partes.value(0).toString() + QStringLiteral("   -   ") + partes.value(1).toString();
    // An empty text is stored as well, so an account that was not found is not searched again for
    // the next asset.
    m_contas.insert(conta, texto);
    return texto;
}

// Decides from the row passed in, not from the cursor of m_cds, because the grid draws rows other
// than the current one. Ordinary rows get the default style. On the total row each column except
// Valor is cleared and carries the description.
TnEstiloCelulaAquisicao TnRukDPConsultaAquisicaoPeriodo::DoDrawDataCell(const TnClientDataSet& linha, const QString& campo) const {
    TnEstiloCelulaAquisicao e;
    if (!m_cds->Active() || m_cds->IsEmpty())
        return e;
    const TnField* tipo = linha.FindField(QStringLiteral("TipoItemGrid"));
    // A missing or null tag is treated as an ordinary row, so nothing is cleared by mistake.
    if (!tipo || tipo->IsNull() || tipo->AsInteger() != kItemTotal)
        return e;
    e.negrito = true;
    e.corFundo = kCorTotal;
    if (campo.compare(QLatin1String("Valor"), Qt::CaseInsensitive) != 0) {
        e.limpar = true;
        e.texto = linha.FieldByName(QStringLiteral("Descricao")).AsString();
    }
    return e;
}

// Serves both the double click and the tool button, so it has to cope with being called before any
// run, when there is no row to open.
void TnRukDPConsultaAquisicaoPeriodo::DGGridDBClick() {
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    const TnField& bem = m_cds->FieldByName(QStringLiteral("CodigoBem"));
    if (bem.IsNull())
        return;  // the total row
    // When no data module comes back, nothing is shown and the query stays as it is.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(bem.AsLargeInt()))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// Registers the class under its name during static initialisation, so no other code in this unit
// has to call it.
static const nClassRegistrar<TnRukDPConsultaAquisicaoPeriodo> reg("TnRukDPConsultaAquisicaoPeriodo");
