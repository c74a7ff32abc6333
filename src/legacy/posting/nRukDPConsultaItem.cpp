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
    for (; !ds->Eof(); ds->Next()) {
        const QString descr = ds->Value(QStringLiteral("DESCRPATRIMONIO")).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(QStringLiteral("VALORPATRIMONIO")));
        const double liquido = RoundValor(valor - num(ds->Value(QStringLiteral("VALORBAIXA"))), 2);
        if (liquido <= 0)
            continue;
        const double encargos = num(ds->Value(QStringLiteral("ENCARGOTOTAL"))) + num(ds->Value(QStringLiteral("VALORENCARGOACUM")));
        const double taxa = num(ds->Value(QStringLiteral("PERCENTENCARGO")));
        const QString codigo = QString::number(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).toLongLong());
        m_itens->Append();
        m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"))
            .SetAsFloat(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).toDouble());
        m_itens->FieldByName(QStringLiteral("ApelidoEstab")).SetAsString(ds->Value(QStringLiteral("APELIDOESTAB")).toString());
        m_itens->FieldByName(QStringLiteral("ContaCtb")).SetAsString(ds->Value(QStringLiteral("CONTACTB")).toString());
        m_itens->FieldByName(QStringLiteral("ItemAdicDescr"))
            .SetAsString(codigo + QStringLiteral(" / ") + ds->Value(QStringLiteral("NUMEROITEM")).toString() + QStringLiteral(" / ")
                         + ds->Value(QStringLiteral("NUMEROADICAO")).toString() + QStringLiteral(" / ") + descr);
        m_itens->FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(ds->Value(QStringLiteral("DATAOBJETO")).toDate());
        m_itens->FieldByName(QStringLiteral("TaxaEncargo")).SetAsFloat(taxa);
        m_itens->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(liquido);
        m_itens->FieldByName(QStringLiteral("Quantidade"))
            .SetAsInteger(ds->Value(QStringLiteral("QUANTIDADE")).toInt() - ds->Value(QStringLiteral("QUANTIDADEBAIXA")).toInt());
        m_itens->FieldByName(QStringLiteral("Encargos")).SetAsFloat(encargos);
        m_itens->FieldByName(QStringLiteral("ValorResidual")).SetAsFloat(std::max(0.0, liquido - encargos));
        m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObj")).SetAsFloat(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJ")).toDouble());
        m_itens->FieldByName(QStringLiteral("NumeroItem")).SetAsInteger(ds->Value(QStringLiteral("NUMEROITEM")).toInt());
        m_itens->FieldByName(QStringLiteral("NumeroAdicao")).SetAsInteger(ds->Value(QStringLiteral("NUMEROADICAO")).toInt());
        m_itens->FieldByName(QStringLiteral("ClassifConta")).SetAsString(ds->Value(QStringLiteral("CLASSIFCONTA")).toString());
        m_itens->FieldByName(QStringLiteral("DescrConta"))
            .SetAsString(ds->Value(QStringLiteral("CONTACTB")).toString() + QLatin1Char('-')
                         + ds->Value(QStringLiteral("DESCRCONTA")).toString());
        m_itens->FieldByName(QStringLiteral("TipoConta")).SetAsInteger(ds->Value(QStringLiteral("TIPOCONTA")).toInt());
        m_itens->FieldByName(QStringLiteral("DescrPatrimonio")).SetAsString(descr);
        m_itens->FieldByName(QStringLiteral("NumeroChap")).SetAsString(ds->Value(QStringLiteral("NUMEROCHAP")).toString());
        // An item row made by the write-off of its origin in its own month carries a full month of charge.
        const double periodo = num(ds->Value(QStringLiteral("ENCARGOPERIODO")));
        const QDate baixaOrigem = ds->Value(QStringLiteral("BAIXAORIGEM")).toDate();
        const QDate dataItem = ds->Value(QStringLiteral("DATAITEM")).toDate();
        double encPeriodo = periodo;
        if (baixaOrigem.isValid() && dataItem.isValid() && baixaOrigem.year() == dataItem.year() && baixaOrigem.month() == dataItem.month()
            && periodo != 0)
            encPeriodo = RoundValor(Dividir(valor, Dividir(100, taxa) * 12), 2);
        m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo")).SetAsFloat(encPeriodo);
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
    for (; !ds->Eof(); ds->Next()) {
        QString descr = ds->Value(QStringLiteral("DESCRPATRIMONIO")).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(QStringLiteral("VALORPATRIMONIO")));
        const double baixado = num(ds->Value(QStringLiteral("VALORBAIXA")));
        const double resto = std::max(0.0, RoundValor(valor - baixado, 2));
        // The written-off share is a fraction of the value (not a percentage).
        const double parte = resto != 0 ? Dividir(baixado, valor) : 0;
        double encargos = num(ds->Value(QStringLiteral("ENCARGOTOTAL"))) + num(ds->Value(QStringLiteral("VALORENCARGOACUM")));
        double encPeriodo = num(ds->Value(QStringLiteral("ENCARGOPERIODO")));
        if (parte > 0) {
            encargos = RoundValor(encargos * parte, 2);
            encPeriodo = RoundValor(encPeriodo * parte, 2);
        }
        const QVariant chap = ds->Value(QStringLiteral("NUMEROCHAP"));
        if (!chap.isNull())
            descr = QStringLiteral("Chap.:") + chap.toString() + QStringLiteral(" - Desc.:") + descr;
        const QString codigo = QString::number(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).toLongLong());
        m_itens->Append();
        m_itens->FieldByName(QStringLiteral("BaixaParcial")).SetAsInteger(resto > 0 ? 1 : 0);
        m_itens->FieldByName(QStringLiteral("ValorBaixa")).SetAsFloat(baixado);
        m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"))
            .SetAsFloat(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).toDouble());
        m_itens->FieldByName(QStringLiteral("ApelidoEstab")).SetAsString(ds->Value(QStringLiteral("APELIDOESTAB")).toString());
        m_itens->FieldByName(QStringLiteral("ContaCtb")).SetAsString(ds->Value(QStringLiteral("CONTACTB")).toString());
        m_itens->FieldByName(QStringLiteral("DescrConta"))
            .SetAsString(ds->Value(QStringLiteral("CONTACTB")).toString() + QLatin1Char('-')
                         + ds->Value(QStringLiteral("DESCRCONTA")).toString());
        m_itens->FieldByName(QStringLiteral("ItemAdicDescr"))
            .SetAsString(codigo + QStringLiteral(" / ") + ds->Value(QStringLiteral("NUMEROITEM")).toString() + QStringLiteral(" / ")
                         + ds->Value(QStringLiteral("NUMEROADICAO")).toString() + QStringLiteral(" / ")
                         + ds->Value(QStringLiteral("DESCRPATRIMONIO")).toString());
        m_itens->FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(ds->Value(QStringLiteral("DATAOBJETO")).toDate());
        m_itens->FieldByName(QStringLiteral("TaxaEncargo")).SetAsFloat(num(ds->Value(QStringLiteral("PERCENTENCARGO"))));
        m_itens->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
        m_itens->FieldByName(QStringLiteral("Quantidade"))
            .SetAsInteger(ds->Value(QStringLiteral("QUANTIDADE")).toInt() - ds->Value(QStringLiteral("QUANTIDADEBAIXA")).toInt());
        m_itens->FieldByName(QStringLiteral("Encargos")).SetAsFloat(encargos);
        m_itens->FieldByName(QStringLiteral("ValorResidual")).SetAsFloat(std::max(0.0, RoundValor(baixado - encargos, 2)));
        m_itens->FieldByName(QStringLiteral("CodigoPatrimonioObj")).SetAsFloat(ds->Value(QStringLiteral("CODIGOPATRIMONIOOBJ")).toDouble());
        m_itens->FieldByName(QStringLiteral("NumeroItem")).SetAsInteger(ds->Value(QStringLiteral("NUMEROITEM")).toInt());
        m_itens->FieldByName(QStringLiteral("NumeroAdicao")).SetAsInteger(ds->Value(QStringLiteral("NUMEROADICAO")).toInt());
        m_itens->FieldByName(QStringLiteral("ClassifConta")).SetAsString(ds->Value(QStringLiteral("CLASSIFCONTA")).toString());
        m_itens->FieldByName(QStringLiteral("TipoConta")).SetAsInteger(ds->Value(QStringLiteral("TIPOCONTA")).toInt());
        m_itens->FieldByName(QStringLiteral("DescrPatrimonio")).SetAsString(descr);
        m_itens->FieldByName(QStringLiteral("TipoBaixa")).SetAsInteger(ds->Value(QStringLiteral("TIPOBAIXAMAX")).toInt());
        m_itens->FieldByName(QStringLiteral("DataBaixa")).SetAsDate(ds->Value(QStringLiteral("DATABAIXAMAX")).toDate());
        m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo")).SetAsFloat(encPeriodo);
        m_itens->FieldByName(QStringLiteral("QuantidadeBaixa")).SetAsInteger(ds->Value(QStringLiteral("QUANTIDADEBAIXA")).toInt());
        m_itens->FieldByName(QStringLiteral("SumariaBaixa")).SetAsString(ds->Value(QStringLiteral("SUMARIABAIXA")).toString());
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
        for (; !ds->Eof(); ds->Next()) {
            m_baixa->Append();
            m_baixa->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(ds->Value(0).toDouble());
            m_baixa->FieldByName(QStringLiteral("Baixa")).SetAsInteger(ds->Value(1).toInt());
            m_baixa->FieldByName(QStringLiteral("TipoBaixa")).SetAsInteger(ds->Value(2).toInt());
            m_baixa->FieldByName(QStringLiteral("DataBaixa")).SetAsDate(ds->Value(3).toDate());
            m_baixa->FieldByName(QStringLiteral("ValorBaixa")).SetAsFloat(num(ds->Value(4)));
            m_baixa->FieldByName(QStringLiteral("QuantidadeBaixa")).SetAsInteger(ds->Value(5).toInt());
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
        for (; !ds->Eof(); ds->Next()) {
            TnClientDataSet& d = *t.destino;
            d.Append();
            d.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(ds->Value(0).toDouble());
            d.FieldByName(QString::fromLatin1(t.campoCodigo)).SetAsFloat(ds->Value(1).toDouble());
            d.FieldByName(QString::fromLatin1(t.campoTexto)).SetAsString(ds->Value(1).toString() + QLatin1Char('-') + ds->Value(2).toString());
            d.FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(ds->Value(3).toDate());
            d.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(num(ds->Value(4)));
            d.FieldByName(QStringLiteral("Quantidade")).SetAsInteger(ds->Value(5).toInt());
            d.Post();
        }
    }
}

static const nClassRegistrar<TnRukDPConsultaItem> reg("TnRukDPConsultaItem");
