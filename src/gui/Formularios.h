#pragma once
// The program's own main menu and splash, found by class name when the project starts.
#include <QSplashScreen>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TnFrmMain;
using TnFrmMenuZelmor = TnFrmMain;

// The splash: the program's picture and the list of the suite's modules it shows.
class TnFrmSplashZelmor : public QSplashScreen {
    Q_OBJECT
public:
    explicit TnFrmSplashZelmor(const QPixmap& imagem) : QSplashScreen(imagem) {}
    virtual QStringList GetListaSplashItens() const { return {}; }
    // Shows the list over the picture, above the progress messages.
    void mostrarItens();
};

namespace Formularios {

using FabricaMenu = std::function<TnFrmMain*(const QString& titulo)>;
using FabricaSplash = std::function<TnFrmSplashZelmor*(const QPixmap& imagem)>;
void registrarMenu(const QString& classe, FabricaMenu fabrica);
void registrarSplash(const QString& classe, FabricaSplash fabrica);
// The registered class, or the framework's own window when none is registered under that name.
std::unique_ptr<TnFrmMain> criarMenu(const QString& classe, const QString& titulo);
std::unique_ptr<TnFrmSplashZelmor> criarSplash(const QString& classe, const QPixmap& imagem);

}  // namespace Formularios
