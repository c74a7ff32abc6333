/*
 * Defines a query screen over the charges stored in RUKENCCONTACONTABIL. The constructor hands the
 * SQL, the caption and the column labels to RukConsultaFina::Definir, and GerarPrincAction lets
 * RukConsultaFina::Acao add the menu entry. Code columns also get a list of text=value pairs, so
 * that a stored number can be shown as words.
 */
#include "assets/nRukDMRUKENCCONTACONTABIL.h"

#include "assets/RukConsultaFina.h"
#include "assets/nRukDPConsultaEncargosBem.h"
#include "registry/Registry.h"

namespace {
// The charge types in the register's order.
QString tiposEncargo() {
    QStringList l;
    // Code 7 comes fourth, so this is the order of the choices, not of the numbers. The join puts
    // semicolons between the pairs and none at the end: text=1;text=2;text=3;text=7 and on to
    // text=6, the same form as the literal lists below.
    for (int tipo : {1, 2, 3, 7, 4, 5, 6})
        l << TipoEncargoBem::Texto(tipo) + u'=' + QString::number(tipo);
    return l.join(u';');
}
}  // namespace

TnRukDMRUKENCCONTACONTABIL::TnRukDMRUKENCCONTACONTABIL(QObject* owner) : TnDMClientDataSet(owner) {
    // CODIGOEMPRESA, CODIGOESTAB, CONTACTB and CODIGOLOCALFISICO are selected but have no label
    // entry; the other nine columns have one.
    RukConsultaFina::Definir(*this,
                             QStringLiteral("Select CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
                                            "CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO "
                                            "from RUKENCCONTACONTABIL ORDER BY CODIGOENCCONTACONTABIL"),
                             "Encargo por Conta Contabil",
                             {{"CODIGOENCCONTACONTABIL", "Código Encargo"},
                              {"CODIGOBEM", "Chave do Lançamento"},
                              {"CODIGOCENTROCUSTO", "Centro de Custo"},
                              {"DATAINICIAL", "Data Inicial"},
                              {"DATAFINAL", "Data Final"},
                              {"VALOR", "Valor Encargo"},
                              {"TIPOENCARGO", "Tipo do Encargo", tiposEncargo()},
                              {"TIPODEPRECIACAO", "Forma de Depreciação",
                               QStringLiteral("Fiscal=1;Linha reta=2;Saldos Crescentes=5;Saldos Decrescentes=3;Unidades produzidas=4")},
                              {"TIPOCONFIGURACAO", "Tipo da Configuração", QStringLiteral("Vida Útil=1;Valor Justo=2")}});
}

void TnRukDMRUKENCCONTACONTABIL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukConsultaFina::Acao(*this, actions, handler, modulos, "30 Movimentação", "Encargo por Conta Contabil", 10);
}

QString TnRukDMRUKENCCONTACONTABIL::ChavePrimaria() { return QStringLiteral("CODIGOENCCONTACONTABIL"); }

static const nClassRegistrar<TnRukDMRUKENCCONTACONTABIL> reg("TnRukDMRUKENCCONTACONTABIL");
