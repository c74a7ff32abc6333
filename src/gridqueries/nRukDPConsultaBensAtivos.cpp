#include "gridqueries/nRukDPConsultaBensAtivos.h"

#include "base/ConfiguracaoRuk.h"
#include "base/EncargosAlocacao.h"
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
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QHash>

namespace {

const char* const kMoeda = "###,###,##0.00";

const TnCampoDataSet kCampos[] = {
    {"Codigobem", TnFieldType::Float, 0, "Codigo Bem", false},
    {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
    {"NumeroBem", TnFieldType::Float, 0, "Número Bem"},
    {"Adicao", TnFieldType::Integer, 0, "Adição"},
    {"Descricao", TnFieldType::String, 150, "Descrição"},
    {"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição"},
    {"NumeroChapeira", TnFieldType::String, 20, "Número Chapeira", false},
    {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
    {"CentroCusto", TnFieldType::Float, 0, "Centro Custo"},
    {"LocalFisico", TnFieldType::Float, 0, "Local Físico"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr},
    {"PercentualEncargo", TnFieldType::Float, 0, "Percentual Encargo", true, kMoeda},
    {"Valor", TnFieldType::Currency, 0, nullptr, true, kMoeda},
    {"EncargoMesFiscal", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoFiscal", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualFiscal", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"ValorSocietario", TnFieldType::Currency, 0, "Valor Societário", true, kMoeda},
    {"EncargoMesSocietario", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoSocietario", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualSocietario", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"ValorJusto", TnFieldType::Currency, 0, "Valor Justo", true, kMoeda},
    {"EncargoMesJusto", TnFieldType::Currency, 0, "Encargos Mês", true, kMoeda},
    {"EncargoJusto", TnFieldType::Currency, 0, "Total Encargos", true, kMoeda},
    {"ResidualJusto", TnFieldType::Currency, 0, "Residual", true, kMoeda},
    {"NumeroNF", TnFieldType::Integer, 0, "Número NF"},
    {"NomePessoa", TnFieldType::String, 50, "Fornecedor"},
    {"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
    {"SituacaoDesc", TnFieldType::String, 25, "Situação"},
};
const char* const kColunasFiscal[] = {"EncargoMesFiscal", "Valor", "EncargoFiscal", "ResidualFiscal", "PercentualEncargo"};
const char* const kColunasSocietario[] = {"EncargoMesSocietario", "ValorSocietario", "EncargoSocietario", "ResidualSocietario"};
const char* const kColunasJusto[] = {"ValorJusto", "EncargoJusto", "EncargoMesJusto", "ResidualJusto"};

// Views as this screen numbers them.
enum Visao { Fiscal = 1, Societaria = 2, Justa = 3 };

TnClientDataSet* novoDataSet(const QString& nome, QObject* dono) {
    auto* ds = new TnClientDataSet(dono);
    ds->setObjectName(nome);
    return ds;
}

// The view of a charge or configuration row: fiscal 1/1, corporate <>1/1, fair value <>1/2.
const QString kVisaoSql = QStringLiteral(
    "CASE WHEN %1.TIPODEPRECIACAO = 1 AND %1.TIPOCONFIGURACAO = 1 THEN 1 "
    "WHEN %1.TIPODEPRECIACAO <> 1 AND %1.TIPOCONFIGURACAO = 1 THEN 2 "
    "WHEN %1.TIPODEPRECIACAO <> 1 AND %1.TIPOCONFIGURACAO = 2 THEN 3 ELSE 0 END");

struct Configuracao {
    double valor[4] = {0, 0, 0, 0};
    bool tem[4] = {false, false, false, false};
    double percentual = 0;
};

}  // namespace

TnRukDPConsultaBensAtivos::TnRukDPConsultaBensAtivos(QObject* owner)
    : TnDMPowerParamcxGrid(owner), m_cdsDados(novoDataSet(QStringLiteral("cdsDados"), nullptr)),
      m_cdsDocumentoFis(novoDataSet(QStringLiteral("cdsDocumentoFis"), nullptr)) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Bens Ativos");
    TnkxParamItem& detalha = p.Add(QStringLiteral("pDetalhaTodosDocumentosFiscais"), QStringLiteral("Detalhar Todos Documentos Fiscais"));
    detalha.posicao = 0;
    detalha.requerido = true;
    detalha.dicionario = QStringLiteral("DICSIMNAO");
    detalha.controle = TnkxControle::SimNao;
    detalha.padrao = QStringLiteral("1");
    TnkxParamItem& forma = p.Add(QStringLiteral("pFormaDepreciacao"), QStringLiteral("Forma Depreciação"));
    forma.posicao = 1;
    forma.requerido = true;
    forma.controle = TnkxControle::ComboBox;
    forma.nomeValor = QStringLiteral("Fiscal=1;Societária=2;Justa=3");
    forma.padrao = QStringLiteral("5");
    TnkxParamItem& periodo = p.Add(QStringLiteral("pPeriodo"), QStringLiteral("Período"));
    periodo.posicao = 2;
    periodo.requerido = true;
    periodo.dicionario = QStringLiteral("DICDATAMESANO");
    periodo.controle = TnkxControle::MesAno;
    periodo.hint = QStringLiteral("Informe o Período Para filtro");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.posicao = 3;
    empresa.requerido = true;
    empresa.hint = QStringLiteral("Informe o código das empresas a serem analisadas");
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.posicao = 4;
    estab.dicionario = QStringLiteral("CodigoEstab");
    estab.selecaoMultipla = true;
    estab.hint = QStringLiteral("Informe o código das filiais a serem analisadas");
    TnkxParamItem& conta = p.Add(QStringLiteral("pContaCtb"));
    conta.posicao = 5;
    conta.dicionario = QStringLiteral("ContaCtbIMOB");
    conta.selecaoMultipla = true;
    conta.controle = TnkxControle::LinkEdit;
    TnkxParamItem& centro = p.Add(QStringLiteral("pCentroCusto"));
    centro.posicao = 6;
    centro.dicionario = QStringLiteral("CodigoCentroCusto");
    centro.selecaoMultipla = true;
    TnkxParamItem& local = p.Add(QStringLiteral("pLocalFisico"));
    local.posicao = 7;
    local.dicionario = QStringLiteral("CODIGOLOCALFISICO");
    local.selecaoMultipla = true;
    TnkxParamItem& numero = p.Add(QStringLiteral("pNumeroBem"), QStringLiteral("Número Bem"));
    numero.posicao = 8;
    TnkxParamItem& percentual = p.Add(QStringLiteral("pPercentualEncargo"), QStringLiteral("Percentual Encargo"));
    percentual.posicao = 9;
    percentual.dicionario = QStringLiteral("DICVALOR");
    percentual.hint = QStringLiteral("Informe o Percentual de Encargo que deverá ser listado");
    percentual.expressaoHabilitado = QStringLiteral("IN( PFORMADEPRECIACAO, [1] )");
    p.AplicarPadroes();

    CriarCampos(*m_cdsDados, kCampos);
    m_cdsDados->SetLogChanges(false);
    m_cdsDados->SetIndexFieldNames(QStringLiteral("NumeroBem;Adicao"));
    AddDataSet(m_cdsDados, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cdsDados);

    CriarCampos(*m_cdsDocumentoFis, {{"CodigoBem", TnFieldType::Float, 0, nullptr, false},
                                     {"NumeroNF", TnFieldType::Integer, 0, "Número NF"},
                                     {"NomePessoa", TnFieldType::String, 50, "Fornecedor"}});
    m_cdsDocumentoFis->SetLogChanges(false);
    m_cdsDocumentoFis->SetIndexFieldNames(QStringLiteral("CodigoBem;NumeroNF"));
    AddDataSet(m_cdsDocumentoFis, QStringLiteral("cdsDocumentoFis"));

    // The grid: bands, sums and the documents as a detail level.
    m_gerente = new TnGerentecxGrid(QStringLiteral("nRukDPConsultaBensAtivos"), m_cdsDados, this);
    TnOpcoesGrid& o = m_gerente->opcoes;
    o.zebra = true;
    o.filtro = true;
    o.moverColunas = true;
    o.totais = true;
    o.ocultarColunas = true;
    for (const char* soma : {"EncargoMesFiscal", "Valor", "EncargoFiscal", "ResidualFiscal", "EncargoMesSocietario", "ValorSocietario",
                             "EncargoSocietario", "ResidualSocietario", "ValorJusto", "EncargoJusto", "EncargoMesJusto", "ResidualJusto"})
        m_gerente->AdicionarSoma(QString::fromLatin1(soma));
    const QStringList bandas = {QStringLiteral("TnGridBandsItemEmpresa"), QStringLiteral("TnGridBandsItemCnpj"),
                                QStringLiteral("TnGridBandsItemTitulo"),  QStringLiteral("TnGridBandsItemEmissao"),
                                QStringLiteral("TnGridBandsItemPeriodo"), QStringLiteral("TnGridBandsItemVazio")};
    for (const QString& b : bandas)
        m_gerente->Banda(b);
    // The grid's bands are one level: the innermost band of each stack holds the columns.
    bool primeiraPilha = true;
    for (const TnCampoDataSet& c : kCampos) {
        const QString nome = QString::fromLatin1(c.nome);
        if (nome == QLatin1String("DataAquisicao"))
            primeiraPilha = false;
        m_gerente->SetarBandaField(nome, primeiraPilha ? QStringLiteral("TnGridBandsItemTitulo") : QStringLiteral("TnGridBandsItemPeriodo"));
    }
    TnNivelDetalhe& nivel = m_gerente->AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), m_cdsDocumentoFis, {QStringLiteral("CODIGOBEM")},
                                                        {QStringLiteral("CODIGOBEM")});
    Q_UNUSED(nivel);
    m_gerente->SetCampoChave(QStringLiteral("Codigobem"));

