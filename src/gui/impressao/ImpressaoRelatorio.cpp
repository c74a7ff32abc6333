/*
 * Lays out a report on a paged device and offers print preview, PDF and CSV on a tool bar. For
 * paper the report is copied without its empty columns; prepararDispositivo then picks orientation
 * and font size, and pintar measures the device, has paginar cut the sections into row ranges and
 * paints one page per range. Font size, line height, character width and device are state shared
 * by measuring and painting, so prepararDispositivo comes first and the private methods work only
 * inside pintar. A static object at the end lends GravarPdf to the framework's print hook.
 */
#include "gui/impressao/ImpressaoRelatorio.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QToolBar>

#include "process/DMPower.h"
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace {

constexpr qreal kMargemMm = 10;
constexpr qreal kFonteMaxima = 8;
constexpr qreal kFonteMinima = 5.5;
constexpr qreal kRecuoDetalhe = 4;  // characters

QFont fonte(qreal pontos, bool negrito = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Natural width of a block's columns with this font: the widest of the bold title and the cells.
QList<qreal> medirColunas(const TnSecaoRelatorio& s, const QList<TnColunaRelatorio>& colunas, int nivel, const QFont& f, const QFontMetricsF& fm,
                          const QFontMetricsF& fmNegrito) {
    Q_UNUSED(f);
    QList<qreal> out;
    // Two digits' width of slack per column, because desenharLinha insets the text by half a
    // character on either side and would otherwise elide a cell that fits exactly.
    const qreal folga = fm.horizontalAdvance(QStringLiteral("00"));
    const qreal maximo = fm.horizontalAdvance(QString(60, u'n'));
    for (qsizetype c = 0; c < colunas.size(); ++c) {
        qreal w = fmNegrito.horizontalAdvance(colunas.at(c).titulo);
        for (const auto& l : s.linhas) {
            if (l.nivel != nivel)
                continue;
            const bool titulo = l.estilo.tipo == TnEstiloLinha::Tipo::Titulo || l.estilo.tipo == TnEstiloLinha::Tipo::Subtitulo;
            if (titulo)
                continue;  // a title runs across the row
            // Cells are measured in bold even if they are painted in normal weight, so bold and
            // total rows fit the same column. A row with fewer cells than columns yields an empty
            // text here.
            w = std::max(w, fmNegrito.horizontalAdvance(l.celulas.value(c)));
        }
        out << std::min(maximo, w + folga);
    }
    return out;
}

// Paper has no room for columns that say nothing: a column empty in every row of its level goes.
void semColunasVazias(QList<TnColunaRelatorio>& colunas, QList<TnLinhaRelatorio>& linhas, int nivel) {
    // Goes from the last column to the first, so a removal does not shift the indexes still to be
    // visited. When the level has no rows at all, nothing clears the flag and its columns go too.
    for (qsizetype c = colunas.size() - 1; c >= 0; --c) {
        bool vazia = true;
        for (const auto& l : linhas)
            if (l.nivel == nivel && !l.celulas.value(c).isEmpty()) {
                vazia = false;
                break;
            }
        if (!vazia)
            continue;
        // The title and the cells of that level go together, so cell c still belongs to column c;
        // rows of the other level have their own columns and are not touched.
        colunas.removeAt(c);
        for (auto& l : linhas)
            if (l.nivel == nivel && c < l.celulas.size())
                l.celulas.removeAt(c);
    }
}

// Works on a copy, so the caller's report keeps its columns. Level 0 rows belong to colunas and
// level 1 rows to colunasDetalhe, and the two are cleaned apart.
TnRelatorio paraImpressao(const TnRelatorio& r) {
    TnRelatorio out = r;
    for (auto& s : out.secoes) {
        semColunasVazias(s.colunas, s.linhas, 0);
        semColunasVazias(s.colunasDetalhe, s.linhas, 1);
    }
    return out;
}

qreal soma(const QList<qreal>& l) {
    qreal t = 0;
    for (qreal v : l)
        t += v;
    return t;
}

// The widest block of the report at this font, in the metrics' units.
qreal larguraNecessaria(const TnRelatorio& r, const QFont& f, const QFontMetricsF& fm, const QFontMetricsF& fmNegrito) {
    qreal n = 0;
    for (const auto& s : r.secoes)
        n = std::max({n, soma(medirColunas(s, s.colunas, 0, f, fm, fmNegrito)),
                      soma(medirColunas(s, s.colunasDetalhe, 1, f, fm, fmNegrito)) + fm.horizontalAdvance(QString(int(kRecuoDetalhe), u'n'))});
    return n;
}

// A negative value means no colour was set and gives way to the default; 0 is a real colour,
// black, and not the absence of one.
QColor cor(int rgb, const QColor& padrao) { return rgb < 0 ? padrao : QColor::fromRgb(QRgb(rgb)); }

}  // namespace

qreal TnLayoutRelatorio::larguraEmCaracteres(int caracteres) const { return caracteres * m_larguraCaractere; }

// Natural widths of one level's columns on the device being painted, or narrowed ones when their
// sum exceeds disponivel. Needs m_dispositivo, which pintar sets, because screen metrics would not
// match the device's units.
QList<qreal> TnLayoutRelatorio::larguras(const TnSecaoRelatorio& s, bool detalhe, qreal disponivel) const {
    const QFont f = fonte(m_pontos), negrito = fonte(m_pontos, true);
    const QFontMetricsF fm(f, m_dispositivo), fmN(negrito, m_dispositivo);
    QList<qreal> out = medirColunas(s, detalhe ? s.colunasDetalhe : s.colunas, detalhe ? 1 : 0, f, fm, fmN);
    // Too wide even at the smallest font: the narrow columns keep their width and the wide ones share
    // what is left, so numbers and codes stay whole and only long texts are elided.
    if (soma(out) <= disponivel || out.isEmpty())
        return out;
    // Example: widths 10, 70 and 200 in 180 units. The equal share is 60, so 10 is fixed; 170 left
    // over two gives 85, so 70 is fixed; the last column takes the remaining 100.
    QList<bool> fixa(out.size(), false);
    qreal resto = disponivel;
    qsizetype livres = out.size();
    for (bool mudou = true; mudou && livres > 0;) {
        mudou = false;
        const qreal parte = resto / qreal(livres);
        for (qsizetype i = 0; i < out.size(); ++i)
            if (!fixa.at(i) && out.at(i) <= parte) {
                fixa[i] = true;
                resto -= out.at(i);
                --livres;
                mudou = true;
            }
    }
    for (qsizetype i = 0; i < out.size(); ++i)
        if (!fixa.at(i))
            out[i] = std::max<qreal>(resto / qreal(std::max<qsizetype>(1, livres)), 0);
    return out;
}

// Measures once at 8 points and derives the rest from that: landscape if the columns exceed the
// upright width, then a font scaled down by the ratio of available to needed width, but not below
// 5.5 points. Leaves the size in m_pontos for pintar.
void TnLayoutRelatorio::prepararDispositivo(QPagedPaintDevice& dispositivo) {
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                       QPageLayout::Millimeter);
    // The columns' natural width at the largest font, in millimetres.
    const QFont f = fonte(kFonteMaxima), negrito = fonte(kFonteMaxima, true);
    const QFontMetricsF fm(f), fmN(negrito);
    // The metrics have no device, so their units are screen dots and fontDpi turns them into
    // inches. At 96 dpi, 1200 units are 317.5 mm: landscape with 277 mm, and a font of 8 * 277 /
    // 317.5, about 7 points.
    const qreal mm = larguraNecessaria(m_rel, f, fm, fmN) / fm.fontDpi() * 25.4;
    if (mm > layout.paintRect(QPageLayout::Millimeter).width())
        layout.setOrientation(QPageLayout::Landscape);
    const qreal largura = layout.paintRect(QPageLayout::Millimeter).width();
    m_pontos = kFonteMaxima;
    if (mm > largura)
        m_pontos = std::max(kFonteMinima, kFonteMaxima * largura / mm);
    dispositivo.setPageLayout(layout);
}

