/*
 * Paints the splash picture in code and registers the splash by name before main runs. The factory
 * ignores the pixmap it is handed and passes the result of imagemFundo to the constructor.
 * Painting waits until the factory is called, because a QPixmap needs a GUI application object,
 * which does not exist during static initialisation.
 */
#include "launcher/nRukSSplash.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
const bool registrado = [] {
    Formularios::registrarSplash(QStringLiteral("TnRukSSplash"), [](const QPixmap&) { return new TnRukSSplash(TnRukSSplash::imagemFundo()); });
    return true;
}();
}  // namespace

TnRukSSplash::TnRukSSplash(const QPixmap& imagem) : TnFrmSplashZelmor(imagem) {
    setObjectName(QStringLiteral("nRukSSplash"));
    setWindowTitle(QStringLiteral("nRukSSplash"));
}

QStringList TnRukSSplash::GetListaSplashItens() const {
    return {QStringLiteral("Gestão Empresarial"), QStringLiteral("Contabilidade"), QStringLiteral("Escrita Fiscal"),
            QStringLiteral("Folha de Pagamento"), QStringLiteral("Controle Patrimonial")};
}

QPixmap TnRukSSplash::imagemFundo() {
    QPixmap p(700, 467);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, 700, 467);
    g.setColorAt(0, QColor(0x1f, 0x3b, 0x5c));
    g.setColorAt(1, QColor(0x3d, 0x7a, 0x8c));
    // A new QPixmap has undefined content, so the fill must cover all of it before the text is
    // drawn.
    pintor.fillRect(p.rect(), g);
    pintor.setPen(Qt::white);
    QFont f = pintor.font();
    f.setPointSize(26);
    f.setBold(true);
    pintor.setFont(f);
    pintor.drawText(QRect(40, 150, 620, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Controle Patrimonial"));
    f.setPointSize(12);
    f.setBold(false);
    pintor.setFont(f);
    pintor.drawText(QRect(40, 210, 620, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("RUK - Zelmor"));
    return p;
}
