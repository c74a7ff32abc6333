/*
 * Fills two linked data sets for a period: the assets a merge created and, below the current one,
 * the assets that went into it. Executar checks the dates, copies the selections into the F
 * fields, loads the merged assets and then the items, and reports an empty result. The order of
 * the loads matters, because the first one cuts the link between the sets and the second restores
 * it. Both queries end in InserirLinha, which copies a row by field name, so a column added to a
 * query shows up only if the set has a field for it.
 */
#include "movements/nRukDPConsultaAglutinacao.h"

#include "base/RukAcoes.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

// The source column of a field: the document's series comes as SERIENF.
QString colunaDe(const QString& campo) {
    // InserirLinha passes the upper-case field name here: SERIE gives SERIENF, while VALOR gives
    // VALOR. Apart from that one pair, a field and its query column must therefore share their
    // name.
    return campo.compare(QLatin1String("SERIE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("SERIENF") : campo;
}

// Expects the query before it to have joined RUKBEMDOCUMENTOFISCAL as PD. Both joins are LEFT, so
// an asset without a document or without a supplier keeps its row, with nulls in those columns.
const QString kDocumentos = QStringLiteral(
    "LEFT JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = PD.CODIGODOCUMENTOFISCAL "
    "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = D.CODIGOPESSOA ");

}  // namespace

TnRukDPConsultaAglutinacao::TnRukDPConsultaAglutinacao(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Itens Aglutinados ");
    TnkxParamItem& empresa = AddParamEmpresa(p, {}, nkxptHidden);
    empresa.requerido = true;
    for (const char* alias : {"pDataInicial", "pDataFinal"}) {
        TnkxParamItem& d = p.Add(QString::fromLatin1(alias), QString::fromLatin1(alias) == QLatin1String("pDataInicial")
                                                                 ? QStringLiteral("Data Inicial")
                                                                 : QStringLiteral("Data Final"));
        d.dicionario = QStringLiteral("DICDATA");
        d.requerido = true;
    }
    // These two hold a text of codes and ranges; Executar trims them and CarregarBemAglutinado
    // turns them into conditions through FilterInterval.
    p.Add(QStringLiteral("pContaCtb"), QStringLiteral("Conta Contábil"), nkxptHidden).selecaoMultipla = true;
    p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Estabelecimento"), nkxptHidden).selecaoMultipla = true;

    using T = TnFieldType;
    // The field names are the contract with the queries, since InserirLinha looks each one up in
    // the result. The sizes of DESCRISAO (40) and NUMEROCHAPEIRA (15) are repeated there as
    // literals and must change together.
    m_bens = CriarDataSet({}, {{"CODIGOBEM", T::LargeInt, 0, "Chave do Lançamento"},
                               {"NUMEROBEM", T::LargeInt, 0, "Número do bem "},
                               {"DESCRISAO", T::String, 40, "Descrição "},
                               {"DATAAQUISICAO", T::Date, 0, "Data da Aquisição"},
                               {"DATAGARANTIA", T::Date, 0, "Garantia"},
                               {"NUMEROCHAPEIRA", T::String, 15, "Número Chapeira"},
                               {"NUMERONF", T::Float, 0, "Número "},
                               {"ESPECIENF", T::String, 8, "Espécie"},
                               {"SERIE", T::String, 4, "Série"},
                               {"DATALCTO", T::Date, 0, "Data Doc."},
                               {"QUANTIDADE", T::Float, 0, "Quantidade"},
                               {"VALOR", T::Currency, 0, "Valor", true, "###,###,##0.00"},
                               {"CODIGOESTAB", T::SmallInt, 0, "", false},
                               {"CONTACTB", T::Float, 0, "", false},
                               {"CLASSIFCONTA", T::String, 30, "", false},
                               {"CODIGOPESSOA", T::Integer, 0, "Fornecedor"},
                               {"NOMEPESSOA", T::String, 150, "Nome Fornecedor"},
                               {"INSCRFEDERAL", T::String, 20, "Inscrição Federal"}});
    // NumeroNF is spelled in mixed case, which still finds NUMERONF because InserirLinha
    // upper-cases the names first.
    m_itens = CriarDataSet({}, {{"CODIGOBEMAGLUTINADO", T::LargeInt, 0, "Código do bem Aglutinado", false},
                                {"CODIGOBEM", T::LargeInt, 0, "Chave do Lançamento"},
                                {"DESCRISAO", T::String, 40, "Descrição"},
                                {"DATAAGLUTINACAO", T::Date, 0, "Data da Aglutinação "},
                                {"DATAGARANTIA", T::Date, 0, "Garantia"},
                                {"NUMEROCHAPEIRA", T::String, 15, "Número Chapeira"},
                                {"NumeroNF", T::Integer, 0, "Número"},
                                {"ESPECIENF", T::String, 8, "Espécie"},
                                {"SERIE", T::String, 4, "Série"},
                                {"DATALCTO", T::Date, 0, "Data Doc."},
                                {"QUANTIDADE", T::Float, 0, "Quantidade"},
                                {"VALOR", T::Currency, 0, "Valor", true, "###,###,##0.00"},
                                {"CONTACTB", T::Float, 0, "", false},
                                {"CLASSIFCONTA", T::String, 30, "", false},
                                {"CODIGOPESSOA", T::Integer, 0, "Fornecedor"},
                                {"NOMEPESSOA", T::String, 150, "Nome Fornecedor"},
                                {"INSCRFEDERAL", T::String, 20, "Inscrição Federal"}});
    // The index field is the one matched against CODIGOBEM of the current row in m_bens. With
    // merged asset 50 selected, the items whose CODIGOBEMAGLUTINADO is 50 are shown.
    m_itens->SetIndexFieldNames(QStringLiteral("CODIGOBEMAGLUTINADO"));
    m_itens->SetMasterSource(m_bens, QStringLiteral("CODIGOBEM"));
    AddDataSet(m_bens, QStringLiteral("cdsBemAglutinado"));
    AddDataSet(m_itens, QStringLiteral("cdsItensBemAglutinado"));
}

void TnRukDPConsultaAglutinacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("03 Consultas"), QStringLiteral("Consulta de Bens Aglutinados"), 50, -1, true, {}, false};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

