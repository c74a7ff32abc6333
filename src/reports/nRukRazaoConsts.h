#pragma once
// Kinds the ledger of the current asset model works with.
#include <QString>
#include <QtGlobal>

// Origin of a ledger row: the assets' cost values or their accumulated charges.
enum TTipoOrigem { toValoresNormais = 0, toEncargos = 1 };

namespace TipoOrigem {
// "Valores Normais", "Encargos", empty for any other value.
QString Descricao(int origem);
}  // namespace TipoOrigem

// The depreciation view the user picks ("Fiscal=0;Societario=1;Valor Justo=2;").
enum class TTipoDepreciacao : quint8 { tdFiscal = 0, tdSocietario = 1, tdValorJusto = 2 };

// Operation codes of the ledger rows (the value list of Operacao).
namespace OperacaoRazao {
constexpr int SaldoAnterior = 0;
constexpr int EncargosSaldoAcumulado = 1;
constexpr int EncargosPeriodo = 2;
constexpr int BaixaEncargosPerda = 3;
constexpr int BaixaEncargosVenda = 4;
constexpr int BaixaEncargosDevolucao = 5;
constexpr int BaixaEncargosTransferencia = 6;
constexpr int EntradaEncargosTransferencia = 7;
constexpr int Acrescimo = 8;
constexpr int Baixa = 9;
constexpr int EntradaTransferencia = 10;
constexpr int SaidaTransferencia = 11;
constexpr int EncargoPeriodo = 12;
constexpr int SaldoAtual = 13;
QString Texto(int operacao);  // empty for an unknown code
}  // namespace OperacaoRazao

// Row kinds of the ledger (the value list of TipoRegistro).
namespace TipoRegistroRazao {
constexpr int Titulo = 0;
constexpr int SubTitulo = 1;
constexpr int Mestre = 2;
constexpr int Detalhe = 3;
constexpr int Total = 4;
QString Texto(int tipo);
}  // namespace TipoRegistroRazao
