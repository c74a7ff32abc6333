/*
 * Writes older-model ledger rows straight into the tables, so that expected results rest on
 * figures set by hand and not on a computation. SetUp lays down just the establishments, accounts,
 * cost centres and locations; items appear when a test calls montarRazao() or the row helpers. The
 * helpers do not check one another, so the caller must keep item values, allocations, write-offs
 * and carried charges in agreement. With the rows in place, rodar() runs a process by class name,
 * periodo() supplies its usual parameters and linhas() turns the resulting dataset into text to
 * compare.
 */
#pragma once
// A company whose older-model ledger is worked out by hand, period 01/01/2024 to 30/06/2024:
//  estab 1, account 100: item 1 (1,200.00 on 01/06/2023, 100.00 charged before entry, 10.00 a month)
//    sold in part (300.00) on 31/03/2024, its rest item 11 (900.00, carrying 142.50, 7.50 a month);
//    item 2 added on 15/02/2024 (600.00, 5.00 a month from March);
//    item 13 (2,400.00, carrying 260.00, 20.00 a month) from the transfer of item 3 on 29/02/2024;
//  estab 1, account 200: item 3 (2,400.00 on 01/01/2023, 20.00 a month) transferred to account 100;
//  estab 1, account 300 (classification "1.21", outside the synthetic "1.2"): item 7, 100.00;
//  estab 2, account 100: items 4 and 5 (500.00 and 300.00, 5.00 and 3.00 a month) merged on
//    30/04/2024 into item 14 (800.00, carrying 80.00, 8.00 a month).
// Cost centres: items 1, 11, 3, 13 in 10, item 2 in 20, items 4, 5, 14 in 10, item 7 in 20.
// Locations: item 2 in 8, moved to 7 on 01/05/2024; the others in 7.
#include "legacy/charges/PatrimonioFixture.h"
#include "support/Cadastros.h"

#include "data/ClientDataSet.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QDate>
#include <QStringList>
#include <memory>

