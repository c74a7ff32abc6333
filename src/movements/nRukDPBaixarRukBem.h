#pragma once
// The write-off of an asset by loss, sale or return: the whole asset or part of its quantity, as of a
// date, in one transaction. A failure is reported in the message tree, never raised, so a caller that
// creates the process by name reads the result there.
#include "process/DMPower.h"

class TnRukDPBaixarRukBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPBaixarRukBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    double ValorAtualBem() const { return FValorAtualBem; }
    int QuantidadeAtualBem() const { return FQuantidadeAtualBem; }

private:
    void CarregarDadosAtuaisBem(qint64 codigoBem);
    int QuantidadeBaixa() const;
    double ValorBaixa(int quantidade) const;
    void ValidarReavaliacao(qint64 codigoBem);
    bool BaixaTotal() const;

    double FValorAtualBem = 0;
    int FQuantidadeAtualBem = 0;
};
