#pragma once
// The revaluation of an asset's fair-value configuration: asks the date, value and useful life,
// closes the last fair-value configuration on the day before and opens a new one that carries the
// charges accumulated so far as its residual value, then rebuilds the charges from that month.
// One instance per process, kept in the utility registry (ServicoReavaliacao()).
#include "registry/Utilitarios.h"

#include <QDate>
#include <QtGlobal>
#include <functional>

class TnRukServicoReavaliacao : public nUtilitario {
public:
    // Runs the revaluation; raises on failure. Cancelling the dialog does nothing.
    void Reavaliar(int codigoEmpresa, qint64 codigoBem);

    // A replacement for tests; an empty one restores the service.
    using Reavaliador = std::function<void(int codigoEmpresa, qint64 codigoBem)>;
    static void SetReavaliar(Reavaliador r);

private:
    bool ColetarDados();
    void ValidarOperacao();
    void EncerrarConfiguracaoAtual();
    void CriarNovaConfiguracao();

    int FCodigoEmpresa = 0;
    qint64 FCodigoBem = 0;
    QDate FDataReav;
    double FValorReav = 0;
    int FVidaUtilReav = 0;
    int FTipoDepreciacao = 0;
    double FValorEncargoAcumulado = 0;
    QDate FDataUltimaValorJusto;
};

TnRukServicoReavaliacao& ServicoReavaliacao();
