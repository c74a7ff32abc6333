#pragma once
// The client firm's posting of charges: the month's charges of an establishment's allocations,
// debited to the accounts its area configuration (RUKINFOCTBADICOSTREL) gives per physical location
// and depreciation view.
#include "base/ServicoContabilizacao.h"

class TnRukServicoContabilizacaoOstrel : public TnRukServicoContabilizacao {
public:
    // Adds one entry per allocation and view named in `valores` ("VlrEnc" fiscal, "VlrEncSoc"
    // corporate, "VlrEncJus" fair value) with a month charge in the month holding `periodo`, of type
    // `tipoLancamento`. `contas` (when not empty) keeps only allocations in those asset accounts,
    // `contasExcluidas` leaves those out. The debit account is the area configuration's for the
    // allocation's location, else the charge account of the asset's configuration of that view; the
    // allocation's cost centre takes the whole value. Per item or not, the entries are the same: the
    // client file sums them. `tipoTabela`, `modoProgresso` and the last argument are kept for callers.
    void GerarLancamentosComFiltro(TGrupoLancamento& grupo, int empresa, int estab, const QDate& periodo, const QString& tipoLancamento,
                                   const QString& contas, const QString& contasExcluidas, int tipoTabela, const QStringList& valores,
                                   bool contabilizaItem, Progress* progresso, int modoProgresso, int opcao);
};
