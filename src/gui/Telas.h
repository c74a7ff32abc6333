#pragma once
// Which screen shows a class. Processes get the parameter screen; register and query modules
// (PegarTipoObjeto 1 or 2) get the screen that their own code registers here; lookups use the
// registered search. Until those are set, a plain message stands in.
#include "process/PowerParam.h"

#include <QString>

class QToolBar;
class QWidget;
class TnFrmVisual;
#include <functional>

class QWidget;
class TnDM;
class TnDMPowerParam;

namespace Telas {

using Fabrica = std::function<QWidget*(TnDM* dm, QWidget* parent)>;
void registrarFabrica(Fabrica f);
bool temFabrica();

// A lookup's search: fills `valor` with the chosen key and gives true, or false when cancelled.
using Pesquisa = std::function<bool(const TnkxLookup& lookup, QString& valor, QWidget* parent)>;
void registrarPesquisa(Pesquisa p);
// Whether a search exists for the lookup (one is registered and the lookup names a registered module).
bool podePesquisar(const TnkxLookup& lookup);
bool pesquisar(const TnkxLookup& lookup, QString& valor, QWidget* parent);

// Result forms that processes name with GetFormClass, by class name (without case). A form takes
// the process's whole screen: its parameters, its messages and its results.
using FabricaFormulario = std::function<QWidget*(TnDMPowerParam* processo, QWidget* parent)>;
void registrarFormulario(const QString& classe, FabricaFormulario f);
void removerFormulario(const QString& classe);
bool temFormulario(const QString& classe);
// A form class `T` (built from the process and the parent) registered under `classe` while this
// object lives: a file's static.
template <class T>
class RegistroFormulario {
public:
    explicit RegistroFormulario(const QString& classe) : m_classe(classe) {
        registrarFormulario(m_classe, [](TnDMPowerParam* p, QWidget* parent) -> QWidget* { return new T(p, parent); });
    }
    ~RegistroFormulario() { removerFormulario(m_classe); }
    RegistroFormulario(const RegistroFormulario&) = delete;
    RegistroFormulario& operator=(const RegistroFormulario&) = delete;

private:
    QString m_classe;
};

// The screen of a created module (a process whose GetFormClass is registered gets that form); the
// screen owns the module when it had no owner.
QWidget* criarTela(TnDM* dm, QWidget* parent);
// "Tela não disponível para <classe>".
QString textoSemTela(const QString& classe);

// A refusal or failure shown to the person (error icon) through the session's dialogs, or a plain
// box when none is bound.
void mostrarMensagem(const QString& texto, QWidget* parent = nullptr);
// The form model's visible tool buttons as actions of the bar; an error of a click is shown over `dono`.
void adicionarBotoes(QToolBar* barra, const TnFrmVisual& form, QWidget* dono);

}  // namespace Telas