void TnRukDPConsultaAglutinacao::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The button is added only to a TnFrmPowerParam form and only when EhCloud() is false;
    // qobject_cast gives null for other forms.
    if (form && qobject_cast<TnFrmPowerParam*>(form) && !Sessao::atual().nDMPersonalizacao().EhCloud())
        form->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Return"),
                              [this] { actAbrirCadastro(); });
}

void TnRukDPConsultaAglutinacao::ValidarData() {
    // Equal dates pass, so a one-day period is valid. Executar runs this before the loads, which
    // read the same two parameters again through PegarParamsAglutinacao.
    if (Param(QStringLiteral("pDataInicial")).AsDateOuErro() > Param(QStringLiteral("pDataFinal")).AsDateOuErro())
        throw EnParam(QStringLiteral("pDataInicial"), QStringLiteral("A data inicial deve ser menor que a final."));
}

void TnRukDPConsultaAglutinacao::Executar() {
    TnDMPowerParam::Executar();
    ValidarData();
    SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro());
    SetCodigoEstab(Param(QStringLiteral("pCodigoEstab")).AsString().trimmed());
    SetContaCtb(Param(QStringLiteral("pContaCtb")).AsString().trimmed());
    CarregarBemAglutinado();
    CarregarItensBemAglutinado();
    m_bens->First();
    if (m_bens->IsEmpty())
        Sessao::atual().dialogs().nShowMessage(QStringLiteral("Nenhum bem foi aglutinado no período selecionado."));
}

// Returns a fresh pair for each query. CarregarBemAglutinado adds pCodigoEmpresa to its own copy,
// so the item query still gets just the two dates it names.
SqlParams TnRukDPConsultaAglutinacao::PegarParamsAglutinacao() const {
    return {{QStringLiteral("pDataInicial"), Param(QStringLiteral("pDataInicial")).AsDate()},
            {QStringLiteral("pDataFinal"), Param(QStringLiteral("pDataFinal")).AsDate()}};
}

