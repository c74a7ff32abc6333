#pragma once
// The error list of the posting engine: one row per error it records, with the entry's origin key
// and the text. Subclasses turn the key into a readable origin and item code in their calculated
// fields (nClientDataSetCalcFields), which run while the data set computes a row.
#include "dm/DMMemoria.h"

class TnDMListaErro : public TnDMMemoria {
    Q_OBJECT
public:
    explicit TnDMListaErro(QObject* owner = nullptr);

    static QString CampoChaveOrigem() { return QStringLiteral("CHAVEORIGEM"); }
    static QString CampoMensagem() { return QStringLiteral("MENSAGEM"); }
    static QString CampoDescrOrigem() { return QStringLiteral("DESCRORIGEM"); }  // calculated
    static QString CampoCodigoItem() { return QStringLiteral("CODIGOITEM"); }  // calculated

    void RegistrarErro(const QString& chaveOrigem, const QString& texto);

    // Handler of the data set's calculated fields; overrides call it first.
    virtual void nClientDataSetCalcFields(TnClientDataSet& ds) { Q_UNUSED(ds); }

protected:
    // The data set is computing a row's calculated fields (the only state they may be written in).
    static bool EmCalculoInterno(const TnClientDataSet& ds);
};
