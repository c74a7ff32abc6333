/*
 * Fills a database by plain SQL, runs the real charge computation on it one month at a time and
 * reads back what was stored. Data passes through the tables: the setup helpers write the rows the
 * computation reads, apurarMes runs it, and encargos, centavos and apurados query the results.
 * SetUp creates companies, accounts and settings first, since items, allocations and write-offs
 * refer to them by code. Within a test, rows must be stored before the month that should see them
 * is run.
 */
#pragma once
// The older model's monthly computation on a fresh database: companies 1 to 3 with one
// establishment, a chart with a charged account (1101), an account that takes no charge (1102) and
// accounts limited to 50 % and 0 % (1103, 1104), the fiscal year 2024, and helpers that store item
// rows, allocations and write-offs and read the charge tables back.
#include "legacy/charges/PatrimonioFixture.h"

#include "legacy/charges/nRukDPApuracaoEncargos.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <ostream>
#include <vector>

// An item row of its own object (same code).
struct ItemPatrimonio {
    int empresa = 1;
    // Also serves as the object's code and the item number in itemRow, so two items of one company
    // need different codes.
    qint64 codigo = 10;
    int conta = 1101;
    QDate aquisicao = QDate(2020, 1, 20);
    double valor = 12000;
    // Percent per year: 20 on a value of 12000 is 2400 a year, or 200.00 for a whole month.
    double taxa = 20;
    int quantidade = 1;
    // Charge already taken before the first month that is run. It counts towards the full value,
    // so a high figure shortens what is left to charge.
    double acumulado = 0;
};

// Base for tests of the monthly computation. Each test starts from the same companies and accounts
// and adds only the rows its own case needs.
class ApuracaoTest : public PatrimonioTest {
protected:
    void SetUp() override {
        PatrimonioTest::SetUp();
        // The account control is reached through a global function and can outlive a test, so it
        // is refreshed once the base fixture has set up the new database.
        ControleContaCtb().Refresh();
        for (int e : {1, 2, 3})
            empresa(e);
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp: the computation modules are destroyed while the base
        // fixture is still in place, and its TearDown comes last. Only instances named Apuracao
        // are covered, so a test that creates a module under another name must destroy it itself.
        for (const char* c : {"TnRukDPApuracaoEncargos", "TnRukDPApurarEncObjRuk", "TnRukDPApurarEncObjCCusto", "TnRukDPApurarEncObjLFisico"})
            DestruirDM(QString::fromLatin1(c), QStringLiteral("Apuracao"));
        ControleContaCtb().Refresh();
        PatrimonioTest::TearDown();
    }

