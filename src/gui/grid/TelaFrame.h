#pragma once
// The drawing of a result frame (TnFrameResultado): its header of read-only edits and situation
// label, the list beside its pages, its page control with sub-pages, the grids of each page (a grid
// over a detail shows only its master's rows) and the lines of values under them. It reads the frame
// again whenever the frame says it changed, and tells the frame which page the person looks at.
#include "forms/FrameResultado.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;
class TnClientDataSet;
class TnGradeDados;

class TnTelaFrame : public QWidget {
    Q_OBJECT
public:
    TnTelaFrame(TnFrameResultado& frame, QWidget* parent);

    TnFrameResultado* frame() const { return m_frame; }
    QTabWidget* paginas() const { return m_paginas; }
    // The page control holding the page of that name (the main one or a page's sub-pages).
    QTabWidget* controleDaPagina(const QString& pagina) const;
    // The grid of that name (the side list included); null when there is none.
    TnGradeDados* grade(const QString& nome) const;
    QList<TnGradeDados*> grades() const;
    // The value label of that name and the header edit of that field.
    QLabel* valor(const QString& nome) const;
    QLineEdit* campoCabecalho(const QString& campo) const;
    QLabel* situacao() const { return m_situacao; }
    // Whether the page shows on its control (its tab is visible).
    bool paginaVisivel(const QString& pagina) const;
    // Brings the page (and the page holding it) to the front, as a click on its tab does.
    void mostrarPagina(const QString& pagina);

    void atualizar();
    void atualizarValores();

private:
    QWidget* criarPagina(const QString& nome, QWidget* pai);
    TnGradeDados* criarGrade(const QString& nome, const QString& fonte, QWidget* pai);
    void paginaMudou(QTabWidget* controle, int indice);

    QPointer<TnFrameResultado> m_frame;
    QTabWidget* m_paginas = nullptr;
    QLabel* m_situacao = nullptr;
    QList<QPair<QString, QLineEdit*>> m_cabecalho;
    QList<QPair<QString, TnGradeDados*>> m_grades;  // name, grid
    QList<QPair<QString, QString>> m_fontes;  // name, data source
    QList<QPair<QString, QLabel*>> m_valores;
    QList<QPair<QString, QTabWidget*>> m_controles;  // page, the control it lies on
    bool m_atualizando = false;
};

// A grid over a detail data set (one with a master) shows only the rows of the master's current row,
// also when the master moves; without a master every row shows.
void SeguirMestre(TnGradeDados& grade);
// A grid that shows only the rows whose `deDetalhe` fields hold the values of `deMestre` in the
// current row of `mestre` (none while it has no row), also when it moves or its rows change.
void SeguirLinhaAtual(TnGradeDados& grade, TnClientDataSet* mestre, const QStringList& deMestre, const QStringList& deDetalhe);
