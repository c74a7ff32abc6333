/*
 * Defines the editing and query modules for accounting history texts. Both take their query and
 * field rules from kSql and definirCampos, so a column added there reaches the two at once. Unlike
 * the charts, this table has no classification, so the editing module derives straight from
 * TnSuiteDMCadastro.
 */
#include "suite/nLuxDMHistoricoCtb.h"

#include "registry/Registry.h"

namespace {
const QString kSql = QStringLiteral(
    "Select t_t.CODIGOEMPRESA, t_t.CODIGOHISTCTB, t_t.DESCRHISTCTB from HISTORICOCTB t_t ORDER BY t_t.CODIGOEMPRESA, t_t.CODIGOHISTCTB");

void definirCampos(TnFormDefinicao& d) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOHISTCTB"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.autoIncremento = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRHISTCTB"));
    descr.label = QStringLiteral("Descrição");
    descr.requerido = true;
    descr.tamanho = 200;
}

// These objects exist for their constructors, which enter the classes by name; nothing else here
// refers to them.
const nClassRegistrar<TnLuxDMHistoricoCtb> regCadastro("TnLuxDMHistoricoCtb");
const nClassRegistrar<TnLuxDCHistoricoCtb> regConsulta("TnLuxDCHistoricoCtb");
}  // namespace

TnLuxDMHistoricoCtb::TnLuxDMHistoricoCtb(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Históricos Contábeis"), 7,
                        QStringLiteral("Já existe um histórico com o código %1 nesta empresa.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Históricos Contábeis");
    // cadCons holds the other module's name without the leading T that the registrar uses.
    d.cadCons = QStringLiteral("nLuxDCHistoricoCtb");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    definirCampos(d);
}

TnLuxDCHistoricoCtb::TnLuxDCHistoricoCtb(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Históricos Contábeis");
    d.cadCons = QStringLiteral("nLuxDMHistoricoCtb");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
