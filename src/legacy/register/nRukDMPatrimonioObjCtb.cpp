#include "legacy/register/nRukDMPatrimonioObjCtb.h"

#include "core/Valores.h"
#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "base/CamposObjetoRuk.h"
#include "base/CarimboUsuario.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukAcoes.h"
#include "legacy/register/nRukDMObjetoCCustoLFisico.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"
#include "suite/ControleEstab.h"

#include <QDateTime>
#include <cmath>

namespace {

const QString kEmpresa = QStringLiteral("CODIGOEMPRESA");
const QString kItem = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
const QString kObjeto = QStringLiteral("CODIGOPATRIMONIOOBJ");
const QString kData = QStringLiteral("DATALCTORUK");
const QString kCategoria = QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\01 Item");

// The fields that computed periods and write-offs fix, in the data set's order.
const QStringList& camposFixos() {
    static const QStringList c{QStringLiteral("CODIGOESTAB"),      QStringLiteral("CONTACTB"),        QStringLiteral("DATALCTORUK"),
                               QStringLiteral("QUANTIDADE"),       QStringLiteral("VALORPATRIMONIO"), QStringLiteral("PERCENTENCARGO"),
                               QStringLiteral("VALORENCARGOACUM"), QStringLiteral("CONTACTBENCARGO")};
    return c;
}

const QString kInsertObj = QStringLiteral(
    "insert into PATRIMONIOOBJ (CODIGOEMPRESA,CODIGOPATRIMONIOOBJ,TIPOPATRIMONIO,DATALCTORUK,QUANTIDADE,VALORPATRIMONIO,DACONCREDITO,"
    "DACONBASECALCULO,NUMEROCHAP,DATAGARANTIA,DESCRPATRIMONIO,DATAINICIALCRED,DATAFINALCRED) values (:CODIGOEMPRESA,:CODIGOPATRIMONIOOBJ,"
    ":TIPOPATRIMONIO,:DATALCTORUK,:QUANTIDADE,:VALORPATRIMONIO,:DACONCREDITO,:DACONBASECALCULO,:NUMEROCHAP,:DATAGARANTIA,:DESCRPATRIMONIO,"
    ":DATAINICIALCRED,:DATAFINALCRED)");
const QString kUpdateObj = QStringLiteral(
    "update PATRIMONIOOBJ set TIPOPATRIMONIO = :TIPOPATRIMONIO,DATALCTORUK = :DATALCTORUK,QUANTIDADE = :QUANTIDADE,"
    "VALORPATRIMONIO = :VALORPATRIMONIO,DACONCREDITO = :DACONCREDITO,DACONBASECALCULO = :DACONBASECALCULO,NUMEROCHAP = :NUMEROCHAP,"
    "DATAGARANTIA = :DATAGARANTIA,DESCRPATRIMONIO = :DESCRPATRIMONIO,DATAINICIALCRED = :DATAINICIALCRED,DATAFINALCRED = :DATAFINALCRED "
    "where CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ");
// An object of several items keeps the values of its first.
const QString kUpdateObjParcial = QStringLiteral(
    "update PATRIMONIOOBJ set TIPOPATRIMONIO = :TIPOPATRIMONIO,QUANTIDADE = :QUANTIDADE,DACONCREDITO = :DACONCREDITO,"
    "NUMEROCHAP = :NUMEROCHAP,DATAGARANTIA = :DATAGARANTIA,DESCRPATRIMONIO = :DESCRPATRIMONIO "
    "where CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ");
const QString kDeleteObj = QStringLiteral(
    "delete from PATRIMONIOOBJ where CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ");

// Object codes are carried as floating point, exact up to ten digits.
QVariant codigoGrande(double v) { return ValorGrande(std::llround(v)); }
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant textoOuNulo(const QString& t) { return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); }

SqlParams paramsObjeto(const TRecDadosRukObj& r) {
    return {{QStringLiteral("CODIGOEMPRESA"), r.CodigoEmpresa},
            {QStringLiteral("CODIGOPATRIMONIOOBJ"), codigoGrande(r.CodigoPatrimonioObj)},
            {QStringLiteral("TIPOPATRIMONIO"), r.TipoPatrimonio},
            {QStringLiteral("DATALCTORUK"), dataOuNulo(r.DataLctoRuk)},
            {QStringLiteral("QUANTIDADE"), r.Quantidade},
            {QStringLiteral("VALORPATRIMONIO"), r.ValorPatrimonio},
            {QStringLiteral("DACONCREDITO"), r.DACONCredito},
            {QStringLiteral("DACONBASECALCULO"), r.DACONBASECALCULO},
            {QStringLiteral("NUMEROCHAP"), textoOuNulo(r.NumeroChapa)},
            {QStringLiteral("DATAGARANTIA"), dataOuNulo(r.DataGarantia)},
            {QStringLiteral("DESCRPATRIMONIO"), r.DescrPatrimonio},
            {QStringLiteral("DATAINICIALCRED"), dataOuNulo(r.DataInicialCred)},
            {QStringLiteral("DATAFINALCRED"), dataOuNulo(r.DataFinalCred)}};
}

SqlParams chaveItem(int empresa, qint64 item) {
    return {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}};
}
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

bool mudou(const TnField& f) {
    const QVariant a = f.OldValue(), b = f.AsVariant();
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    if (f.DataType() == TnFieldType::Float || f.DataType() == TnFieldType::Currency)
        return RoundValor(a.toDouble(), 4) != RoundValor(b.toDouble(), 4);
    return a != b;
}

}  // namespace

