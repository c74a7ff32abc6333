#pragma once
// Managerial (cost-centre) shares of the entries the posting engine generates, in memory, tied to
// their entry by company, origin key and the entry's sequence.
#include "dm/DMMemoria.h"

class TnDMLctoGer : public TnDMMemoria {
    Q_OBJECT
public:
    explicit TnDMLctoGer(QObject* owner = nullptr);

    // Fields: CODIGOEMPRESA, CHAVEORIGEM, SEQ, NATURLCTOCTB (1 debit, -1 credit), CODIGOCENTROCUSTO,
    // VALORLCTOGER.
    void InserirLctoGer(const QVariantMap& registro);
    void LimparLcto() { Limpar(); }
};
