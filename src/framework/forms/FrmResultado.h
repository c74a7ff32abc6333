#pragma once
// The result form of a query process, as a model: tabs holding grids over the process's data sets,
// each grid bound through a data-source name, and the colour of each row. The desktop program
// draws it and shows it modally (SetExibidor); without a shower (job runner, tests) nothing is shown.
// Forms are created by class name (the name a process's GetFormClass gives).
#include "data/EstiloCelula.h"
#include "forms/FormModels.h"

#include <QPointer>
#include <functional>

class TnClientDataSet;
class TnDMPower;

struct TnGradeResultado {
    QString nome;  // "nDBGridFiscal"
    QString dataSource;  // "DSContaContabil": bound to the process's "cdsContaContabil"
    QPointer<TnClientDataSet> dataSet;
    bool titulos = true;
    bool indicador = true;
    bool linhasColuna = true;
    bool linhasLinha = true;
    bool linhaInteira = true;
    bool rodape = false;  // docked at the bottom of its tab, the rest of the tab to the grids above
    bool autoAjuste = true;  // columns sized to their contents
    // RGB of the row's text (-1: the default colour); the data set argument is positioned on the row.
    std::function<int(const TnClientDataSet& linha)> corLinha;
    // The cell style by the row's kind; it wins over corLinha where it gives one.
    TnEstiloGrade estilo;
};

struct TnAbaResultado {
    QString nome;
    QString caption;
    bool visivel = true;
    std::vector<std::unique_ptr<TnGradeResultado>> grades;
    TnGradeResultado& CriarGrade(const QString& nome, const QString& dataSource);
};

class TnFrmResultado : public TnFrmPowerParam {
    Q_OBJECT
public:
    explicit TnFrmResultado(QObject* owner = nullptr) : TnFrmPowerParam(owner) {}

    bool maximizado = false;

    TnAbaResultado& CriarAba(const QString& nome, const QString& caption);
    const std::vector<std::unique_ptr<TnAbaResultado>>& abas() const { return m_abas; }
    TnAbaResultado* aba(const QString& nome) const;  // by name, without case
    TnGradeResultado* grade(const QString& nome) const;  // any tab's
    QList<TnGradeResultado*> grades() const;

    // Binds every grid whose data source is "DS…" to the process's data set "cds…" (the name without
    // its first two characters); a data source without such a data set stays unbound.
    void SetarDataSets(TnDMPower& processo);

    // Shows the form modally; gives the shower's result, 0 when there is none. While shown, a second
    // call does nothing (a query run again from its own form).
    int ExibirModal();
    bool Exibindo() const { return m_exibindo; }
    // Tells the drawn form that tabs or columns changed (visibility after a new run).
    void Atualizar() { emit mudou(); }

    using Exibidor = std::function<int(TnFrmResultado&)>;
    static void SetExibidor(Exibidor e);
    static bool TemExibidor();

    // Forms by class name.
    using Fabrica = std::function<TnFrmResultado*(QObject* owner)>;
    static void Registrar(const QString& classe, Fabrica f);
    static void Remover(const QString& classe);
    static TnFrmResultado* Criar(const QString& classe, QObject* owner);  // nullptr when unknown

signals:
    void mudou();

private:
    std::vector<std::unique_ptr<TnAbaResultado>> m_abas;
    bool m_exibindo = false;
};

// One static object per form class registers it while its library is loaded.
template <class T>
class nFormRegistrar {
public:
    explicit nFormRegistrar(const char* classe) : m_nome(QString::fromLatin1(classe)) {
        TnFrmResultado::Registrar(m_nome, [](QObject* owner) -> TnFrmResultado* { return new T(owner); });
    }
    ~nFormRegistrar() { TnFrmResultado::Remover(m_nome); }
    nFormRegistrar(const nFormRegistrar&) = delete;
    nFormRegistrar& operator=(const nFormRegistrar&) = delete;

private:
    QString m_nome;
};
