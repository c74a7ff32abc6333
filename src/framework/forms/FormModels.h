#pragma once
// What the rules put on a screen, held as models: tool buttons, labels, panels, group separators,
// column blocks, detail pages and control states. The rules run and are tested headless; the GUI
// only draws these and routes the person's clicks back to the handlers.
#include <QList>
#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TnDM;
class TnFrmCadastro;

// An entry of a tool button's pop-up menu.
struct TnItemMenu {
    QString caption;
    std::function<void()> handler;
    void Click() const {
        if (handler)
            handler();
    }
};

struct TnToolButton {
    QString caption;
    QString hint;
    int imagem = -1;
    QString atalho;  // normalised shortcut text ("Ctrl+R")
    std::function<void()> handler;
    bool habilitado = true;
    bool visivel = true;
    // When not empty, pressing the button drops this menu under it (the handler, if any, runs first).
    std::vector<TnItemMenu> menu;
    void Click() const {
        if (handler && habilitado)
            handler();
    }
};

struct TnLabel {
    QString nome;
    QString texto;
    int tamanhoFonte = 8;
    bool negrito = false;
    int cor = 0;  // RGB as the rules give it (8421504 = grey)
    int largura = 0;
    int esquerda = 0;
    int topo = 0;
    QString alinhamento = QStringLiteral("left");  // of the text: "left", "right"
    QString painel;  // the panel it sits on, by name; empty: the form's label row
    bool visivel = true;
};

struct TnPainel {
    QString nome;
    QString alinhamento;  // "top", "bottom", "client", "right"
    int altura = 0;
    int largura = 0;
    QString controle;  // "right" of a field's line: the field; empty: the form
    bool visivel = true;
};

// TnFraGrupoSeparador: a titled separator, aligned to the top of the form or bound to a control.
struct TnGrupoSeparador {
    QString titulo;
    QString alinhamento = QStringLiteral("top");
    QString controle;  // field or grid it is bound to, may be empty
};

// TnControleColuna: a block of titled columns laid out below a control.
struct TnControleColuna {
    QString controleBase;
    int distanciaLinha = 20;
    int distanciaColunas = 5;
    QStringList titulos;
    QStringList campos;
    QString tituloLinha;
    bool linhaNegrito = true;
    QSet<int> titulosSemNegrito;  // 0-based column indexes
};

// A detail register shown on a page (tab) of a register form.
// A page without a class is a plain tab sheet that a rule fills with a form of its own.
struct TnPaginaDetalhe {
    QString classe;
    QString caption;
    QPointer<TnDM> modulo;
    QPointer<TnFrmCadastro> form;  // a form model a service made for the page, when there is one
    bool registradaNoForm = true;  // DetalheUnRegister turns it off: the screen then leaves opening it to the module
    bool visivel = true;
    bool habilitado = true;
};

// A key released in an edit control: the screen hands over the virtual key and the edit's text and
// takes back the text, with the caret put at its end when asked.
struct TnTeclaSolta {
    int tecla = 0;
    QString texto;
    bool cursorNoFim = false;
};
using TnTeclaHandler = std::function<void(TnTeclaSolta&)>;

struct EstadoControle {
    std::optional<bool> habilitado;
    std::optional<bool> visivel;
    std::optional<bool> requerido;
    std::optional<bool> somenteLeitura;
};

class TnFrmVisual : public QObject {
    Q_OBJECT
public:
    explicit TnFrmVisual(QObject* owner = nullptr) : QObject(owner) {}

    QString caption;
    int largura = 0;
    int altura = 0;
    QPointer<TnDM> modulo;  // the data module or process the form shows

    TnToolButton& CriarToolButton(const QString& caption, const QString& hint, int imagem, const QString& atalho, std::function<void()> handler);
    const std::vector<std::unique_ptr<TnToolButton>>& toolButtons() const { return m_botoes; }
    TnToolButton* toolButton(const QString& caption) const;

    TnLabel& CriarLabel(const QString& nome, const QString& texto = {});
    TnLabel* label(const QString& nome) const;
    TnPainel& CriarPainel(const QString& nome, const QString& alinhamento = QStringLiteral("top"));
    TnGrupoSeparador& CriarGrupoSeparador(const QString& titulo, const QString& alinhamento = QStringLiteral("top"),
                                          const QString& controle = {});
    TnControleColuna& CriarControleColuna(const QString& controleBase);
    const std::vector<std::unique_ptr<TnLabel>>& labels() const { return m_labels; }
    const std::vector<std::unique_ptr<TnPainel>>& paineis() const { return m_paineis; }
    const std::vector<std::unique_ptr<TnGrupoSeparador>>& separadores() const { return m_separadores; }
    const std::vector<std::unique_ptr<TnControleColuna>>& blocosColuna() const { return m_colunas; }

    // The form's own action buttons (insert, edit, delete… by the framework's index) and the data-set actions.
    void ConfigurarActionForm(const QList<int>& botoes, bool habilitado);
    bool actionFormHabilitada(int botao) const { return !m_actionsFormDesligadas.contains(botao); }
    void HabilitaDesabilitaActions(int de, int ate, bool habilitado);
    bool actionDataSetHabilitada(int acao) const { return !m_actionsDataSetDesligadas.contains(acao); }

    // Per-control overrides of what the field definitions say.
    EstadoControle& controle(const QString& campo) { return m_controles[campo.toUpper()]; }
    std::optional<EstadoControle> estadoControle(const QString& campo) const;
    // Focus and selection requests the screen carries out.
    void SelecionarConteudo(const QString& campo) { m_selecionar = campo.toUpper(); }
    const QString& conteudoASelecionar() const { return m_selecionar; }
    void focar(const QString& campo) { m_foco = campo.toUpper(); }
    const QString& foco() const { return m_foco; }

