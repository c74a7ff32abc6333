#pragma once
// The visual part of the full asset query, as a model the desktop draws: the header row set of one
// asset, the situation label, the data sources the process binds, and which pages show. It holds no
// query logic.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/ClientDataSet.h"

class TnFrameConsultaBen : public QObject {
    Q_OBJECT
public:
    explicit TnFrameConsultaBen(QObject* owner = nullptr);
    ~TnFrameConsultaBen() override;

    TnClientDataSet& cdsBem() const { return *m_cdsBem; }
    // Data sources by name ("dsAlocacoes"); the process assigns their data sets.
    void SetDataSource(const QString& nome, TnClientDataSet* ds) { m_fontes.insert(nome.toLower(), ds); }
    TnClientDataSet* DataSource(const QString& nome) const { return m_fontes.value(nome.toLower()); }
    static const QStringList& NomesDataSources();

    void AlterarSituacao(const QString& texto) { m_situacao = texto; }
    const QString& Situacao() const { return m_situacao; }

    // Pages by name ("TabBaixa"); the main page control, and the sub-page controls by their page.
    bool PaginaVisivel(const QString& pagina) const { return m_visiveis.value(pagina.toLower(), true); }
    const QString& PaginaAtiva() const { return m_paginaAtiva; }
    void SetPaginaAtiva(const QString& pagina) { m_paginaAtiva = pagina; }
    // Active sub-page of TabConfiguracao, TabEncargo or TabMovimentacao.
    QString SubPaginaAtiva(const QString& pagina) const { return m_subAtivas.value(pagina.toLower()); }
    void SetSubPaginaAtiva(const QString& pagina, const QString& sub) { m_subAtivas.insert(pagina.toLower(), sub); }
    // The grid that took the focus after the last load (empty: none could).
    const QString& GradeComFoco() const { return m_foco; }

    // Grid managers with automatic sizing, one per grid, created on first use.
    void ConfigurarGerentes();
    bool GerentesConfigurados() const { return m_gerentes; }
    // Shows the pages whose data sets hold rows (the charge page always), the configuration page active.
    void ConfigurarTabsVisualmente();
    // Font colour (RGB) of a charge-grid cell by its charge type.
    static int CorEncargo(int tipoEncargo, bool selecionada, bool gradeComFoco);

private:
    TnClientDataSet* m_cdsBem;
    QHash<QString, QPointer<TnClientDataSet>> m_fontes;
    QHash<QString, bool> m_visiveis;
    QHash<QString, QString> m_subAtivas;
    QString m_situacao = QStringLiteral("Ativo");
    QString m_paginaAtiva;
    QString m_foco;
    bool m_gerentes = false;
};
