#pragma once
// The query screen: a grid with incremental search, the order chosen in a list or by clicking a
// header, and, for TnFrmConGridInativo, "Exibir inativos" (rows whose status fields hold the
// definition's inactive values are hidden unless checked). A double click opens the paired
// register (cadCons) on that row, when that class exists.
#include "dm/DMClientDataSet.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TnGradeDados;

class TnTelaConsulta : public QWidget {
    Q_OBJECT
public:
    TnTelaConsulta(TnDMClientDataSet& modulo, QWidget* parent);
    TnDMClientDataSet& modulo() const { return m_modulo; }
    TnGradeDados* grade() const { return m_grade; }
    QLineEdit* pesquisa() const { return m_pesquisa; }
    QComboBox* ordem() const { return m_ordem; }
    QCheckBox* exibirInativos() const { return m_inativos; }  // nullptr when the form has no such filter
    // Opens the paired register on the current row; the new window, or nullptr when there is none.
    QWidget* abrirCadastro();

signals:
    void cadastroAberto(QWidget* tela);

private:
    void aplicarFiltroInativos();
    TnDMClientDataSet& m_modulo;
    TnFrmCadastro* m_form;
    TnGradeDados* m_grade;
    QLineEdit* m_pesquisa;
    QComboBox* m_ordem;
    QCheckBox* m_inativos = nullptr;
};