    auto cadastro = std::make_unique<TnActionAbrir>(QStringLiteral("nActCadastroBem"), TnActionAbrir::Tipo::Cadastro,
                                                    QStringLiteral("TnRukDMRukBem"));
    cadastro->caption = QStringLiteral("Cadastro Bem");
    cadastro->SetControlaDireito(false);
    cadastro->registrarLog = false;
    cadastro->modal = false;
    cadastro->mestre = QStringLiteral("cdsDados");
    cadastro->SetCampos(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    cadastro->index = -1;
    cadastro->SetCriarMenu(false);
    m_acoesDados.Add(std::move(cadastro));
    VisibilidadeColunas(Visao());
}

TnRukDPConsultaBensAtivos::~TnRukDPConsultaBensAtivos() = default;

void TnRukDPConsultaBensAtivos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaBensAtivos"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Consulta dos Bens Ativos");
    a.onExecute = handler;
    a.index = 90;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPConsultaBensAtivos::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::AntesConfigurar(form);
    // Outside the web variant the register opens from the tool button and the double click.
    if (!sessao().nDMPersonalizacao().EhCloud())
        m_acoesDados.clear();
}

void TnRukDPConsultaBensAtivos::DepoisConfigurar(TnFrmVisual* form) {
    SetDBGridOrdenar(false);
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    if (auto* frm = qobject_cast<TnFrmPowerParam*>(form); frm && !sessao().nDMPersonalizacao().EhCloud())
        frm->CriarToolButton(QStringLiteral("Abrir Cadastro"), QStringLiteral("Abrir Cadastro"), 88, QStringLiteral("Ctrl+Enter"),
                             [this] { AbrirCadastroBem(); });
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    if (TnkxParamItem* forma = nkxPowerParam()->FindParam(QStringLiteral("pFormaDepreciacao")))
        nkxPowerParamParamChange(*nkxPowerParam(), *forma);
}

