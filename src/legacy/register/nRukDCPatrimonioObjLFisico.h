#pragma once
// The query of the item rows' allocation rows in PATRIMONIOOBJLFISICO.
#include "legacy/register/nRukDCPatrimonioObjAlocacao.h"

class TnRukDCPatrimonioObjLFisico : public TnRukDCPatrimonioObjAlocacao {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjLFisico(QObject* owner = nullptr);
};
