#pragma once
// The framework's posting modules read establishment settings through ILeitorConfigEstab; this is
// that face over the suite's establishment settings (ControleEstab()).
#include "core/ConfigEstab.h"

class TnLeitorConfigEstab : public ILeitorConfigEstab {
public:
    bool AsBoolean(int codigoEmpresa, int codigoEstab, const QString& nome) const override;
    int AsInteger(int codigoEmpresa, int codigoEstab, const QString& nome) const override;
    QDate AsDateTime(int codigoEmpresa, int codigoEstab, const QString& nome) const override;
};

TnLeitorConfigEstab& LeitorConfigEstab();