void TnRukDPConsultaBensAtivos::ConfigurarCxGrid() {
    TnDMPowerParamcxGrid::ConfigurarCxGrid();
    m_gerente->SetGravarCfgGrid(true);
    m_gerente->OnDuploClique = [this](TnGerentecxGrid&, const QString&) { AbrirCadastroBem(); };
    m_gerente->SetCampoChave(QStringLiteral("CodigoBem"));
}

void TnRukDPConsultaBensAtivos::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    const bool centro = ControleRuk().UsaCentroCusto();
    const bool local = ControleRuk().UsaLocalFisico();
    m_gerente->SetColunaOculta(QStringLiteral("CentroCusto"), !centro);
    m_gerente->SetColunaOculta(QStringLiteral("LocalFisico"), !local);
    m_cdsDados->FieldByName(QStringLiteral("CentroCusto")).SetVisible(centro);
    m_cdsDados->FieldByName(QStringLiteral("LocalFisico")).SetVisible(local);
    sender.ParamByName(QStringLiteral("pCentroCusto")).SetHabilitado(centro);
    sender.ParamByName(QStringLiteral("pLocalFisico")).SetHabilitado(local);
    if (item.alias().compare(QLatin1String("pFormaDepreciacao"), Qt::CaseInsensitive) == 0)
        sender.ParamByName(QStringLiteral("pPercentualEncargo")).SetHabilitado(Visao() == Fiscal);
}

int TnRukDPConsultaBensAtivos::Visao() const {
    qint64 v = 0;
    return nConversao::paraInt64(Param(QStringLiteral("pFormaDepreciacao")).AsString().trimmed(), &v) ? int(v) : 1;
}

