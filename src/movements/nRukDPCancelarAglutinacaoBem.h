#pragma once
// Undoes a merge: given the asset a merge made, its links go, every source is active again with its
// credit rules' ends given back and its credits rebuilt, and the merged asset is deleted with every
// row of its own, all in one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCancelarAglutinacaoBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancelarAglutinacaoBem(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    // The asset lookup lists only assets made by a merge.
    static QString DoDepoisCriarFiltroCodigoBem(const QString& filtro);
    // Months after the start month that a source rule of the type runs, for a rule without a kept end.
    static int PegarIncrementoMesesDataFinalDacon(int tipoDaconCredito, qint64 codigoBem);
    static int PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem);

private:
    qint64 GetCodigobem() const;
    int GetCodigoEmpresa() const;
    int PegarSituacaoBem(qint64 codigoBem) const;
    int CodigoEstab(qint64 codigoBem) const;
    void CancelarAglutinacao();
    void AtualizarDaconBem(qint64 codigoAglutinacao, qint64 codigoBem);
    void ExcluirRukBem(qint64 codigoBem);

    qint64 FCodigoBem = 0;
    QDate FDataAglutinacao;
    struct Ligacao {
        qint64 codigo = 0;
        qint64 bem = 0;
    };
    QList<Ligacao> FLigacoes;
};
