#pragma once
// Register and query data modules: TnDM > TnDMDataSet > TnDMClientDataSet. A module owns one client
// data set read from its form definition's SQL and, for registers, a provider that writes each post
// at once. The framework's flow around a post: generated keys, required and range checks of the
// field definitions, ValidarDado, then the module's own BeforePost handler; an exception at any step
// leaves the data set in its state and nothing written.
#include "core/DM.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "dm/FormDefinicao.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <optional>

class TnFrmCadastro;

class TnDMDataSet : public TnDM {
    Q_OBJECT
public:
    explicit TnDMDataSet(QObject* owner = nullptr);
    TnClientDataSet& nClientDataSet() const { return *m_cds; }

protected:
    TnClientDataSet* m_cds;
};

class TnDMClientDataSet : public TnDMDataSet {
    Q_OBJECT
public:
    explicit TnDMClientDataSet(QObject* owner = nullptr);
    ~TnDMClientDataSet() override;

    TnFormDefinicao& Definicao() { return m_def; }
    const TnFormDefinicao& Definicao() const { return m_def; }
    TnProvider* nDataSetProvider() const { return m_provider; }

    // ---- hooks, in the framework's slot order (after TnDM's)
    virtual void ConfigurarTabela(QObject* sender) { Q_UNUSED(sender); }
    // Each field, whenever the row or the state changes: enabled and required states.
    virtual void ConfigurarCampo(TnField& campo) { Q_UNUSED(campo); }
    // Values of a new row, after the definitions' defaults.
    virtual void ConfigurarAutoValor() {}
    virtual QString ChavePrimaria() { return {}; }
    virtual void ValidarDado() {}
    virtual QJsonObject PegarJsonConfigExtra() { return {}; }
    // The paired query receives the stored row and the deleted key.
    virtual void SincroCopiarDados(TnClientDataSet& origem);
    virtual void SincroDeletar(const QStringList& campos, const QVariantList& chave);

    // ---- data
    void Abrir();
    void Fechar();
    bool Aberto() const { return m_cds->Active(); }
    void Refresh() override;  // re-reads, keeping the current row where it can
    QStringList camposChave();

    // ---- the module's published handlers
    struct Eventos {
        TnClientDataSet::Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost,
            AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, AfterRefresh, OnCalcFields;
        std::function<void(TnClientDataSet&, TnUpdateKind, bool& applied)> ProviderBeforeUpdateRecord;
        std::function<void(TnClientDataSet&, TnUpdateKind)> ProviderAfterUpdateRecord;
        std::function<void(TnClientDataSet&, const nException&, TnUpdateKind, TnUpdateResponse&)> ProviderUpdateError;
    } eventos;

    // Field-definition events (…DefIntEnter, …DefIntExit, …DefIntChange). The screen fires enter and
    // exit as the person moves between controls; tests fire them directly. Change fires on every change.
    using EventoCampo = std::function<void(TnField&)>;
    void SetDefIntEnter(const QString& campo, EventoCampo e) { m_enter.emplace(campo.toUpper(), std::move(e)); }
    void SetDefIntExit(const QString& campo, EventoCampo e) { m_exit.emplace(campo.toUpper(), std::move(e)); }
    void SetDefIntChange(const QString& campo, EventoCampo e) { m_change.emplace(campo.toUpper(), std::move(e)); }
    void CampoEntrar(const QString& campo);
    void CampoSair(const QString& campo);

    // ---- import mode: the module runs without its screen, suggests nothing and asks nothing.
    void SetImportacao(bool importacao) { m_importacao = importacao; }
    bool Importacao() const { return m_importacao; }
    // A code whose lookup table has no row with it is refused at post with the field's label (the
    // import of a file turns it on; the screen offers its lookups instead).
    void SetVerificarConsultas(bool v) { m_verificarConsultas = v; }
    // Whether a value is to be suggested for a field (never in import mode).
    virtual bool IsSugerir(const QString& campo = {}) const;

    // ---- the screen
    void SetForm(TnFrmCadastro* form);
    TnFrmCadastro* Form() const { return m_form.data(); }
    bool TemTela() const { return !m_form.isNull(); }
    // The register form is inserting a new row.
    bool GetFormInsercao() const;

    // ---- details
    struct InfoDetalhe {
        QString classe, camposMestre, camposDetalhe, titulo;
    };
    // Declares a detail for the web variant; nothing is created.
    void AddInfoDetalhe(const QString& classe, const QString& camposMestre, const QString& camposDetalhe, const QString& titulo = {});
    const QList<InfoDetalhe>& infoDetalhes() const { return m_infoDetalhes; }
    // This module shows only the rows whose `camposDetalhe` equal the master's current `camposMestre`,
    // re-read as the master scrolls or stores.
    void SetMestre(TnDMClientDataSet* mestre, const QString& camposMestre, const QString& camposDetalhe);
    TnDMClientDataSet* Mestre() const { return m_mestre.data(); }
    // Creates a detail register by class name, owned by this module, linked on `camposLigacao`
    // (the same names on both sides) and opened when this module is open.
    TnDMClientDataSet* CriarDetalhe(const QString& classe, const QString& camposLigacao);
    // The modules that follow this one as their master (SetMestre, CriarDetalhe).
    QList<TnDMClientDataSet*> Detalhes() const;

    // A value of a field's lookup: the row of the lookup module (the shared instance in context
    // "Lookup") whose keys equal this row's, and its `campoResultado`. Null when none matches.
    QVariant EdFindValueDataSetLookup(const QString& campoChave, const QString& campoResultado);

    // Evaluates the field definitions' expressions now (values, clearing, enabled, required).
    void AvaliarExpressoes();

    // A write of the rules (not the person's) into a field: a read-only field takes it too.
    static void GravarCampo(TnField& campo, const QVariant& valor);

protected:
    // The definitions applied to the fields after each open.
    void aplicarDefinicoes();

private:
    void ligarEventos();
    void antesDeGravar();
    void preencherChavesGeradas();
    void verificarCampos();
    void verificarConsultas();
    void configurarCampos();
    void campoMudou(TnField& f);
    void novoRegistro();
    void sincronizarPar(bool exclusao);
    void atualizarDetalhes();
    QString sqlAberto(SqlParams& params) const;
    std::optional<QVariant> valorNome(const QString& nome) const;

    TnFormDefinicao m_def;
    TnProvider* m_provider = nullptr;
    QHash<QString, EventoCampo> m_enter, m_exit, m_change;
    bool m_importacao = false;
    bool m_verificarConsultas = false;
    // Per field with a lookup: the table and key columns its codes must name (read once per module).
    struct ConsultaCampo {
        QString tabela;
        QStringList colunas, locais;
    };
    QHash<QString, std::optional<ConsultaCampo>> m_consultas;
    bool m_avaliando = false;
    QString m_campoMudou;  // the field whose change is being followed by the expressions
    bool m_sincronizando = false;  // a copy from the paired module: no rules, no writes
    QPointer<TnFrmCadastro> m_form;
    QList<InfoDetalhe> m_infoDetalhes;
    QPointer<TnDMClientDataSet> m_mestre;
    QStringList m_camposMestre, m_camposDetalhe;
    QList<QPointer<TnDMClientDataSet>> m_detalhes;
    QStringList m_chaveExcluida;
    QVariantList m_valoresExcluidos;
};
