#pragma once
// The accumulated charges of each allocation row on a date, as every report and query reads them.
// A charge row names a chart place (establishment, account, cost centre, location), not a row: the
// charges of a place are shared among the rows in force there by their live value (VALOR less
// their write-offs by then), the last taking the rounding, as the charge calculation shares them.
#include <QDate>
#include <QHash>
#include <vector>

class Connection;

namespace encargos {

// Views: 1 fiscal, 2 corporate useful life, 3 fair value.
struct EncargoAlocacao {
    qint64 bem = 0;
    double vivo = 0;  // VALOR less the row's write-offs by the date
    double total[4] = {};  // types 1, 5 and 6 add, the others subtract; rows ending by the date
    double mes[4] = {};  // month charges (type 1) starting on or after `inicio`
};

// For each allocation row in force on `data` and not transferred by then (its key) of the company's
// assets, or of one asset when `codigoBem` > 0.
QHash<qint64, EncargoAlocacao> EncargosPorAlocacao(Connection& c, int empresa, const QDate& data, const QDate& inicio, qint64 codigoBem = 0);

// An allocation row as the caller has already read it: its key, chart place (null codes as 0) and
// live value by the date.
struct Alocacao {
    qint64 chave = 0, bem = 0, estab = 0, conta = 0, centro = 0, local = 0;
    double vivo = 0;
};
// The same for rows the caller read, where every row in force at a chart place is either among
// them or left out with all the others of its place (selections by asset and by place keep that).
QHash<qint64, EncargoAlocacao> EncargosDasAlocacoes(Connection& c, int empresa, const QDate& data, const QDate& inicio,
                                                    const std::vector<Alocacao>& linhas, qint64 codigoBem = 0);
// The same, one per row given and in its order, for callers that walk their rows anyway.
std::vector<EncargoAlocacao> EncargosDasAlocacoesEmOrdem(Connection& c, int empresa, const QDate& data, const QDate& inicio,
                                                         const std::vector<Alocacao>& linhas, qint64 codigoBem = 0);

}  // namespace encargos
