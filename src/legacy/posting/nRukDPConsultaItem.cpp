#include "legacy/posting/nRukDPConsultaItem.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

#include <algorithm>
#include <tuple>

namespace {

const TnCampoDataSet kItens[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"ApelidoEstab", TnFieldType::String, 10, "Filial", true, nullptr},
    {"ContaCtb", TnFieldType::String, 20, nullptr, false, nullptr},
    {"DescrConta", TnFieldType::String, 50, "Conta Contábil", true, nullptr},
    {"ItemAdicDescr", TnFieldType::String, 60, "Nro Lcto/Item/Adição/Descrição", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data Aquisição", true, nullptr},
    {"TaxaEncargo", TnFieldType::Float, 0, "Taxa Encargo", true, "#,##0.00"},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
    {"Encargos", TnFieldType::Float, 0, nullptr, true, "#,##0.00"},
    {"ValorResidual", TnFieldType::Float, 0, "Valor Residual", true, "#,##0.00"},
    {"CodigoPatrimonioObj", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"NumeroItem", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"NumeroAdicao", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"ClassifConta", TnFieldType::String, 30, nullptr, false, nullptr},
    {"TipoConta", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"DescrPatrimonio", TnFieldType::String, 300, nullptr, false, nullptr},
    {"TipoBaixa", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"DataBaixa", TnFieldType::Date, 0, nullptr, false, nullptr},
    {"ValorEncargoPeriodo", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"BaixaParcial", TnFieldType::SmallInt, 0, nullptr, false, nullptr},
    {"ValorBaixa", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"QuantidadeBaixa", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"NumeroChap", TnFieldType::String, 15, nullptr, true, nullptr},
    {"SumariaBaixa", TnFieldType::String, 100, nullptr, false, nullptr},
};
const TnCampoDataSet kBaixa[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"Baixa", TnFieldType::SmallInt, 0, nullptr, true, nullptr},
    {"TipoBaixa", TnFieldType::SmallInt, 0, "Tipo Baixa", true, nullptr},
    {"DataBaixa", TnFieldType::Date, 0, "Data Baixa", true, nullptr},
    {"ValorBaixa", TnFieldType::Float, 0, "Valor Baixa", true, "#,##0.00"},
    {"QuantidadeBaixa", TnFieldType::Integer, 0, "Quantidade", true, nullptr},
};
const TnCampoDataSet kCCusto[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CodigoCentroCusto", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CentroCusto", TnFieldType::String, 20, "Centro Custo", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
};
const TnCampoDataSet kLFisico[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CodigoLocalFisico", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"LocalFisico", TnFieldType::String, 20, "Local Físico", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
};

// The columns both modes read of an item row, its object, account and establishment.
const QString kColunas = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.PERCENTENCARGO ,P.VALORENCARGOACUM "
    ",O.DATALCTORUK DATAOBJETO ,P.CODIGOESTAB ,P.NUMEROITEM ,P.NUMEROADICAO ,S.APELIDOESTAB "
    ",(select sum(X.VALORBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) VALORBAIXA "
    ",(select sum(X.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) QUANTIDADEBAIXA "
    ",(select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= :pDataFinal) ENCARGOTOTAL "
    ",(select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL between :pDataInicial and :pDataFinal) ENCARGOPERIODO "
    ",PE.DESCRCONTA ,PE.CLASSIFCONTA ,PE.TIPOCONTA ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,P.CODIGOPATRIMONIOOBJ ");
const QString kJuncoes = QStringLiteral(
    "from PATRIMONIOOBJCTB P join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOESTAB = P.CODIGOESTAB ");

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