TnRukDMPatrimonioObjCtb::TnRukDMPatrimonioObjCtb(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOPATRIMONIOOBJ,t_t.CODIGOESTAB,t_t.CONTACTB,t_t.NUMEROITEM,"
        "t_t.NUMEROADICAO,t_t.DATALCTORUK,t_t.CODIGOPESSOA,t_t.NUMERONF,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.PERCENTENCARGO,"
        "t_t.VALORENCARGOACUM,t_t.CONTACTBENCARGO,t_t.BAIXADO,t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO,t_t.ORIGEMDADO,"
        "t_t.CODIGOPATRIMONIOOBJCTBORI,t_t.DATAINICIALCRED,t_t.DATAFINALCRED,t_t.DACONBASECALCULO,t_t.TIPOENTRADA,PO.TIPOPATRIMONIO,"
        "PO.DACONCREDITO,PO.NUMEROCHAP,PO.DATAGARANTIA,PO.DESCRPATRIMONIO from PATRIMONIOOBJCTB t_t join PATRIMONIOOBJ PO on "
        "PO.CODIGOEMPRESA = t_t.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = t_t.CODIGOPATRIMONIOOBJ "
        "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB");
    d.tabela = QStringLiteral("PATRIMONIOOBJCTB");
    d.caption = QStringLiteral("Item");
    d.ordem = QStringLiteral("Item");
    d.cadCons = QStringLiteral("nRukDCPatrimonioObjCtb");
    d.podeAlterarChave = false;

    d.campo(kEmpresa, QStringLiteral("CODIGOEMPRESA")).requerido = true;
    CamposObjetoRuk::Definir(d);
    TnDefinicao& chave = d.campo(kItem);
    chave.label = QStringLiteral("Número Lançamento");
    chave.autoIncremento = true;
    chave.minimo = 1;
    chave.maximo = ValorGrande(9999999999LL);
    for (const char* oculto :
         {"CODIGOPATRIMONIOOBJ", "BAIXADO", "CODIGOUSUARIO", "DATAHORAUSUARIO", "ORIGEMDADO", "CODIGOPATRIMONIOOBJCTBORI", "TIPOENTRADA"}) {
        TnDefinicao& o = d.campo(QString::fromLatin1(oculto));
        o.visivel = false;
    }
    d.campo(QStringLiteral("CODIGOUSUARIO")).naoImportar = true;
    d.campo(QStringLiteral("DATAHORAUSUARIO")).naoImportar = true;
    d.campo(QStringLiteral("BAIXADO")).nomesValores = QStringLiteral("Não=0;Sim=1");
    TnDefinicao& estab = d.campo(QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB"));
    estab.requerido = true;
    TnDefinicao& conta = d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB"));
    conta.label = QStringLiteral("Conta Contábil");
    conta.requerido = true;
    TnDefinicao& contaEnc = d.campo(QStringLiteral("CONTACTBENCARGO"), QStringLiteral("CONTACTB"));
    contaEnc.label = QStringLiteral("Conta Contábil Encargo");
    TnDefinicao& numero = d.campo(QStringLiteral("NUMEROITEM"));
    numero.label = QStringLiteral("Número do Item");
    numero.requerido = true;
    numero.digitos = 10;
    numero.hint = QStringLiteral("Informe o código do item.");
    TnDefinicao& adicao = d.campo(QStringLiteral("NUMEROADICAO"));
    adicao.label = QStringLiteral("Adição");
    adicao.requerido = true;
    adicao.digitos = 9;
    adicao.hint = QStringLiteral("Informe o código da adição do item.");
    d.campo(kData).hint = QStringLiteral("Informe a data de aquisição do item.");
    TnDefinicao& pessoa = d.campo(QStringLiteral("CODIGOPESSOA"), QStringLiteral("CODIGOPESSOA"));
    pessoa.label = QStringLiteral("Fornecedor");
    pessoa.hint = QStringLiteral("Informe o código do fornecedor.");
    pessoa.largura = 18;
    TnDefinicao& nf = d.campo(QStringLiteral("NUMERONF"));
    nf.label = QStringLiteral("Número da NF");
    nf.digitos = 9;
    nf.hint = QStringLiteral("Informe o número da NF que deu origem ao item que está sendo cadastrado.");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor do Item");
    valor.digitos = 14;
    valor.formatoExibicao = QStringLiteral("#,##0.00");
    valor.hint = QStringLiteral("Informe o valor do item");
    TnDefinicao& percentual = d.campo(QStringLiteral("PERCENTENCARGO"));
    percentual.label = QStringLiteral("Percentual do Encargo");
    percentual.digitos = 5;
    percentual.decimais = 2;
    percentual.formatoExibicao = QStringLiteral("#,##0.00");
    percentual.hint = QStringLiteral("Informe o percentual do encargo do item");
    TnDefinicao& acumulado = d.campo(QStringLiteral("VALORENCARGOACUM"));
    acumulado.label = QStringLiteral("Encargo acumulado");
    acumulado.digitos = 14;
    acumulado.decimais = 2;
    acumulado.formatoExibicao = QStringLiteral("#,##0.00");
    acumulado.hint = QStringLiteral("Informe o encargo acumulado");
    d.campo(QStringLiteral("TIPOPATRIMONIO")).hint = QStringLiteral("Informe a forma como foi adquirido esse item.");
    d.campo(QStringLiteral("DACONCREDITO")).nomesValores =
        QStringLiteral("Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6");
    TnDefinicao& credIni = d.campo(QStringLiteral("DATAINICIALCRED"));
    credIni.label = QStringLiteral("Data Inicial Crédito");
    credIni.hint = QStringLiteral("Informe a data inicial para utilização do crédito.");
    TnDefinicao& credFim = d.campo(QStringLiteral("DATAFINALCRED"));
    credFim.label = QStringLiteral("Data Final Crédito");
    credFim.hint = QStringLiteral("Informe a data final para utilização do crédito.");
    TnDefinicao& base = d.campo(QStringLiteral("DACONBASECALCULO"));
    base.digitos = 14;
    base.formatoExibicao = QStringLiteral("#,##0.00");
    base.hint = QStringLiteral("Informe o valor do item");
    d.campo(QStringLiteral("NUMEROCHAP")).hint = QStringLiteral("Informe o número da chapeira do item.");
    d.campo(QStringLiteral("DATAGARANTIA")).hint = QStringLiteral("Informe a data de termino da garantia desse item.");
    d.campo(QStringLiteral("DESCRPATRIMONIO")).controle = TnDefinicao::Controle::Memo;
    d.campo(QStringLiteral("DATAHORAUSUARIO")).label = QStringLiteral("Data Hora Cadastro");

    SetDefIntEnter(QStringLiteral("NUMEROITEM"), [this](TnField& f) { DoNumeroItemEnter(f); });
    SetDefIntEnter(QStringLiteral("NUMEROADICAO"), [this](TnField& f) { DoNumeroAdicaoEnter(f); });
    SetDefIntExit(QStringLiteral("NUMEROADICAO"), [this](TnField& f) { DoNumeroAdicaoExit(f); });
    SetDefIntEnter(QStringLiteral("PERCENTENCARGO"), [this](TnField& f) { DoPercentEncargoEnter(f); });
    SetDefIntEnter(QStringLiteral("VALORENCARGOACUM"), [this](TnField& f) { DoValorEncargoAcumEnter(f); });
    SetDefIntExit(kData, [this](TnField& f) { DoDataLctoRukExit(f); });
    SetDefIntEnter(QStringLiteral("DACONBASECALCULO"), [this](TnField& f) { DoDaconBaseCalculoEnter(f); });
    SetDefIntEnter(QStringLiteral("DATAINICIALCRED"), [this](TnField& f) { DoDataInicialCredEnter(f); });
    SetDefIntEnter(QStringLiteral("DATAFINALCRED"), [this](TnField& f) { DoDataFinalCredEnter(f); });
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.ProviderBeforeUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind k, bool&) { antesDeGravar(ds, k); };
    eventos.ProviderAfterUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind k) { depoisDeGravar(ds, k); };
}

