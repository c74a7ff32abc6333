#pragma once
// The item rows' allocation to physical locations (PATRIMONIOOBJLFISICO).
#include "legacy/register/nRukDMObjetoCCustoLFisico.h"

class TnRukDMPatrimonioObjLFisico : public TnRukDMObjetoCCustoLFisico {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObjLFisico(QObject* owner = nullptr);
};
