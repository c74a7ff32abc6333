/*
 * Adds a process to the action list when the asset module is enabled, and lists the establishments
 * that a change to an asset's charges reaches, from one query walked twice so that the first open
 * allocation leads.
 */
#include "movements/nRukDPCustoAtribuidoComum.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"

namespace CustoAtribuido {

void GerarAcao(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(dm.nomeClasse().isEmpty() ? QString::fromLatin1(dm.metaObject()->className()) : dm.nomeClasse());
    a.modulo = Modulo::Patrimonio;
    a.category = QString::fromUtf8(kCategoria);
    a.caption = caption;
    a.selecao = dm.PegarVerificaSelecao();
    a.onExecute = handler;
}

QList<int> EstabelecimentosAfetados(qint64 codigoBem, const QDate& data) {
    QList<int> estabs;
    auto ds = Sessao::atual().nDMConexao().ExecutarSQL(
        QStringLiteral("SELECT CODIGOESTAB, DATAFINAL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                       "AND (DATAFINAL IS NULL OR DATAFINAL >= :pData) ORDER BY CODIGOBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}, {QStringLiteral("pData"), data}});
    // An ended row at establishment 3 followed by an open one at 5 gives 5, 3: this pass picks the
    // open row and the next adds the others without repeating it. An end date that is not valid
    // counts as open.
    for (const QVariantList& l : ds->rows())
        if (l[1].isNull() || !l[1].toDate().isValid()) {
            estabs << l[0].toInt();
            break;
        }
    // Only the first open row's establishment would leave posted months of the others rewritten.
    for (const QVariantList& l : ds->rows())
        if (!estabs.contains(l[0].toInt()))
            estabs << l[0].toInt();
    if (estabs.isEmpty())
        estabs << 0;
    return estabs;
}

}  // namespace CustoAtribuido