void TnRukDMPatrimonioObjCtb::Refresh() {
    TnDMClientDataSet::Refresh();
    ControleContaCtb().Refresh();
}

void TnRukDMPatrimonioObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{Modulo::Patrimonio, {kCategoria, QStringLiteral("Item"), 1, 232, true, {}}},
                     {Modulo::Fiscal, {QStringLiteral("02 Movimentos\\01 Item"), QStringLiteral("Item"), 1, 232, false, {}}}});
}

void TnRukDMPatrimonioObjCtb::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    m_form = form;
    if (!form)
        return;
    form->CriarToolButton(QStringLiteral("Recalcular Campo"), QStringLiteral("Recalcular valor do campo atual"), 220,
                          QStringLiteral("Ctrl+Return"), [this] { actRecalcularCampo(m_form ? m_form->foco() : QString()); });
    form->CriarToolButton(QStringLiteral("CentroCusto"), QStringLiteral("Exibir centros de custo do item"), 121, QStringLiteral("Ctrl+F7"),
                          [this] { ExibirDMCentroCusto(); });
    form->CriarToolButton(QStringLiteral("LocalFisico"), QStringLiteral("Exibir locais físicos do item"), 122, QStringLiteral("Ctrl+F8"),
                          [this] { ExibirDMLocalFisico(); });
    if (!form->label(QStringLiteral("FLblInfo")))
        form->CriarLabel(QStringLiteral("FLblInfo"));
}

void TnRukDMPatrimonioObjCtb::LimparChaveConfig() {
    FChaveConfigObj.clear();
    FEmpresaContabiliza = -1;
}

// ---------------------------------------------------------------------------------------------
// Settings of the item's company and account

int TnRukDMPatrimonioObjCtb::tipoEncargo() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.FieldByName(QStringLiteral("CONTACTB")).IsNull())
        return 0;
    return ControleContaCtb().AsInteger(ds.FieldByName(kEmpresa).AsInteger(), ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt(),
                                        QStringLiteral("TipoEncargo"));
}

QDate TnRukDMPatrimonioObjCtb::inicioExercicio() {
    TnUtilCFGRuk cfg;  // its own cache, so the shared one stays on its company
    cfg.SetCodigoEmpresa(nClientDataSet().FieldByName(kEmpresa).AsInteger());
    return cfg.DataInicialExerc();
}

bool TnRukDMPatrimonioObjCtb::usaGarantia() {
    const QVariant v = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("USACONTROLEGARANTIA"),
                                                 QStringLiteral("CODIGOEMPRESA = :pE"),
                                                 {{QStringLiteral("pE"), nClientDataSet().FieldByName(kEmpresa).AsInteger()}});
    return v.toString().trimmed() == QLatin1String("1");
}

bool TnRukDMPatrimonioObjCtb::GetContabilizaPorItem() {
    const int empresa = nClientDataSet().Active() ? nClientDataSet().FieldByName(kEmpresa).AsInteger() : 0;
    if (empresa != FEmpresaContabiliza) {
        const QVariant t = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("TIPOCONTABILIZACAO"),
                                                     QStringLiteral("CODIGOEMPRESA = :pE"), {{QStringLiteral("pE"), empresa}});
        FContabilizaPorItem = !t.isNull() && !t.toString().trimmed().isEmpty() && t.toInt() == 2;
        FEmpresaContabiliza = empresa;
    }
    return FContabilizaPorItem;
}

