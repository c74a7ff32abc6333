#pragma once
// The register screen: a grid of the rows above a form built from the field definitions (one page
// per TnDefinicao::pagina, then the detail pages of the form model), the form model's tool buttons
// and labels, and the actions insert, edit, post, cancel and delete. Entering and leaving a control
// fires the module's CampoEntrar/CampoSair; the typed text is stored in the field when the control
// is left (or before an action); every change refreshes values and states from the fields.
// Detail pages follow the form model: each shown page with a module gets a screen of that module on
// its tab (rebuilt when a rule changes the pages), and the details a module follows as their master
// and that no page shows get a tab too. Labels on a panel bound to a field sit at the right of its line.
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class TnGradeDados;

// The form's own buttons, by the index ConfigurarActionForm takes.
enum class BotaoForm { Incluir = 0, Alterar = 1, Excluir = 2, Gravar = 3, Cancelar = 4 };

class TnTelaCadastro : public QWidget {
    Q_OBJECT
public:
    // `form`: a form model someone else made and owns (a service's); else the screen makes its own.
    TnTelaCadastro(TnDMClientDataSet& modulo, QWidget* parent, TnFrmCadastro* form = nullptr);
    ~TnTelaCadastro() override;

    TnDMClientDataSet& modulo() const { return m_modulo; }
    TnFrmCadastro* form() const { return m_form.data(); }
    TnGradeDados* grade() const { return m_grade; }
    // The grid above, the form below; the grid's height is remembered per person and screen.
    QSplitter* divisor() const { return m_divisor; }
    // The control built for a field (its objectName is the field name), nullptr when none.
    QWidget* controle(const QString& campo) const;
    QAction* acao(BotaoForm b) const;
    QTabWidget* paginas() const { return m_paginas; }
    // The screen on a detail tab, by the tab's caption (accelerator marks ignored); nullptr when none.
    TnTelaCadastro* telaDetalhe(const QString& caption) const;
    // The tool button built from the form model's button with that caption.
    QAction* botao(const QString& caption) const;

    // The actions, as the buttons run them; false when refused (the message was shown).
    bool incluir();
    bool alterar();
    bool gravar();
    bool cancelar();
    bool excluir();
    // Values and states of every control from the fields.
    void atualizar();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct Controle {
        QString campo;
        QWidget* widget = nullptr;  // the editor (line edit, combo, check box, memo)
        QWidget* linha = nullptr;  // the editor with its search button, shown or hidden together
        QLabel* rotulo = nullptr;
        QLabel* resultado = nullptr;  // a lookup's description
        bool sujo = false;  // typed and not yet stored
        QString tituloColuna;  // the caption a column block gives the field, instead of its label
        int negritoColuna = -1;  // and its weight there: -1 as the label's, 0 plain, 1 bold
    };
    void construirFormulario();
    void aplicarDivisao();
    QString grupoCfg() const;
    void construirBarra();
    void construirRotulos();
    void construirBlocosColuna();
    void construirDetalhes();
    void sincronizarPaginas();
    struct PaginaTela {
        const TnPaginaDetalhe* pagina = nullptr;
        QPointer<TnDM> modulo;
        QPointer<TnTelaCadastro> tela;
        QString caption;
    };
    Controle& criarControle(const TnField& f, QWidget* pagina);
    QString textoDoControle(const Controle& c) const;
    void mostrarValor(Controle& c);
    // Stores the typed text of one control or of all; false when the field refused it.
    bool gravarControle(Controle& c);
    bool gravarControles();
    bool garantirEdicao();
    void pesquisar(Controle& c);
    void tratarErro(const std::exception& e);
    void focar(const QString& campo);
    Controle* controlePorWidget(QObject* w);

    TnDMClientDataSet& m_modulo;
    QPointer<TnDMClientDataSet> m_moduloVivo;  // a detail's module may go before its tab does
    QPointer<TnFrmCadastro> m_form;
    TnGradeDados* m_grade = nullptr;
    QSplitter* m_divisor = nullptr;
    bool m_divisaoAplicada = false;
    QToolBar* m_barra = nullptr;
    QTabWidget* m_paginas = nullptr;
    QWidget* m_rotulos = nullptr;
    QList<Controle*> m_controles;
    QHash<QString, Controle*> m_porCampo;
    QHash<BotaoForm, QAction*> m_acoes;
    QList<QPair<const TnToolButton*, QAction*>> m_botoes;
    QList<QPair<const TnLabel*, QLabel*>> m_labels;
    QList<PaginaTela> m_telasDetalhe;
    int m_paginasProprias = 0;  // the field pages, before the detail tabs
    bool m_formProprio = true;
    QString m_focoPedido;
    bool m_atualizando = false;
    bool m_saindo = false;
};
