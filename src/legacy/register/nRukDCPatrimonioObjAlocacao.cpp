/*
 * Builds the definition of an allocation grid from the values in a Variante. The constructor
 * writes the table and allocation column into the SQL and reuses the caption for the form, the
 * order and the column. ChavePrimaria and GerarPrincAction read the stored m_v later, so one body
 * serves each derived class.
 */
#include "legacy/register/nRukDCPatrimonioObjAlocacao.h"

#include "menu/Action.h"

TnRukDCPatrimonioObjAlocacao::TnRukDCPatrimonioObjAlocacao(const Variante& v, QObject* owner) : TnDMClientDataSet(owner), m_v(v) {
    TnFormDefinicao& d = Definicao();
    // Table and column names are this class's own constants, never input.
    d.sql = QStringLiteral(
                "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.%2,t_t.DATALCTORUK,t_t.QUANTIDADE,t_t.VALORPATRIMONIO "
                "from %1 t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.%2,t_t.DATALCTORUK")
                .arg(v.tabela, v.campo);
    d.caption = v.caption;
    d.ordem = v.caption;
    d.cadCons = v.cadastro;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    d.campo(v.campo, v.campo).label = v.caption;
    d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA")).label = QStringLiteral("Data de Aquisição");
    d.campo(QStringLiteral("QUANTIDADE")).label = QStringLiteral("Quantidade");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor do Item");
    valor.formatoExibicao = QStringLiteral("#,##0.00");
}

QString TnRukDCPatrimonioObjAlocacao::ChavePrimaria() {
    // The date is part of the key, so one item can be allocated to the same code on several dates.
    // With campo CODIGOCENTROCUSTO the third part of the key is CODIGOCENTROCUSTO.
    return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;%1;DATALCTORUK").arg(m_v.campo);
}

void TnRukDCPatrimonioObjAlocacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the Patrimonio module no action is created.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // Named after the derived class, which keeps the variants' actions apart.
    TnAction& a = actions.NovaAction(m_v.classe);
    a.category = QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas");
    a.caption = m_v.caption;
    a.index = m_v.indice;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}
