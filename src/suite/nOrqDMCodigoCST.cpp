/*
 * Defines one editing module and two query modules for CST codes. They share the column list in
 * kCampos and the field rules in definirCampos; each query adds its own ordering, and the one for
 * entries also a filter. The key is the code alone, so unlike the charts the table is common to
 * all companies.
 */
#include "suite/nOrqDMCodigoCST.h"

#include "registry/Registry.h"

namespace {
// Stops before WHERE and ORDER BY, so that a filter can still be placed ahead of the ordering.
const QString kCampos = QStringLiteral("Select t_t.CODIGOCST, t_t.DESCRICAOCST, t_t.TIPOCST from CODIGOCST t_t");

void definirCampos(TnFormDefinicao& d) {
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOCST"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    codigo.minimo = 0;
    codigo.maximo = 99;
    codigo.mensagemFaixa = QStringLiteral("O código CST deve estar entre 0 e 99.");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRICAOCST"));
    descr.label = QStringLiteral("Descrição");
    descr.requerido = true;
    descr.tamanho = 200;
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOCST"));
    tipo.label = QStringLiteral("Tipo");
    tipo.controle = TnDefinicao::Controle::Combo;
    // The stored letters matter beyond the combo: E is also the literal in the TnOrqDCCodigoCSTEnt
    // query.
    tipo.nomesValores = QStringLiteral("Entrada=E;Saída=S");
    tipo.valorPadrao = QStringLiteral("E");
    tipo.requerido = true;
}

const nClassRegistrar<TnOrqDMCodigoCST> regCadastro("TnOrqDMCodigoCST");
const nClassRegistrar<TnOrqDCCodigoCST> regConsulta("TnOrqDCCodigoCST");
const nClassRegistrar<TnOrqDCCodigoCSTEnt> regEntrada("TnOrqDCCodigoCSTEnt");
}  // namespace

TnOrqDMCodigoCST::TnOrqDMCodigoCST(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Códigos CST"), 9, QStringLiteral("Já existe um CST com o código %1.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kCampos + QStringLiteral(" ORDER BY t_t.CODIGOCST");
    d.caption = QStringLiteral("Códigos CST");
    d.cadCons = QStringLiteral("nOrqDCCodigoCST");
    d.podeAlterarChave = false;
    definirCampos(d);
}

TnOrqDCCodigoCST::TnOrqDCCodigoCST(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kCampos + QStringLiteral(" ORDER BY t_t.CODIGOCST");
    d.caption = QStringLiteral("Códigos CST");
    d.cadCons = QStringLiteral("nOrqDMCodigoCST");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}

// The base constructor has already set the grid, the fields and cadCons. Only the query and the
// caption are replaced, so cadCons still names the general register.
TnOrqDCCodigoCSTEnt::TnOrqDCCodigoCSTEnt(QObject* owner) : TnOrqDCCodigoCST(owner) {
    Definicao().sql = kCampos + QStringLiteral(" WHERE t_t.TIPOCST = 'E' ORDER BY t_t.CODIGOCST");
    Definicao().caption = QStringLiteral("Códigos CST de Entrada");
}
