#pragma once
// The lookup form of the physical-location chart: the query's rows as a chart, titles above their
// leaves, where only an analytic location can be picked.
#include "forms/FormModels.h"

class TnClientDataSet;

class TnRukFCLocalFisico : public TnFrmCadastro {
    Q_OBJECT
public:
    explicit TnRukFCLocalFisico(QObject* owner = nullptr);

    QString campoClassificacao = QStringLiteral("CLASSIFLOCALFISICO");
    QString campoTipo = QStringLiteral("TIPOLOCALFISICO");
    QString campoExibicao = QStringLiteral("DESCRLOCALFISICO");
    QString camposRetorno = QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO");
    int tipoAnalitico = 2;

    // The depth of the current row (1 for a group's title), for the indentation of the chart.
    int Nivel(const TnClientDataSet& ds) const;
    // Titles are headings of the chart, not choices.
    bool PodeSelecionar(const TnClientDataSet& ds) const;
};