TnRukDPConsultaItem::TnRukDPConsultaItem(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Itens");
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
    empresa.posicao = 0;
    TnkxParamItem& itens = p.Add(QStringLiteral("pItem"), QStringLiteral("Itens"));
    itens.controle = TnkxControle::ComboBox;
    itens.nomeValor = QStringLiteral("Ativos=1;Baixados=2");
    itens.requerido = true;
    itens.posicao = 2;
    for (const auto& [alias, caption, pos] : {std::tuple{"pDataInicial", "Data Inicial", 3}, std::tuple{"pDataFinal", "Data Final", 4}}) {
        TnkxParamItem& d = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        d.dicionario = QStringLiteral("DICDATA");
        d.requerido = true;
        d.posicao = pos;
    }
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    estab.posicao = 6;
    TnkxParamItem& conta = p.Add(QStringLiteral("pContaCtb"), QStringLiteral("Conta Contábil"));
    conta.selecaoMultipla = true;
    conta.posicao = 7;
    TnkxParamItem& pessoa = p.Add(QStringLiteral("pCodigoPessoa"), QStringLiteral("Fornecedor"));
    pessoa.selecaoMultipla = true;
    pessoa.posicao = 8;
    TnkxParamItem& nf = p.Add(QStringLiteral("pNotaFiscal"), QStringLiteral("Número NF"));
    nf.dicionario = QStringLiteral("DICNUMERICO");
    nf.selecaoMultipla = true;
    nf.posicao = 9;
    for (const auto& [alias, caption, hint, pos] :
         {std::tuple{"pValorRukMin", "Valor Mínimo", "Informe o valor mínimo para filtrar o movimento", 10},
          std::tuple{"pValorRukMax", "Valor Máximo", "Informe o valor máximo para filtrar o movimento", 11}}) {
        TnkxParamItem& v = p.Add(QString::fromLatin1(alias), QString::fromUtf8(caption));
        v.dicionario = QStringLiteral("DICVALOR");
        v.hint = QString::fromUtf8(hint);
        v.posicao = pos;
    }
    TnkxParamItem& chap = p.Add(QStringLiteral("pChapeira"), QStringLiteral("Número Chapeira"));
    chap.dicionario = QStringLiteral("DICNUMERICO");
    chap.selecaoMultipla = true;
    chap.posicao = 12;
    TnkxParamItem& descr = p.Add(QStringLiteral("pDescricao"), QStringLiteral("Descrição"));
    descr.hint = QStringLiteral("Informe um texto para pesquisar nas descrições dos itens");
    descr.posicao = 12;

    m_itens = CriarDataSet(QStringLiteral("nClientDataSet"), kItens);
    AddDataSet(m_itens, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_itens);
    m_baixa = CriarDataSet(QStringLiteral("cdsBaixa"), kBaixa, this);
    m_ccusto = CriarDataSet(QStringLiteral("cdsCCusto"), kCCusto, this);
    m_lfisico = CriarDataSet(QStringLiteral("cdsLFisico"), kLFisico, this);
    for (TnClientDataSet* ds : {m_itens, m_baixa, m_ccusto, m_lfisico})
        ds->SetLogChanges(false);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetActionGravar(false);
    SetActionCancelar(false);
    SetPesquisa(true);
    CriarTab(QStringLiteral("Itens"));
    // Rows written off in part show in red.
    SetCorLinha([](const TnClientDataSet& l) { return l.FieldByName(QStringLiteral("BaixaParcial")).AsInteger() == 1 ? 0xFF0000 : -1; });
}

void TnRukDPConsultaItem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPConsultaItem"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\04 Consultas"), QStringLiteral("Itens"), 2, false);
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPConsultaItem"), Modulo::Patrimonio))
        a->SetShortCut(QStringLiteral("Shift+Ctrl+F6"));
}

void TnRukDPConsultaItem::LerParametros() {
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
}

void TnRukDPConsultaItem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    LerParametros();
}

QString TnRukDPConsultaItem::Filtro(SqlParams& p) const {
    QString f;
    const auto filtro = [&](const char* alias, const char* coluna, TipoFiltro tipo) {
        const QString v = Param(QString::fromLatin1(alias)).AsString().trimmed();
        if (!v.isEmpty())
            f += QLatin1Char('\n') + FilterInterval(QString::fromLatin1(coluna), v, tipo);
    };
    filtro("pCodigoEstab", "P.CODIGOESTAB", TipoFiltro::Numerico);
    filtro("pNotaFiscal", "P.NUMERONF", TipoFiltro::Numerico);
    filtro("pChapeira", "O.NUMEROCHAP", TipoFiltro::Texto);
    filtro("pContaCtb", "P.CONTACTB", TipoFiltro::Numerico);
    filtro("pCodigoPessoa", "P.CODIGOPESSOA", TipoFiltro::Numerico);
    // Values are bound, never written into the text.
    if (!Param(QStringLiteral("pValorRukMin")).AsString().trimmed().isEmpty()) {
        f += QStringLiteral("\n and P.VALORPATRIMONIO >= :pValorRukMin");
        p.set(QStringLiteral("pValorRukMin"), Param(QStringLiteral("pValorRukMin")).AsFloat());
    }
    if (!Param(QStringLiteral("pValorRukMax")).AsString().trimmed().isEmpty()) {
        f += QStringLiteral("\n and P.VALORPATRIMONIO <= :pValorRukMax");
        p.set(QStringLiteral("pValorRukMax"), Param(QStringLiteral("pValorRukMax")).AsFloat());
    }
    return f;
}

