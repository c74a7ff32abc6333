#pragma once
// The month-by-month calculation of one view of one asset, shared by the rebuild and by the
// suggestion of the accumulated charge. Amounts are kept in cents.
#include "base/CodigosBem.h"
#include "base/Encargos.h"

#include <QHash>
#include <limits>
#include <vector>

class Connection;

namespace encargos {

constexpr int kDesdeInicio = std::numeric_limits<int>::min();
constexpr int kSemLimite = std::numeric_limits<int>::max();

// Months as one number (year × 12 + month − 1), so that month arithmetic is integer arithmetic.
inline int indiceMes(const QDate& d) {
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);  // one calendar conversion, not two
    return ano * 12 + mes - 1;
}

// A month's first and last days, looked up: the month loop asks for them several times a month and
// each QDate built from its parts is a calendar conversion.
struct DiasDoMes {
    QDate primeiro, ultimo;
};
constexpr int kPrimeiroMesTabela = 1900 * 12, kMesesTabela = 400 * 12;
const DiasDoMes* tabelaDiasDoMes();
inline QDate primeiroDia(int mes) {
    if (mes >= kPrimeiroMesTabela && mes < kPrimeiroMesTabela + kMesesTabela)
        return tabelaDiasDoMes()[mes - kPrimeiroMesTabela].primeiro;
    return QDate(mes / 12, mes % 12 + 1, 1);
}
inline QDate ultimoDia(int mes) {
    if (mes >= kPrimeiroMesTabela && mes < kPrimeiroMesTabela + kMesesTabela)
        return tabelaDiasDoMes()[mes - kPrimeiroMesTabela].ultimo;
    const QDate d(mes / 12, mes % 12 + 1, 1);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

enum Visao { Fiscal = 0, Societaria = 1, ValorJusto = 2 };
inline int visaoDe(int tipoDepreciacao, int tipoConfiguracao) {
    return tipoDepreciacao == TiposDepreciacao::Fiscal ? Fiscal : tipoConfiguracao == TiposConfiguracao::ValorJusto ? ValorJusto : Societaria;
}

// A write-off (RUKBAIXABEMCONTACONTABIL) or a transfer (RUKTRANSFBEMCONTACONTABIL) of one allocation row.
struct Movimento {
    bool transferencia = false;
    qint64 alocacao = 0;
    QDate data;
    double valor = 0;
    int tipoBaixa = TiposEncargo::BaixaPerda;  // the write-off types are the charge types of what it writes off
    qint64 destino = 0;  // the transfer's destination row; 0 when none was found
};

struct DadosBem {
    qint64 codigo = 0;
    int empresa = 0;
    QDate aquisicao;
    double valor = 0;
    int situacao = SituacoesBem::Ativo;
    QDate aglutinacao;  // merged: charges stop from this month; invalid: no charges at all
    QDate fimFiscal, fimSocietaria;
    QList<TAlocacao> alocacoes;  // by start date
    QList<TConfiguracaoPtr> configuracoes;
    QList<Movimento> movimentos;  // by date
    QList<TEncargo> guardados;  // stored rows the rebuild keeps
};

struct Parametros {
    bool retroativa = false;
    int controleEncargo = 1;
};

struct ResultadoVisao {
    std::vector<TEncargo> linhas;  // rows written from the rebuild's month on
    qint64 acumulado = 0;  // what the view holds at the end (cents)
    int mesCompleto = -1;  // month the view became fully depreciated and stayed so; -1: not
};

// `mesRegerar`: first month whose rows are computed (kDesdeInicio: all); months before it are read
// from `guardados`. `mesLimite`: months from it on are not charged. `emitir` false: totals only,
// without allocations (the suggestion), so a month is charged even with no allocation in force.
// Which of the tables the calculation reads the database holds, looked up once per rebuild.
struct Catalogo {
    bool bem = false, aglutinacao = false, alocacao = false, configuracao = false, unidades = false, baixa = false, transferencia = false,
         encargo = false;
};
Catalogo lerCatalogo(Connection& c);

// The assets' rows, allocations, configurations (with their produced units) and movements, read
// set-based; with `guardados`, also the stored charges a rebuild from `desde`'s month keeps.
QHash<qint64, DadosBem> carregarBens(Connection& c, const Catalogo& k, const QList<qint64>& bens, const QDate& desde, bool guardados);
// The same on the session's connection, the catalogue read for this call.
QHash<qint64, DadosBem> carregarBens(const QList<qint64>& bens, const QDate& desde, bool guardados);

// With `saida`, the rows are appended there instead of to the result's `linhas`.
ResultadoVisao calcularVisao(const DadosBem& bem, int visao, const Parametros& p, int mesRegerar, int mesLimite, bool emitir,
                             std::vector<TEncargo>* saida = nullptr);

}  // namespace encargos
