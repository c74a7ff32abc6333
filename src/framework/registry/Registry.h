#pragma once
// The class registry: every register, query, process and report is created by name, so that no
// deliverable links another. Names are compared without case, and a class is also found by its
// component name, the class name without its leading T ("nRukDMRUKBEM" finds TnRukDMRUKBEM).
//
// Shared instances (CriarDM/PrepararDM) belong to the registry; fresh ones (CriarDMNovo) to the caller.
// Both are tracked while alive so that AtualizarDM reaches every open instance. The registry is used
// from the main thread only.
#include "core/DM.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

using DMFactory = std::function<TnDM*(QObject* owner)>;

// Registers `factory` under `className`. A second registration of a name hides the first until it is
// removed; `dono` tells whose registration it is (a registrar passes itself), so that unloading one
// library removes its own entry only.
void nRegisterClass(const QString& className, DMFactory factory, const void* dono = nullptr);
// Removes the entry of `dono` (the latest one when null) and destroys the shared instances it made.
void nUnRegisterClass(const QString& className, const void* dono = nullptr);

bool nClasseRegistrada(const QString& name);
// The class name as registered ("TnRukDMRUKBEM") for a class or component name in any case; empty when unknown.
QString nNomeClasseRegistrada(const QString& name);
// "TnRukDMRUKBEM" -> "nRukDMRUKBEM".
QString nNomeComponente(const QString& className);
// Every registered class, in registration order.
QStringList nClassesRegistradas();

// The shared instance for (class, context), created when missing; objectName is the component name.
// An unknown class raises an nException.
TnDM* CriarDM(const QString& className, TnAction* action = nullptr, const QString& contexto = {});
// A fresh instance that the caller owns (or `owner`, when given).
TnDM* CriarDMNovo(const QString& className, TnAction* action = nullptr, QObject* owner = nullptr);
// As CriarDM, but nullptr when the class is not registered: paired modules that do not exist are tolerated.
TnDM* PrepararDM(const QString& className, const QString& contexto = {});
// Destroys the shared instance under (name, context), if there is one. A fresh instance is not touched.
void DestruirDM(const QString& className, const QString& contexto = {});
// Destroys every shared instance of the class or instance name, whatever its context.
void DestruirDMDefinitivo(const QString& name);
// Destroys this instance (shared or fresh); the registry forgets it.
void DestruirDMDefinitivo(TnDM* instance);
// A live shared instance by instance (component) name or class name; the one of the empty context first.
TnDM* FindGlobalDataModule(const QString& name);
// Calls Refresh on every open instance of the class, shared or fresh. An unknown class is no error.
// `texto` and `empresa` are accepted as the callers pass them; every instance is refreshed.
void AtualizarDM(const QString& className, const QString& texto = {}, int empresa = 0);
// How many instances of the class are alive (shared and fresh).
int nInstanciasAbertas(const QString& className);

// Runners of an action type, registered instead of a class (type 10: custom queries).
void SetActionPowerInfo(int tipoAcao, DMFactory runner);
void RemoverActionPowerInfo(int tipoAcao);
bool PossuiActionPowerInfo(int tipoAcao);
// A fresh runner for the action type that the caller owns; nullptr when none is registered.
TnDM* CriarDMActionPower(int tipoAcao, TnAction* action = nullptr, QObject* owner = nullptr);

// One static object in a class's source file registers the class while its library is loaded:
//   static nClassRegistrar<TnRukDMRUKBEM> reg("TnRukDMRUKBEM");
template <class T>
class nClassRegistrar {
public:
    explicit nClassRegistrar(const char* className) : m_nome(QString::fromLatin1(className)) {
        nRegisterClass(
            m_nome, [](QObject* owner) -> TnDM* { return new T(owner); }, this);
    }
    ~nClassRegistrar() { nUnRegisterClass(m_nome, this); }
    nClassRegistrar(const nClassRegistrar&) = delete;
    nClassRegistrar& operator=(const nClassRegistrar&) = delete;

private:
    QString m_nome;
};
