#pragma once
// The module's custom-query builder: the framework's links plus the two it cannot infer, so that
// fiscal documents join their supplier (person) and their asset.
#include "consulta/ConstrutorConsultaPersonalizada.h"

class TnRukConstrutorConsultaPersonalizada : public TnConstrutorConsultaPersonalizada {
public:
    using TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada;

protected:
    void OnIncluirJoinLigacao(TnListaJoin& lista, TnTipoJoin tipo) override;
};
