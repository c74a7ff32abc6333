#pragma once
// A data module whose rows live only in memory (error lists, generated entries): its data set is
// created from field definitions at construction and is never read from or written to a table.
#include "dm/DMClientDataSet.h"

#include <QVariantMap>

class TnDMMemoria : public TnDMClientDataSet {
    Q_OBJECT
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    // Nothing to re-read: the rows are what the run put there.
    void Refresh() override {}
    // Empties the rows (the data set stays open).
    void Limpar();
    bool PossuiRegistros() const { return !nClientDataSet().IsEmpty(); }

protected:
    // Creates the data set once the fields are declared.
    void CriarDataSet();
    // Appends one row with the values by field name; an unknown name raises nException.
    void AdicionarRegistro(const QVariantMap& valores);
};