void TnRukDPConsultaBensAtivos::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    qint64 detalha = 0;
    nConversao::paraInt64(Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).AsString().trimmed(), &detalha);
    FDetalhaDocumentosFiscais = detalha == 1;

    Selecao s;
    const int empresa = CodigoEmpresaParam(*nkxPowerParam());
    if (empresa == 0)
        throw EnParam(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Informe o código de uma empresa válida."));
    s.empresa = empresa;
    QDate periodo;
    if (!nConversao::paraData(Param(QStringLiteral("pPeriodo")).AsString().trimmed(), &periodo) || !periodo.isValid())
        throw EnParam(QStringLiteral("pPeriodo"), QStringLiteral("Informe um período válido (mês/ano)."));
    s.data = QDate(periodo.year(), periodo.month(), periodo.daysInMonth());
    const QString numero = Param(QStringLiteral("pNumeroBem")).AsString().trimmed();
    if (!numero.isEmpty() && (!nConversao::paraDouble(numero, &s.numeroBem) || s.numeroBem < 0))
        throw EnParam(QStringLiteral("pNumeroBem"), QStringLiteral("Informe um número de bem válido."));
    FPercentualEncargo = -1;
    const TnkxParamItem& percentual = Param(QStringLiteral("pPercentualEncargo"));
    const QString textoPercentual = percentual.AsString().trimmed();
    // A rate only filters the fiscal view, where the item is enabled.
    if (Visao() == Fiscal && !textoPercentual.isEmpty()) {
        if (!nConversao::paraDouble(textoPercentual, &FPercentualEncargo) || FPercentualEncargo < 0)
            throw EnParam(QStringLiteral("pPercentualEncargo"), QStringLiteral("Informe um percentual de encargo válido."));
    }
    s.estab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    s.conta = Param(QStringLiteral("pContaCtb")).AsString().trimmed();
    // A chart the company does not use filters nothing.
    ControleRuk().SetCodigoEmpresa(s.empresa);
    s.centro = ControleRuk().UsaCentroCusto() ? Param(QStringLiteral("pCentroCusto")).AsString().trimmed() : QString();
    s.local = ControleRuk().UsaLocalFisico() ? Param(QStringLiteral("pLocalFisico")).AsString().trimmed() : QString();
    // The selections are refused here when they are not codes and ranges.
    for (const auto& [alias, texto] : {std::pair{"pCodigoEstab", s.estab}, std::pair{"pContaCtb", s.conta}, std::pair{"pCentroCusto", s.centro},
                                       std::pair{"pLocalFisico", s.local}}) {
        try {
            ParseSelecao(texto);
        } catch (const nException& e) {
            throw EnParam(QString::fromLatin1(alias), e.message());
        }
    }
    m_selecao = s;

    m_cdsDados->FieldByName(QStringLiteral("NumeroNF")).SetVisible(!FDetalhaDocumentosFiscais);
    m_cdsDados->FieldByName(QStringLiteral("NomePessoa")).SetVisible(!FDetalhaDocumentosFiscais);
    m_gerente->SetColunaOculta(QStringLiteral("NumeroNF"), FDetalhaDocumentosFiscais);
    m_gerente->SetColunaOculta(QStringLiteral("NomePessoa"), FDetalhaDocumentosFiscais);
}

// Copied as they are from the active-asset row to the result row.
struct Copia {
    const char* destino;
    const char* origem;
};
const Copia kCopias[] = {
    {"Codigobem", "Codigobem"},
    {"CodigoEstab", "CodigoEstab"},
    {"NumeroBem", "NumeroBem"},
    {"Adicao", "Adicao"},
    {"DataAquisicao", "DataAquisicao"},
    {"Quantidade", "Quantidade"},
    {"Valor", "Valor"},
    {"ValorSocietario", "ValorSocietario"},
    {"ValorJusto", "ValorJusto"},
    {"EncargoFiscal", "EncargoFiscal"},
    {"EncargoSocietario", "EncargoSocietario"},
    {"EncargoJusto", "EncargoJusto"},
    {"PercentualEncargo", "PercentualEncargo"},
    {"ContaCtb", "CONTACTB"},
    {"CentroCusto", "CODIGOCENTROCUSTO"},
    {"LocalFisico", "CODIGOLOCALFISICO"},
    {"EncargoMesFiscal", "EncargoFiscalMes"},
    {"EncargoMesSocietario", "EncargoSocietarioMes"},
    {"EncargoMesJusto", "EncargoJustoMes"},
};

struct TnRukDPConsultaBensAtivos::Campos {
    Campos(const TnClientDataSet& a, const TnClientDataSet& docs, const TnClientDataSet& r, const TnClientDataSet& doc) {
        const auto f = [](const TnClientDataSet& ds, const char* nome) { return &ds.FieldByName(QString::fromLatin1(nome)); };
        for (const Copia& c : kCopias)
            copias.push_back({f(r, c.destino), f(a, c.origem)});
        bem = f(a, "Codigobem");
        valor = f(a, "Valor");
        valorSocietario = f(a, "ValorSocietario");
        valorJusto = f(a, "ValorJusto");
        encargoFiscal = f(a, "EncargoFiscal");
        encargoSocietario = f(a, "EncargoSocietario");
        encargoJusto = f(a, "EncargoJusto");
        percentual = f(a, "PercentualEncargo");
        descrisao = f(a, "Descrisao");
        chapeira = f(a, "NumeroChapeira");
        situacao = f(a, "SITUACAO");
        rDescricao = f(r, "Descricao");
        rChapeira = f(r, "NumeroChapeira");
        rEmpresa = f(r, "CodigoEmpresa");
        rResidualFiscal = f(r, "ResidualFiscal");
        rResidualSocietario = f(r, "ResidualSocietario");
        rResidualJusto = f(r, "ResidualJusto");
        rSituacao = f(r, "SituacaoDesc");
        rNumeroNF = f(r, "NumeroNF");
        rNomePessoa = f(r, "NomePessoa");
        docBem = f(docs, "CODIGOBEM");
        docNumeroNF = f(docs, "NUMERONF");
        docNomePessoa = f(docs, "NOMEPESSOA");
        dBem = f(doc, "CodigoBem");
        dNumeroNF = f(doc, "NumeroNF");
        dNomePessoa = f(doc, "NomePessoa");
    }
    std::vector<std::pair<TnField*, TnField*>> copias;  // result field, active-asset field
    TnField *bem, *valor, *valorSocietario, *valorJusto, *encargoFiscal, *encargoSocietario, *encargoJusto, *percentual, *descrisao, *chapeira,
        *situacao;
    TnField *rDescricao, *rChapeira, *rEmpresa, *rResidualFiscal, *rResidualSocietario, *rResidualJusto, *rSituacao, *rNumeroNF, *rNomePessoa;
    TnField *docBem, *docNumeroNF, *docNomePessoa;
    TnField *dBem, *dNumeroNF, *dNomePessoa;
};

