#pragma once
// What the older model's movement processes share: the failure prefix, the company settings they
// read for establishment 1, item codes in messages, and the carry-over of allocations into a new
// item row (copied when one row is in force, split in the dialog otherwise).
#include "core/Exceptions.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class BulkWriter;
class Connection;
class QDateTime;
class TnkxParamItem;

namespace MovimentosComum {

inline const QString& Prefixo() {
    static const QString p = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
    return p;
}
// The exception again with the prefix in front; a parameter exception keeps its parameter.
[[noreturn]] void RelancarComPrefixo(const nException& e);

struct Configuracao {
    bool usaCentroCusto = false, usaLocalFisico = false;
    QDate inicioExercicio, fimExercicio;
};
Configuracao Ler(int codigoEmpresa);

// An item code as messages write it (no decimals for whole numbers).
QString Codigo(double codigo);
QString Valor(double v);  // "#,##0.00"

// The columns an item row written by a movement carries; the write-off also writes its credit base.
const QStringList& ColunasItem();
const QStringList& ColunasItemComDacon();

// A batch names each item once: a second request would be checked against rows read before the
// first was written. Refuses the first item named again.
void RecusarItemRepetido(const QList<qint64>& itens);
// The batch's items in its order, each named once.
template <class Pedido>
QList<qint64> ItensDoLote(const std::vector<Pedido>& pedidos) {
    QList<qint64> itens;
    itens.reserve(qsizetype(pedidos.size()));
    for (const Pedido& p : pedidos)
        itens.append(p.item);
    RecusarItemRepetido(itens);
    return itens;
}

inline QVariant Data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
inline QVariant InteiroNulo() { return QVariant(QMetaType(QMetaType::Int)); }
inline QVariant NumeroNulo() { return QVariant(QMetaType(QMetaType::Double)); }

// The date of the item row's latest write-off row (invalid when it has none), read by its key so
// that the company's write-offs of other rows are never scanned.
QDate UltimaBaixa(Connection& c, int empresa, qint64 item);

// The rows of a query over many item rows of a company, read a few statements at a time: `sql`
// takes the company as :pCodigoEmpresa and holds "%1" where the test of `coluna` against the keys
// goes (one array on PostgreSQL, IN lists on SQLite, a range when the keys lie close together), with
// the key as its first column. Each row of those keys is handed to `linha` as read.
void LerPorChaves(Connection& c, const QString& sql, const QString& coluna, int empresa, const QList<qint64>& chaves,
                  const std::function<void(const QVariantList&)>& linha);

// An optional integer item (supplier, invoice): empty or a single blank is NULL; otherwise the
// text as an integer, or the conversion's refusal.
QVariant InteiroOpcional(const TnkxParamItem& item);

// The allocation of `origem` in force (the rows of its greatest DATALCTORUK) in PATRIMONIOOBJCCUSTO
// (tipo 2) or PATRIMONIOOBJLFISICO (tipo 1).
struct LinhaAlocacao {
    qint64 codigo = 0;
    int quantidade = 0;
    double valor = 0;
};
std::vector<LinhaAlocacao> AlocacaoAtual(Connection& c, int empresa, qint64 origem, int tipo);
// The same for many rows at once, with the date of the allocation in force.
struct AlocacaoEmVigor {
    std::vector<LinhaAlocacao> linhas;
    QDate data;
};
QHash<qint64, AlocacaoEmVigor> AlocacoesAtuais(Connection& c, int empresa, const QList<qint64>& itens, int tipo);

struct NovaAlocacao {
    int empresa = 0;
    qint64 item = 0;  // the new item row
    QDate data;
    QVariant pessoa = InteiroNulo(), notaFiscal = InteiroNulo();
    int quantidade = 0;
    double valor = 0;
};
// Inserts one allocation row of the kind; every column bound on every row.
void InserirAlocacao(Connection& c, int tipo, const NovaAlocacao& a, qint64 codigo, int quantidade, double valor,
                     const QVariant& codigoOrig = {});

// The same rows through the bulk writer, for many at once (ORIG left empty).
std::unique_ptr<BulkWriter> EscritorAlocacao(Connection& c, int tipo);
void EscreverAlocacao(BulkWriter& w, const NovaAlocacao& a, qint64 codigo, int quantidade, double valor, int usuario, const QDateTime& agora);

// Without a screen nobody can split a row over cost centres (tipo 2) or locations: the refusal
// says so, rather than naming a cancellation nobody made.
QString SemTelaParaDividir(int tipo);

// The split dialog for the new row over the reference rows; the rows it gives back, or the
// cancellation "Processo cancelado pelo usuário!" on the parameter `aliasCancelamento`
// (without a screen, `SemTelaParaDividir`).
struct Distribuida {
    qint64 codigo = 0;
    int quantidade = 0;
    double valor = 0;
};
std::vector<Distribuida> DividirNoDialogo(int tipo, const NovaAlocacao& a, const std::vector<LinhaAlocacao>& referencia,
                                          const QString& aliasCancelamento);

}  // namespace MovimentosComum
