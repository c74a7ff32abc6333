#pragma once
// The posting service of the current model, as far as the posting rules need it.
#include <QtGlobal>

class TnRukServicoContabilizacao {
public:
    TnRukServicoContabilizacao() = default;
    virtual ~TnRukServicoContabilizacao() = default;

    // Inside the caller's transaction: the target table's lines become copies of the origin's. A
    // missing target header is created with the origin's description, so no line is left orphaned.
    void DuplicarLancamentosTabela(int empresa, qint64 contaOrigem, qint64 contaDestino);
};
