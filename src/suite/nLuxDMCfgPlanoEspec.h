#pragma once
// The classification masks of a company's charts: one row per company, MASCGRUPO1..9. Leaving the
// first mask on a new row copies it to the others; an empty mask 2..9 takes mask 1 on saving; a
// group's mask is locked once the chart holds a classification of that group.
#include "suite/SuiteCadastro.h"

class TnSuiteDMCfgMascara : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;

protected:
    // `tabelaPlano` and `campoClassif`: the chart the masks shape.
    TnSuiteDMCfgMascara(QObject* owner, const QString& tabelaCfg, QString tabelaPlano, QString campoClassif, const QString& caption,
                        int indiceMenu, QString textoPlano);

private:
    QString m_tabelaPlano, m_campoClassif, m_textoPlano;
};

class TnLuxDMCfgPlanoEspec : public TnSuiteDMCfgMascara {
    Q_OBJECT
public:
    explicit TnLuxDMCfgPlanoEspec(QObject* owner = nullptr);
};

class TnLuxDMCfgCentroCusto : public TnSuiteDMCfgMascara {
    Q_OBJECT
public:
    explicit TnLuxDMCfgCentroCusto(QObject* owner = nullptr);
};
