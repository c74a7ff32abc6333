// Parameter items' enabled and required expressions go through the field-expression engine, with the
// items' values by alias (PTIPOPROCESSO reads pTipoProcesso).
#include "fields/ExpressoesAnalisadas.h"
#include "process/PowerParam.h"

namespace {

struct Instalador {
    Instalador() {
        TnkxPowerParam::SetAvaliadorGlobal([](const QString& expressao, const TnkxPowerParam& params) {
            // Parsed once per text: the same expressions are evaluated on every change of a parameter.
            return ExpressoesAnalisadas::Da(expressao).AvaliarLogico([&params](const QString& nome) -> std::optional<QVariant> {
                if (const TnkxParamItem* item = params.FindParam(nome))
                    return QVariant(item->AsString());
                return std::nullopt;
            });
        });
    }
};

const Instalador instalador;

}  // namespace
