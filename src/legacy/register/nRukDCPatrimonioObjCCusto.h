#pragma once
// The query of the item rows' allocation rows in PATRIMONIOOBJCCUSTO.
#include "legacy/register/nRukDCPatrimonioObjAlocacao.h"

class TnRukDCPatrimonioObjCCusto : public TnRukDCPatrimonioObjAlocacao {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjCCusto(QObject* owner = nullptr);
};
