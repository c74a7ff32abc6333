/*
 * Turns the integer codes of the ledger into the Portuguese texts shown for them, with one
 * stateless lookup each for row origin, operation and row kind. A code outside a list yields an
 * empty string instead of an error, so callers can pass stored values unchecked.
 */
#include "reports/nRukRazaoConsts.h"

namespace TipoOrigem {

QString Descricao(int origem) {
    switch (origem) {
    case toValoresNormais: return QStringLiteral("Valores Normais");
    case toEncargos: return QStringLiteral("Encargos");
    default: return {};
    }
}

}  // namespace TipoOrigem

namespace OperacaoRazao {

// The cases are plain numbers, not the constants of the header, so both lists must be kept in step
// by hand: Acrescimo is 8 there, and 8 gives "Acréscimo no Período" here.
QString Texto(int operacao) {
    // The texts keep their spacing as the printed ledger shows them.
    switch (operacao) {
    case 0: return QStringLiteral("Saldo Anterior");
    case 1: return QStringLiteral("Encargos de Saldo Acumulado");
    case 2: return QStringLiteral("Encargos do Período");
    case 3: return QStringLiteral("Baixa de Encargos por Perda no Período");
    case 4: return QStringLiteral("Baixa de Encargos porVenda no Período");
    case 5: return QStringLiteral("Baixa de Encargos por Devolução no Período");
    case 6: return QStringLiteral("Baixa de Encargos por Transferência no Período");
    case 7: return QStringLiteral("Entrada de Encargos  por Transferência no Período");
    case 8: return QStringLiteral("Acréscimo no Período");
    case 9: return QStringLiteral("Baixa no Período");
    case 10: return QStringLiteral("Entrada por Transferência");
    case 11: return QStringLiteral("Saída por Transferência");
    case 12: return QStringLiteral("Encargo no Período");
    case 13: return QStringLiteral("Saldo Atual");
    default: return {};
    }
}

}  // namespace OperacaoRazao

namespace TipoRegistroRazao {

// Paired by number with the header's constants as well: Detalhe is 3 and gives "Detalhe".
QString Texto(int tipo) {
    switch (tipo) {
    case 0: return QStringLiteral("Titulo");
    case 1: return QStringLiteral("SubTitulo");
    case 2: return QStringLiteral("Mestre");
    case 3: return QStringLiteral("Detalhe");
    case 4: return QStringLiteral("Total");
    default: return {};
    }
}

}  // namespace TipoRegistroRazao