    // Key-up handlers of the edit controls, by field; the screen calls TeclaSolta.
    TnTeclaHandler OnKeyUp(const QString& campo) const { return m_teclas.value(campo.toUpper()); }
    void SetOnKeyUp(const QString& campo, TnTeclaHandler h) { m_teclas.emplace(campo.toUpper(), std::move(h)); }
    void TeclaSolta(const QString& campo, TnTeclaSolta& e) const {
        if (const TnTeclaHandler h = OnKeyUp(campo))
            h(e);
    }

private:
    std::vector<std::unique_ptr<TnToolButton>> m_botoes;
    std::vector<std::unique_ptr<TnLabel>> m_labels;
    std::vector<std::unique_ptr<TnPainel>> m_paineis;
    std::vector<std::unique_ptr<TnGrupoSeparador>> m_separadores;
    std::vector<std::unique_ptr<TnControleColuna>> m_colunas;
    QSet<int> m_actionsFormDesligadas;
    QSet<int> m_actionsDataSetDesligadas;
    QHash<QString, EstadoControle> m_controles;
    QString m_selecionar;
    QString m_foco;
    QHash<QString, TnTeclaHandler> m_teclas;
};

// Kinds of register and query forms the form definitions name.
enum class TipoForm { CadGrid, ConGrid, ConPersonalizado, CadScrollBox, CadPagina, CadGridRegistro, ConGridInativo, ConGridPlanos };

// A register or query form: its kind, whether it is inserting, and its detail pages.
class TnFrmCadastro : public TnFrmVisual {
    Q_OBJECT
public:
    explicit TnFrmCadastro(QObject* owner = nullptr) : TnFrmVisual(owner) {}
    TipoForm tipo = TipoForm::CadGrid;
    bool inserindo = false;
    // The form shows one row and no grid of rows (a service's form of values).
    bool semGrade = false;

    // Creates the detail module through `criar` (the registry, by class name) and puts it on a page.
    using CriadorModulo = std::function<TnDM*(const QString& classe, QObject* owner)>;
    TnPaginaDetalhe& CriarDetalheEmPage(const QString& classe, const QString& caption, const CriadorModulo& criar);
    TnDM* GetDetalhe(const QString& caption) const;
    void DetalheUnRegister(const QString& caption);
    // A tab sheet with no module of its own, created the first time it is asked for.
    TnPaginaDetalhe& CriarPagina(const QString& caption);
    TnPaginaDetalhe* pagina(const QString& caption) const;
    const std::vector<std::unique_ptr<TnPaginaDetalhe>>& paginas() const { return m_paginas; }
    // TnCadPageNavigator.AddControlCad: forms the page navigator moves through.
    void AddControlCad(TnFrmVisual* form);
    void RemoveControlCad(TnFrmVisual* form);
    const QList<QPointer<TnFrmVisual>>& navegador() const { return m_navegador; }
    // The screen re-reads the pages (module, form, shown, enabled) after a rule changed them.
    void PaginasAlteradas() { emit paginasMudaram(); }

signals:
    void paginasMudaram();

private:
    std::vector<std::unique_ptr<TnPaginaDetalhe>> m_paginas;
    QList<QPointer<TnFrmVisual>> m_navegador;
};

// A field a row must hold the value of to be offered at all.
struct TnRestricaoCampo {
    QString campo;
    QVariant valor;
};

// The query form of modules whose rows can be inactive (status fields, FormDefinicao). By default
// it offers every row; a rule may ask it for the inactive rows only, marked by `FiltroString`
// (";"-separated values of the status fields; empty: the definition's inactive values), and may
// keep out, whatever the mode, the rows of other keys (such as another company's).
class TnFrmConGridInativo : public TnFrmCadastro {
    Q_OBJECT
public:
    explicit TnFrmConGridInativo(QObject* owner = nullptr) : TnFrmCadastro(owner) { tipo = TipoForm::ConGridInativo; }
    void SetSomenteInativos(bool somente) { m_somenteInativos = somente; }
    bool SomenteInativos() const { return m_somenteInativos; }
    void SetFiltroString(const QString& valores) { m_filtroString = valores; }
    const QString& FiltroString() const { return m_filtroString; }
    void Restringir(const QString& campo, const QVariant& valor) { m_restricoes.append({campo, valor}); }
    const QList<TnRestricaoCampo>& Restricoes() const { return m_restricoes; }

private:
    bool m_somenteInativos = false;
    QString m_filtroString;
    QList<TnRestricaoCampo> m_restricoes;
};

// How a rule asks the screens to show a module's form: maximised in the program, or as a modal
// window freed when it closes. Without screens (job runner, tests) nothing is installed and
// ExibirFormModulo gives false.
enum class ExibicaoForm { Maximizado, Modal };
using TnExibidorForm = std::function<void(TnDM& modulo, ExibicaoForm modo)>;
void SetExibidorForm(TnExibidorForm exibidor);
bool ExibirFormModulo(TnDM& modulo, ExibicaoForm modo);

// A process's parameter screen.
class TnFrmPowerParam : public TnFrmVisual {
    Q_OBJECT
public:
    explicit TnFrmPowerParam(QObject* owner = nullptr) : TnFrmVisual(owner) {}
};

// TnFrmDlgScrollBox: an OK/Cancel dialog hosting parameter items or a grid.
class TnFrmDlgScrollBox : public TnFrmVisual {
    Q_OBJECT
public:
    explicit TnFrmDlgScrollBox(QObject* owner = nullptr) : TnFrmVisual(owner) {}
    bool confirmado = false;
};
