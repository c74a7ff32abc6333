#pragma once
// The screen of the custom-query generator: the catalogue's navigation bar on the left, the picked
// registers with their fields to tick, the filters and the order on the right, the name to save it
// under and the SQL "Mostrar SQL" shows. It draws the form model (TnFrmConfiguradorConsultaPersonalizada)
// that the generator process configures, and sends every choice to the model's query.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class TnDPConfiguradorConsultaPersonalizada;
class TnFrmConfiguradorConsultaPersonalizada;

class TnTelaConfiguradorConsulta : public QWidget {
    Q_OBJECT
public:
    TnTelaConfiguradorConsulta(TnDPConfiguradorConsultaPersonalizada* processo, QWidget* parent = nullptr);

    TnFrmConfiguradorConsultaPersonalizada* form() const { return m_form; }
    TnDPConfiguradorConsultaPersonalizada* processo() const { return m_processo; }

private:
    void desenharNavBar();
    void atualizarEscolhas();
    void incluirTabela();
    void excluirTabela();
    void incluirFiltro();
    void incluirOrdem();
    void mostrarSQL();
    void gravar();
    void situacao(const QString& texto, bool erro);
    // Runs a choice; a refusal is shown to the person.
    template <class F>
    void tentar(F f);

    TnDPConfiguradorConsultaPersonalizada* m_processo;
    TnFrmConfiguradorConsultaPersonalizada* m_form;
    QToolBar* m_barra = nullptr;
    QTreeWidget* m_navBar = nullptr;
    QTreeWidget* m_campos = nullptr;
    QComboBox* m_campoFiltro = nullptr;
    QComboBox* m_operador = nullptr;
    QLineEdit* m_valorFiltro = nullptr;
    QListWidget* m_filtros = nullptr;
    QComboBox* m_campoOrdem = nullptr;
    QCheckBox* m_decrescente = nullptr;
    QListWidget* m_ordens = nullptr;
    QLineEdit* m_nome = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QLabel* m_situacao = nullptr;
    bool m_atualizando = false;
    bool m_redesenhar = false;
};
