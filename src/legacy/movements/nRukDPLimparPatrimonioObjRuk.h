#pragma once
// Deletes older-model item rows in bulk by filter: rows with charges, with rows derived from them
// or entered in a computed month are kept with a warning; a deleted row takes its allocations,
// write-offs, rates and merge links with it, and its object when no other row uses it.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPLimparPatrimonioObjRuk : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPLimparPatrimonioObjRuk(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetDataInicial(const QDate& v) { FDataInicial = v; }
    void SetDataFinal(const QDate& v) { FDataFinal = v; }
    void SetTipo(int v) { FTipo = v; }
    void SetSituacao(int v) { FSituacao = v; }

private:
    int RemoverObjetosPerdidos();
    bool Perguntar(const QString& texto);

    int FCodigoEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    int FTipo = 0;
    int FSituacao = 0;
};