void TnRukDPConsultaItem::Executar() {
    TnDMPowerParamTab::Executar();
    LerParametros();
    const int modo = Param(QStringLiteral("pItem")).AsString().trimmed().isEmpty() ? 1 : Param(QStringLiteral("pItem")).AsInteger();
    FCarregando = true;
    for (TnClientDataSet* ds : {m_itens, m_baixa, m_ccusto, m_lfisico}) {
        ds->SetIndexFieldNames(QString());
        ds->EmptyDataSet();
        ds->DisableControls();
    }
    struct Fim {
        TnRukDPConsultaItem& q;
        ~Fim() {
            q.m_baixa->SetIndexFieldNames(QStringLiteral("Baixa"));
            q.m_ccusto->SetIndexFieldNames(QStringLiteral("CodigoCentroCusto;DataLctoRuk"));
            q.m_lfisico->SetIndexFieldNames(QStringLiteral("CodigoLocalFisico;DataLctoRuk"));
            for (TnClientDataSet* ds : {q.m_itens, q.m_baixa, q.m_ccusto, q.m_lfisico})
                ds->EnableControls();
            q.FCarregando = false;
            q.m_itens->First();
        }
    } fim{*this};
    std::unique_ptr<TnFraProgresso> progresso;
    if (TemTela()) {
        progresso.reset(CriarProgresso());
        progresso->MostrarTexto(QStringLiteral("Carregando movimento..."));
    }
    if (modo == 2)
        CarregarBaixados();
    else
        CarregarAtivos();
}

