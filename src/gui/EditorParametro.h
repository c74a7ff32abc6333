#pragma once
// One control per parameter item, chosen by the item's control kind or its dictionary entry, and
// the panel of a whole parameter set. The panel fires the item's Digitar when the person changes a
// control and Sair when the control loses focus, then re-reads every item's enabled and required
// state and value, since the process's events may change them.
#include "process/PowerParam.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QFormLayout;
class QLabel;
class TnEnterAvanca;

enum class TnTipoEditor {
    Texto,
    Inteiro,
    Valor,
    Data,
    MesAno,
    Combo,
    CheckList,
    CheckListHorizontal,
    SimNao,
    Memo,
    ArquivoSalvar,
    Diretorio,
    Codigo,
    Empresa,
    Estab
};

TnTipoEditor nTipoEditor(const TnkxParamItem& item);
// "Arquivo Texto(*.txt)|*.txt|Todos|*.*" -> "Arquivo Texto(*.txt);;Todos (*.*)".
QString nFiltroQt(const QString& filtro);

class TnEditorParametro : public QWidget {
    Q_OBJECT
public:
    TnEditorParametro(TnkxParamItem& item, QWidget* parent);

    TnkxParamItem& item() const { return m_item; }
    TnTipoEditor tipo() const { return m_tipo; }
    // The control's value as the item keeps it (a combo's stored value, a date as dd/MM/yyyy).
    QString texto() const;
    void setTexto(const QString& texto);  // no events
    QWidget* controle() const { return m_controle; }
    QWidget* botao() const { return m_botao; }
    void focar();
    // The item's control text into the control when code changed it since the control last showed
    // or committed it (what the person is typing is kept).
    void atualizarDoItem();
    void confirmado() {
        m_conhecido = m_item.TextoControle();
        atualizarNome();
    }
    // A code with a lookup shows the looked-up name beside it, as the register forms do.
    QLabel* nome() const { return m_nome; }
    void atualizarNome();

signals:
    void digitado(TnEditorParametro* editor);
    void saiu(TnEditorParametro* editor);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void construir();
    void acionarBotao();
    void mudou();
    QStringList valoresLista() const;
    QString nomeDoCodigo(const QString& codigo) const;
    // The item's lookup as it is now, else its dictionary entry's: a process may bind it, its filter
    // or its hook once the screen is built (DepoisConfigurar).
    TnkxLookup lookupAtual() const;

    TnkxParamItem& m_item;
    TnTipoEditor m_tipo;
    QWidget* m_controle = nullptr;
    QWidget* m_botao = nullptr;
    QList<QPair<QString, QString>> m_lista;  // name, value
    bool m_carregando = false;
    QString m_conhecido;  // the item's text as this control last saw it
    QLabel* m_nome = nullptr;
    QString m_chaveNome;  // what the shown name was read for (code and company)
};

class TnPainelParametros : public QScrollArea {
    Q_OBJECT
public:
    TnPainelParametros(TnkxPowerParam& params, QWidget* parent);

    TnkxPowerParam& params() const { return m_params; }
    TnEditorParametro* editor(const QString& alias) const;
    const QList<TnEditorParametro*>& editores() const { return m_editores; }
    QLabel* rotulo(const QString& alias) const;
    // Commits every control's text into its item (as if each were typed and left).
    void confirmarTodos();
    void atualizarEstados();
    bool focar(const QString& alias);

private:
    void aoDigitar(TnEditorParametro* ed);
    void aoSair(TnEditorParametro* ed);
    void tratar(const std::function<void()>& evento);

    TnkxPowerParam& m_params;
    QList<TnEditorParametro*> m_editores;
    QHash<TnEditorParametro*, QLabel*> m_rotulos;
    TnEnterAvanca* m_enter;
    bool m_emEvento = false;
};
