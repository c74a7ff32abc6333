#pragma once
// Undoes a merge of older-model item rows: the sources' merge write-offs of the day before go and
// they live again; the merged row, its allocations, rates and links go, and its object when no
// other row uses it. A merged row that later movements built on is refused.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCancAglutinarRukObjCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancAglutinarRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetDataLctoRuk(const QDate& v) { FDataLctoRuk = v; }

private:
    void CancelarAglutinacao();
    bool Perguntar(const QString& texto);
    qint64 Item() const;

    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    QDate FDataLctoRuk;
    bool FValidado = false;
};
