/*
 * Builds an open data set from a column table in two passes, definitions first and display
 * settings after, and can clone one with its screen look. The other overloads end in the span
 * version of CriarCampos.
 */
#include "data/CriarDataSet.h"

#include "data/ClientDataSet.h"

void CriarCampos(TnClientDataSet& ds, std::span<const TnCampoDataSet> campos) {
    for (const TnCampoDataSet& c : campos)
        ds.FieldDefs().Add(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    // The second pass needs the fields this call makes from the definitions, so it can't be merged
    // with the first.
    ds.CreateDataSet();
    for (const TnCampoDataSet& c : campos) {
        TnField& f = ds.FieldByName(QString::fromLatin1(c.nome));
        if (c.rotulo)
            f.SetDisplayLabel(QString::fromUtf8(c.rotulo));
        if (!c.visivel)
            f.SetVisible(false);
        if (c.formato)
            f.SetDisplayFormat(QString::fromUtf8(c.formato));
    }
}

void CriarCampos(TnClientDataSet& ds, std::initializer_list<TnCampoDataSet> campos) {
    CriarCampos(ds, std::span<const TnCampoDataSet>(campos.begin(), campos.size()));
}

TnClientDataSet* CriarDataSet(const QString& nome, std::span<const TnCampoDataSet> campos, QObject* owner) {
    auto* ds = new TnClientDataSet(owner);
    if (!nome.isEmpty())
        ds->setObjectName(nome);
    CriarCampos(*ds, campos);
    return ds;
}

TnClientDataSet* CriarDataSet(const QString& nome, std::initializer_list<TnCampoDataSet> campos, QObject* owner) {
    return CriarDataSet(nome, std::span<const TnCampoDataSet>(campos.begin(), campos.size()), owner);
}

void ClonarComoExibido(TnClientDataSet& clone, const TnClientDataSet& origem) {
    // This must come first: the loop below pairs the fields of both cursors by position.
    // Definitions are shared by pointer, while the text handler is copied.
    clone.CloneCursor(const_cast<TnClientDataSet&>(origem), false);
    for (int i = 0; i < origem.FieldCount(); ++i) {
        clone.Fields(i).setDefinicao(origem.Fields(i).definicao());
        clone.Fields(i).OnGetText = origem.Fields(i).OnGetText;
    }
}
