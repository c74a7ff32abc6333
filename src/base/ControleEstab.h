#pragma once
// Establishment settings by name ("UsaContabilidade", "DataInicialExerc", "UtilCentroCusto"…):
// the ESTAB column of that name, which must be one the schema declares.
#include "core/ConfigEstab.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TnControleEstab : public ILeitorConfigEstab {
public:
    QVariant Valor(int codigoEmpresa, int codigoEstab, const QString& nome) const;
    bool AsBoolean(int codigoEmpresa, int codigoEstab, const QString& nome) const override;  // '1', 'S', 'T'
    int AsInteger(int codigoEmpresa, int codigoEstab, const QString& nome) const override;
    QDate AsDateTime(int codigoEmpresa, int codigoEstab, const QString& nome) const override;
};

TnControleEstab& ControleEstab();
