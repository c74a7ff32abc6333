/*
 * Prepares a database on which the older model's posting can run and turns what it stored into
 * values a test can compare. SetUp builds on the charge fixture, grants the rights and then adds
 * accounts, histories and posting table rows. A test next stores its items, charges and
 * write-offs, by movimentoMarco or one by one, runs a posting and compares entradas() with a
 * sorted list of its own. Amounts are compared as whole cents. The helpers insert by SQL, so a
 * test has to keep its own figures consistent.
 */
#pragma once
// The older model's posting on a fresh database: company 1 (and 2) with a chart holding the item
// accounts 1101 and 1103 and the accounts the posting table names (charge expense 3101, an item's
// own charge account 3102, accumulated charges 1201, revaluation reserve 1301, charge write-off
// 1401, cost of sales 3201, cost of losses 3301), histories 10 to 15, and the posting table rows
// of 1101 and 1103. Helpers store item rows, charges and write-offs and read LCTOCTB back.
#include "legacy/charges/ApuracaoFixture.h"

#include "base/ChaveOrigem.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "session/Usuarios.h"
#include "registry/Registry.h"

#include <map>
#include <algorithm>
#include <tuple>

// One stored entry, as the tests compare it.
struct Entrada {
    // E is a charge, R a revaluation, V a sale, P a loss, and B the write-off of charges that goes
    // with a V or a P.
    QChar letra;
    // Stays 0 for charges posted per account, where one pair of entries covers several items.
    qint64 item = 0;
    QDate data;
    // A side that an entry does not have is 0. Charges are stored as one debit-only and one
    // credit-only entry, while a sale holds both accounts in a single entry.
    qint64 debito = 0, credito = 0;
    qint64 centavos = 0;
    int historico = 0;
    QString complemento;
    qint64 transacao = 0;
    // Equality and order share this key, so two sorted lists can be compared directly. History,
    // complement and transaction are left out, and the tests check complements and transactions
    // separately. The tuple holds references and must not outlive the entry.
    auto chave() const { return std::tie(letra, item, data, debito, credito, centavos); }
    bool operator==(const Entrada& o) const { return chave() == o.chave(); }
    bool operator<(const Entrada& o) const { return chave() < o.chave(); }
    // GoogleTest finds this by argument lookup and uses it to print entries when a comparison
    // fails.
    friend void PrintTo(const Entrada& e, std::ostream* os) {
        *os << QString(e.letra).toStdString() << " item " << e.item << " " << e.data.toString(Qt::ISODate).toStdString() << " D" << e.debito
            << " C" << e.credito << " " << e.centavos << "c";
    }
};