void TnRukDPConsultaItem::CarregarAtivos() {
    m_itens->SetIndexFieldNames(QStringLiteral("CodigoPatrimonioObj"));
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pDataInicial"), FDataInicial},
                {QStringLiteral("pDataFinal"), FDataFinal}};
    const QString filtro = Filtro(p);
    const QString sql = kColunas
                        + QStringLiteral(
                            ",P.CODIGOPATRIMONIOOBJCTBORI ,P.DATALCTORUK DATAITEM "
                            ",(select max(X.DATABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
                            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTBORI and X.DATABAIXA <= :pDataFinal) BAIXAORIGEM ")
                        + kJuncoes
                        + QStringLiteral(
                            "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTORUK <= :pDataFinal "
                            "and not exists (select 1 from PATRIMONIOOBJBAIXA BA where BA.CODIGOEMPRESA = P.CODIGOEMPRESA "
                            "and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA <= :pDataFinal)")
                        + filtro + QStringLiteral("\n order by P.CODIGOPATRIMONIOOBJCTB");
    const QString descricao = Param(QStringLiteral("pDescricao")).AsString().trimmed();
    auto ds = conexao().ExecutarSQL(sql, p);
    const int cDescrpatrimonio = ds->IndiceColuna(QStringLiteral("DESCRPATRIMONIO"));
    const int cValorpatrimonio = ds->IndiceColuna(QStringLiteral("VALORPATRIMONIO"));
    const int cValorbaixa = ds->IndiceColuna(QStringLiteral("VALORBAIXA"));
    const int cEncargototal = ds->IndiceColuna(QStringLiteral("ENCARGOTOTAL"));
    const int cValorencargoacum = ds->IndiceColuna(QStringLiteral("VALORENCARGOACUM"));
    const int cPercentencargo = ds->IndiceColuna(QStringLiteral("PERCENTENCARGO"));
    const int cCodigopatrimonioobjctb = ds->IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    TnField& iCodigoPatrimonioObjCtb = m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
    TnField& iApelidoEstab = m_itens->FieldByName(QStringLiteral("ApelidoEstab"));
    const int cApelidoestab = ds->IndiceColuna(QStringLiteral("APELIDOESTAB"));
    TnField& iContaCtb = m_itens->FieldByName(QStringLiteral("ContaCtb"));
    const int cContactb = ds->IndiceColuna(QStringLiteral("CONTACTB"));
    TnField& iItemAdicDescr = m_itens->FieldByName(QStringLiteral("ItemAdicDescr"));
    const int cNumeroitem = ds->IndiceColuna(QStringLiteral("NUMEROITEM"));
    const int cNumeroadicao = ds->IndiceColuna(QStringLiteral("NUMEROADICAO"));
    TnField& iDataLctoRuk = m_itens->FieldByName(QStringLiteral("DataLctoRuk"));
    const int cDataobjeto = ds->IndiceColuna(QStringLiteral("DATAOBJETO"));
    TnField& iTaxaEncargo = m_itens->FieldByName(QStringLiteral("TaxaEncargo"));
    TnField& iValorPatrimonio = m_itens->FieldByName(QStringLiteral("ValorPatrimonio"));
    TnField& iQuantidade = m_itens->FieldByName(QStringLiteral("Quantidade"));
    const int cQuantidade = ds->IndiceColuna(QStringLiteral("QUANTIDADE"));
    const int cQuantidadebaixa = ds->IndiceColuna(QStringLiteral("QUANTIDADEBAIXA"));
    TnField& iEncargos = m_itens->FieldByName(QStringLiteral("Encargos"));
    TnField& iValorResidual = m_itens->FieldByName(QStringLiteral("ValorResidual"));
    TnField& iCodigoPatrimonioObj = m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObj"));
    const int cCodigopatrimonioobj = ds->IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJ"));
    TnField& iNumeroItem = m_itens->FieldByName(QStringLiteral("NumeroItem"));
    TnField& iNumeroAdicao = m_itens->FieldByName(QStringLiteral("NumeroAdicao"));
    TnField& iClassifConta = m_itens->FieldByName(QStringLiteral("ClassifConta"));
    const int cClassifconta = ds->IndiceColuna(QStringLiteral("CLASSIFCONTA"));
    TnField& iDescrConta = m_itens->FieldByName(QStringLiteral("DescrConta"));
    const int cDescrconta = ds->IndiceColuna(QStringLiteral("DESCRCONTA"));
    TnField& iTipoConta = m_itens->FieldByName(QStringLiteral("TipoConta"));
    const int cTipoconta = ds->IndiceColuna(QStringLiteral("TIPOCONTA"));
    TnField& iDescrPatrimonio = m_itens->FieldByName(QStringLiteral("DescrPatrimonio"));
    TnField& iNumeroChap = m_itens->FieldByName(QStringLiteral("NumeroChap"));
    const int cNumerochap = ds->IndiceColuna(QStringLiteral("NUMEROCHAP"));
    const int cEncargoperiodo = ds->IndiceColuna(QStringLiteral("ENCARGOPERIODO"));
    const int cBaixaorigem = ds->IndiceColuna(QStringLiteral("BAIXAORIGEM"));
    const int cDataitem = ds->IndiceColuna(QStringLiteral("DATAITEM"));
    TnField& iValorEncargoPeriodo = m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo"));
    for (; !ds->Eof(); ds->Next()) {
        const QString descr = ds->Value(cDescrpatrimonio).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(cValorpatrimonio));
        const double liquido = RoundValor(valor - num(ds->Value(cValorbaixa)), 2);
        if (liquido <= 0)
            continue;
        const double encargos = num(ds->Value(cEncargototal)) + num(ds->Value(cValorencargoacum));
        const double taxa = num(ds->Value(cPercentencargo));
        const QString codigo = QString::number(ds->Value(cCodigopatrimonioobjctb).toLongLong());
        m_itens->Append();
        iCodigoPatrimonioObjCtb.SetAsFloat(ds->Value(cCodigopatrimonioobjctb).toDouble());
        iApelidoEstab.SetAsString(ds->Value(cApelidoestab).toString());
        iContaCtb.SetAsString(ds->Value(cContactb).toString());
        iItemAdicDescr.SetAsString(codigo + QStringLiteral(" / ") + ds->Value(cNumeroitem).toString() + QStringLiteral(" / ")
                                   + ds->Value(cNumeroadicao).toString() + QStringLiteral(" / ") + descr);
        iDataLctoRuk.SetAsDate(ds->Value(cDataobjeto).toDate());
        iTaxaEncargo.SetAsFloat(taxa);
        iValorPatrimonio.SetAsFloat(liquido);
        iQuantidade.SetAsInteger(ds->Value(cQuantidade).toInt() - ds->Value(cQuantidadebaixa).toInt());
        iEncargos.SetAsFloat(encargos);
        iValorResidual.SetAsFloat(std::max(0.0, liquido - encargos));
        iCodigoPatrimonioObj.SetAsFloat(ds->Value(cCodigopatrimonioobj).toDouble());
        iNumeroItem.SetAsInteger(ds->Value(cNumeroitem).toInt());
        iNumeroAdicao.SetAsInteger(ds->Value(cNumeroadicao).toInt());
        iClassifConta.SetAsString(ds->Value(cClassifconta).toString());
        iDescrConta.SetAsString(ds->Value(cContactb).toString() + QLatin1Char('-') + ds->Value(cDescrconta).toString());
        iTipoConta.SetAsInteger(ds->Value(cTipoconta).toInt());
        iDescrPatrimonio.SetAsString(descr);
        iNumeroChap.SetAsString(ds->Value(cNumerochap).toString());
        // An item row made by the write-off of its origin in its own month carries a full month of charge.
        const double periodo = num(ds->Value(cEncargoperiodo));
        const QDate baixaOrigem = ds->Value(cBaixaorigem).toDate();
        const QDate dataItem = ds->Value(cDataitem).toDate();
        double encPeriodo = periodo;
        if (baixaOrigem.isValid() && dataItem.isValid() && baixaOrigem.year() == dataItem.year() && baixaOrigem.month() == dataItem.month()
            && periodo != 0)
            encPeriodo = RoundValor(Dividir(valor, Dividir(100, taxa) * 12), 2);
        iValorEncargoPeriodo.SetAsFloat(encPeriodo);
        m_itens->Post();
    }
    // Details of the active items only for a person looking at them.
    if (TemTela())
        CarregarDetalhes(false, filtro, p);
}