// ---------------------------------------------------------------------------------------------
// The object row

double TnRukDMPatrimonioObjCtb::GetCodigoObj(int codigoEmpresa) {
    const QString filtro = QStringLiteral("CODIGOEMPRESA = %1").arg(codigoEmpresa);
    if (filtro != FChaveConfigObj) {
        FCodigoRukObj = double(conexao().PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJ"), kObjeto, QStringLiteral("CODIGOEMPRESA = :pE"),
                                                            9999999999LL, 1, {{QStringLiteral("pE"), codigoEmpresa}}));
        FChaveConfigObj = filtro;
    } else {
        FCodigoRukObj += 1;
    }
    return FCodigoRukObj;
}

double TnRukDMPatrimonioObjCtb::InserirObjetoRuk(const TRecDadosRukObj& dados) {
    TRecDadosRukObj r = dados;
    r.CodigoPatrimonioObj = GetCodigoObj(r.CodigoEmpresa);
    // Two users may draw the same code: the next ones are tried, each in a savepoint of its own.
    for (int tentativa = 0;; ++tentativa) {
        try {
            Transacao t(conexao());
            conexao().ExecutarSQLDireto(kInsertObj, paramsObjeto(r));
            t.commit();
            return r.CodigoPatrimonioObj;
        } catch (const EDatabaseError& e) {
            if (e.classe() != EDatabaseError::ChaveDuplicada || tentativa >= 10)
                throw;
            r.CodigoPatrimonioObj = GetCodigoObj(r.CodigoEmpresa);
        }
    }
}

int TnRukDMPatrimonioObjCtb::AlterarObjetoRuk(const TRecDadosRukObj& r) {
    Connection& c = conexao();
    const int itens = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("COUNT(*)"),
                                        QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                        {{QStringLiteral("pE"), r.CodigoEmpresa}, {QStringLiteral("pO"), codigoGrande(r.CodigoPatrimonioObj)}})
                          .toInt();
    TRecDadosRukObj dados = r;
    if (dados.DescrPatrimonio.isEmpty())
        dados.DescrPatrimonio = nClientDataSet().FieldByName(QStringLiteral("DESCRPATRIMONIO")).AsString();
    SqlParams p = paramsObjeto(dados);
    const int n = c.ExecutarSQLDireto(itens == 1 ? kUpdateObj : kUpdateObjParcial, p);
    // The object takes the date of its register-entered item even when it has several.
    if (r.CodigoPatrimonioObjOrig.isNull())
        c.ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJ set DATALCTORUK = :pD where CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                            {{QStringLiteral("pD"), dataOuNulo(r.DataLctoRuk)},
                             {QStringLiteral("pE"), r.CodigoEmpresa},
                             {QStringLiteral("pO"), codigoGrande(r.CodigoPatrimonioObj)}});
    return n;
}

int TnRukDMPatrimonioObjCtb::ExcluirObjetoRuk(int codigoEmpresa, double codigoPatrimonioObj) {
    Connection& c = conexao();
    const SqlParams p{{QStringLiteral("pE"), codigoEmpresa}, {QStringLiteral("pO"), codigoGrande(codigoPatrimonioObj)}};
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), kEmpresa, QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"), p))
        return 0;
    return c.ExecutarSQLDireto(kDeleteObj, {{QStringLiteral("CODIGOEMPRESA"), codigoEmpresa},
                                            {QStringLiteral("CODIGOPATRIMONIOOBJ"), codigoGrande(codigoPatrimonioObj)}});
}

TRecDadosRukObj TnRukDMPatrimonioObjCtb::dadosObjeto() const {
    TnClientDataSet& ds = nClientDataSet();
    auto f = [&ds](const char* n) -> TnField& { return ds.FieldByName(QString::fromLatin1(n)); };
    TRecDadosRukObj r;
    r.CodigoEmpresa = f("CODIGOEMPRESA").AsInteger();
    r.CodigoPatrimonioObj = f("CODIGOPATRIMONIOOBJ").AsFloat();
    r.CodigoPatrimonioObjOrig = f("CODIGOPATRIMONIOOBJCTBORI").AsVariant();
    r.TipoPatrimonio = f("TIPOPATRIMONIO").IsNull() ? 1 : f("TIPOPATRIMONIO").AsInteger();
    r.DataLctoRuk = f("DATALCTORUK").AsDate();
    r.Quantidade = f("QUANTIDADE").AsInteger();
    r.ValorPatrimonio = f("VALORPATRIMONIO").AsFloat();
    r.DACONCredito = f("DACONCREDITO").IsNull() ? 1 : f("DACONCREDITO").AsInteger();
    r.DACONBASECALCULO = f("DACONBASECALCULO").AsFloat();
    r.NumeroChapa = f("NUMEROCHAP").AsString();
    r.DataGarantia = f("DATAGARANTIA").AsDate();
    r.DescrPatrimonio = f("DESCRPATRIMONIO").AsString();
    r.DataInicialCred = f("DATAINICIALCRED").AsDate();
    r.DataFinalCred = f("DATAFINALCRED").AsDate();
    return r;
}