bool TnRukDPConsultaBensAtivos::PassaFiltro(const Campos& c, int visao) const {
    const bool temValor = (visao == Fiscal && c.valor->AsFloat() > 0) || (visao == Societaria && c.valorSocietario->AsFloat() > 0)
                          || (visao == Justa && c.valorJusto->AsFloat() != 0);
    if (!temValor)
        return false;
    return !(visao == Fiscal && FPercentualEncargo >= 0 && c.percentual->AsFloat() != FPercentualEncargo);
}

QString TnRukDPConsultaBensAtivos::TextoSituacao(int situacao) {
    switch (situacao) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Baixa/Perdido");
    case 2: return QStringLiteral("Baixa/Vendido");
    case 3: return QStringLiteral("Aglutinado");
    case 4:
    case 5:
    case 6: return QStringLiteral("Depreciado");
    case 7: return QStringLiteral("Baixa/Devolvido");
    default: return {};
    }
}

void TnRukDPConsultaBensAtivos::AdicionarLinhas(const Campos& c, TnClientDataSet& docs) {
    TnClientDataSet& r = *m_cdsDados;
    r.Append();
    for (const auto& [destino, origem] : c.copias)
        destino->SetAsVariant(origem->AsVariant());
    c.rDescricao->SetAsVariant(c.descrisao->AsVariant().toString().left(150));
    c.rChapeira->SetAsVariant(c.chapeira->AsVariant().toString().left(20));
    c.rEmpresa->SetAsVariant(m_selecao.empresa);
    const auto n = [](const TnField* f) { return f->AsVariant().toDouble(); };
    c.rResidualFiscal->SetAsVariant(n(c.valor) - n(c.encargoFiscal));
    c.rResidualSocietario->SetAsVariant(n(c.valorSocietario) - n(c.encargoSocietario));
    c.rResidualJusto->SetAsVariant(n(c.valorJusto) - n(c.encargoJusto));
    const QVariant situacao = c.situacao->AsVariant();
    c.rSituacao->SetAsVariant(situacao.isNull() ? QString() : TextoSituacao(situacao.toInt()));

    const double bem = n(c.bem);
    const bool achou = docs.FindKey({bem});
    if (!FDetalhaDocumentosFiscais && achou) {
        c.rNumeroNF->SetAsVariant(c.docNumeroNF->AsVariant());
        c.rNomePessoa->SetAsVariant(c.docNomePessoa->AsString().left(50));
    }
    r.Post();
    // An asset with several allocations lists its documents once.
    if (FDetalhaDocumentosFiscais && achou && !m_cdsDocumentoFis->FindKey({bem})) {
        for (; !docs.Eof() && c.docBem->AsFloat() == bem; docs.Next()) {
            m_cdsDocumentoFis->Append();
            c.dBem->SetAsFloat(bem);
            c.dNumeroNF->SetAsVariant(c.docNumeroNF->AsVariant());
            c.dNomePessoa->SetAsString(c.docNomePessoa->AsString().left(50));
            m_cdsDocumentoFis->Post();
        }
    }
}

void TnRukDPConsultaBensAtivos::VisibilidadeColunas(int visao) {
    const auto mostrar = [this](const char* const* campos, std::size_t n, bool visivel) {
        for (std::size_t i = 0; i < n; ++i) {
            const QString c = QString::fromLatin1(campos[i]);
            m_cdsDados->FieldByName(c).SetVisible(visivel);
            m_gerente->SetColunaOculta(c, !visivel);
        }
    };
    mostrar(kColunasFiscal, std::size(kColunasFiscal), visao == Fiscal);
    mostrar(kColunasSocietario, std::size(kColunasSocietario), visao == Societaria);
    mostrar(kColunasJusto, std::size(kColunasJusto), visao == Justa);
}

