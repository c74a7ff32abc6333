/*
 * Rebuilds the opening balances and movements of the older item model for one grouping: account,
 * cost centre or physical location. Rodar loads items, allocations, write-offs and charges up to
 * the final date, joins each item with the rests split from it into a chain, and replays every
 * chain in date order. All amounts pass through somar, which puts them into the opening or the
 * period's movements. Two balances run side by side under the index origem: 0 for the item's
 * value, 1 for its charges.
 */
#include "legacy/ledger/MotorRazaoAntigo.h"

#include "core/Utils.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {
// Goes through double, so a fraction is cut off, null gives 0, and whole codes stay exact up to
// 2^53.
qint64 inteiro(const QVariant& v) { return qint64(v.toDouble()); }
}  // namespace

// A plan names the code column, the charge table and the allocation table. With no allocation
// table, the code is the account held by the item itself, and Rodar switches the allocation logic
// off.
MotorRazaoAntigo::Plano MotorRazaoAntigo::PlanoConta() { return {QStringLiteral("CONTACTB"), QStringLiteral("PATRIMONIOENCCTB"), {}}; }
MotorRazaoAntigo::Plano MotorRazaoAntigo::PlanoCentroCusto() {
    return {QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("PATRIMONIOENCCCUSTO"), QStringLiteral("PATRIMONIOOBJCCUSTO")};
}
MotorRazaoAntigo::Plano MotorRazaoAntigo::PlanoLocalFisico() {
    return {QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("PATRIMONIOENCLFISICO"), QStringLiteral("PATRIMONIOOBJLFISICO")};
}

// The opening already carries its sign, while movements are stored without one, so the sign is
// applied here by type. An opening of 1000 with 200 of an adding type and 300 of a type Reduz
// accepts closes at 900.
double MotorRazaoAntigo::Somas::Fechamento(int origem) const {
    double s = abertura[origem];
    for (const auto& [td, v] : mov[origem])
        s += TipoRazaoAntigo::Reduz(td.first) ? -v : v;
    return s;
}

// Sums one type over all its dates, without a sign: a reducing type comes out as a positive
// amount.
double MotorRazaoAntigo::Somas::Total(int origem, int tipo) const {
    double s = 0;
    for (const auto& [td, v] : mov[origem])
        if (td.first == tipo)
            s += v;
    return s;
}

MotorRazaoAntigo::MotorRazaoAntigo(Connection& conexao, const Plano& plano, int empresa, const QDate& inicial, const QDate& final_,
                                   const QString& estabs)
    : m_c(conexao), m_plano(plano), m_empresa(empresa), m_inicial(inicial), m_final(final_), m_estabs(estabs) {}

// Working data of a single run. It borrows the connection, plan and result map by reference, so it
// must not outlive the engine that creates it.
struct MotorRazaoAntigo::Dados {
    Connection& c;
    const Plano& plano;
    int empresa;
    QDate inicial, final_;
    std::map<Chave, Somas>& somas;
    SqlParams params;
    QString filtroEstab;
    bool alocado;

    // Holds the amount allocated to a code, not a share; partes derives the shares.
    struct Alocacao {
        QDate data;
        qint64 codigo;
        double valor;
    };
    // Keeps the code of the row it was recorded on, because the charge query returns its sums by
    // that row and SEQ, while the write-off itself is stored under the chain's root.
    struct Baixa {
        QDate data;
        int seq;
        int tipo;
        double valor;
        qint64 item;
        QHash<qint64, double> encargos;  // charges of the chain up to the date, per code
    };
    // An entry type of 2 marks a row that is the rest of the row named in origem. A null type is
    // read as 1 and a null origin as 0.
    struct Item {
        qint64 codigo = 0, origem = 0, conta = 0;
        int estab = 0, tipoEntrada = 1;
        QDate data;
        double valor = 0, acum = 0;
        qint64 raiz = 0;
    };
    // A root row with the allocations and write-offs of all its rests pooled, so that a partial
    // write-off continues one history instead of starting a new item.
    struct Cadeia {
        qint64 raiz = 0;
        std::vector<Alocacao> alocacoes;
        std::vector<Baixa> baixas;
    };