// Paints the page header, or with desenhar false only measures it, and gives its height. Both uses
// run through the same line breaking, so the room paginar reserves is the room pintarPagina fills.
qreal TnLayoutRelatorio::cabecalho(QPainter& p, const QRectF& area, bool desenhar) const {
    qreal y = area.top();
    const QFont titulo = fonte(m_pontos + 4, true);
    p.setFont(titulo);
    const qreal hTitulo = QFontMetricsF(titulo, p.device()).height();
    if (desenhar) {
        p.drawText(QRectF(area.left(), y, area.width(), hTitulo), Qt::AlignLeft | Qt::AlignVCenter, m_rel.titulo);
        p.setFont(fonte(m_pontos));
        p.drawText(
            QRectF(area.left(), y, area.width(), hTitulo), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Emissão: %1   Usuário: %2")
                .arg(m_rel.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm")), m_rel.usuario.isEmpty() ? QStringLiteral("-") : m_rel.usuario));
    }
    y += hTitulo;
    p.setFont(fonte(m_pontos));
    QStringList linhas;
    if (!m_rel.empresa.isEmpty())
        linhas << QStringLiteral("Empresa: ") + m_rel.empresa;
    QStringList pars;
    for (const auto& [rotulo, valor] : m_rel.parametros)
        pars << rotulo + QStringLiteral(": ") + valor;
    // Parameters wrap over as many lines as they need.
    QString atual;
    const QFontMetricsF fm(p.font(), p.device());
    for (const QString& par : pars) {
        const QString tentativa = atual.isEmpty() ? par : atual + QStringLiteral("    ") + par;
        if (!atual.isEmpty() && fm.horizontalAdvance(tentativa) > area.width()) {
            linhas << atual;
            atual = par;
        } else {
            atual = tentativa;
        }
    }
    if (!atual.isEmpty())
        linhas << atual;
    for (const QString& l : linhas) {
        if (desenhar)
            p.drawText(QRectF(area.left(), y, area.width(), m_alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(l, Qt::ElideRight, area.width()));
        y += m_alturaLinha;
    }
    y += m_alturaLinha * 0.3;
    if (desenhar)
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    return y - area.top() + m_alturaLinha * 0.3;
}

// Cuts each section into row ranges, one per page, so a new section starts on a new page. Runs
// before anything is painted because the footer needs the total.
void TnLayoutRelatorio::paginar(QPainter& p, const QRectF& area) {
    m_lista.clear();
    const qreal topo = cabecalho(p, area, false);
    // Rows per page: the header, the column titles and the footer take their share.
    const qreal corpo = area.height() - topo - 2 * m_alturaLinha;
    // Three lines are set aside for the section title, the column titles and the footer: with a
    // height of 1000, a header of 100 and lines of 20, corpo is 860 and a page holds 42 rows. The
    // minimum of one row keeps the loop below moving.
    const qsizetype porPagina = std::max<qsizetype>(1, qsizetype(corpo / m_alturaLinha) - 1);
    for (qsizetype s = 0; s < m_rel.secoes.size(); ++s) {
        const auto& linhas = m_rel.secoes.at(s).linhas;
        qsizetype de = 0;
        // The body runs at least once, so a section without rows still gets a page, with the range
        // 0 to 0.
        do {
            // With 100 plain rows and 42 per page the ranges are 0-42, 42-84 and 84-100; if row 41
            // is a title, the first ends at 41 instead. The step back stops at two rows, so a run
            // of titles cannot produce an empty page.
            qsizetype ate = std::min(linhas.size(), de + porPagina);
            // A title never ends a page: it goes over with the rows it heads.
            while (ate < linhas.size() && ate - de > 2 && linhas.at(ate - 1).estilo.tipo != TnEstiloLinha::Tipo::Detalhe
                   && linhas.at(ate - 1).estilo.tipo != TnEstiloLinha::Tipo::Total)
                --ate;
            m_lista.append({s, de, ate});
            de = ate;
        } while (de < linhas.size());
    }
    m_paginas = int(m_lista.size());
}

// Paints from top to bottom with y as the running position; the footer is placed from the bottom
// edge, whatever the rows took. The widths are worked out from the whole section, not from this
// page's rows, so the columns line up from page to page.
void TnLayoutRelatorio::pintarPagina(QPainter& p, const QRectF& area, const Pagina& pag, int numero, int total) {
    qreal y = area.top() + cabecalho(p, area, true);
    const TnSecaoRelatorio& s = m_rel.secoes.at(pag.secao);
    const QList<qreal> larg = larguras(s, false, area.width());
    const qreal recuo = larguraEmCaracteres(int(kRecuoDetalhe));
    const QList<qreal> largDet = larguras(s, true, area.width() - recuo);
    const auto desenharLinha = [&](const QStringList& celulas, const QList<TnColunaRelatorio>& colunas, const QList<qreal>& l, qreal x0,
                                   const QFont& f) {
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        qreal x = x0;
        for (qsizetype c = 0; c < colunas.size() && c < l.size(); ++c) {
            const QRectF r(x + m_larguraCaractere * 0.5, y, l.at(c) - m_larguraCaractere, m_alturaLinha);
            p.drawText(r, (colunas.at(c).direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       fm.elidedText(celulas.value(c), Qt::ElideRight, r.width()));
            x += l.at(c);
        }
    };
    if (!s.titulo.isEmpty()) {
        p.setFont(fonte(m_pontos + 1, true));
        p.drawText(QRectF(area.left(), y, area.width(), m_alturaLinha), Qt::AlignLeft | Qt::AlignVCenter, s.titulo);
        y += m_alturaLinha;
    }
    QStringList tit;
    for (const auto& c : s.colunas)
        tit << c.titulo;
    desenharLinha(tit, s.colunas, larg, area.left(), fonte(m_pontos, true));
    y += m_alturaLinha;
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    // Starts as false on each page, so a page that opens in the middle of detail rows repeats
    // their column titles.
    bool detalheAnterior = false;
    for (qsizetype i = pag.de; i < pag.ate; ++i) {
        const TnLinhaRelatorio& l = s.linhas.at(i);
        const bool detalhe = l.nivel == 1;
        const qreal x0 = detalhe ? area.left() + recuo : area.left();
        // The detail rows of a parent are headed by their own column titles.
        if (detalhe && !detalheAnterior) {
            QStringList t;
            for (const auto& c : s.colunasDetalhe)
                t << c.titulo;
            p.setPen(Qt::darkGray);
            QFont f = fonte(m_pontos);
            f.setItalic(true);
            desenharLinha(t, s.colunasDetalhe, largDet, x0, f);
            y += m_alturaLinha;
        }
        detalheAnterior = detalhe;
        const bool titulo = l.estilo.tipo == TnEstiloLinha::Tipo::Titulo || l.estilo.tipo == TnEstiloLinha::Tipo::Subtitulo;
        const bool totalLinha = l.estilo.tipo == TnEstiloLinha::Tipo::Total;
        const QRectF faixa(area.left(), y, area.width(), m_alturaLinha);
        if (l.estilo.corFundo >= 0 || titulo)
            p.fillRect(faixa, cor(l.estilo.corFundo, QColor(0xE2, 0xE2, 0xE2)));
        if (totalLinha)
            p.drawLine(faixa.topLeft(), faixa.topRight());
        p.setPen(cor(l.estilo.corFonte, Qt::black));
        const QFont f = fonte(m_pontos, l.estilo.negrito || titulo || totalLinha);
        if (titulo && !l.celulas.isEmpty()) {
            // A title is one text across the row: the first non-empty cell.
            p.setFont(f);
            QString texto;
            for (const QString& c : l.celulas)
                if (!c.isEmpty()) {
                    texto = c;
                    break;
                }
            p.drawText(faixa.adjusted(m_larguraCaractere * 0.5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texto.trimmed());
        } else {
            desenharLinha(l.celulas, detalhe ? s.colunasDetalhe : s.colunas, detalhe ? largDet : larg, x0, f);
        }
        p.setPen(Qt::black);
        y += m_alturaLinha;
    }
    p.setFont(fonte(m_pontos));
    const QRectF rodape(area.left(), area.bottom() - m_alturaLinha, area.width(), m_alturaLinha);
    p.drawLine(rodape.topLeft(), rodape.topRight());
    p.drawText(rodape, Qt::AlignLeft | Qt::AlignVCenter, m_rel.nome);
    p.drawText(rodape, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(numero).arg(total));
}

// Can run more than once on the same layout, as in the preview: line height, character width and
// pages are worked out anew for the device given. Returns 0 only if painting cannot begin, which
// GravarPdf reports as a failure.
int TnLayoutRelatorio::pintar(QPagedPaintDevice& dispositivo) {
    QPainter p;
    if (!p.begin(&dispositivo))
        return 0;
    m_dispositivo = &dispositivo;
    const QRectF area(QPointF(0, 0), QSizeF(dispositivo.width(), dispositivo.height()));
    const QFontMetricsF fm(fonte(m_pontos), &dispositivo);
    m_alturaLinha = fm.height() * 1.25;
    m_larguraCaractere = fm.averageCharWidth();
    paginar(p, area);
    // A report without sections still gets one page, with the header and a notice; the entry is a
    // placeholder and its section index is not used.
    if (m_lista.isEmpty())
        m_lista.append({0, 0, 0});
    const int total = int(m_lista.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            dispositivo.newPage();
        if (m_rel.secoes.isEmpty()) {
            cabecalho(p, area, true);
            p.drawText(area, Qt::AlignCenter, QStringLiteral("Nenhum registro."));
            continue;
        }
        pintarPagina(p, area, m_lista.at(i), i + 1, total);
    }
    p.end();
    m_paginas = total;
    return total;
}

namespace ImpressaoGui {

bool GravarPdf(const TnRelatorio& relatorio, const QString& arquivo, QString* erro) {
    // Font handling needs a QGuiApplication; a run without one gets the message instead of a PDF.
    if (!qGuiApp) {
        if (erro)
            *erro = QStringLiteral("A gravação em PDF precisa do programa com a interface gráfica.");
        return false;
    }
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    pdf.setTitle(relatorio.titulo);
    pdf.setCreator(QStringLiteral("Controle Patrimonial"));
    TnLayoutRelatorio layout(paraImpressao(relatorio));
    layout.prepararDispositivo(pdf);
    if (layout.pintar(pdf) == 0) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o PDF em %1.").arg(arquivo);
        return false;
    }
    return true;
}

void Imprimir(const TnRelatorio& relatorio, QWidget* pai) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(relatorio.titulo);
    TnLayoutRelatorio layout(paraImpressao(relatorio));
    layout.prepararDispositivo(impressora);
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setWindowTitle(QStringLiteral("Imprimir - ") + relatorio.titulo);
    // The dialog may ask for the pages repeatedly, so the layout is captured by reference; exec
    // blocks until the dialog closes, which keeps it alive. The font size stays the one prepared
    // above.
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [&layout](QPrinter* p) { layout.pintar(*p); });
    previa.exec();
}

namespace {
EscolherArquivo& escolher() {
    static EscolherArquivo e;
    return e;
}
QString arquivoPara(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao) {
    if (escolher())
        return escolher()(pai, titulo, filtro);
    return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
}
QString sugestao(const TnRelatorio& r, const QString& extensao) {
    QString nome = r.titulo.isEmpty() ? r.nome : r.titulo;
    // Characters such as slashes and colons become blanks and runs of blanks collapse: "Bens
    // 01/2024: A*B" gives "Bens 01 2024 A B" plus the extension.
    nome.replace(QRegularExpression(QStringLiteral("[^\\w\\- ]+")), QStringLiteral(" "));
    return nome.simplified() + extensao;
}
}  // namespace

void SetEscolherArquivo(EscolherArquivo e) { escolher() = std::move(e); }

// The report is built when an action is triggered, not when it is added, so it shows the process
// as it stands at the click. Using dono as the context ends the connections with it.
void AdicionarAcoes(QToolBar* barra, TnDMPowerParam& processo, QWidget* dono) {
    barra->addSeparator();
    // The tool bar may outlive the process; the guarded pointer turns null then and the actions do
    // nothing.
    QPointer<TnDMPowerParam> p(&processo);
    QAction* imprimir = barra->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("actImprimir"));
    imprimir->setShortcut(QKeySequence::Print);
    imprimir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(imprimir, &QAction::triggered, dono, [p, dono] {
        if (p)
            Imprimir(TnRelatorio::DoProcesso(*p), dono);
    });
    QAction* pdf = barra->addAction(QStringLiteral("Salvar PDF"));
    pdf->setObjectName(QStringLiteral("actSalvarPdf"));
    QObject::connect(pdf, &QAction::triggered, dono, [p, dono] {
        if (!p)
            return;
        const TnRelatorio r = TnRelatorio::DoProcesso(*p);
        const QString arquivo = arquivoPara(dono, QStringLiteral("Salvar PDF"), QStringLiteral("Arquivos PDF (*.pdf)"),
                                            sugestao(r, QStringLiteral(".pdf")));
        if (arquivo.isEmpty())
            return;
        QString erro;
        if (!GravarPdf(r, arquivo, &erro))
            QMessageBox::critical(dono, QStringLiteral("Salvar PDF"), erro);
    });
    QAction* csv = barra->addAction(QStringLiteral("Exportar para CSV"));
    csv->setObjectName(QStringLiteral("actExportarCsv"));
    QObject::connect(csv, &QAction::triggered, dono, [p, dono] {
        if (!p)
            return;
        // Goes to the file as built, without paraImpressao, so columns without content are not
        // removed here.
        const TnRelatorio r = TnRelatorio::DoProcesso(*p);
        const QString arquivo = arquivoPara(dono, QStringLiteral("Exportar para CSV"), QStringLiteral("Arquivos CSV (*.csv)"),
                                            sugestao(r, QStringLiteral(".csv")));
        if (arquivo.isEmpty())
            return;
        QString erro;
        if (!r.GravarCsv(arquivo, &erro))
            QMessageBox::critical(dono, QStringLiteral("Exportar para CSV"), erro);
    });
}

}  // namespace ImpressaoGui

namespace {
// The job runner and the screens print through the framework's hook; this library fills it.
struct Registro {
    Registro() { Impressao::SetEscritorPdf(&ImpressaoGui::GravarPdf); }
    // Empties the hook again, so it does not keep pointing at GravarPdf once this library is gone.
    ~Registro() { Impressao::SetEscritorPdf({}); }
} const registro;
}  // namespace