void TnRukDMPatrimonioObjCtb::antesDeGravar(TnClientDataSet& ds, TnUpdateKind kind) {
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    if (kind == TnUpdateKind::ukInsert) {
        // An imported item may name an object of its own; one that names none gets a new object too.
        if (Importacao() && !ds.FieldByName(kObjeto).IsNull() && ds.FieldByName(kObjeto).AsLargeInt() != 0
            && conexao().PegarTemRegistro(
                QStringLiteral("PATRIMONIOOBJ"), kEmpresa, QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                {{QStringLiteral("pE"), empresa}, {QStringLiteral("pO"), codigoGrande(ds.FieldByName(kObjeto).AsFloat())}}))
            return;
        GravarCampo(ds.FieldByName(kObjeto), codigoGrande(InserirObjetoRuk(dadosObjeto())));
    } else if (kind == TnUpdateKind::ukModify) {
        if (!Importacao())
            AlterarObjetoRuk(dadosObjeto());
    } else if (kind == TnUpdateKind::ukDelete) {
        m_empresaExcluida = empresa;
        m_objetoExcluido = ds.FieldByName(kObjeto).AsFloat();
        excluirDependentes(empresa, ds.FieldByName(kItem).AsLargeInt());
    }
}

void TnRukDMPatrimonioObjCtb::depoisDeGravar(TnClientDataSet&, TnUpdateKind kind) {
    if (kind == TnUpdateKind::ukDelete)
        ExcluirObjetoRuk(m_empresaExcluida, m_objetoExcluido);
}

void TnRukDMPatrimonioObjCtb::excluirDependentes(int empresa, qint64 item) {
    // Named one by one (no cascade in the database): nothing of the item may stay behind.
    Connection& c = conexao();
    for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJBAIXA", "PATRIMONIOOBJPERC", "PATRIMONIOENCCTB",
                               "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO", "PATRIMONIOOBJGRUPO"}) {
        const QString t = QString::fromLatin1(tabela);
        if (c.tableExists(t))
            c.ExecutarSQLDireto(QStringLiteral("delete from %1 where %2").arg(t, kCondItem), chaveItem(empresa, item));
    }
}

// ---------------------------------------------------------------------------------------------
// Automatic values, field states, validation

void TnRukDMPatrimonioObjCtb::valoresAutomaticos() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.IsEditing())
        return;
    auto f = [&ds](const char* n) -> TnField& { return ds.FieldByName(QString::fromLatin1(n)); };
    if (CarimboUsuario::HouveAlteracoes(ds)) {
        CarimboUsuario::Carimbar(*this);
        // A row of a movement keeps how it entered.
        if (ds.State() == TnDataSetState::dsInsert && f("TIPOENTRADA").IsNull())
            GravarCampo(f("TIPOENTRADA"), 1);
    }
    const int dacon = f("DACONCREDITO").AsInteger();
    if (dacon == 1 || dacon == 6)
        GravarCampo(f("DACONBASECALCULO"), 0.0);
    if (Importacao()) {
        if (f("DESCRPATRIMONIO").AsString().trimmed().isEmpty())
            GravarCampo(f("DESCRPATRIMONIO"), QStringLiteral("*** Importacao ***"));
        if (f("BAIXADO").IsNull())
            GravarCampo(f("BAIXADO"), QStringLiteral("0"));
        return;
    }
    if (tipoEncargo() == 1 && f("PERCENTENCARGO").IsNull() && f("VALORENCARGOACUM").IsNull()) {
        GravarCampo(f("PERCENTENCARGO"), 0.0);
        GravarCampo(f("VALORENCARGOACUM"), 0.0);
    }
    if (!usaGarantia() && !f("DATAGARANTIA").IsNull())
        GravarCampo(f("DATAGARANTIA"), QVariant());
    if (f("BAIXADO").AsString().trimmed().isEmpty())
        GravarCampo(f("BAIXADO"), QStringLiteral("0"));
}

void TnRukDMPatrimonioObjCtb::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    valoresAutomaticos();
}

void TnRukDMPatrimonioObjCtb::ConfigurarCampo(TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    TnClientDataSet& ds = nClientDataSet();
    if (campo.Index() != 0 || Importacao() || !ds.Active())
        return;
    auto f = [&ds](const char* n) -> TnField& { return ds.FieldByName(QString::fromLatin1(n)); };
    // As the charge computation reads it: only type 1 carries no charge (an empty type does).
    const bool encargo = tipoEncargo() != 1;
    f("PERCENTENCARGO").SetReadOnly(!encargo);
    const QDate inicio = inicioExercicio();
    f("VALORENCARGOACUM").SetReadOnly(!(encargo && !f("DATALCTORUK").IsNull() && inicio.isValid() && f("DATALCTORUK").AsDate() < inicio));
    const int dacon = f("DACONCREDITO").AsInteger();
    f("DACONBASECALCULO").SetReadOnly(!(dacon >= 2 && dacon <= 5));
    const bool credito = dacon >= 2 && dacon <= 6;
    for (const char* n : {"DATAINICIALCRED", "DATAFINALCRED"}) {
        f(n).SetReadOnly(!credito);
        f(n).SetRequired(credito);
    }
    f("DATAGARANTIA").SetReadOnly(!usaGarantia());
    const bool porItem = GetContabilizaPorItem();
    f("CONTACTBENCARGO").SetReadOnly(!porItem);
    f("CONTACTBENCARGO").SetRequired(porItem);
    FLblInfo = MontarTextoAux();
    if (m_form)
        if (TnLabel* l = m_form->label(QStringLiteral("FLblInfo")))
            l->texto = FLblInfo;
}