    QHash<qint64, Item> itens;
    std::map<qint64, Cadeia> cadeias;

    QString codigoEncargo() const { return alocado ? QStringLiteral("E.") + plano.campoChave : QStringLiteral("P.CONTACTB"); }

    // Takes a positive amount and lets the type decide its direction. Before the first day it goes
    // signed into the opening; from that day on it is kept unsigned by type and date. With a
    // period from 01/01, a reducing 300 dated 31/12 makes the opening 300 lower, while on 01/01 it
    // is a movement of 300. Zero is dropped so that it creates no empty key. The queries already
    // stop at the final date, so no upper bound is tested.
    void somar(int estab, qint64 codigo, qint64 conta, int origem, int tipo, const QDate& data, double valor) {
        if (valor == 0)
            return;
        MotorRazaoAntigo::Somas& s = somas[{estab, codigo, conta}];
        if (data < inicial)
            s.abertura[origem] += TipoRazaoAntigo::Reduz(tipo) ? -valor : valor;
        else
            s.mov[origem][{tipo, data}] += valor;
    }

    // Loads rows from before the period as well, because the opening is rebuilt from the full
    // history and not read from a stored balance.
    void carregarItens() {
        auto q = c.ExecutarSQL(QStringLiteral("SELECT P.CODIGOPATRIMONIOOBJCTB, P.CODIGOESTAB, P.CONTACTB, P.DATALCTORUK, P.VALORPATRIMONIO, "
                                              "P.VALORENCARGOACUM, P.CODIGOPATRIMONIOOBJCTBORI, P.TIPOENTRADA FROM PATRIMONIOOBJCTB P "
                                              "WHERE P.CODIGOEMPRESA = :pCodigoEmpresa AND P.DATALCTORUK <= :pDataFinal ")
                                   + filtroEstab,
                               params);
        itens.reserve(q->RecordCount());
        for (const QVariantList& r : q->rows()) {
            Item i;
            i.codigo = inteiro(r[0]);
            i.estab = r[1].toInt();
            i.conta = inteiro(r[2]);
            i.data = r[3].toDate();
            i.valor = r[4].toDouble();
            i.acum = r[5].toDouble();
            i.origem = r[6].isNull() ? 0 : inteiro(r[6]);
            i.tipoEntrada = r[7].isNull() ? 1 : r[7].toInt();
            itens.insert(i.codigo, i);
        }
        // The chain's root: follow the rests up to the row they came from.
        for (auto it = itens.begin(); it != itens.end(); ++it) {
            qint64 raiz = it->codigo;
            // If C is the rest of B and B the rest of A, all three get root A. The walk stops
            // where the origin was not loaded, for instance one excluded by the filter, and that
            // row becomes the root. The limit of 64 steps ends the loop if origin links form a
            // circle.
            for (int passo = 0; passo < 64; ++passo) {
                const auto o = itens.constFind(raiz);
                if (o == itens.cend() || o->tipoEntrada != 2 || o->origem == 0 || !itens.contains(o->origem))
                    break;
                raiz = o->origem;
            }
            it->raiz = raiz;
            // Creates the chain even if no allocation or write-off follows, so that the item's
            // entry value is still posted.
            cadeias[raiz].raiz = raiz;
        }
    }

