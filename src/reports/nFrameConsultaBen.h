#pragma once
// The visual part of the full asset query, as a frame model the desktop draws: the header row set of
// one asset, the situation label, the data sources the process binds, and its pages of grids (which
// show is decided here). It holds no query logic.
#include "forms/FrameResultado.h"

#include "data/ClientDataSet.h"

class TnFrameConsultaBen : public TnFrameResultado {
    Q_OBJECT
public:
    explicit TnFrameConsultaBen(QObject* owner = nullptr);
    ~TnFrameConsultaBen() override;

    TnClientDataSet& cdsBem() const { return *m_cdsBem; }
    static const QStringList& NomesDataSources();

    // Grid managers with automatic sizing, one per grid, created on first use.
    void ConfigurarGerentes();
    bool GerentesConfigurados() const { return m_gerentes; }
    // Shows the pages whose data sets hold rows (the charge page always), the configuration page active.
    void ConfigurarTabsVisualmente();
    // Font colour (RGB) of a charge-grid cell by its charge type.
    static int CorEncargo(int tipoEncargo, bool selecionada, bool gradeComFoco);

private:
    TnClientDataSet* m_cdsBem;
    bool m_gerentes = false;
};