void TnRukDMPatrimonioObjCtb::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    auto f = [&ds](const char* n) -> TnField& { return ds.FieldByName(QString::fromLatin1(n)); };
    for (const char* n : {"CODIGOPATRIMONIOOBJ", "PERCENTENCARGO", "VALORENCARGOACUM"})
        if (f(n).IsNull())
            GravarCampo(f(n), 0);
    valoresAutomaticos();
    TnDMClientDataSet::ValidarDado();
    if (!Importacao())
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, kData);
    if (f("VALORPATRIMONIO").AsFloat() <= 0)
        throw EnField(&f("VALORPATRIMONIO"), QStringLiteral("Valor do item deve ser maior que zero."));
    const int empresa = f("CODIGOEMPRESA").AsInteger();
    const qint64 conta = f("CONTACTB").AsLargeInt();
    if (ds.State() == TnDataSetState::dsInsert) {
        if (ControleContaCtb().AsInteger(empresa, conta, QStringLiteral("ContaImob")) == 0)
            throw EnField(&f("CONTACTB"), QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
        const QString tipoConta = ControleContaCtb().AsString(empresa, conta, QStringLiteral("TipoConta")).trimmed();
        if (tipoConta.isEmpty() || tipoConta == QLatin1String("1"))
            throw EnField(&f("CONTACTB"), QStringLiteral("A conta contábil não deve ser sintética!"));
    }
    if (f("DACONCREDITO").AsInteger() == 6 && tipoEncargo() == 1)
        throw EnField(&f("DACONCREDITO"), QStringLiteral("Para utilizar a regra da DACON igual a \"Depreciação\" a conta contábil deve "
                                                         "obrigatoriamente, possuir encargo!"));
    ValidarAlteracao();
}

void TnRukDMPatrimonioObjCtb::ValidarAlteracao() {
    TnClientDataSet& ds = nClientDataSet();
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    const qint64 item = ds.FieldByName(kItem).AsLargeInt();
    const bool insercao = ds.State() == TnDataSetState::dsInsert;
    Connection& c = conexao();
    const QDate data = ds.FieldByName(kData).AsDate();
    const bool apurado = !Importacao()
                         && (ControleApuracao().ProcurarApuracao(empresa, data, true)
                             || ControleApuracao().ProcurarApuracao(empresa, data, false));
    FMostrarDMAux = !apurado;
    auto primeiroAlterado = [&ds]() -> TnField* {
        for (const QString& n : camposFixos())
            if (mudou(ds.FieldByName(n)))
                return &ds.FieldByName(n);
        return nullptr;
    };
    if (apurado) {
        if (insercao)
            throw EnField(&ds.FieldByName(kItem),
                          QStringLiteral("Não é possível inserir, excluir ou alterar itens em períodos apurados! Para "
                                         "realizar está operação é necessário limpar a apuração dos períodos já apurados!"));
        if (TnField* f = primeiroAlterado())
            throw EnField(f, QStringLiteral("Não é possível alterar \"%1\" em períodos apurados.").arg(f->DisplayLabel()));
    }
    if (insercao)
        return;
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), kEmpresa, kCondItem, chaveItem(empresa, item)))
        if (TnField* f = primeiroAlterado())
            throw EnField(f, QStringLiteral("Não é possível alterar \"%1\" em itens que contenham alguma baixa.").arg(f->DisplayLabel()));
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), kEmpresa,
                           QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                           chaveItem(empresa, item)))
        throw EnField(&ds.FieldByName(kItem), QStringLiteral("Não é possível alterar itens que deram origem a outros itens (transferência ou "
                                                             "aglutinação)!"));
}

void TnRukDMPatrimonioObjCtb::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    const qint64 item = ds.FieldByName(kItem).AsLargeInt();
    Connection& c = conexao();
    // The rows derived from this one would lose their origin.
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), kEmpresa,
                           QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                           chaveItem(empresa, item)))
        throw EnField(&ds.FieldByName(kItem), QStringLiteral("Não é possível excluir itens que deram origem a outros itens (transferência ou "
                                                             "aglutinação)!"));
    if (Importacao())
        return;
    if (ds.State() != TnDataSetState::dsInsert)
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, kData);
    const QDate data = ds.FieldByName(kData).AsDate();
    if (ControleApuracao().ProcurarApuracao(empresa, data, false) || ControleApuracao().ProcurarApuracao(empresa, data, true))
        throw EnField(&ds.FieldByName(kItem), QStringLiteral("Não é possível inserir, excluir ou alterar itens em períodos apurados! Para "
                                                             "realizar está operação é necessário limpar a apuração dos períodos já apurados!"));
    if (c.tableExists(QStringLiteral("LCTOBEM"))) {
        const QVariantList ciap = c.PegarValorCampo(QStringLiteral("LCTOBEM"), QStringLiteral("CHAVELCTOBEM, DESCRBEM"),
                                                    QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pEstab and "
                                                                   "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                                                    {{QStringLiteral("pCodigoEmpresa"), empresa},
                                                     {QStringLiteral("pEstab"), ds.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger()},
                                                     {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}})
                                      .toList();
        if (!ciap.isEmpty() && !ciap.value(0).toString().trimmed().isEmpty() && !ciap.value(1).toString().trimmed().isEmpty()) {
            sessao().dialogs().nMessageDlg(QStringLiteral("Existem lançamentos no \"CIAP - Cadastro de Bens\" vinculados a este Item!\n\n"
                                                          "Número do Bem: %1\nDescrição: %2\n\nPara poder excluir este Item, primeiramente "
                                                          "deverá ser excluído o Bem no \"CIAP - Cadastro de Bens\".")
                                               .arg(ciap.value(0).toString(), ciap.value(1).toString()),
                                           TipoDialogo::Informacao, {QStringLiteral("Ok")});
            Abort();
        }
    }
}

void TnRukDMPatrimonioObjCtb::nClientDataSetAfterPost(TnClientDataSet&) {
    if (!Importacao() && FMostrarDMAux) {
        TnUtilCFGRuk cfg;
        cfg.SetCodigoEmpresa(nClientDataSet().FieldByName(kEmpresa).AsInteger());
        if (cfg.UsaCentroCusto())
            ExibirDMCentroCusto();
        if (cfg.UsaLocalFisico())
            ExibirDMLocalFisico();
    }
    FMostrarDMAux = true;
}

