#include "legacy/charges/nRukDMPatrimonioObj.h"

#include "base/ControleUsuario.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "registry/Registry.h"

TnRukDMPatrimonioObj::TnRukDMPatrimonioObj(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ,t_t.TIPOPATRIMONIO,t_t.DATALCTORUK,t_t.QUANTIDADE,"
        "t_t.VALORPATRIMONIO,t_t.DACONCREDITO,t_t.DACONBASECALCULO,t_t.NUMEROCHAP,t_t.DATAGARANTIA,"
        "t_t.DESCRPATRIMONIO,t_t.DATAINICIALCRED,t_t.DATAFINALCRED "
        "from PATRIMONIOOBJ t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ");
    d.caption = QStringLiteral("Patrimônio - Itens");
    d.ordem = QStringLiteral("CodigoEmpresa, CodigoPatrimonioObj");
    d.cadCons = QStringLiteral("nRukDCPatrimonioObj");
    d.podeAlterarChave = false;
    d.menus = {{QStringLiteral("Patrimônio - Itens"), QStringLiteral("02 Movimentos"), {}, QStringLiteral("nRuk"), -1, 0, true}};

    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOPATRIMONIOOBJ"));
    codigo.requerido = true;
    codigo.autoIncremento = true;
    codigo.minimo = 1;
    codigo.maximo = QVariant::fromValue<qlonglong>(9999999999LL);
    codigo.mensagemFaixa = QStringLiteral("Código do objeto inválido!");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOPATRIMONIO"));
    tipo.label = QStringLiteral("Tipo");
    tipo.valorPadrao = 1;
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Aquisição=1;Reavaliação=2");
    tipo.hint = QStringLiteral("Informe a forma como foi adquirido esse bem.");
    TnDefinicao& data = d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA"));
    data.label = QStringLiteral("Data de Aquisição");
    data.requerido = true;
    data.hint = QStringLiteral("Informe a data de aquisição do bem.");
    TnDefinicao& quantidade = d.campo(QStringLiteral("QUANTIDADE"));
    quantidade.label = QStringLiteral("Quantidade");
    quantidade.requerido = true;
    quantidade.minimo = 1;
    quantidade.maximo = 999999999;
    quantidade.mensagemFaixa = QStringLiteral("Quantidade inválida!");
    quantidade.hint = QStringLiteral("Informe a quantidade de itens.");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor de aquisição");
    valor.requerido = true;
    valor.digitos = 18;
    valor.decimais = 2;
    valor.hint = QStringLiteral("Informe o valor de aquisição");
    TnDefinicao& dacon = d.campo(QStringLiteral("DACONCREDITO"));
    dacon.label = QStringLiteral("DACON");
    dacon.valorPadrao = 1;
    dacon.controle = TnDefinicao::Controle::Combo;
    dacon.nomesValores = QStringLiteral("Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5");
    dacon.hint = QStringLiteral("Informe a forma como deve ser apropriado esse item nos créditos da DACON.");
    TnDefinicao& base = d.campo(QStringLiteral("DACONBASECALCULO"));
    base.label = QStringLiteral("Valor DACON Base Cálculo");
    base.digitos = 18;
    base.decimais = 2;
    base.hint = QStringLiteral("Informe o valor");
    TnDefinicao& chapa = d.campo(QStringLiteral("NUMEROCHAP"));
    chapa.label = QStringLiteral("Número da Chapeira");
    chapa.tamanho = 15;
    chapa.hint = QStringLiteral("Informe o número da chapeira do bem.");
    TnDefinicao& garantia = d.campo(QStringLiteral("DATAGARANTIA"), QStringLiteral("DICDATA"));
    garantia.label = QStringLiteral("Data Garantia");
    garantia.hint = QStringLiteral("Informe a data de termino da garantia desse bem.");
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRPATRIMONIO"));
    descricao.label = QStringLiteral("Descrição");
    descricao.requerido = true;
    descricao.tamanho = 300;
    d.campo(QStringLiteral("DATAINICIALCRED"), QStringLiteral("DICDATA"));
    d.campo(QStringLiteral("DATAFINALCRED"), QStringLiteral("DICDATA"));

    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
}

void TnRukDMPatrimonioObj::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDMPatrimonioObj"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\02 Movimentos"), QStringLiteral("Patrimônio - Itens"), 0, false);
}

void TnRukDMPatrimonioObj::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (!Importacao())
        ControleUsuario().ValidarAcaoUsuarioRuk(nClientDataSet(), QStringLiteral("DATALCTORUK"));
}

void TnRukDMPatrimonioObj::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    // The item rows point at their object; say so rather than let the database refuse.
    Connection& c = conexao();
    if (c.tableExists(QStringLiteral("PATRIMONIOOBJCTB"))
        && c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj"),
                              {{QStringLiteral("pCodigoEmpresa"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()},
                               {QStringLiteral("pCodigoPatrimonioObj"), ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJ")).AsVariant()}}))
        throw nException(QStringLiteral("Existem itens ligados a este objeto. Exclua os itens antes de excluir o objeto."));
}

static const nClassRegistrar<TnRukDMPatrimonioObj> reg("TnRukDMPatrimonioObj");