// Gives one row per matching allocation, so an asset allocated twice within the chosen accounts
// and establishments appears twice. The FilterInterval texts land in the ON part of the ALO join;
// that join is an inner one, so they remove assets just as a WHERE condition would.
void TnRukDPConsultaAglutinacao::CarregarBemAglutinado() {
    SqlParams p = PegarParamsAglutinacao();
    // The selections are parsed by FilterInterval, which refuses anything but codes and ranges.
    QString sql = QStringLiteral(
                      "SELECT BEM.CODIGOBEM, BEM.NUMEROBEM, BEM.DESCRISAO, BEM.DATAAQUISICAO, BEM.QUANTIDADE, BEM.VALOR, ALO.CODIGOESTAB, "
                      "ALO.CONTACTB, CTA.CLASSIFCONTA, BEM.DATAGARANTIA, BEM.NUMEROCHAPEIRA, D.NUMERONF, D.ESPECIENF, D.SERIENF, D.DATALCTO, "
                      "PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.INSCRFEDERAL FROM RUKBEM BEM "
                      "LEFT JOIN LCTOFISENT LCT ON LCT.CHAVELCTOFISENT = BEM.CHAVELCTOFISENT AND LCT.CODIGOEMPRESA = BEM.CODIGOEMPRESA "
                      "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEM = BEM.CODIGOBEM")
                  + FilterInterval(QStringLiteral("ALO.CONTACTB"), FContaCtb) + FilterInterval(QStringLiteral("ALO.CODIGOESTAB"), FCodigoEstab)
                  + QStringLiteral(
                      " JOIN PLANOESPEC CTA ON CTA.CODIGOEMPRESA = ALO.CODIGOEMPRESA AND CTA.CONTACTB = ALO.CONTACTB "
                      "LEFT JOIN RUKBEMDOCUMENTOFISCAL PD ON PD.CODIGOBEM = BEM.CODIGOBEM AND PD.TIPODOCUMENTO = 0 "
                      "AND (BEM.BEMAGLUTINADO = '0' OR BEM.BEMAGLUTINADO IS NULL) ")
                  + kDocumentos + QStringLiteral("WHERE BEM.BEMAGLUTINADO = '1' AND BEM.DATAAQUISICAO BETWEEN :pDataInicial AND :pDataFinal");
    // -1, the starting value of the field, means no restriction by company. The parameter is bound
    // only together with the condition that names it.
    if (FCodigoEmpresa != -1) {
        sql += QStringLiteral(" AND BEM.CODIGOEMPRESA = :pCodigoEmpresa");
        p.set(QStringLiteral("pCodigoEmpresa"), int(FCodigoEmpresa));
    }
    sql += QStringLiteral(" ORDER BY BEM.CODIGOBEM, ALO.DATAINICIAL, ALO.CODIGOBEMCONTACONTABIL");
    // The items would otherwise follow m_bens while it is emptied and refilled.
    // CarregarItensBemAglutinado sets the link again, so it has to run after this method.
    m_itens->SetMasterSource(nullptr, {});
    m_bens->EmptyDataSet();
    auto rs = conexao().ExecutarSQL(sql, p);
    m_bens->DisableControls();
    for (rs->First(); !rs->Eof(); rs->Next())
        InserirLinha(*m_bens, *rs);
    m_bens->EnableControls();
}

