/*
 * Builds the register and the look-up of document models from one shared select and one shared
 * field set, so both show the same columns, labels and limits. Their cadCons entries name each
 * other, which pairs the two. Static registrar objects enter both classes in the registry under
 * their class names before any of them is asked for.
 */
#include "suite/nOrqDMModeloDocumento.h"

#include "registry/Registry.h"

namespace {
const QString kSql = QStringLiteral("Select t_t.CDMODELO, t_t.DESCRMODELO from CDMODELOSPED t_t ORDER BY t_t.CDMODELO");

void definirCampos(TnFormDefinicao& d) {
    // The code is the whole key and is typed, not numbered, hence required, two characters long
    // and upper case.
    TnDefinicao& codigo = d.campo(QStringLiteral("CDMODELO"));
    codigo.label = QStringLiteral("Modelo");
    codigo.requerido = true;
    codigo.tamanho = 2;
    codigo.maiusculas = true;
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRMODELO"));
    descr.label = QStringLiteral("Descrição");
    descr.tamanho = 100;
}

const nClassRegistrar<TnOrqDMModeloDocumento> regCadastro("TnOrqDMModeloDocumento");
const nClassRegistrar<TnOrqDCModeloDocumento> regConsulta("TnOrqDCModeloDocumento");
}  // namespace

TnOrqDMModeloDocumento::TnOrqDMModeloDocumento(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Modelos de Documento"), 10, QStringLiteral("Já existe o modelo de documento %1.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Modelos de Documento");
    d.cadCons = QStringLiteral("nOrqDCModeloDocumento");
    d.podeAlterarChave = false;
    definirCampos(d);
}

TnOrqDCModeloDocumento::TnOrqDCModeloDocumento(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Modelos de Documento");
    d.cadCons = QStringLiteral("nOrqDMModeloDocumento");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
