/*
 * Sets up the columns of an asset object on the form definition handed in: each is fetched by name
 * with campo and adjusted through the reference it returns. Only the definition changes; no row is
 * read or written. Settings a caller wants to differ have to be made after Definir, which would
 * otherwise overwrite the ones it assigns itself.
 */
#include "base/CamposObjetoRuk.h"

void CamposObjetoRuk::Definir(TnFormDefinicao& d) {
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOPATRIMONIO"));
    tipo.label = QStringLiteral("Tipo");
    // The default is the stored code, not the caption: 1 selects Aquisição in the list below.
    tipo.valorPadrao = 1;
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Aquisição=1;Reavaliação=2");
    TnDefinicao& data = d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA"));
    data.label = QStringLiteral("Data de Aquisição");
    data.requerido = true;
    TnDefinicao& quantidade = d.campo(QStringLiteral("QUANTIDADE"));
    quantidade.label = QStringLiteral("Quantidade");
    quantidade.requerido = true;
    quantidade.minimo = 1;
    // Zero and negatives fall below the range, and nine digits still fit a 32-bit integer.
    quantidade.maximo = 999999999;
    quantidade.mensagemFaixa = QStringLiteral("Quantidade inválida!");
    quantidade.hint = QStringLiteral("Informe a quantidade de itens.");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.requerido = true;
    valor.decimais = 2;
    TnDefinicao& dacon = d.campo(QStringLiteral("DACONCREDITO"));
    dacon.label = QStringLiteral("DACON");
    // Code 1 is preset although no choices are given here, so the list a register supplies has to
    // include it.
    dacon.valorPadrao = 1;
    dacon.controle = TnDefinicao::Controle::Combo;
    dacon.hint = QStringLiteral("Informe a forma como deve ser apropriado esse item nos créditos da DACON.");
    TnDefinicao& base = d.campo(QStringLiteral("DACONBASECALCULO"));
    base.label = QStringLiteral("Valor DACON Base Cálculo");
    base.decimais = 2;
    TnDefinicao& chapa = d.campo(QStringLiteral("NUMEROCHAP"));
    chapa.label = QStringLiteral("Número da Chapeira");
    chapa.tamanho = 15;
    d.campo(QStringLiteral("DATAGARANTIA"), QStringLiteral("DICDATA")).label = QStringLiteral("Data Garantia");
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRPATRIMONIO"));
    descricao.label = QStringLiteral("Descrição");
    descricao.tamanho = 300;
    d.campo(QStringLiteral("DATAINICIALCRED"), QStringLiteral("DICDATA"));
    d.campo(QStringLiteral("DATAFINALCRED"), QStringLiteral("DICDATA"));
}
