/*
 * Creates, empties and fills the in-memory data set; subclasses declare their fields and then call
 * CriarDataSet before adding rows.
 */
#include "dm/DMMemoria.h"

#include "core/Exceptions.h"

void TnDMMemoria::CriarDataSet() {
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet();
    ds.SetLogChanges(false);
    aplicarDefinicoes();
}

void TnDMMemoria::Limpar() {
    if (nClientDataSet().Active())
        nClientDataSet().EmptyDataSet();
}

void TnDMMemoria::AdicionarRegistro(const QVariantMap& valores) {
    TnClientDataSet& ds = nClientDataSet();
    // All names are checked before Append, so an unknown one throws without leaving a row half
    // inserted.
    for (auto it = valores.begin(); it != valores.end(); ++it)
        if (!ds.FindField(it.key()))
            throw nException(QStringLiteral("Campo %1 não existe em %2.").arg(it.key(), nomeClasse()));
    ds.Append();
    try {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            ds.FieldByName(it.key()).SetAsVariant(it.value());
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}
