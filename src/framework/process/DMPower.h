#pragma once
// Process bases, as models without widgets. A screen (or the job runner, or a test) fills the
// parameters and calls Processar; a driving process calls Executar directly.
#include "core/DM.h"
#include "data/EstiloCelula.h"
#include "core/Exceptions.h"
#include "process/MsgTree.h"
#include "process/PowerParam.h"
#include "report/Relatorio.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class TnClientDataSet;
class TnFraProgresso;
class TnFrameResultado;

class TnDMPower : public TnDM {
    Q_OBJECT
public:
    explicit TnDMPower(QObject* owner = nullptr);
    ~TnDMPower() override;

    // The message tree (possibly shared with a driver) and the plain list.
    TnMsgNode* MsgTree(int tipo, const QString& texto, TnMsgNode* pai = nullptr);
    TnMsgNode* MsgTree(const QString& texto, TnMsgNode* pai = nullptr) { return MsgTree(TipoMsg::Nenhum, texto, pai); }
    // The error line of an item that failed: `prefixo` then the framework error's message. Rule code
    // catches nException only; anything else (a programmer error, a test's unexpected question)
    // goes up untouched.
    TnMsgNode* MsgErro(const QString& prefixo, const nException& e, TnMsgNode* pai = nullptr) {
        return MsgTree(TipoMsg::Erro, prefixo + e.message(), pai);
    }
    void SetarIconErro(TnMsgNode* node) {
        if (node)
            node->SetarIconErro();
    }
    std::shared_ptr<TnMsgTreeLista> GetMsgTreeLista() const { return m_tree; }
    void SetMsgTreeLista(std::shared_ptr<TnMsgTreeLista> tree);
    void SetMsgTreeExibir(bool e) { m_msgTreeExibir = e; }
    bool MsgTreeExibir() const { return m_msgTreeExibir; }
    void Msg(int tipo, const QString& texto) { m_lista.Add(tipo, texto); }
    const TnMsgLista& MsgLista() const { return m_lista; }
    void SetMsgExibir(bool e) { m_msgExibir = e; }
    bool MsgExibir() const { return m_msgExibir; }
    void LimparMensagens();
    bool TemErro() const { return m_tree->TemErro() || m_lista.TemErro(); }
    // The tree then the list, as the job runner prints them.
    QString TextoMensagens() const { return m_tree->Texto() + m_lista.Texto(); }

    // Run from its own screen (opened from the menu) rather than created and run by code.
    bool TemTela() const { return m_temTela; }
    void SetTemTela(bool t) { m_temTela = t; }

    // A writing process: the run guards the connection's transaction. Whatever transaction level
    // Executar leaves open (by an exception or by a missing commit) is rolled back; a normal end with
    // a level still open is itself an error line.
    void SetProcessoGravacao(bool g) { m_processoGravacao = g; }
    bool ProcessoGravacao() const { return m_processoGravacao; }

    // Result data sets are children found by name without case ("cdsEncargo").
    QObject* AddDataSet(QObject* dataSet, const QString& nome);  // takes ownership
    QObject* DataSet(const QString& nome) const;
    template <typename T>
    T* DataSetAs(const QString& nome) const {
        return qobject_cast<T*>(DataSet(nome));
    }

    // Elapsed time of a run.
    void TempoInicio() { m_tempo.start(); }
    QString TempoFinal() const;  // "hh:mm:ss"; "00:00:00" when never started

    // The progress frame owned by the process, over the session's Progress service.
    TnFraProgresso* CriarProgresso();

private:
    std::shared_ptr<TnMsgTreeLista> m_tree;
    TnMsgLista m_lista;
    bool m_msgTreeExibir = false;
    bool m_msgExibir = false;
    bool m_temTela = false;
    bool m_processoGravacao = false;
    QElapsedTimer m_tempo;
};

class TnDMPowerParam : public TnDMPower {
    Q_OBJECT
public:
    explicit TnDMPowerParam(QObject* owner = nullptr);
    ~TnDMPowerParam() override;

    TnkxPowerParam* nkxPowerParam() const { return m_params; }
    TnkxParamItem& Param(const QString& alias) const { return m_params->ParamByName(alias); }

    // The action whose right covers this process when its own action is not rights-controlled: the
    // register that opens it ("actTnRukDMRUKBEM"). Empty when the process needs no right then.
    virtual QString AcaoDoDireito() const { return {}; }

    // The result form class the framework opens; empty for the plain parameter form.
    virtual QString GetFormClass() { return {}; }
    // The names of the printed reports of this process; the first names the printed layout.
    virtual QStringList PegarRelatorios() { return {}; }

    // Hooks. ValidarDado refuses an empty required item that is enabled; overrides call it first.
    virtual void ValidarDado();
    virtual void Executar() {}
    virtual void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
        Q_UNUSED(sender);
        Q_UNUSED(item);
    }
    virtual void nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) {
        Q_UNUSED(sender);
        Q_UNUSED(item);
    }

    // The framework's run: clears the messages, a writing process's right, the parameters' check by
    // kind (process/ChecagemParametros.h), ValidarDado (an exception or an error line stops
    // here), then Executar, whose exceptions become an error line (EAbort: none). From a screen, the
    // values are remembered once validation passed. True when Executar ran to its end and no error
    // line was written.
    bool Processar();
    // The item of the EnParam that stopped the last run (the screen focuses it); empty otherwise.
    const QString& AliasErro() const { return m_aliasErro; }
    // What the screen does when it opens: marks the process as having a screen, loads the
    // remembered values, then the session's company and establishment (PreencherEmpresaSessao).
    void AbrirTela();
    // The session's active company and establishment into the items that name them, as the job
    // runner does with --empresa / --estab; items whose alias is in `exceto` keep their value.
    void PreencherEmpresaSessao(const QStringList& exceto = {});

    // Remembered parameter values, per user and class (RUK_PARAMUSUARIO). Hidden items and items
    // with lembrar off are not kept. LimparParamsINI is overridable (some blank their items too).
    void SalvarParams();
    void CarregarParams();
    virtual void LimparParamsINI();
    QString ClasseParams() const;  // the registry name, else the C++ class name