    void empresa(int e) {
        // Indexed directly by the company code, with an empty entry for 0, so empresa accepts only
        // 1 to 3 as a company.
        static const char* const nomes[] = {"", "EMPRESA UM", "EMPRESA DOIS", "EMPRESA TRES"};
        const SqlParams p{{QStringLiteral("pE"), e}, {QStringLiteral("pN"), QString::fromLatin1(nomes[e])}};
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, :pN)"), p);
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (:pE, 1, 'MATRIZ')"), p);
        // The accounts differ in one respect at a time: 1102 has the other tipoEncargo and takes
        // no charge, while 1103 and 1104 are charged accounts with a lower limit. A limit of 0 is
        // a stored value and not the same case as an account with no limit.
        const struct {
            int conta;
            const char* classif;
            int tipoEncargo;
            double limite;
        } contas[] = {{1101, "1.1.01", 0, 100}, {1102, "1.1.02", 1, 100}, {1103, "1.1.03", 0, 50}, {1104, "1.1.04", 0, 0}};
        for (const auto& c : contas)
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOENCARGO, LIMITEENCARGO) "
                               "VALUES (:pE, :pC, :pCl, 'IMOBILIZADO', :pT, :pL)"),
                {{QStringLiteral("pE"), e},
                 {QStringLiteral("pC"), c.conta},
                 {QStringLiteral("pCl"), QString::fromLatin1(c.classif)},
                 {QStringLiteral("pT"), c.tipoEncargo},
                 {QStringLiteral("pL"), c.limite}});
        // Only companies 2 and 3 get their settings here. Company 1 is expected to have them from
        // the base SetUp, as exercicio and alocacoes update the row and never insert it.
        if (e != 1)
            configuracao(e, 1);
    }
    // The company's use of cost centres and locations, from the dates given (invalid: from always).
    void alocacoes(int e, bool cc, bool lf, const QDate& inicioCC = {}, const QDate& inicioLF = {}) {
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = :pCC, UTILLOCALFISICO = :pLF, INICIOUTILCENTROCUSTO = :pIC, "
                           "INICIOUTILLOCALFISICO = :pIL WHERE CODIGOEMPRESA = :pE"),
            {{QStringLiteral("pCC"), cc ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("pLF"), lf ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("pIC"), data(inicioCC)},
             {QStringLiteral("pIL"), data(inicioLF)},
             {QStringLiteral("pE"), e}});
        // The settings were changed by direct SQL, so the establishment control is refreshed
        // before a computation in the same test relies on them.
        ControleEstab().Refresh();
    }
    // Replaces the fiscal year of a company that already has a settings row. Tests outside 2024
    // call it before running any month.
    void exercicio(int e, const QDate& inicio, const QDate& fim) {
        db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET DATAINICIALEXERC = :pI, DATAFINALEXERC = :pF WHERE CODIGOEMPRESA = :pE"),
                               {{QStringLiteral("pI"), inicio}, {QStringLiteral("pF"), fim}, {QStringLiteral("pE"), e}});
    }

    using Item = ItemPatrimonio;
    void itemRow(const Item& i) {
        // The object is created first because the item row refers to it by the same code. The
        // acquisition date is used for both, as the object's date and as the item's posting date.
        objeto(i.empresa, i.codigo, i.aquisicao);
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, "
                           "CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, "
                           "PERCENTENCARGO, VALORENCARGOACUM) VALUES (:pE, :pI, :pI, 1, :pC, :pI, 0, :pD, :pQ, :pV, :pT, :pA)"),
            {{QStringLiteral("pE"), i.empresa},
             {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(i.codigo)},
             {QStringLiteral("pC"), i.conta},
             {QStringLiteral("pD"), i.aquisicao},
             {QStringLiteral("pQ"), i.quantidade},
             {QStringLiteral("pV"), i.valor},
             {QStringLiteral("pT"), i.taxa},
             {QStringLiteral("pA"), i.acumulado}});
    }
    // One allocation row of the item ("PATRIMONIOOBJCCUSTO" or "PATRIMONIOOBJLFISICO").
    void alocacao(const QString& tabela, int e, qint64 item, qint64 codigo, const QDate& dataLcto, double valor, int quantidade = 1) {
        // Any name that does not end in CCUSTO gets the location column, so a misspelt table only
        // shows up as an SQL error.
        const QString coluna = tabela.endsWith(QLatin1String("CCUSTO")) ? QStringLiteral("CODIGOCENTROCUSTO")
                                                                        : QStringLiteral("CODIGOLOCALFISICO");
        // Table and column names cannot be bound as SQL parameters, so they are put into the text,
        // while the values stay bound.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO %1 (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, %2, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO) "
                           "VALUES (:pE, :pI, :pC, :pD, :pQ, :pV)")
                .arg(tabela, coluna),
            {{QStringLiteral("pE"), e},
             {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(codigo)},
             {QStringLiteral("pD"), dataLcto},
             {QStringLiteral("pQ"), quantidade},
             {QStringLiteral("pV"), valor}});
    }
    // Stores a write-off of part or all of an item. The amounts go to QUANTIDADEBAIXA and
    // VALORBAIXA, with QUANTIDADE and VALORPATRIMONIO left at 0, and tipoBaixa goes to the BAIXA
    // column, not to TIPOBAIXA, which is fixed at 1. The account is fixed at 1101 whatever the
    // item uses. A second write-off of the same item needs another seq.
    void baixa(int e, qint64 item, int seq, const QDate& dataBaixa, double valor, int quantidade, int tipoBaixa) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, "
                           "TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO, ORIGEMDADO, BAIXA) VALUES (:pE, :pI, :pS, 1, 1101, 1, :pD, 0, 0, :pQ, :pV, 7, "
                           ":pH, 2, :pB)"),
            {{QStringLiteral("pE"), e},
             {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pS"), seq},
             {QStringLiteral("pD"), dataBaixa},
             {QStringLiteral("pQ"), quantidade},
             {QStringLiteral("pV"), valor},
             {QStringLiteral("pH"), QDateTime(dataBaixa, QTime(12, 0))},
             {QStringLiteral("pB"), tipoBaixa}});
    }

    // A stored charge row: the allocation code (0 in the account table), the period, the account and the charge.
    struct Linha {
        qint64 codigo;
        // Both days are included: 1 to 15 March is 15 days of charge.
        QDate inicial, final_;
        qint64 conta;
        double encargo;
        // The tolerance of 0.001 absorbs floating-point noise but stays well below a cent, so
        // 66.66 and 66.67 still count as different.
        bool operator==(const Linha& o) const {
            return codigo == o.codigo && inicial == o.inicial && final_ == o.final_ && conta == o.conta && std::abs(encargo - o.encargo) < 0.001;
        }
        // GoogleTest finds this function by argument-dependent lookup and prints readable rows
        // when a comparison fails, instead of raw bytes.
        friend void PrintTo(const Linha& l, std::ostream* os) {
            *os << l.codigo << " " << l.inicial.toString(Qt::ISODate).toStdString() << ".." << l.final_.toString(Qt::ISODate).toStdString()
                << " conta " << l.conta << " → " << l.encargo;
        }
    };
    // "CTB", "CCUSTO" or "LFISICO": the rows of the item, by code and first day.
    std::vector<Linha> encargos(const QString& tipo, qint64 item, int e = 1) {
        const QString tabela = QStringLiteral("PATRIMONIOENC") + tipo;
        // The account table is read without an allocation code, so a literal 0 takes that place
        // and one row type serves all three tables.
        const QString codigo = tipo == QLatin1String("CTB")      ? QStringLiteral("0")
                               : tipo == QLatin1String("CCUSTO") ? QStringLiteral("CODIGOCENTROCUSTO")
                                                                 : QStringLiteral("CODIGOLOCALFISICO");
        // Sorting by column position works whichever code column was chosen, and the fixed order
        // lets tests compare the whole vector. No date filter is applied, so rows from every
        // stored month come back.
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT %1, DATAINICIAL, DATAFINAL, CONTACTB, VALORENCARGO FROM %2 WHERE CODIGOEMPRESA = :pE "
                                                  "AND CODIGOPATRIMONIOOBJCTB = :pI ORDER BY 1, 2")
                                       .arg(codigo, tabela),
                                   {{QStringLiteral("pE"), e}, {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
        std::vector<Linha> r;
        for (; !ds->Eof(); ds->Next())
            r.push_back(
                {ds->Value(0).toLongLong(), ds->Value(1).toDate(), ds->Value(2).toDate(), ds->Value(3).toLongLong(), ds->Value(4).toDouble()});
        return r;
    }
    // The sum of the item's charges in a table within a month, in cents.
    qint64 centavos(const QString& tipo, qint64 item, const QDate& mes, int e = 1) {
        // Each charge is rounded to whole cents before it is added, so the sum is exact and can be
        // compared with ==. For example, 53.76 counts as 5376. A row belongs to the month of its
        // first day.
        qint64 soma = 0;
        for (const Linha& l : encargos(tipo, item, e))
            if (l.inicial.year() == mes.year() && l.inicial.month() == mes.month())
                soma += std::llround(l.encargo * 100);
        return soma;
    }
    // The company's computed months, by first day.
    QList<QDate> apurados(int e) {
        // Gives an empty list when the company has no computed month.
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT DATAINICIAL FROM PERIODOAPURADORUK WHERE CODIGOEMPRESA = :pE ORDER BY DATAINICIAL"),
                                   {{QStringLiteral("pE"), e}});
        QList<QDate> r;
        for (; !ds->Eof(); ds->Next())
            r << ds->Value(0).toDate();
        return r;
    }

    // Writes 1 March 2026 as 01/03/2026, the day-first form in which the computation's date
    // parameters are passed as strings.
    static QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
    // The company's month through the computation of one company and month, as the run fills it.
    static void prepararMes(TnDMPowerParam& p, int e, const QDate& mes, bool cc = false, bool lf = false) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(e);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(texto(mes));
        // The last day is the first of the next month less one day, so 01/02/2026 gives 28/02/2026
        // and leap years need no special case. This holds only if mes is the first of a month.
        p.Param(QStringLiteral("pDataFinal")).SetAsString(texto(mes.addMonths(1).addDays(-1)));
        // Selects the run over the company, in contrast to the value 1 with which a test computes
        // a single item by its own parameters.
        p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
        p.Param(QStringLiteral("pGravarEncargo")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pEncargoCtb")).SetAsString(QStringLiteral("1"));
        // These flags only request the allocation charges for this run. Whether the company uses
        // cost centres or locations at all is set separately through alocacoes.
        p.Param(QStringLiteral("pEncargoCCusto")).SetAsString(cc ? QStringLiteral("1") : QStringLiteral("0"));
        p.Param(QStringLiteral("pEncargoLFisico")).SetAsString(lf ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Builds a new computation object for each call, so parameters set on it for one month or
    // company do not reach the next. What a later month needs from an earlier one comes from the
    // stored rows.
    void apurarMes(int e, const QDate& mes, bool cc = false, bool lf = false) {
        TnRukDPApuracaoEncargos p;
        prepararMes(p, e, mes, cc, lf);
        p.Executar();
    }
};