    void carregarAlocacoes() {
        if (!alocado)
            return;
        const QString campo = plano.campoChave;
        auto q = c.ExecutarSQL(
            QStringLiteral(
                "SELECT C.CODIGOPATRIMONIOOBJCTB, C.%1, C.DATALCTORUK, C.VALORPATRIMONIO FROM %2 C "
                "JOIN PATRIMONIOOBJCTB P ON P.CODIGOEMPRESA = C.CODIGOEMPRESA AND P.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB "
                "WHERE C.CODIGOEMPRESA = :pCodigoEmpresa AND C.DATALCTORUK <= :pDataFinal ")
                    .arg(campo, plano.tabelaAlocacao)
                + filtroEstab,
            params);
        for (const QVariantList& r : q->rows()) {
            const auto it = itens.constFind(inteiro(r[0]));
            // A row whose item was not loaded has no chain to join and is skipped.
            if (it == itens.cend())
                continue;
            cadeias[it->raiz].alocacoes.push_back({r[2].toDate(), inteiro(r[1]), r[3].toDouble()});
        }
    }

    void carregarBaixas() {
        auto q = c.ExecutarSQL(
            QStringLiteral(
                "SELECT B.CODIGOPATRIMONIOOBJCTB, B.SEQ, B.DATABAIXA, B.TIPOBAIXA, B.VALORBAIXA FROM PATRIMONIOOBJBAIXA B "
                "JOIN PATRIMONIOOBJCTB P ON P.CODIGOEMPRESA = B.CODIGOEMPRESA AND P.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB "
                "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND B.DATABAIXA <= :pDataFinal ")
                + filtroEstab,
            params);
        QHash<QPair<qint64, int>, Baixa*> porChave;
        for (const QVariantList& r : q->rows()) {
            const auto it = itens.constFind(inteiro(r[0]));
            if (it == itens.cend())
                continue;
            cadeias[it->raiz].baixas.push_back({r[2].toDate(), r[1].toInt(), r[3].toInt(), r[4].toDouble(), it->codigo, {}});
        }
        // Pointers are taken only once every write-off is in place, since a later push_back could
        // move the vector and leave them dangling. Nothing may be added or sorted until the
        // charges are attached below.
        for (auto& [raiz, cad] : cadeias)
            for (Baixa& b : cad.baixas)
                porChave.insert({b.item, b.seq}, &b);
        // The charges a write-off finds: those of its row and of the rows its row is the rest of,
        // summed by the database per write-off and code.
        // One branch per level of the chain, so that each joins the charges by their key.
        const QString ramo = QStringLiteral(
            "SELECT B.CODIGOPATRIMONIOOBJCTB, B.SEQ, %1, SUM(E.VALORENCARGO) FROM PATRIMONIOOBJBAIXA B "
            "JOIN PATRIMONIOOBJCTB P ON P.CODIGOEMPRESA = B.CODIGOEMPRESA AND P.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB %3"
            "JOIN %2 E ON E.CODIGOEMPRESA = B.CODIGOEMPRESA AND E.CODIGOPATRIMONIOOBJCTB = %4.CODIGOPATRIMONIOOBJCTB AND E.DATAFINAL <= "
            "B.DATABAIXA "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND B.DATABAIXA <= :pDataFinal %5 GROUP BY B.CODIGOPATRIMONIOOBJCTB, B.SEQ, %1");
        // Steps up to the row this one is the rest of. The test on TIPOENTRADA keeps a row created
        // in another way from pulling in the charges of its origin.
        const QString p1 = QStringLiteral(
            "JOIN PATRIMONIOOBJCTB P1 ON P.TIPOENTRADA = 2 AND P1.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "AND P1.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTBORI ");
        const QString p2 = p1
                           + QStringLiteral(
                               "JOIN PATRIMONIOOBJCTB P2 ON P1.TIPOENTRADA = 2 AND P2.CODIGOEMPRESA = P1.CODIGOEMPRESA "
                               "AND P2.CODIGOPATRIMONIOOBJCTB = P1.CODIGOPATRIMONIOOBJCTBORI ");
        const QString cod = codigoEncargo();
        // UNION ALL keeps equal results from different levels: 50 from the row and 50 from its
        // origin must give 100, while a plain UNION would merge them into one 50.
        const QString sqlEnc = ramo.arg(cod, plano.tabelaEnc, QString(), QStringLiteral("P"), filtroEstab) + QStringLiteral(" UNION ALL ")
                               + ramo.arg(cod, plano.tabelaEnc, p1, QStringLiteral("P1"), filtroEstab) + QStringLiteral(" UNION ALL ")
                               + ramo.arg(cod, plano.tabelaEnc, p2, QStringLiteral("P2"), filtroEstab);
        auto e = c.ExecutarSQL(sqlEnc, params);
        // Adds up because one write-off can return a row per level for the same code.
        for (const QVariantList& r : e->rows())
            if (Baixa* b = porChave.value({inteiro(r[0]), r[1].toInt()}))
                b->encargos[inteiro(r[2])] += r[3].toDouble();
    }

    // The database's sums of the charges: before the period into the opening, within it per end date.
    void carregarEncargos() {
        const QString cod = codigoEncargo();
        const QString base = QStringLiteral(
                                 "FROM %1 E JOIN PATRIMONIOOBJCTB P ON P.CODIGOEMPRESA = E.CODIGOEMPRESA "
                                 "AND P.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB WHERE E.CODIGOEMPRESA = :pCodigoEmpresa ")
                                 .arg(plano.tabelaEnc);
        // Everything that ended before the period is summed in one go. It is then posted with the
        // day before the period, which is what makes somar put it into the opening.
        auto a = c.ExecutarSQL(QStringLiteral("SELECT P.CODIGOESTAB, %1, P.CONTACTB, SUM(E.VALORENCARGO) ").arg(cod) + base
                                   + QStringLiteral("AND E.DATAFINAL < :pDataInicial ") + filtroEstab
                                   + QStringLiteral(" GROUP BY P.CODIGOESTAB, %1, P.CONTACTB").arg(cod),
                               params);
        for (const QVariantList& r : a->rows())
            somar(r[0].toInt(), inteiro(r[1]), inteiro(r[2]), 1, TipoRazaoAntigo::Encargos, inicial.addDays(-1), r[3].toDouble());
        // A month's charges become one row dated the month's last end date.
        auto m = c.ExecutarSQL(QStringLiteral("SELECT P.CODIGOESTAB, %1, P.CONTACTB, E.DATAFINAL, SUM(E.VALORENCARGO) ").arg(cod) + base
                                   + QStringLiteral("AND E.DATAFINAL BETWEEN :pDataInicial AND :pDataFinal ") + filtroEstab
                                   + QStringLiteral(" GROUP BY P.CODIGOESTAB, %1, P.CONTACTB, E.DATAFINAL").arg(cod),
                               params);
        // The last key part numbers the months without a break across years: December 2023 is
        // 24288 and January 2024 is 24289.
        std::map<std::tuple<int, qint64, qint64, int>, std::pair<QDate, double>> meses;
        for (const QVariantList& r : m->rows()) {
            const QDate d = r[3].toDate();
            auto& mes = meses[{r[0].toInt(), inteiro(r[1]), inteiro(r[2]), d.year() * 12 + d.month()}];
            // The pair starts with a null QDate, which sorts before any valid date, so the first
            // end date always replaces it.
            mes.first = std::max(mes.first, d);
            mes.second += r[4].toDouble();
        }
        for (const auto& [k, v] : meses)
            somar(std::get<0>(k), std::get<1>(k), std::get<2>(k), 1, TipoRazaoAntigo::Encargos, v.first, v.second);
    }

    // Shares of the codes in the chain's allocation in force on the date.
    QHash<qint64, double> partes(const Cadeia& cad, const Item& raiz, const QDate& data) const {
        QHash<qint64, double> r;
        if (!alocado) {
            r.insert(raiz.conta, 1.0);
            return r;
        }
        QDate vigente;
        // Finds the latest allocation date not after the given day. Several rows can share it, so
        // the shares are built in a second pass.
        for (const Alocacao& a : cad.alocacoes)
            if (a.data <= data && (!vigente.isValid() || a.data > vigente))
                vigente = a.data;
        // With no allocation in force yet, the result is empty and the loops of the caller post
        // nothing.
        if (!vigente.isValid())
            return r;
        double total = 0;
        for (const Alocacao& a : cad.alocacoes)
            if (a.data == vigente) {
                r[a.codigo] += a.valor;
                total += a.valor;
            }
        // Amounts of 300 and 100 become 0.75 and 0.25. A zero total gives shares of 0 instead of a
        // division by zero.
        for (auto it = r.begin(); it != r.end(); ++it)
            it.value() = total == 0 ? 0 : it.value() / total;
        return r;
    }

    // Replays one chain: the root's entry first, then allocation changes and write-offs merged by
    // date. Only the root's value enters, since the rests are parts of it; their own rows would
    // count the same value again.
    void percorrerCadeia(Cadeia& cad) {
        const Item& raiz = itens[cad.raiz];
        const int estab = raiz.estab;
        const qint64 conta = raiz.conta;
        // SEQ settles the order within a day. The order matters because each write-off is measured
        // against the balance the previous ones left.
        std::sort(cad.baixas.begin(), cad.baixas.end(),
                  [](const Baixa& a, const Baixa& b) { return std::tie(a.data, a.seq) < std::tie(b.data, b.seq); });

        // A registered row is an addition and brings its earlier charges as charges of its day; a row
        // a transfer or a merge made comes in by transfer with the charges it carries.
        const bool cadastro = raiz.origem == 0;
        const int tipoEntradaValor = cadastro ? TipoRazaoAntigo::Acrescimos : TipoRazaoAntigo::EntradaTransf;
        const int tipoEntradaEnc = cadastro ? TipoRazaoAntigo::Encargos : TipoRazaoAntigo::EntradaTransf;

        // The entry is split by the allocation in force on the entry date, and parte then holds
        // the current shares until a change replaces them.
        QHash<qint64, double> parte = partes(cad, raiz, raiz.data);
        double saldo = raiz.valor;
        for (auto it = parte.cbegin(); it != parte.cend(); ++it) {
            somar(estab, it.key(), conta, 0, tipoEntradaValor, raiz.data, raiz.valor * it.value());
            somar(estab, it.key(), conta, 1, tipoEntradaEnc, raiz.data, raiz.acum * it.value());
        }
        // What the write-offs took of the charges, per code: the carried-in share and the charges borne.
        QHash<qint64, double> encSaidos;
        // Fixed at the entry: a later allocation change moves only the item's value, and
        // carried-in charges stay with the codes that received them.
        QHash<qint64, double> acumPorCodigo;
        for (auto it = parte.cbegin(); it != parte.cend(); ++it)
            acumPorCodigo[it.key()] += raiz.acum * it.value();

        // Dates of allocation changes after the entry, in order. A write-off on the day of a change still
        // counts where the item stood: the rest of a partial write-off is allocated on that very day.
        std::vector<QDate> mudancas;
        // Strictly later dates only, since an allocation made on the entry day is already in the
        // entry's split.
        for (const Alocacao& a : cad.alocacoes)
            if (a.data > raiz.data)
                mudancas.push_back(a.data);
        std::sort(mudancas.begin(), mudancas.end());
        mudancas.erase(std::unique(mudancas.begin(), mudancas.end()), mudancas.end());

        size_t ib = 0;
        size_t im = 0;
        while (ib < cad.baixas.size() || im < mudancas.size()) {
            const bool mudancaPrimeiro = im < mudancas.size() && (ib >= cad.baixas.size() || mudancas[im] < cad.baixas[ib].data);
            if (mudancaPrimeiro) {
                const QDate d = mudancas[im++];
                QHash<qint64, double> nova = partes(cad, raiz, d);
                // New shares minus old ones; a code present on one side only counts as 0 on the
                // other. With a balance of 1000 going from A alone to A 0.4 and B 0.6, A gives out
                // 600 and B receives 600.
                QHash<qint64, double> delta = nova;
                for (auto it = parte.cbegin(); it != parte.cend(); ++it)
                    delta[it.key()] -= it.value();
                for (auto it = delta.cbegin(); it != delta.cend(); ++it) {
                    const double v = saldo * it.value();
                    if (v > 0)
                        somar(estab, it.key(), conta, 0, TipoRazaoAntigo::EntradaTransf, d, v);
                    else if (v < 0)
                        somar(estab, it.key(), conta, 0, TipoRazaoAntigo::SaidaTransf, d, -v);
                }
                parte = nova;
                continue;
            }
            const Baixa& b = cad.baixas[ib++];
            // Writing off 250 of 1000 takes a quarter of the charges. A write-off above the
            // balance is held to it: 1200 against 1000 gives a fraction of 1 and a value of 1000,
            // and with nothing left the value is 0 and the remaining charges go out in full.
            const double fracao = saldo <= 0 ? 1.0 : std::min(1.0, b.valor / saldo);
            const double valorBaixa = std::min(b.valor, std::max(saldo, 0.0));
            // Type 3 leaves as a transfer, in both the value and the charges; other types count as
            // write-offs.
            const bool transf = b.tipo == 3;
            for (auto it = parte.cbegin(); it != parte.cend(); ++it)
                somar(estab, it.key(), conta, 0, transf ? TipoRazaoAntigo::SaidaTransf : TipoRazaoAntigo::Baixas, b.data,
                      valorBaixa * it.value());
            // Every code that holds charges of the chain gives up the same fraction of them.
            QHash<qint64, double> codigos = b.encargos;
            // Adding 0 creates the missing keys, so a code that has only carried-in charges is
            // visited too.
            for (auto it = acumPorCodigo.cbegin(); it != acumPorCodigo.cend(); ++it)
                codigos[it.key()] += 0;
            for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) {
                // b.encargos is cumulative up to this date, so what earlier write-offs took must
                // come off. Carried-in 100 plus charges of 200 gives 300, of which a quarter takes
                // 75; if the next write-off finds charges of 260, it starts from 100 + 260 - 75 =
                // 285.
                const double mantido = acumPorCodigo.value(it.key()) + b.encargos.value(it.key()) - encSaidos.value(it.key());
                const double sai = RoundValor(mantido * fracao, 2);
                if (sai == 0)
                    continue;
                // Records the rounded amount, the same one that is posted, so rounding differences
                // stay in the remainder and do not build up.
                encSaidos[it.key()] += sai;
                somar(estab, it.key(), conta, 1, transf ? TipoRazaoAntigo::SaidaTransf : TipoRazaoAntigo::BaixasEnc, b.data, sai);
            }
            // Lowered only after the charges are handled, because the fraction refers to the
            // balance before this write-off.
            saldo -= valorBaixa;
        }
    }

    // Items come first, because allocations and write-offs find their chain through them. The
    // chains are walked last, when the write-offs already hold their charges.
    void rodar() {
        carregarItens();
        carregarAlocacoes();
        carregarBaixas();
        carregarEncargos();
        for (auto& [raiz, cad] : cadeias)
            percorrerCadeia(cad);
    }
};

void MotorRazaoAntigo::Rodar() {
    // Clears the previous results, as somar only adds; without this a second run would double
    // every amount.
    m_somas.clear();
    // Initialised by position, so the order of the members in Dados must match this list.
    Dados d{m_c, m_plano, m_empresa, m_inicial, m_final, m_somas, {}, {}, !m_plano.tabelaAlocacao.isEmpty(), {}, {}};
    d.params = {
        {QStringLiteral("pCodigoEmpresa"), m_empresa}, {QStringLiteral("pDataInicial"), m_inicial}, {QStringLiteral("pDataFinal"), m_final}};
    // Both filters name the alias P, so every query that appends this text has to join
    // PATRIMONIOOBJCTB under that alias.
    d.filtroEstab = FilterInterval(QStringLiteral("P.CODIGOESTAB"), m_estabs)
                    + FilterInterval(QStringLiteral("P.CODIGOPATRIMONIOOBJCTB"), m_itens);
    d.rodar();
}