void TnRukDPConsultaItem::CarregarBaixados() {
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pDataInicial"), FDataInicial},
                {QStringLiteral("pDataFinal"), FDataFinal}};
    const QString filtro = Filtro(p);
    const QString sql =
        kColunas
        + QStringLiteral(
            ",(select max(X.SUMARIABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) SUMARIABAIXA "
            ",(select max(X.TIPOBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) TIPOBAIXAMAX "
            ",(select max(X.DATABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) DATABAIXAMAX ")
        + kJuncoes
        + QStringLiteral(
            "join PATRIMONIOOBJBAIXA BA on BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
            "where P.CODIGOEMPRESA = :pCodigoEmpresa and BA.DATABAIXA between :pDataInicial and :pDataFinal")
        + filtro + QStringLiteral("\n order by P.CODIGOPATRIMONIOOBJCTB, BA.SEQ");
    const QString descricao = Param(QStringLiteral("pDescricao")).AsString().trimmed();
    auto ds = conexao().ExecutarSQL(sql, p);
    const int cDescrpatrimonio = ds->IndiceColuna(QStringLiteral("DESCRPATRIMONIO"));
    const int cValorpatrimonio = ds->IndiceColuna(QStringLiteral("VALORPATRIMONIO"));
    const int cValorbaixa = ds->IndiceColuna(QStringLiteral("VALORBAIXA"));
    const int cEncargototal = ds->IndiceColuna(QStringLiteral("ENCARGOTOTAL"));
    const int cValorencargoacum = ds->IndiceColuna(QStringLiteral("VALORENCARGOACUM"));
    const int cEncargoperiodo = ds->IndiceColuna(QStringLiteral("ENCARGOPERIODO"));
    const int cNumerochap = ds->IndiceColuna(QStringLiteral("NUMEROCHAP"));
    const int cCodigopatrimonioobjctb = ds->IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    TnField& iBaixaParcial = m_itens->FieldByName(QStringLiteral("BaixaParcial"));
    TnField& iValorBaixa = m_itens->FieldByName(QStringLiteral("ValorBaixa"));
    TnField& iCodigoPatrimonioObjCtb = m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
    TnField& iApelidoEstab = m_itens->FieldByName(QStringLiteral("ApelidoEstab"));
    const int cApelidoestab = ds->IndiceColuna(QStringLiteral("APELIDOESTAB"));
    TnField& iContaCtb = m_itens->FieldByName(QStringLiteral("ContaCtb"));
    const int cContactb = ds->IndiceColuna(QStringLiteral("CONTACTB"));
    TnField& iDescrConta = m_itens->FieldByName(QStringLiteral("DescrConta"));
    const int cDescrconta = ds->IndiceColuna(QStringLiteral("DESCRCONTA"));
    TnField& iItemAdicDescr = m_itens->FieldByName(QStringLiteral("ItemAdicDescr"));
    const int cNumeroitem = ds->IndiceColuna(QStringLiteral("NUMEROITEM"));
    const int cNumeroadicao = ds->IndiceColuna(QStringLiteral("NUMEROADICAO"));
    TnField& iDataLctoRuk = m_itens->FieldByName(QStringLiteral("DataLctoRuk"));
    const int cDataobjeto = ds->IndiceColuna(QStringLiteral("DATAOBJETO"));
    TnField& iTaxaEncargo = m_itens->FieldByName(QStringLiteral("TaxaEncargo"));
    const int cPercentencargo = ds->IndiceColuna(QStringLiteral("PERCENTENCARGO"));
    TnField& iValorPatrimonio = m_itens->FieldByName(QStringLiteral("ValorPatrimonio"));
    TnField& iQuantidade = m_itens->FieldByName(QStringLiteral("Quantidade"));
    const int cQuantidade = ds->IndiceColuna(QStringLiteral("QUANTIDADE"));
    const int cQuantidadebaixa = ds->IndiceColuna(QStringLiteral("QUANTIDADEBAIXA"));
    TnField& iEncargos = m_itens->FieldByName(QStringLiteral("Encargos"));
    TnField& iValorResidual = m_itens->FieldByName(QStringLiteral("ValorResidual"));
    TnField& iCodigoPatrimonioObj = m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObj"));
    const int cCodigopatrimonioobj = ds->IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJ"));
    TnField& iNumeroItem = m_itens->FieldByName(QStringLiteral("NumeroItem"));
    TnField& iNumeroAdicao = m_itens->FieldByName(QStringLiteral("NumeroAdicao"));
    TnField& iClassifConta = m_itens->FieldByName(QStringLiteral("ClassifConta"));
    const int cClassifconta = ds->IndiceColuna(QStringLiteral("CLASSIFCONTA"));
    TnField& iTipoConta = m_itens->FieldByName(QStringLiteral("TipoConta"));
    const int cTipoconta = ds->IndiceColuna(QStringLiteral("TIPOCONTA"));
    TnField& iDescrPatrimonio = m_itens->FieldByName(QStringLiteral("DescrPatrimonio"));
    TnField& iTipoBaixa = m_itens->FieldByName(QStringLiteral("TipoBaixa"));
    const int cTipobaixamax = ds->IndiceColuna(QStringLiteral("TIPOBAIXAMAX"));
    TnField& iDataBaixa = m_itens->FieldByName(QStringLiteral("DataBaixa"));
    const int cDatabaixamax = ds->IndiceColuna(QStringLiteral("DATABAIXAMAX"));
    TnField& iValorEncargoPeriodo = m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo"));
    TnField& iQuantidadeBaixa = m_itens->FieldByName(QStringLiteral("QuantidadeBaixa"));
    TnField& iSumariaBaixa = m_itens->FieldByName(QStringLiteral("SumariaBaixa"));
    const int cSumariabaixa = ds->IndiceColuna(QStringLiteral("SUMARIABAIXA"));
    for (; !ds->Eof(); ds->Next()) {
        QString descr = ds->Value(cDescrpatrimonio).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(cValorpatrimonio));
        const double baixado = num(ds->Value(cValorbaixa));
        const double resto = std::max(0.0, RoundValor(valor - baixado, 2));
        // The written-off share is a fraction of the value (not a percentage).
        const double parte = resto != 0 ? Dividir(baixado, valor) : 0;
        double encargos = num(ds->Value(cEncargototal)) + num(ds->Value(cValorencargoacum));
        double encPeriodo = num(ds->Value(cEncargoperiodo));
        if (parte > 0) {
            encargos = RoundValor(encargos * parte, 2);
            encPeriodo = RoundValor(encPeriodo * parte, 2);
        }
        const QVariant chap = ds->Value(cNumerochap);
        if (!chap.isNull())
            descr = QStringLiteral("Chap.:") + chap.toString() + QStringLiteral(" - Desc.:") + descr;
        const QString codigo = QString::number(ds->Value(cCodigopatrimonioobjctb).toLongLong());
        m_itens->Append();
        iBaixaParcial.SetAsInteger(resto > 0 ? 1 : 0);
        iValorBaixa.SetAsFloat(baixado);
        iCodigoPatrimonioObjCtb.SetAsFloat(ds->Value(cCodigopatrimonioobjctb).toDouble());
        iApelidoEstab.SetAsString(ds->Value(cApelidoestab).toString());
        iContaCtb.SetAsString(ds->Value(cContactb).toString());
        iDescrConta.SetAsString(ds->Value(cContactb).toString() + QLatin1Char('-') + ds->Value(cDescrconta).toString());
        iItemAdicDescr.SetAsString(codigo + QStringLiteral(" / ") + ds->Value(cNumeroitem).toString() + QStringLiteral(" / ")
                                   + ds->Value(cNumeroadicao).toString() + QStringLiteral(" / ") + ds->Value(cDescrpatrimonio).toString());
        iDataLctoRuk.SetAsDate(ds->Value(cDataobjeto).toDate());
        iTaxaEncargo.SetAsFloat(num(ds->Value(cPercentencargo)));
        iValorPatrimonio.SetAsFloat(valor);
        iQuantidade.SetAsInteger(ds->Value(cQuantidade).toInt() - ds->Value(cQuantidadebaixa).toInt());
        iEncargos.SetAsFloat(encargos);
        iValorResidual.SetAsFloat(std::max(0.0, RoundValor(baixado - encargos, 2)));
        iCodigoPatrimonioObj.SetAsFloat(ds->Value(cCodigopatrimonioobj).toDouble());
        iNumeroItem.SetAsInteger(ds->Value(cNumeroitem).toInt());
        iNumeroAdicao.SetAsInteger(ds->Value(cNumeroadicao).toInt());
        iClassifConta.SetAsString(ds->Value(cClassifconta).toString());
        iTipoConta.SetAsInteger(ds->Value(cTipoconta).toInt());
        iDescrPatrimonio.SetAsString(descr);
        iTipoBaixa.SetAsInteger(ds->Value(cTipobaixamax).toInt());
        iDataBaixa.SetAsDate(ds->Value(cDatabaixamax).toDate());
        iValorEncargoPeriodo.SetAsFloat(encPeriodo);
        iQuantidadeBaixa.SetAsInteger(ds->Value(cQuantidadebaixa).toInt());
        iSumariaBaixa.SetAsString(ds->Value(cSumariabaixa).toString());
        m_itens->Post();
    }
    CarregarDetalhes(true, filtro, p);
}

