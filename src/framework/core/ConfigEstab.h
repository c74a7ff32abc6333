#pragma once
// Reading an establishment's settings by name; the asset-domain base package supplies the reader
// (ControleEstab), the posting modules of the framework only ask through this face.
#include <QDate>
#include <QString>

class ILeitorConfigEstab {
public:
    virtual ~ILeitorConfigEstab() = default;
    virtual bool AsBoolean(int codigoEmpresa, int codigoEstab, const QString& nome) const = 0;
    virtual int AsInteger(int codigoEmpresa, int codigoEstab, const QString& nome) const = 0;
    virtual QDate AsDateTime(int codigoEmpresa, int codigoEstab, const QString& nome) const = 0;
};