// ---------------------------------------------------------------------------------------------
// The allocation registers

void TnRukDMPatrimonioObjCtb::ExibirDMCentroCusto() { ExibirDMAuxiliar(QStringLiteral("TnRukDMPatrimonioObjCCusto")); }
void TnRukDMPatrimonioObjCtb::ExibirDMLocalFisico() { ExibirDMAuxiliar(QStringLiteral("TnRukDMPatrimonioObjLFisico")); }

void TnRukDMPatrimonioObjCtb::ExibirDMAuxiliar(const QString& classe) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty())
        return;
    auto* dm = qobject_cast<TnRukDMObjetoCCustoLFisico*>(PrepararDM(classe));
    if (!dm)
        throw nException(QStringLiteral("Não é possível chamar a tabela auxiliar do item!\nVerifique a permissão de acesso para ") + classe);
    dm->SetAcessoMenu(false);
    struct Volta {
        TnRukDMObjetoCCustoLFisico* dm;
        ~Volta() {
            if (dm->nClientDataSet().Active() && dm->nClientDataSet().IsEditing())
                dm->nClientDataSet().Cancel();
            dm->SetAcessoMenu(true);
            dm->FiltrarDados();
        }
    } volta{dm};
    dm->SetCodigoEmpresa(ds.FieldByName(kEmpresa).AsInteger());
    dm->SetCodigoPatrimonioObjCtb(ds.FieldByName(kItem).AsLargeInt());
    dm->SetDataLctoRuk(ds.FieldByName(kData).AsDate());
    dm->FiltrarDados();
    // The person starts the first row with "Incluir": the form opens on the item's rows as they are.
    ExibirFormModulo(*dm, ExibicaoForm::Modal);
}

QString TnRukDMPatrimonioObjCtb::MontarTextoAux() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName(QStringLiteral("BAIXADO")).AsString().trimmed() != QLatin1String("1"))
        return {};
    const QVariantList l =
        conexao()
            .PegarValorCampo(QStringLiteral("PATRIMONIOOBJBAIXA P"), QStringLiteral("P.TIPOBAIXA, P.DATABAIXA"),
                             QStringLiteral("P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
                                            "P.DATABAIXA = (select max(PB.DATABAIXA) from PATRIMONIOOBJBAIXA PB where "
                                            "PB.CODIGOEMPRESA = P.CODIGOEMPRESA and PB.CODIGOPATRIMONIOOBJCTB = "
                                            "P.CODIGOPATRIMONIOOBJCTB)"),
                             chaveItem(ds.FieldByName(kEmpresa).AsInteger(), ds.FieldByName(kItem).AsLargeInt()))
            .toList();
    if (l.isEmpty())
        return {};
    static const char* const textos[] = {"", "Vendido em: ", "Perdido em: ", "Transferido em: ", "Aglutinado em: "};
    const int tipo = l.value(0).toInt();
    if (tipo < 1 || tipo > 4)
        return {};
    QDate d = l.value(1).toDate();
    if (!d.isValid())
        d = QDate::fromString(l.value(1).toString().left(10), Qt::ISODate);
    return QString::fromUtf8(textos[tipo]) + d.toString(QStringLiteral("dd/MM/yyyy"));
}

// ---------------------------------------------------------------------------------------------
// Suggestions

void TnRukDMPatrimonioObjCtb::sugerir(TnField& f, const QVariant& v) {
    if (f.ReadOnly())
        return;
    f.SetAsVariant(v);
    if (m_form)
        m_form->SelecionarConteudo(f.FieldName());
}

void TnRukDMPatrimonioObjCtb::DoNumeroItemEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || ds.State() != TnDataSetState::dsInsert || !f.IsNull())
        return;
    for (const char* n : {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB"})
        if (ds.FieldByName(QString::fromLatin1(n)).IsNull())
            return;
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    const QVariant automatica = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("USANUMERACAOAUTO"),
                                                          QStringLiteral("CODIGOEMPRESA = :pE"), {{QStringLiteral("pE"), empresa}});
    if (automatica.toString().trimmed() != QLatin1String("1"))
        return;
    sugerir(f, ValorGrande(conexao().PegarProximoCodigo(
                   QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROITEM"),
                   QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC"), 0, 1,
                   {{QStringLiteral("pE"), empresa},
                    {QStringLiteral("pS"), ds.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger()},
                    {QStringLiteral("pC"), ValorGrande(ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt())}})));
}

void TnRukDMPatrimonioObjCtb::DoNumeroAdicaoEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || ds.State() != TnDataSetState::dsInsert || !f.IsNull())
        return;
    for (const char* n : {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "NUMEROITEM"})
        if (ds.FieldByName(QString::fromLatin1(n)).IsNull())
            return;
    const QString cond = QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC and NUMEROITEM = :pN");
    const SqlParams p{{QStringLiteral("pE"), ds.FieldByName(kEmpresa).AsInteger()},
                      {QStringLiteral("pS"), ds.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger()},
                      {QStringLiteral("pC"), ValorGrande(ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt())},
                      {QStringLiteral("pN"), ValorGrande(ds.FieldByName(QStringLiteral("NUMEROITEM")).AsLargeInt())}};
    const bool existe = conexao().PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), kEmpresa, cond, p);
    sugerir(f, existe ? conexao().PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROADICAO"), cond, 0, 1, p) : 0);
}