// The details of every listed item in one statement per kind (not one per item).
void TnRukDPConsultaItem::CarregarDetalhes(bool baixados, const QString& filtro, const SqlParams& p) {
    const QString itens = baixados ? QStringLiteral(
                              "exists (select 1 from PATRIMONIOOBJBAIXA BA where BA.CODIGOEMPRESA = P.CODIGOEMPRESA "
                              "and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA between :pDataInicial and :pDataFinal)")
                                   : QStringLiteral(
                                       "P.DATALCTORUK <= :pDataFinal and not exists (select 1 from PATRIMONIOOBJBAIXA BA where "
                                       "BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
                                       "and BA.DATABAIXA <= :pDataFinal)");
    const QString doItem =
        QStringLiteral(
            " join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = D.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = D.CODIGOPATRIMONIOOBJCTB "
            "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
            "where P.CODIGOEMPRESA = :pCodigoEmpresa and ")
        + itens + filtro;
    {
        auto ds = conexao().ExecutarSQL(
            QStringLiteral("select D.CODIGOPATRIMONIOOBJCTB ,D.SEQ ,D.TIPOBAIXA ,D.DATABAIXA ,D.VALORBAIXA ,D.QUANTIDADEBAIXA "
                           "from PATRIMONIOOBJBAIXA D")
                + doItem + QStringLiteral(" and D.DATABAIXA <= :pDataFinal"),
            p);
        TnField& bCodigoPatrimonioObjCtb = m_baixa->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
        TnField& bBaixa = m_baixa->FieldByName(QStringLiteral("Baixa"));
        TnField& bTipoBaixa = m_baixa->FieldByName(QStringLiteral("TipoBaixa"));
        TnField& bDataBaixa = m_baixa->FieldByName(QStringLiteral("DataBaixa"));
        TnField& bValorBaixa = m_baixa->FieldByName(QStringLiteral("ValorBaixa"));
        TnField& bQuantidadeBaixa = m_baixa->FieldByName(QStringLiteral("QuantidadeBaixa"));
        for (; !ds->Eof(); ds->Next()) {
            m_baixa->Append();
            bCodigoPatrimonioObjCtb.SetAsFloat(ds->Value(0).toDouble());
            bBaixa.SetAsInteger(ds->Value(1).toInt());
            bTipoBaixa.SetAsInteger(ds->Value(2).toInt());
            bDataBaixa.SetAsDate(ds->Value(3).toDate());
            bValorBaixa.SetAsFloat(num(ds->Value(4)));
            bQuantidadeBaixa.SetAsInteger(ds->Value(5).toInt());
            m_baixa->Post();
        }
    }
    const struct {
        const char* uso;
        const char* tabela;
        const char* codigo;
        const char* cadastro;
        const char* descricao;
        TnClientDataSet* destino;
        const char* campoCodigo;
        const char* campoTexto;
    } tipos[] = {{"UtilCentroCusto", "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO", "DESCRCENTROCUSTO", m_ccusto,
                  "CodigoCentroCusto", "CentroCusto"},
                 {"UtilLocalFisico", "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO", "DESCRLOCALFISICO", m_lfisico,
                  "CodigoLocalFisico", "LocalFisico"}};
    for (const auto& t : tipos) {
        if (!ControleEstab().AsBoolean(FCodigoEmpresa, 1, QString::fromLatin1(t.uso)))
            continue;
        const QString cod = QString::fromLatin1(t.codigo);
        const QString sql = QStringLiteral(
                                "select D.CODIGOPATRIMONIOOBJCTB ,D.%1 ,C.%2 ,D.DATALCTORUK ,D.VALORPATRIMONIO ,D.QUANTIDADE from %3 D "
                                "left join %4 C on C.CODIGOEMPRESA = D.CODIGOEMPRESA and C.%1 = D.%1")
                                .arg(cod, QString::fromLatin1(t.descricao), QString::fromLatin1(t.tabela), QString::fromLatin1(t.cadastro))
                            + doItem
                            + QStringLiteral(
                                  " and D.DATALCTORUK = (select max(M.DATALCTORUK) from %1 M where M.CODIGOEMPRESA = D.CODIGOEMPRESA "
                                  "and M.CODIGOPATRIMONIOOBJCTB = D.CODIGOPATRIMONIOOBJCTB and M.DATALCTORUK <= :pDataFinal)")
                                  .arg(QString::fromLatin1(t.tabela));
        auto ds = conexao().ExecutarSQL(sql, p);
        TnClientDataSet& d = *t.destino;
        TnField& dItem = d.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
        TnField& dCodigo = d.FieldByName(QString::fromLatin1(t.campoCodigo));
        TnField& dTexto = d.FieldByName(QString::fromLatin1(t.campoTexto));
        TnField& dData = d.FieldByName(QStringLiteral("DataLctoRuk"));
        TnField& dValor = d.FieldByName(QStringLiteral("ValorPatrimonio"));
        TnField& dQuantidade = d.FieldByName(QStringLiteral("Quantidade"));
        for (; !ds->Eof(); ds->Next()) {
            d.Append();
            dItem.SetAsFloat(ds->Value(0).toDouble());
            dCodigo.SetAsFloat(ds->Value(1).toDouble());
            dTexto.SetAsString(ds->Value(1).toString() + QLatin1Char('-') + ds->Value(2).toString());
            dData.SetAsDate(ds->Value(3).toDate());
            dValor.SetAsFloat(num(ds->Value(4)));
            dQuantidade.SetAsInteger(ds->Value(5).toInt());
            d.Post();
        }
    }
}

static const nClassRegistrar<TnRukDPConsultaItem> reg("TnRukDPConsultaItem");