class ContabilizacaoTest : public ApuracaoTest {
protected:
    void SetUp() override {
        ApuracaoTest::SetUp();
        // A right is granted under "act" plus the class name, for example
        // actTnRukDPContabilizacao.
        for (const char* classe : {"TnRukDPContabilizacao", "TnRukDPContabiliza", "TnRukDPContabilizar", "TnRukDPLimparContabilizacao",
                                   "TnRukDPDuplicarContabilizacao", "TnRukDPTrocarContaCtbPatrimonio"})
            Direitos::conceder(db(), usuario.codigo, QStringLiteral("act") + QString::fromLatin1(classe));
        for (int e : {1, 2}) {
            for (const auto& [conta, classif] :
                 {std::pair{3101, "3.1.01"}, std::pair{3102, "3.1.02"}, std::pair{1201, "1.2.01"}, std::pair{1301, "1.3.01"},
                  std::pair{1401, "1.4.01"}, std::pair{3201, "3.2.01"}, std::pair{3301, "3.3.01"}})
                db().ExecutarSQLDireto(
                    QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA) VALUES (:pE, :pC, :pCl, :pD)"),
                    {{QStringLiteral("pE"), e},
                     {QStringLiteral("pC"), conta},
                     {QStringLiteral("pCl"), QString::fromLatin1(classif)},
                     {QStringLiteral("pD"), QStringLiteral("CONTA %1").arg(conta)}});
            // This is an UPDATE, so it marks only accounts already in the chart. 1102 and 1104 are
            // marked too but get no posting table row below, and a test uses 1104 to provoke the
            // error for a missing row.
            db().ExecutarSQLDireto(
                QStringLiteral("UPDATE PLANOESPEC SET CONTAIMOB = '1' WHERE CODIGOEMPRESA = :pE AND CONTACTB IN (1101, 1102, 1103, 1104)"),
                {{QStringLiteral("pE"), e}});
            for (int h = 10; h <= 15; ++h)
                db().ExecutarSQLDireto(
                    QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (:pE, :pH, 'HIST')"),
                    {{QStringLiteral("pE"), e}, {QStringLiteral("pH"), h}});
        }
        tabela(1, 1101, 1);
        tabela(1, 1103, 1);
        ControleEstab().Refresh();
    }

    // The posting table row of (company, account, establishment) with the fixture's accounts.
    void tabela(int e, qint64 conta, int estab) {
        // A charge debits 3101 and credits 1201, a sale debits 3201 and a loss 3301 against the
        // item's account, and a charge write-off debits 1201 and credits 1401. The texts mix
        // placeholders on purpose: one is in small letters, and [NUMEROBEM] is expected to stay as
        // typed.
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO TABELACTBRUK (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, CONTACTBDEBENC, CODIGOHISTCTBDEBENC, COMPLHISTCTBDEBENC, "
                "CONTACTBCREDENC, CODIGOHISTCTBCREDENC, COMPLHISTCTBCREDENC, CONTACTBREAVCUSTO, CODIGOHISTCTBREAVCUSTO, COMPLHISTCTBREAVCUSTO, "
                "CONTACTBVENDACUSTO, CODIGOHISTCTBVENDACUSTO, COMPLHISTCTBVENDACUSTO, CONTACTBPERDACUSTO, CODIGOHISTCTBPERDACUSTO, "
                "COMPLHISTCTBPERDACUSTO, CONTACTBBAIXAENC, CODIGOHISTCTBBAIXAENC, COMPLHISTCTBBAIXAENC) VALUES (:pE, :pC, :pS, 3101, 10, "
                "'Encargo [COMPET]', 1201, 11, 'Encargo [descrcontactb]', 1301, 12, 'Reavaliacao [DATA]', 3201, 13, 'Venda [DESCRBEM]', "
                "3301, 14, 'Perda [DATA]', 1401, 15, 'Baixa [NUMEROBEM]')"),
            {{QStringLiteral("pE"), e}, {QStringLiteral("pC"), ValorGrande(conta)}, {QStringLiteral("pS"), estab}});
    }
    // A charge row of the item for the period starting on `inicio` (to the end of its month).
    void encargo(qint64 item, const QDate& inicio, double valor, qint64 conta = 1101, int e = 1) {
        // A start in mid-month gives a shorter period: 16 March runs to 31 March. Establishment 1
        // and quantity 1 are fixed.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                           "VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) VALUES (:pE, :pI, :pC, :pA, :pB, :pV, 0, 1, 1)"),
            {{QStringLiteral("pE"), e},
             {QStringLiteral("pI"), ValorGrande(item)},
             {QStringLiteral("pC"), ValorGrande(conta)},
             {QStringLiteral("pA"), inicio},
             {QStringLiteral("pB"), FimDoMes(inicio)},
             {QStringLiteral("pV"), valor}});
    }
    // A write-off row: type 1 sale, 2 loss.
    void baixaItem(qint64 item, int seq, int tipo, const QDate& data, double valor, double valorItem, int e = 1) {
        // `seq` tells several write-offs of one item apart, so the caller numbers them. The
        // written-off quantity is stored as 0, and the tests work out the share from the values:
        // 400 of 1,000 is 40 %.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, "
                           "TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, SUMARIABAIXA, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO, ORIGEMDADO) VALUES (:pE, :pI, :pS, 1, 1101, :pT, :pD, 1, :pVI, 0, :pV, 'Baixa', 7, :pH, 2)"),
            {{QStringLiteral("pE"), e},
             {QStringLiteral("pI"), ValorGrande(item)},
             {QStringLiteral("pS"), seq},
             {QStringLiteral("pT"), tipo},
             {QStringLiteral("pD"), data},
             {QStringLiteral("pVI"), valorItem},
             {QStringLiteral("pV"), valor},
             {QStringLiteral("pH"), QDateTime(data, QTime(12, 0))}});
    }
    void contabilizacaoPorItem(int e) {
        // After this the tests expect a pair of charge entries for each item instead of one pair
        // per account.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET TIPOCONTABILIZACAO = 2 WHERE CODIGOEMPRESA = :pE"),
                               {{QStringLiteral("pE"), e}});
    }
    // The month's fixture: charges, a revaluation, a sale, a loss and a partial sale in March 2024.
    void movimentoMarco() {
        // One Item is reused for all the rows, so a field that is not set again keeps its last
        // value. Item 20 below gets its accumulated 0 from the last turn of the loop.
        Item i;
        i.aquisicao = QDate(2023, 6, 10);
        for (const auto& [codigo, valor] :
             {std::pair{10, 12000.0}, std::pair{11, 1000.10}, std::pair{30, 3000.0}, std::pair{40, 2000.0}, std::pair{50, 1000.0}}) {
            i.codigo = codigo;
            i.valor = valor;
            // With the two charges of 50.00 below, item 30 reaches 200.00, so its sale shows
            // whether the accumulated amount is counted along with the charge rows.
            i.acumulado = codigo == 30 ? 100 : 0;
            itemRow(i);
        }
        i.codigo = 20;
        i.valor = 500.55;
        i.aquisicao = QDate(2024, 3, 15);
        itemRow(i);
        // Type 2 and the acquisition date in March make item 20 the month's revaluation, expected
        // on 15 March with its full 500.55.
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJ SET TIPOPATRIMONIO = 2 WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJ = 20"));
        // This account matters only when posting per item. Per account, the charge of item 10 is
        // part of the sum debited to 3101.
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CONTACTBENCARGO = 3102 WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = 10"));
        encargo(10, QDate(2024, 3, 1), 200);
        encargo(11, QDate(2024, 3, 1), 33.33);
        // The items that leave in March are charged only in January and February, so March's
        // charges remain 200.00 + 33.33 = 233.33. Before their write-offs they have 100.00, 40.00
        // and 20.00 in charge rows.
        for (int m : {1, 2}) {
            encargo(30, QDate(2024, m, 1), 50);
            encargo(40, QDate(2024, m, 1), 20);
            encargo(50, QDate(2024, m, 1), 10);
        }
        // Items 30 and 40 leave with their whole value. Item 50 loses 400 of 1,000, so 40 % of its
        // 20.00 of charges, 8.00, is written off.
        baixaItem(30, 1, 1, QDate(2024, 3, 10), 3000, 3000);
        baixaItem(40, 1, 2, QDate(2024, 3, 20), 2000, 2000);
        baixaItem(50, 1, 1, QDate(2024, 3, 5), 400, 1000);
    }

    // The stored entries of the company: letter, item, date, accounts, value in cents.
    std::vector<Entrada> entradas(int e = 1, const QString& codigoOrigem = QStringLiteral("IM")) {
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CHAVEORIGEM, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
                           "TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :pE AND CODIGOORIGEM = :pO"),
            {{QStringLiteral("pE"), e}, {QStringLiteral("pO"), codigoOrigem}});
        std::vector<Entrada> r;
        for (; !ds->Eof(); ds->Next()) {
            const TnChaveOrigem k = LerChaveOrigem(ds->Value(0).toString());
            // An account left NULL reads as 0. The amount is rounded and not cut, because a value
            // such as 33.33 times 100 may come out just under 3333.
            r.push_back({k.origem, k.item, ds->Value(1).toDate(), ds->Value(2).toLongLong(), ds->Value(3).toLongLong(),
                         std::llround(ds->Value(4).toDouble() * 100), ds->Value(5).toInt(), ds->Value(6).toString(), ds->Value(7).toLongLong()});
        }
        // The query sets no order, so the rows are sorted here. An expected list has to be sorted
        // the same way.
        std::sort(r.begin(), r.end());
        return r;
    }
    // The name goes into the SQL text as it stands, so pass a plain table name.
    int contar(const QString& tabela) { return db().ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabela)->Value(0).toInt(); }
    // An entry the current model would have posted, with the given origin letter and date.
    void lancamentoAtual(int e, int estab, const QChar& letra, const QDate& data, qint64 chave) {
        // Accounts and amount are the same whatever the letter, because the tests only count these
        // rows and never compare their figures.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                           "VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM) VALUES (:pE, :pK, :pS, :pD, 3101, 1201, 10, 'LN', :pC)"),
            {{QStringLiteral("pE"), e},
             {QStringLiteral("pK"), ValorGrande(chave)},
             {QStringLiteral("pS"), estab},
             {QStringLiteral("pD"), data},
             {QStringLiteral("pC"), PegarChaveOrigem(QString(letra), data, 10)}});
    }
};