void TnRukDMPatrimonioObjCtb::DoNumeroAdicaoExit(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || ds.State() != TnDataSetState::dsInsert || f.IsNull())
        return;
    for (const char* n : {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "NUMEROITEM"})
        if (ds.FieldByName(QString::fromLatin1(n)).IsNull())
            return;
    const bool existe = conexao().PegarTemRegistro(
        QStringLiteral("PATRIMONIOOBJCTB"), kEmpresa,
        QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC and NUMEROITEM = :pN and NUMEROADICAO = :pA"),
        {{QStringLiteral("pE"), ds.FieldByName(kEmpresa).AsInteger()},
         {QStringLiteral("pS"), ds.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger()},
         {QStringLiteral("pC"), ValorGrande(ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt())},
         {QStringLiteral("pN"), ValorGrande(ds.FieldByName(QStringLiteral("NUMEROITEM")).AsLargeInt())},
         {QStringLiteral("pA"), f.AsInteger()}});
    if (existe)
        sessao().dialogs().nMessageDlg(QStringLiteral("Já existe um item cadastrado com o mesmo número de Adição!"), TipoDialogo::Informacao,
                                       {QStringLiteral("Ok")});
}

void TnRukDMPatrimonioObjCtb::DoPercentEncargoEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (!IsSugerir(f.FieldName()) || !ds.IsEditing() || !f.IsNull() || ds.FieldByName(QStringLiteral("CONTACTB")).IsNull())
        return;
    sugerir(f, ControleContaCtb().AsFloat(ds.FieldByName(kEmpresa).AsInteger(), ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt(),
                                          QStringLiteral("TaxaEncargo")));
}

void TnRukDMPatrimonioObjCtb::DoValorEncargoAcumEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || !ds.IsEditing())
        return;
    TnField& valorCampo = ds.FieldByName(QStringLiteral("VALORPATRIMONIO"));
    const bool calcular = (ds.State() == TnDataSetState::dsInsert && mudou(valorCampo)) || f.IsNull();
    TnField& percentual = ds.FieldByName(QStringLiteral("PERCENTENCARGO"));
    TnField& data = ds.FieldByName(kData);
    if (!calcular || percentual.IsNull() || valorCampo.IsNull() || data.IsNull() || percentual.AsFloat() == 0)
        return;
    const QDate inicio = inicioExercicio();
    if (!inicio.isValid())
        return;
    const QDate d = data.AsDate();
    const double v = valorCampo.AsFloat();
    const double vida = Dividir(100.0, percentual.AsFloat()) * 12;
    const double mensal = Dividir(v, vida);
    double diario = 0;
    int dias = 0;
    if (d.daysInMonth() < 30) {
        diario = mensal / 30;
        dias = d.day() == d.daysInMonth() ? 1 : 30 - (d.day() - 1);
    } else {
        diario = Dividir(mensal, d.daysInMonth());
        dias = d.daysInMonth() - d.day() + 1;
    }
    const int meses = MonthsBetween(d, inicio.addDays(-1));
    double total = mensal * (meses - 1) + diario * dias;
    if (total > v)
        total = v;
    sugerir(f, RoundValor(std::max(0.0, total), 2));
}

void TnRukDMPatrimonioObjCtb::DoDataLctoRukExit(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || !ds.IsEditing() || f.IsNull())
        return;
    const QDate inicio = inicioExercicio();
    if (inicio.isValid() && inicio <= f.AsDate())
        GravarCampo(ds.FieldByName(QStringLiteral("VALORENCARGOACUM")), 0.0);
}

void TnRukDMPatrimonioObjCtb::DoDaconBaseCalculoEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || !ds.IsEditing())
        return;
    if (ds.FieldByName(QStringLiteral("DACONCREDITO")).AsInteger() == 1) {
        GravarCampo(f, 0.0);
        return;
    }
    if ((ds.State() == TnDataSetState::dsEdit && f.IsNull()) || (ds.State() == TnDataSetState::dsInsert && f.AsFloat() == 0))
        sugerir(f, ds.FieldByName(QStringLiteral("VALORPATRIMONIO")).AsVariant());
}

void TnRukDMPatrimonioObjCtb::DoDataInicialCredEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || !ds.IsEditing() || !f.IsNull())
        return;
    sugerir(f, ds.FieldByName(kData).AsVariant());
}

void TnRukDMPatrimonioObjCtb::DoDataFinalCredEnter(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    if (Importacao() || !ds.IsEditing() || !f.IsNull())
        return;
    const QDate inicial = ds.FieldByName(QStringLiteral("DATAINICIALCRED")).AsDate();
    if (!inicial.isValid())
        return;
    const int regra = ds.FieldByName(QStringLiteral("DACONCREDITO")).AsInteger();
    int meses = 0;
    if (regra == 2)
        meses = 11;
    else if (regra == 3)
        meses = 23;
    else if (regra == 4)
        meses = 47;
    else if (regra == 6) {
        // The whole rate, truncated.
        const int taxa = int(std::trunc(ds.FieldByName(QStringLiteral("PERCENTENCARGO")).AsFloat()));
        meses = taxa == 0 ? 1200 : int(std::nearbyint(100.0 / taxa)) * 12;
    }
    if (regra == 6) {
        sugerir(f, inicial.addMonths(meses).addDays(-1));
        return;
    }
    const QDate alvo = inicial.addMonths(meses);
    sugerir(f, QDate(alvo.year(), alvo.month(), alvo.daysInMonth()));
}

void TnRukDMPatrimonioObjCtb::actRecalcularCampo(const QString& campo) {
    TnClientDataSet& ds = nClientDataSet();
    TnField* f = campo.isEmpty() ? nullptr : ds.FindField(campo);
    if (!f || !ds.IsEditing())
        return;
    f->Clear();
    CampoEntrar(campo);
}

static const nClassRegistrar<TnRukDMPatrimonioObjCtb> reg("TnRukDMPatrimonioObjCtb");
