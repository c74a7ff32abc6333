#pragma once
// The item rows' allocation to cost centres (PATRIMONIOOBJCCUSTO).
#include "legacy/register/nRukDMObjetoCCustoLFisico.h"

class TnRukDMPatrimonioObjCCusto : public TnRukDMObjetoCCustoLFisico {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObjCCusto(QObject* owner = nullptr);
};
