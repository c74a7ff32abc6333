#pragma once
// The codes the asset tables store, by name: an asset's situation (RUKBEM.SITUACAO), a charge's type
// (RUKENCCONTACONTABIL.TIPOENCARGO), a configuration's depreciation method (TIPODEPRECIACAO) and kind
// (TIPOCONFIGURACAO). Plain enumerations in their own namespaces: they compare with the integers the
// rows hold and read as the codes they stand for.

namespace SituacoesBem {
enum Codigo : int {
    Ativo = 0,
    Perdido = 1,
    Vendido = 2,
    Aglutinado = 3,
    DepreciadoFiscal = 4,
    DepreciadoSocietario = 5,
    TotalmenteDepreciado = 6,
    Devolvido = 7,
};
// Written off: lost, sold or returned.
constexpr bool Baixado(int s) { return s == Perdido || s == Vendido || s == Devolvido; }
// Written off or merged: out of stock.
constexpr bool ForaDoEstoque(int s) { return Baixado(s) || s == Aglutinado; }
}  // namespace SituacoesBem

namespace TiposEncargo {
enum Codigo : int {
    EncargoMes = 1,
    BaixaPerda = 2,  // written off with the asset, as the write-off types of RUKBAIXABEMCONTACONTABIL
    BaixaVenda = 3,
    BaixaTransferencia = 4,  // leaving an allocation by a transfer
    SaldoTransferencia = 5,  // brought to the allocation a transfer made
    SaldoAnterior = 6,  // the balance brought forward
    BaixaDevolucao = 7,
};
// Month charges, transfer balances and opening balances add to what was charged; the rest take from it.
constexpr bool Soma(int tipo) { return tipo == EncargoMes || tipo == SaldoTransferencia || tipo == SaldoAnterior; }
}  // namespace TiposEncargo

namespace TiposDepreciacao {
enum Codigo : int {
    Fiscal = 1,
    LinhaReta = 2,
    SaldosDecrescentes = 3,
    UnidadesProduzidas = 4,
    SaldosCrescentes = 5,
};
}  // namespace TiposDepreciacao

namespace TiposConfiguracao {
enum Codigo : int {
    VidaUtil = 1,
    ValorJusto = 2,
};
}  // namespace TiposConfiguracao
