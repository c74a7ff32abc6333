/*
 * Keeps two registries, for main windows and splash screens, that map an upper-cased class name to
 * a factory. Creation looks the name up and falls back to the base class when it is not
 * registered, so an unknown name still gives a window.
 */
#include "gui/Formularios.h"

#include "gui/FrmMain.h"

#include <QHash>
#include <QPainter>

void TnFrmSplashZelmor::mostrarItens() {
    const QStringList itens = GetListaSplashItens();
    if (itens.isEmpty())
        return;
    // Paints on a copy of the splash image, so nothing shows until setPixmap hands it back.
    QPixmap p = pixmap();
    QPainter pintor(&p);
    pintor.setPen(Qt::white);
    QFont f = pintor.font();
    f.setPointSize(9);
    pintor.setFont(f);
    // A 400x300 image leaves a 368x244 text area starting at (16, 16).
    const QRect area = p.rect().adjusted(16, 16, -16, -40);
    pintor.drawText(area, Qt::AlignRight | Qt::AlignTop, itens.join(u'\n'));
    // The painter must release the pixmap before it is copied into the splash.
    pintor.end();
    setPixmap(p);
}

namespace Formularios {
namespace {
QHash<QString, FabricaMenu>& menus() {
    // Built on first call, so registration from static initialisers in other units works.
    static QHash<QString, FabricaMenu> m;
    return m;
}
QHash<QString, FabricaSplash>& splashes() {
    static QHash<QString, FabricaSplash> s;
    return s;
}
}  // namespace

// Registering a name again, in whatever case, replaces the earlier factory.
void registrarMenu(const QString& classe, FabricaMenu fabrica) { menus().insert(classe.toUpper(), std::move(fabrica)); }
void registrarSplash(const QString& classe, FabricaSplash fabrica) { splashes().insert(classe.toUpper(), std::move(fabrica)); }

std::unique_ptr<TnFrmMain> criarMenu(const QString& classe, const QString& titulo) {
    const auto it = menus().constFind(classe.toUpper());
    std::unique_ptr<TnFrmMain> m(it != menus().constEnd() ? (*it)(titulo) : new TnFrmMain(titulo));
    if (!classe.isEmpty())
        m->setObjectName(classe);
    return m;
}

std::unique_ptr<TnFrmSplashZelmor> criarSplash(const QString& classe, const QPixmap& imagem) {
    const auto it = splashes().constFind(classe.toUpper());
    std::unique_ptr<TnFrmSplashZelmor> s(it != splashes().constEnd() ? (*it)(imagem) : new TnFrmSplashZelmor(imagem));
    s->setObjectName(classe.isEmpty() ? QStringLiteral("TnSplash") : classe);
    s->mostrarItens();
    return s;
}

}  // namespace Formularios
