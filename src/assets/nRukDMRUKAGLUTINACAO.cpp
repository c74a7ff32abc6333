/*
 * Sets up the list of merged assets through the shared RukConsultaFina helpers: Definir takes the
 * SQL, the caption and a label for each column, and Acao adds the menu entry. Each row pairs the
 * absorbing asset, CODIGOBEM, with the absorbed one, CODIGOBEMAGLUTINADO. The column names in the
 * label list must match those of the SELECT.
 */
#include "assets/nRukDMRUKAGLUTINACAO.h"

#include "assets/RukConsultaFina.h"
#include "registry/Registry.h"

TnRukDMRUKAGLUTINACAO::TnRukDMRUKAGLUTINACAO(QObject* owner) : TnDMClientDataSet(owner) {
    RukConsultaFina::Definir(*this,
                             QStringLiteral("Select CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO from RUKAGLUTINACAO "
                                            "ORDER BY CODIGOAGLUTINACAO"),
                             "Aglutinação",
                             {{"CODIGOAGLUTINACAO", "Código da Aglutinação"},
                              {"CODIGOBEM", "Chave do Lançamento Aglutinador"},
                              {"CODIGOBEMAGLUTINADO", "Chave do Lançamento Aglutinado"},
                              {"DATAAGLUTINACAO", "Data da Aglutinação"}});
}

void TnRukDMRUKAGLUTINACAO::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukConsultaFina::Acao(*this, actions, handler, modulos, "30 Movimentação", "Aglutinação", 10);
}

QString TnRukDMRUKAGLUTINACAO::ChavePrimaria() { return QStringLiteral("CODIGOAGLUTINACAO"); }

static const nClassRegistrar<TnRukDMRUKAGLUTINACAO> reg("TnRukDMRUKAGLUTINACAO");
