#pragma once
// The framework's printed report: one generic layout over TnRelatorio, painted on any paged device
// (a PDF file, a printer, the print preview). Landscape when the columns do not fit upright; the
// header repeats on every page; "Página N de M" in the footer.
#include "report/Relatorio.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QToolBar;
class TnDMPowerParam;
class QPaintDevice;
class QPainter;
class QWidget;

class TnLayoutRelatorio {
public:
    explicit TnLayoutRelatorio(TnRelatorio relatorio) : m_rel(std::move(relatorio)) {}
    // Orientation and font that fit the columns; call before painting (it sets the device's layout).
    void prepararDispositivo(QPagedPaintDevice& dispositivo);
    // Paints every page; gives the number of pages.
    int pintar(QPagedPaintDevice& dispositivo);
    int paginas() const { return m_paginas; }

private:
    struct Pagina {
        qsizetype secao = 0;
        qsizetype de = 0;
        qsizetype ate = 0;  // exclusive
    };
    void paginar(QPainter& p, const QRectF& area);
    void pintarPagina(QPainter& p, const QRectF& area, const Pagina& pag, int numero, int total);
    qreal cabecalho(QPainter& p, const QRectF& area, bool desenhar) const;
    qreal larguraEmCaracteres(int caracteres) const;
    QList<qreal> larguras(const TnSecaoRelatorio& secao, bool detalhe, qreal disponivel) const;

    const TnRelatorio m_rel;
    QPaintDevice* m_dispositivo = nullptr;
    qreal m_pontos = 8;
    qreal m_alturaLinha = 0;
    qreal m_larguraCaractere = 0;
    QList<Pagina> m_lista;
    int m_paginas = 0;
};

namespace ImpressaoGui {
// Writes the report as a PDF file; false with a Portuguese message when it cannot.
bool GravarPdf(const TnRelatorio& relatorio, const QString& arquivo, QString* erro = nullptr);
// Print preview, then the system's printers.
void Imprimir(const TnRelatorio& relatorio, QWidget* pai);

// "Imprimir", "Salvar PDF" and "Exportar para CSV" on a result's tool bar, over the process's last run.
void AdicionarAcoes(QToolBar* barra, TnDMPowerParam& processo, QWidget* dono);
// Where the file of "Salvar PDF" and "Exportar para CSV" comes from: the save dialog, or a test's choice.
using EscolherArquivo = std::function<QString(QWidget* pai, const QString& titulo, const QString& filtro)>;
void SetEscolherArquivo(EscolherArquivo e);
}  // namespace ImpressaoGui