// Picks the items by merge date alone; the company, account and establishment choices act on the
// merged assets. The link set at the end then limits the view to the items of the current merged
// asset.
void TnRukDPConsultaAglutinacao::CarregarItensBemAglutinado() {
    const QString sql =
        QStringLiteral(
            "SELECT PA.CODIGOBEMAGLUTINADO, PB.CODIGOBEM, PB.DESCRISAO, PA.DATAAGLUTINACAO, PB.QUANTIDADE, PB.VALOR, ALO.CONTACTB, "
            "CTA.CLASSIFCONTA, PB.DATAGARANTIA, PB.NUMEROCHAPEIRA, D.NUMERONF, D.ESPECIENF, D.SERIENF, D.DATALCTO, "
            "PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.INSCRFEDERAL FROM RUKAGLUTINACAO PA "
            "JOIN RUKBEM PB ON PB.CODIGOBEM = PA.CODIGOBEM "
            "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEM = PB.CODIGOBEM "
            "JOIN PLANOESPEC CTA ON CTA.CODIGOEMPRESA = ALO.CODIGOEMPRESA AND CTA.CONTACTB = ALO.CONTACTB "
            "LEFT JOIN RUKBEMDOCUMENTOFISCAL PD ON PD.CODIGOBEM = PB.CODIGOBEM AND PD.TIPODOCUMENTO = 0 ")
        + kDocumentos
        + QStringLiteral(
            "WHERE PA.DATAAGLUTINACAO BETWEEN :pDataInicial AND :pDataFinal "
            "ORDER BY PA.CODIGOBEM, ALO.DATAINICIAL, D.NUMERONF");
    m_itens->SetMasterSource(nullptr, {});
    m_itens->EmptyDataSet();
    auto rs = conexao().ExecutarSQL(sql, PegarParamsAglutinacao());
    m_itens->DisableControls();
    for (rs->First(); !rs->Eof(); rs->Next())
        InserirLinha(*m_itens, *rs);
    m_itens->EnableControls();
    m_itens->SetMasterSource(m_bens, QStringLiteral("CODIGOBEM"));
}

void TnRukDPConsultaAglutinacao::InserirLinha(TnClientDataSet& destino, const SQLDataSet& origem) {
    destino.Append();
    // A null supplier code, as the LEFT JOIN yields without a document, converts to 0 and counts
    // as no supplier; its three fields then stay null.
    const bool comFornecedor = origem.Value(QStringLiteral("CODIGOPESSOA")).toInt() > 0;
    for (int i = 0; i < destino.FieldCount(); ++i) {
        TnField& f = destino.Fields(i);
        const QString nome = f.FieldName().toUpper();
        const int coluna = origem.FieldIndex(colunaDe(nome));
        // Fields without a column in the query, and null values further down, are left null
        // instead of becoming zero or empty text.
        if (coluna < 0)
            continue;
        const QVariant v = origem.Value(coluna);
        if (v.isNull())
            continue;
        // Texts are fitted to their fields: a description is cut at 40 characters, and
        // NUMEROCHAPEIRA is padded on the left with blanks to 15, so "42" becomes 13 blanks and
        // "42".
        if (nome == QLatin1String("DESCRISAO"))
            f.SetAsString(v.toString().left(40));
        else if (nome == QLatin1String("NUMEROCHAPEIRA"))
            f.SetAsString(PreencherEsquerda(v.toString(), 15, QLatin1Char(' ')));
        else if (nome == QLatin1String("NUMERONF") || nome == QLatin1String("DATAGARANTIA") || nome == QLatin1String("DATALCTO")) {
            // Leaves a zero number blank. A date converts to 0 as a double, so the validity test
            // has to let it through; a number such as 1250 is no date and passes by the second
            // test.
            if (v.toDate().isValid() || v.toDouble() != 0)
                f.SetAsVariant(v);
        } else if (nome == QLatin1String("CODIGOPESSOA") || nome == QLatin1String("NOMEPESSOA") || nome == QLatin1String("INSCRFEDERAL")) {
            if (comFornecedor)
                f.SetAsVariant(v);
        } else
            f.SetAsVariant(v);
    }
    destino.Post();
}

void TnRukDPConsultaAglutinacao::DGGridDBClick() {
    if (!m_bens->Active() || m_bens->IsEmpty())
        return;
    // A null result means there is no module to show, and the click ends without effect.
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(m_bens->FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt()))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

static const nClassRegistrar<TnRukDPConsultaAglutinacao> reg("TnRukDPConsultaAglutinacao");
