#pragma once
// Accounting entries the posting engine generates, in memory until it writes them. Each entry gets
// the next sequence (SEQ) of the list; its managerial shares live in the companion module named by
// GetCadastroGerencial, and the establishment settings the engine asks come from
// GetControleEstabProp.
#include "dm/DMMemoria.h"

class ILeitorConfigEstab;
class TnDMLctoGer;

class TnDMLctoCtb : public TnDMMemoria {
    Q_OBJECT
public:
    explicit TnDMLctoCtb(QObject* owner = nullptr);

    // Fields: CODIGOEMPRESA, CODIGOESTAB, SEQ, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB,
    // COMPLHIST, VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM. SEQ is given here unless the record has one.
    // Gives the entry's sequence.
    int InserirLcto(const QVariantMap& registro);
    int GetSeq() const { return m_seq; }
    // Empties the entries and the managerial shares; the sequence starts again.
    void LimparLcto();

    // The class name of the managerial companion; empty when the entries take no shares.
    virtual QString GetCadastroGerencial() { return {}; }
    // Establishment settings; the framework has none of its own.
    virtual ILeitorConfigEstab* GetControleEstabProp() { return nullptr; }
    // The shared instance of the companion, or null.
    TnDMLctoGer* GetDMLctoGer();

    // The engine keeps the transaction itself while it writes.
    void SetCtrlTransacaoManual(bool v) { m_transacaoManual = v; }
    bool CtrlTransacaoManual() const { return m_transacaoManual; }

private:
    int m_seq = 0;
    bool m_transacaoManual = false;
};