void TnRukDPConsultaBensAtivos::CaptionsBandas(const Selecao& s) {
    qint64 estab = 1;
    if (!nConversao::paraInt64(s.estab, &estab))
        estab = 1;
    const auto cab = conexao().ExecutarSQL(
        QStringLiteral("SELECT E.NOMEEMPRESA, ES.INSCRFEDERAL FROM ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA "
                       "WHERE ES.CODIGOEMPRESA = :pCodigoEmpresa AND ES.CODIGOESTAB = :pCodigoEstab"),
        {{QStringLiteral("pCodigoEmpresa"), s.empresa}, {QStringLiteral("pCodigoEstab"), estab}});
    cab->First();
    const QString nome = cab->Eof() ? QString() : cab->Value(0).toString();
    const QString inscricao = cab->Eof() ? QString() : cab->Value(1).toString();
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemEmpresa"),
                               Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed() + QStringLiteral(" - ") + nome);
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemCnpj"), QStringLiteral("CNPJ: ") + inscricao);
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemTitulo"), QStringLiteral("Consulta dos Bens Ativos"));
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemEmissao"),
                               QStringLiteral("Emissão: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_gerente->SetCaptionBanda(QStringLiteral("TnGridBandsItemPeriodo"),
                               QStringLiteral("Período: ") + s.data.toString(QStringLiteral("MM/yyyy")));
}

void TnRukDPConsultaBensAtivos::Executar() {
    TnDMPowerParamcxGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando bens ativos..."));
    m_cdsDados->EmptyDataSet();
    m_cdsDocumentoFis->EmptyDataSet();
    m_cdsDados->DisableControls();
    m_cdsDocumentoFis->DisableControls();
    struct Final {
        TnRukDPConsultaBensAtivos* p;
        ~Final() {
            p->m_gerente->AtualizarBandasGrid();
            p->m_cdsDados->EnableControls();
            p->m_cdsDocumentoFis->EnableControls();
            p->m_gerente->RecolherTodos();
        }
    } final_{this};

    const int visao = Visao();
    std::unique_ptr<TnClientDataSet> ativos, docs;
    {
        // Allocations, charges and documents from one state of the database.
        Transacao leitura(conexao(), true);
        ativos = ListaBensAtivosPeriodo(conexao(), m_selecao);
        docs = ListaDocumentoFisBensAtivosPeriodo(conexao(), m_selecao);
        leitura.commit();
    }
    docs->SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
    const Campos campos(*ativos, *docs, *m_cdsDados, *m_cdsDocumentoFis);
    for (ativos->First(); !ativos->Eof(); ativos->Next())
        if (PassaFiltro(campos, visao))
            AdicionarLinhas(campos, *docs);
    VisibilidadeColunas(visao);
    m_cdsDados->First();
    m_cdsDocumentoFis->First();
    CaptionsBandas(m_selecao);
}

void TnRukDPConsultaBensAtivos::AbrirCadastroBem() {
    if (!m_cdsDados->Active() || m_cdsDados->IsEmpty())
        return;
    if (TnDM* dm = TnRukServicos::AbrirDMRukBemParaCodigo(qint64(m_cdsDados->FieldByName(QStringLiteral("Codigobem")).AsFloat())))
        ExibirFormModulo(*dm, ExibicaoForm::Maximizado);
}

// ---------------------------------------------------------------- the listings