private:
    TnkxPowerParam* m_params;
    QString m_aliasErro;
};

// A parameter screen with a result grid over a data set.
class TnDMPowerParamGrid : public TnDMPowerParam {
    Q_OBJECT
public:
    using TnDMPowerParam::TnDMPowerParam;

    void SetnClientDataSet(QObject* ds) { m_cds = ds; }
    QObject* nClientDataSet() const { return m_cds.data(); }

    void SetDBGridOrdenar(bool v) { m_ordenar = v; }
    bool DBGridOrdenar() const { return m_ordenar; }
    void SetDBGridReadOnly(bool v) { m_readOnly = v; }
    bool DBGridReadOnly() const { return m_readOnly; }
    void SetDBGridConfirmaExclusao(bool v) { m_confirmaExclusao = v; }
    bool DBGridConfirmaExclusao() const { return m_confirmaExclusao; }
    void SetAutoSizeScrollParam(bool v) { m_autoSizeScroll = v; }
    bool AutoSizeScrollParam() const { return m_autoSizeScroll; }
    void SetPesquisa(bool v) { m_pesquisa = v; }
    bool Pesquisa() const { return m_pesquisa; }
    void SetAutoSizeField(const QString& campo) { m_autoSizeField = campo; }
    const QString& AutoSizeField() const { return m_autoSizeField; }
    // The row style of the result grid: RGB of a row's text (-1: the default colour); the data set
    // argument is positioned on the row.
    using CorLinha = std::function<int(const TnClientDataSet& linha)>;
    void SetCorLinha(CorLinha c) { m_corLinha = std::move(c); }
    const CorLinha& corLinha() const { return m_corLinha; }
    // The cell style of the result grid by the row's kind (bold titles, grey totals…); it wins over
    // the row colour where it gives one.
    void SetEstiloCelula(TnEstiloGrade e) { m_estiloCelula = std::move(e); }
    const TnEstiloGrade& estiloCelula() const { return m_estiloCelula; }
    // How a row is drawn in the grid and on paper (row kind, bold, colours); unset, the colour above.
    void SetEstiloLinha(TnEstiloDeLinha e) { m_estiloLinha = std::move(e); }
    const TnEstiloDeLinha& estiloLinha() const { return m_estiloLinha; }
    // A double click on a row of a read-only result grid: the data set is positioned on the row.
    using DuploCliqueGrade = std::function<void(TnClientDataSet& linha)>;
    void SetDuploCliqueGrade(DuploCliqueGrade f) { m_duploClique = std::move(f); }
    const DuploCliqueGrade& duploCliqueGrade() const { return m_duploClique; }

private:
    DuploCliqueGrade m_duploClique;
    QPointer<QObject> m_cds;
    bool m_ordenar = true;
    bool m_readOnly = true;
    bool m_confirmaExclusao = true;
    bool m_autoSizeScroll = true;
    bool m_pesquisa = false;
    QString m_autoSizeField;
    CorLinha m_corLinha;
    TnEstiloGrade m_estiloCelula;
    TnEstiloDeLinha m_estiloLinha;
};

// A parameter page plus result tabs, optionally editable with Save and Cancel.
class TnDMPowerParamTab : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;

    struct Tab {
        QString caption;
        bool alterado = false;
        QPointer<QObject> frame;
    };
    int CriarTab(const QString& caption);  // the new tab's index
    const QList<Tab>& Tabs() const { return m_tabs; }
    void SetTabAlterado(int tab, bool a);
    // A tab holding a frame draws the frame in place of a grid.
    void SetFrameTab(int tab, TnFrameResultado* frame);
    TnFrameResultado* FrameTab(int tab) const;

    void SetTemAlteracao(bool v) { m_temAlteracao = v; }
    bool TemAlteracao() const;  // the process's mark or any tab's
    void SetActionGravar(bool v) { m_actionGravar = v; }
    bool ActionGravar() const { return m_actionGravar; }
    void SetActionCancelar(bool v) { m_actionCancelar = v; }
    bool ActionCancelar() const { return m_actionCancelar; }

    virtual void actGravarExecute() {}
    virtual void actCancelarExecute() {}
    // The Save and Cancel buttons: run the handler and, when it ends normally, clear the change
    // marks; an exception becomes an error line (EAbort: none). False when refused or failed.
    bool Gravar();
    bool Cancelar();

private:
    bool acionar(bool habilitada, void (TnDMPowerParamTab::*handler)());
    QList<Tab> m_tabs;
    bool m_temAlteracao = false;
    bool m_actionGravar = false;
    bool m_actionCancelar = false;
};

// An internal process: fills its result data set and writes nothing.
class TnDMPowerParamInterno : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;
};

// A process whose results show in the grid control with bands; ConfigurarCxGrid runs when the
// screen builds it (and by the parameter set's action "actConfigurarCxGrid").
class TnDMPowerParamcxGrid : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnDMPowerParamcxGrid(QObject* owner = nullptr);
    virtual void ConfigurarCxGrid() {}
};
