/*
 * Holds the replaceable factory behind the revaluation generators, and the built-in generator that
 * serves when no factory is installed or the installed one returns null.
 */
#include "base/RukFactoryGerador.h"

#include "base/Encargos.h"
#include "core/Exceptions.h"
#include "core/Utils.h"

namespace {

TnRukFactoryGerador::Fabrica& fabrica() {
    static TnRukFactoryGerador::Fabrica f;
    return f;
}

class GeradorReavaliacao : public IGeradorReavaliacao {
public:
    void GerarReavaliacao(IBem& bem, const QDate& data, double valor) override {
        // Rounding comes first, so a negative remainder small enough to round to zero is accepted.
        if (RoundValor(valor) < 0)
            throw nException(QStringLiteral("O valor da reavaliação não pode ser negativo!"));
        // One allocation that is open-ended or ends on or after the date is enough; with an
        // invalid date, any allocation will do.
        for (const TAlocacao& a : bem.Alocacoes())
            if (!a.DataFinal.isValid() || !data.isValid() || a.DataFinal >= data)
                return;
        throw nException(QStringLiteral("O bem não possui alocação em vigor a partir de %1!").arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    void CancelarReavaliacao(IBem&, const QDate&) override {}
};

}  // namespace

std::unique_ptr<IGeradorReavaliacao> TnRukFactoryGerador::GerarorReavaliacao() {
    if (const Fabrica& f = fabrica())
        if (auto g = f())
            return g;
    return std::make_unique<GeradorReavaliacao>();
}

void TnRukFactoryGerador::SetGeradorReavaliacao(Fabrica f) { fabrica() = std::move(f); }