std::unique_ptr<TnClientDataSet> TnRukDPConsultaBensAtivos::ListaBensAtivosPeriodo(Connection& c, const Selecao& s) {
    const SqlParams params = {{QStringLiteral("pCodigoEmpresa"), s.empresa},
                              {QStringLiteral("pData"), s.data},
                              {QStringLiteral("pInicioMes"), QDate(s.data.year(), s.data.month(), 1)},
                              {QStringLiteral("pNumeroBem"), s.numeroBem}};
    const QString numero = s.numeroBem > 0 ? QStringLiteral(" AND B.NUMEROBEM = :pNumeroBem ") : QString();
    // Held on the date: incorporated, not written off, merged or returned by then; the allocation in
    // force on the date and not transferred by then (as the ledger's closing balance reads it).
    const QString sqlAlocacoes =
        QStringLiteral(
            "SELECT B.CODIGOBEM, ALO.CODIGOBEMCONTACONTABIL, ALO.CODIGOESTAB, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, "
            "ALO.QUANTIDADE, ALO.VALOR, "
            "B.VALOR VALORBEM, ALO.CONTACTB, ALO.CODIGOCENTROCUSTO, ALO.CODIGOLOCALFISICO, B.NUMEROCHAPEIRA, B.SITUACAO, "
            "(SELECT COALESCE(SUM(BX.VALOR), 0) FROM RUKBAIXABEMCONTACONTABIL BX "
            " WHERE BX.CODIGOBEMCONTACONTABIL = ALO.CODIGOBEMCONTACONTABIL AND BX.DATABAIXA <= :pData) BAIXADO "
            "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM B ON B.CODIGOBEM = ALO.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ALO.CODIGOEMPRESA = :pCodigoEmpresa "
            "AND COALESCE(B.DATAINCORPORACAO, B.DATAAQUISICAO) <= :pData "
            "AND (B.SITUACAO NOT IN (1, 2, 3, 7) OR B.DATASITUACAO > :pData) "
            "AND ALO.DATAINICIAL <= :pData AND (ALO.DATAFINAL IS NULL OR ALO.DATAFINAL >= :pData) "
            "AND NOT EXISTS (SELECT 1 FROM RUKTRANSFBEMCONTACONTABIL T "
            " WHERE T.CODIGOBEMCONTACONTABIL = ALO.CODIGOBEMCONTACONTABIL AND T.DATATRANSF <= :pData) %1 %2 %3 %4 %5 "
            "ORDER BY B.NUMEROBEM, B.ADICAO, ALO.CODIGOBEMCONTACONTABIL")
            .arg(FilterInterval(QStringLiteral("ALO.CODIGOESTAB"), s.estab), FilterInterval(QStringLiteral("ALO.CONTACTB"), s.conta),
                 FilterInterval(QStringLiteral("ALO.CODIGOCENTROCUSTO"), s.centro),
                 FilterInterval(QStringLiteral("ALO.CODIGOLOCALFISICO"), s.local), numero);
    // Each view's configuration in force on the date (the latest started by then).
    const QString sqlConfiguracoes =
        QStringLiteral(
            "SELECT C.CODIGOBEM, %1 VISAO, C.VALORSOCIETARIO, C.PERCENTUALENCARGO FROM RUKCFGBEM C JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND (C.DATAINICIAL IS NULL OR C.DATAINICIAL <= :pData) %2 "
            "ORDER BY C.CODIGOBEM, C.CODIGOCFGBEM")
            .arg(kVisaoSql.arg(QStringLiteral("C")), numero);

    // Charges up to the date per allocation row and view, shared among the rows of one chart place.
    const QHash<qint64, encargos::EncargoAlocacao> porAlocacao = encargos::EncargosPorAlocacao(c, s.empresa, s.data,
                                                                                               QDate(s.data.year(), s.data.month(), 1));
    QHash<qint64, Configuracao> configuracoes;
    {
        const auto cf = c.ExecutarSQL(sqlConfiguracoes, params);
        for (cf->First(); !cf->Eof(); cf->Next()) {
            const int v = cf->Value(1).toInt();
            if (v < 1 || v > 3)
                continue;
            Configuracao& x = configuracoes[qint64(cf->Value(0).toDouble())];
            x.valor[v] = cf->Value(2).toDouble();
            x.tem[v] = true;
            if (v == Fiscal)
                x.percentual = cf->Value(3).toDouble();
        }
    }

    auto r = std::make_unique<TnClientDataSet>();
    TnFieldDefs& d = r->FieldDefs();
    for (const char* f : {"Codigobem", "NumeroBem", "Valor", "ValorSocietario", "ValorJusto", "CONTACTB", "CODIGOCENTROCUSTO",
                          "CODIGOLOCALFISICO", "EncargoFiscalMes", "EncargoSocietarioMes", "EncargoJustoMes", "EncargoFiscal",
                          "EncargoSocietario", "EncargoJusto", "PercentualEncargo"})
        d.Add(QString::fromLatin1(f), TnFieldType::Float);
    for (const char* f : {"CodigoEstab", "Adicao", "Quantidade", "SITUACAO"})
        d.Add(QString::fromLatin1(f), TnFieldType::Integer);
    d.Add(QStringLiteral("Descrisao"), TnFieldType::String, 300);
    d.Add(QStringLiteral("NumeroChapeira"), TnFieldType::String, 20);
    d.Add(QStringLiteral("DataAquisicao"), TnFieldType::Date);
    r->CreateDataSet();
    r->SetLogChanges(false);

    const auto a = c.ExecutarSQL(sqlAlocacoes, params);
    // Columns and fields by position, looked up once for the whole result.
    const auto col = [&](const char* nome) {
        const int i = a->FieldIndex(QString::fromLatin1(nome));
        if (i < 0)
            throw nException(QStringLiteral("Campo não encontrado na consulta: %1").arg(QString::fromLatin1(nome)));
        return i;
    };
    const int cBem = col("CODIGOBEM"), cAlocacao = col("CODIGOBEMCONTACONTABIL"), cEstab = col("CODIGOESTAB"), cDescrisao = col("DESCRISAO"),
              cNumero = col("NUMEROBEM"), cAdicao = col("ADICAO"), cAquisicao = col("DATAAQUISICAO"), cQuantidade = col("QUANTIDADE"),
              cValor = col("VALOR"), cBaixado = col("BAIXADO"), cValorBem = col("VALORBEM"), cChapeira = col("NUMEROCHAPEIRA"),
              cSituacao = col("SITUACAO");
    const int cPlano[] = {col("CONTACTB"), col("CODIGOCENTROCUSTO"), col("CODIGOLOCALFISICO")};
    const auto campo = [&](const char* nome) { return &r->FieldByName(QString::fromLatin1(nome)); };
    TnField *fBem = campo("Codigobem"), *fEstab = campo("CodigoEstab"), *fDescrisao = campo("Descrisao"), *fNumero = campo("NumeroBem"),
            *fAdicao = campo("Adicao"), *fAquisicao = campo("DataAquisicao"), *fQuantidade = campo("Quantidade"), *fValor = campo("Valor"),
            *fValorSocietario = campo("ValorSocietario"), *fValorJusto = campo("ValorJusto"), *fChapeira = campo("NumeroChapeira"),
            *fPercentual = campo("PercentualEncargo"), *fSituacao = campo("SITUACAO");
    TnField* const fPlano[] = {campo("CONTACTB"), campo("CODIGOCENTROCUSTO"), campo("CODIGOLOCALFISICO")};
    TnField* const fMes[] = {nullptr, campo("EncargoFiscalMes"), campo("EncargoSocietarioMes"), campo("EncargoJustoMes")};
    TnField* const fTotal[] = {nullptr, campo("EncargoFiscal"), campo("EncargoSocietario"), campo("EncargoJusto")};
    for (a->First(); !a->Eof(); a->Next()) {
        const qint64 bem = qint64(a->Value(cBem).toDouble());
        const double vivo = a->Value(cValor).toDouble() - a->Value(cBaixado).toDouble();
        const double valorBem = a->Value(cValorBem).toDouble();
        // The allocation's share of the asset, for the views whose value is the asset's.
        const double parte = valorBem != 0 ? vivo / valorBem : 0;
        const Configuracao cfg = configuracoes.value(bem);
        const encargos::EncargoAlocacao enc = porAlocacao.value(a->Value(cAlocacao).toLongLong());
        r->Append();
        fBem->SetAsVariant(double(bem));
        fEstab->SetAsVariant(a->Value(cEstab));
        fDescrisao->SetAsVariant(a->Value(cDescrisao));
        fNumero->SetAsVariant(a->Value(cNumero).toDouble());
        fAdicao->SetAsVariant(a->Value(cAdicao));
        fAquisicao->SetAsVariant(a->Value(cAquisicao));
        fQuantidade->SetAsVariant(int(a->Value(cQuantidade).toDouble()));
        fValor->SetAsVariant(vivo);
        fValorSocietario->SetAsVariant(cfg.tem[Societaria] ? cfg.valor[Societaria] * parte : 0.0);
        fValorJusto->SetAsVariant(cfg.tem[Justa] ? cfg.valor[Justa] * parte : 0.0);
        for (int i = 0; i < 3; ++i) {
            const QVariant v = a->Value(cPlano[i]);
            fPlano[i]->SetAsVariant(v.isNull() ? QVariant() : QVariant(v.toDouble()));
        }
        fChapeira->SetAsVariant(a->Value(cChapeira));
        for (int visao : {Fiscal, Societaria, Justa}) {
            fMes[visao]->SetAsVariant(enc.mes[visao]);
            fTotal[visao]->SetAsVariant(enc.total[visao]);
        }
        fPercentual->SetAsVariant(cfg.tem[Fiscal] ? QVariant(cfg.percentual) : QVariant());
        fSituacao->SetAsVariant(a->Value(cSituacao));
        r->Post();
    }
    return r;
}