class RazaoAntigoTest : public PatrimonioTest {
protected:
    // Derived fixtures call this first and may then adjust what it wrote, such as the account
    // rates. Establishments come before the updates that name them, since an update on a missing
    // row would change nothing.
    void SetUp() override {
        PatrimonioTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {1, 2}});
        sql(QStringLiteral("UPDATE ESTAB SET APELIDOESTAB = 'Matriz' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1"));
        sql(QStringLiteral("UPDATE ESTAB SET APELIDOESTAB = 'Filial' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 2"));
        // The classifications are chosen to catch a careless prefix match: "1.21" begins with the
        // text "1.2" but is not below it, while "1.2.1" and "1.2.2" are. An account range built on
        // "1.2" must leave account 300 out.
        conta(10, "1.2", "Imobilizado", 1);
        conta(100, "1.2.1", "Máquinas", 2);
        conta(200, "1.2.2", "Veículos", 2);
        conta(300, "1.21", "Outros", 2);
        // The codes 10 and 20 are the ones alocacao() and encargo() refer to, so an item row can
        // be placed in them without further setup.
        for (const auto& [c, cl, d] : {std::tuple{10, "01", "Produção"}, std::tuple{20, "02", "Vendas"}})
            sql(QStringLiteral(
                    "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) "
                    "VALUES (1, :c, :cl, :d, 2)"),
                {{QStringLiteral("c"), c}, {QStringLiteral("cl"), QString::fromUtf8(cl)}, {QStringLiteral("d"), QString::fromUtf8(d)}});
        // Locations use codes 7 and 8, which do not occur among the cost centres, so a mix-up of
        // the two kinds of code shows in a result.
        for (const auto& [c, cl, d] : {std::tuple{7, "1.1", "Galpão"}, std::tuple{8, "1.2", "Escritório"}})
            sql(QStringLiteral(
                    "INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO, TIPOLOCALFISICO) "
                    "VALUES (1, :c, :cl, :d, 2)"),
                {{QStringLiteral("c"), c}, {QStringLiteral("cl"), QString::fromUtf8(cl)}, {QStringLiteral("d"), QString::fromUtf8(d)}});
    }

    void sql(const QString& t, const SqlParams& p = {}) { db().ExecutarSQLDireto(t, p); }
    // Accounts start with a yearly rate of 10 and a limit of 100. The text comes as UTF-8
    // literals, hence fromUtf8: names such as "Máquinas" would be garbled if read as Latin-1.
    void conta(qint64 c, const char* classif, const char* descr, int tipo) {
        sql(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, TAXAENCARGO, "
                           "LIMITEENCARGO) VALUES (1, :c, :cl, :d, :t, '1', 10, 100)"),
            {{QStringLiteral("c"), c},
             {QStringLiteral("cl"), QString::fromUtf8(classif)},
             {QStringLiteral("d"), QString::fromUtf8(descr)},
             {QStringLiteral("t"), tipo}});
    }
    // An item row of its own object; origin and entry type for rows a movement made.
    void linha(qint64 codigo, int estab, qint64 conta, const QDate& data, double valor, double acum = 0, const QVariant& origem = {},
               int tipoEntrada = 1, double taxa = 10) {
        // The object is created first because the item row refers to it by the same code.
        objeto(1, codigo, data);
        // An empty `origem` is bound as null, so an original item points to no source. The
        // quantity is fixed at 1; a partial sale is expressed in value alone.
        sql(QStringLiteral(
                "INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, "
                "NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM, CODIGOPATRIMONIOOBJCTBORI, "
                "TIPOENTRADA) "
                "VALUES (1, :i, :i, :e, :c, :i, 0, :d, 1, :v, :t, :a, :o, :te)"),
            {{QStringLiteral("i"), codigo},
             {QStringLiteral("e"), estab},
             {QStringLiteral("c"), conta},
             {QStringLiteral("d"), data},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), taxa},
             {QStringLiteral("a"), acum},
             {QStringLiteral("o"), origem},
             {QStringLiteral("te"), tipoEntrada}});
    }
    // Adds one allocation of an item from a date on. Rows with the same date share the value
    // between places, while a later row for the same item records a move, as with item 2 going
    // from location 8 to 7.
    void alocacao(const QString& tabela, qint64 item, qint64 codigo, const QDate& data, double valor) {
        // The column follows from the table name: a name ending in "CCUSTO" takes the cost centre,
        // and any other name is treated as a location table.
        const QString campo = tabela.endsWith(QLatin1String("CCUSTO")) ? QStringLiteral("CODIGOCENTROCUSTO")
                                                                       : QStringLiteral("CODIGOLOCALFISICO");
        // Table and column names cannot be bound as SQL parameters, so they are placed in the
        // text, while the values are still bound.
        sql(QStringLiteral(
                "INSERT INTO %1 (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, %2, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, DATAHORAUSUARIO) "
                "VALUES (1, :i, :c, :d, 1, :v, :d)")
                .arg(tabela, campo),
            {{QStringLiteral("i"), item}, {QStringLiteral("c"), codigo}, {QStringLiteral("d"), data}, {QStringLiteral("v"), valor}});
    }
    // `valorItem` is the item's value before the write-off and `valor` the part that leaves: 1200
    // and 300 for the partial sale of item 1. The type is 1 for a sale, 3 for a transfer and 4 for
    // a merger. Just the write-off row is inserted; the item's BAIXADO flag and the row for what
    // remains are up to the caller.
    void baixa(qint64 item, int seq, int estab, qint64 conta, int tipo, const QDate& data, double valorItem, double valor) {
        sql(QStringLiteral(
                "INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, TIPOBAIXA, DATABAIXA, "
                "QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) "
                "VALUES (1, :i, :s, :e, :c, :t, :d, 1, :vi, 0, :v, 7, :d, 1)"),
            {{QStringLiteral("i"), item},
             {QStringLiteral("s"), seq},
             {QStringLiteral("e"), estab},
             {QStringLiteral("c"), conta},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("d"), data},
             {QStringLiteral("vi"), valorItem},
             {QStringLiteral("v"), valor}});
    }
    // One charged span of an item, in the account table and in its cost centre's and location's.
    void encargo(qint64 item, qint64 conta, qint64 centro, qint64 local, const QDate& fim, double valor) {
        // The span starts on the first day of the month in which it ends, so it never crosses
        // months. The end date 31/12/2023 gives 01/12/2023 to 31/12/2023. One parameter set serves
        // the three statements, each of which names the ones it needs.
        const SqlParams p{{QStringLiteral("i"), item},
                          {QStringLiteral("c"), conta},
                          {QStringLiteral("cc"), centro},
                          {QStringLiteral("l"), local},
                          {QStringLiteral("a"), QDate(fim.year(), fim.month(), 1)},
                          {QStringLiteral("f"), fim},
                          {QStringLiteral("v"), valor}};
        sql(QStringLiteral(
                "INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, VALORENCARGO) "
                "VALUES (1, :i, :c, :a, :f, :v)"),
            p);
        sql(QStringLiteral(
                "INSERT INTO PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, CONTACTB, "
                "VALORENCARGO) VALUES (1, :i, :cc, :a, :f, :c, :v)"),
            p);
        sql(QStringLiteral(
                "INSERT INTO PATRIMONIOENCLFISICO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, CONTACTB, "
                "VALORENCARGO) VALUES (1, :i, :l, :a, :f, :c, :v)"),
            p);
    }
    // Monthly charges from the month of `de` to the month of `ate`, each ending on its month's last day.
    void mensal(qint64 item, qint64 conta, qint64 centro, qint64 local, QDate de, const QDate& ate, double valor) {
        for (QDate m(de.year(), de.month(), 1); m <= ate; m = m.addMonths(1))
            encargo(item, conta, centro, local, std::min(m.addMonths(1).addDays(-1), ate), valor);
    }

    // Every carried charge here is worked out from the rows before it, so a change to a value,
    // rate or span of a source item means recalculating the item that follows from it and the
    // results tests expect.
    void montarRazao() {
        const auto CC = QStringLiteral("PATRIMONIOOBJCCUSTO");
        const auto LF = QStringLiteral("PATRIMONIOOBJLFISICO");
        // Item 1 and its rest.
        linha(1, 1, 100, QDate(2023, 6, 1), 1200, 100);
        alocacao(CC, 1, 10, QDate(2023, 6, 1), 1200);
        alocacao(LF, 1, 7, QDate(2023, 6, 1), 1200);
        // Nine months at 10.00 give 90.00, and with the 100.00 from before entry item 1 stands at
        // 190.00 when it is sold in part.
        mensal(1, 100, 10, 7, QDate(2023, 7, 1), QDate(2024, 3, 31), 10);
        baixa(1, 1, 1, 100, 1, QDate(2024, 3, 31), 1200, 300);
        // The rest keeps 900 of 1200, or three quarters, and so carries 190 * 0.75 = 142.50. Its
        // monthly charge is 900 * 0.10 / 12 = 7.50, starting the month after the sale.
        linha(11, 1, 100, QDate(2024, 3, 31), 900, 142.5, 1, 2);
        alocacao(CC, 11, 10, QDate(2024, 3, 31), 900);
        alocacao(LF, 11, 7, QDate(2024, 3, 31), 900);
        mensal(11, 100, 10, 7, QDate(2024, 4, 1), QDate(2024, 6, 30), 7.5);
        // Item 2, an addition, moved between locations.
        linha(2, 1, 100, QDate(2024, 2, 15), 600);
        alocacao(CC, 2, 20, QDate(2024, 2, 15), 600);
        alocacao(LF, 2, 8, QDate(2024, 2, 15), 600);
        alocacao(LF, 2, 7, QDate(2024, 5, 1), 600);
        // Charges follow the location in force: March and April fall in location 8, May and June
        // in 7. The move changes neither the account nor the monthly 5.00, which is 600 * 0.10 /
        // 12.
        mensal(2, 100, 20, 8, QDate(2024, 3, 1), QDate(2024, 4, 30), 5);
        mensal(2, 100, 20, 7, QDate(2024, 5, 1), QDate(2024, 6, 30), 5);
        // Item 3 to account 100 as item 13.
        linha(3, 1, 200, QDate(2023, 1, 1), 2400);
        alocacao(CC, 3, 10, QDate(2023, 1, 1), 2400);
        alocacao(LF, 3, 7, QDate(2023, 1, 1), 2400);
        // February 2023 to February 2024 is 13 months, and 13 * 20.00 = 260.00 is exactly what
        // item 13 carries. A transfer moves the whole value, so nothing is apportioned.
        mensal(3, 200, 10, 7, QDate(2023, 2, 1), QDate(2024, 2, 29), 20);
        baixa(3, 1, 1, 200, 3, QDate(2024, 2, 29), 2400, 2400);
        linha(13, 1, 100, QDate(2024, 2, 29), 2400, 260, 3, 3);
        alocacao(CC, 13, 10, QDate(2024, 2, 29), 2400);
        alocacao(LF, 13, 7, QDate(2024, 2, 29), 2400);
        mensal(13, 100, 10, 7, QDate(2024, 3, 1), QDate(2024, 6, 30), 20);
        // Item 7 under "1.21".
        linha(7, 1, 300, QDate(2023, 1, 1), 100);
        alocacao(CC, 7, 20, QDate(2023, 1, 1), 100);
        alocacao(LF, 7, 7, QDate(2023, 1, 1), 100);
        // One December span stands for a whole year's charge, 10 % of 100.00. It lies before 2024,
        // so it belongs to the opening balance of the period tests use.
        encargo(7, 300, 20, 7, QDate(2023, 12, 31), 10);
        // Items 4 and 5 merged into item 14 (the sources go the day before).
        for (const auto& [item, valor, mes] : {std::tuple{4, 500.0, 5.0}, std::tuple{5, 300.0, 3.0}}) {
            linha(item, 2, 100, QDate(2023, 6, 1), valor);
            alocacao(CC, item, 10, QDate(2023, 6, 1), valor);
            alocacao(LF, item, 7, QDate(2023, 6, 1), valor);
            // July 2023 to April 2024 is ten spans, giving 50.00 for item 4 and 30.00 for item 5.
            // Together they make the 80.00 that item 14 carries.
            mensal(item, 100, 10, 7, QDate(2023, 7, 1), QDate(2024, 4, 29), mes);
            baixa(item, 1, 2, 100, 4, QDate(2024, 4, 29), valor, valor);
        }
        // The origin column holds one code, so the merged item points to item 4 alone. Item 5's
        // part shows in its own write-off of type 4 and in the summed value of 800.00.
        linha(14, 2, 100, QDate(2024, 4, 30), 800, 80, 4, 4);
        alocacao(CC, 14, 10, QDate(2024, 4, 30), 800);
        alocacao(LF, 14, 7, QDate(2024, 4, 30), 800);
        mensal(14, 100, 10, 7, QDate(2024, 5, 1), QDate(2024, 6, 30), 8);
    }

    // Runs a process as the job runner does (parameters checked, then ValidarDado and Executar).
    std::unique_ptr<TnDMPowerParam> rodar(const QString& classe, const QList<QPair<QString, QString>>& params, bool* ok = nullptr) {
        std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
        auto* p = qobject_cast<TnDMPowerParam*>(dm.get());
        EXPECT_NE(p, nullptr) << classe.toStdString();
        // Ownership moves from the general pointer to the typed one. Both refer to the same
        // object, so the first must let go before the second takes over, or it would be deleted
        // twice.
        dm.release();
        std::unique_ptr<TnDMPowerParam> r(p);
        // Parameters are set before Processar(), which checks them, and in list order, so the last
        // value given for a name is the one in force.
        for (const auto& [alias, valor] : params)
            r->Param(alias).SetAsString(valor);
        const bool feito = r->Processar();
        if (ok)
            *ok = feito;
        else
            EXPECT_TRUE(feito) << classe.toStdString() << ": " << r->TextoMensagens().toStdString();
        return r;
    }
    // The period covers all the 2024 movements of montarRazao(), with the 2023 charges left as
    // opening balance. Extra parameters are appended, so one that repeats a name is set after the
    // default and replaces it.
    static QList<QPair<QString, QString>> periodo(const QList<QPair<QString, QString>>& mais = {}) {
        QList<QPair<QString, QString>> r{{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                         {QStringLiteral("pDataInicial"), QStringLiteral("01/01/2024")},
                                         {QStringLiteral("pDataFinal"), QStringLiteral("30/06/2024")}};
        r += mais;
        return r;
    }
    // "estab|code|origin|kind|dd/MM/yyyy|value" of every row, in the result's order.
    static QStringList linhas(TnClientDataSet& ds, bool conta = false) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QString l = QStringLiteral("%1|%2|")
                            .arg(ds.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                            .arg(qint64(ds.FieldByName(QStringLiteral("Codigo")).AsFloat()));
            if (conta)
                l += QString::number(qint64(ds.FieldByName(QStringLiteral("Conta")).AsFloat())) + u'|';
            l += QStringLiteral("%1|%2|%3|%4")
                     .arg(ds.FieldByName(QStringLiteral("Origem")).AsInteger())
                     .arg(ds.FieldByName(QStringLiteral("Tipo")).AsInteger())
                     .arg(ds.FieldByName(QStringLiteral("Data")).AsDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(ds.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
            r << l;
        }
        return r;
    }
};
