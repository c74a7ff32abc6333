#pragma once
// The revaluation generator of a residual-value change: what the change does to the asset's
// allocations from its date, and how it is undone.
#include <QDate>
#include <functional>
#include <memory>

class IBem;

class IGeradorReavaliacao {
public:
    virtual ~IGeradorReavaliacao() = default;
    // Puts `valor` (what is left to depreciate under the new configuration) on the asset's
    // allocations from the date; raises when they cannot carry it.
    virtual void GerarReavaliacao(IBem& bem, const QDate& data, double valor) = 0;
    // Undoes the revaluation of that date.
    virtual void CancelarReavaliacao(IBem& bem, const QDate& data) = 0;
};

class TnRukFactoryGerador {
public:
    // The installed generator, else the built-in one. The built-in one writes nothing: the charge
    // calculation takes the new depreciable base from the new configuration (its VALORSOCIETARIO −
    // VALORRESIDUAL − what the view accumulated) and shares it over the allocations in force, so the
    // allocation rows keep their values. It refuses a negative value and an asset without an
    // allocation in force on or after the date, whose new charges nothing could carry.
    static std::unique_ptr<IGeradorReavaliacao> GerarorReavaliacao();
    // A test or a later library may install its own; an empty factory restores the built-in one.
    using Fabrica = std::function<std::unique_ptr<IGeradorReavaliacao>()>;
    static void SetGeradorReavaliacao(Fabrica f);
};