std::unique_ptr<TnClientDataSet> TnRukDPConsultaBensAtivos::ListaDocumentoFisBensAtivosPeriodo(Connection& c, const Selecao& s) {
    const QString numero = s.numeroBem > 0 ? QStringLiteral(" AND B.NUMEROBEM = :pNumeroBem ") : QString();
    const auto q = c.ExecutarSQL(QStringLiteral("SELECT RD.CODIGOBEM, D.NUMERONF, P.NOMEPESSOA FROM RUKBEMDOCUMENTOFISCAL RD "
                                                "JOIN RUKBEM B ON B.CODIGOBEM = RD.CODIGOBEM "
                                                "JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = RD.CODIGODOCUMENTOFISCAL "
                                                "LEFT JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA "
                                                "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND RD.TIPODOCUMENTO = 0 %1 "
                                                "ORDER BY RD.CODIGOBEM, D.NUMERONF, RD.CODIGODOCUMENTOFISCAL")
                                     .arg(numero),
                                 {{QStringLiteral("pCodigoEmpresa"), s.empresa}, {QStringLiteral("pNumeroBem"), s.numeroBem}});
    auto r = std::make_unique<TnClientDataSet>();
    r->FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Float);
    r->FieldDefs().Add(QStringLiteral("NUMERONF"), TnFieldType::Integer);
    r->FieldDefs().Add(QStringLiteral("NOMEPESSOA"), TnFieldType::String, 100);
    r->CreateDataSet();
    r->SetLogChanges(false);
    TnField& fBem = r->FieldByName(QStringLiteral("CODIGOBEM"));
    TnField& fNumero = r->FieldByName(QStringLiteral("NUMERONF"));
    TnField& fPessoa = r->FieldByName(QStringLiteral("NOMEPESSOA"));
    for (q->First(); !q->Eof(); q->Next()) {
        r->Append();
        fBem.SetAsFloat(q->Value(0).toDouble());
        fNumero.SetAsVariant(q->Value(1));
        fPessoa.SetAsVariant(q->Value(2));
        r->Post();
    }
    return r;
}

static const nClassRegistrar<TnRukDPConsultaBensAtivos> reg("TnRukDPConsultaBensAtivos");
