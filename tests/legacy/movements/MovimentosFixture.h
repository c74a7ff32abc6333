/*
 * Prepares the registers that a movement of an item needs, then reads back as plain structs what
 * the movement wrote. A test adds its item after SetUp, starting from padrao(), runs a process and
 * compares the readers' results. The row readers query the database afresh on each call and are
 * fixed to company 1, so they show the state at that moment. A process that opens the split dialog
 * needs dividir() called before it runs, because the answer is a callback held outside the fixture
 * until TearDown clears it.
 */
#pragma once
// The older model's movements on a fresh database: the charge fixture (company 1, fiscal year 2024,
// charged account 1101 and others), a second charged account 1105 and an account without charge
// (1102), cost centres 101..103 (100 synthetic) and locations 201..203, rights for the movement
// processes, and readers of the rows they write.
#include "base/ControleApuracao.h"
#include "base/RukDMTransfMult.h"
#include "legacy/charges/ApuracaoFixture.h"
#include "core/Utils.h"
#include "support/Snapshot.h"

#include <QDateTime>

class MovimentoTest : public ApuracaoTest {
public:
    // For the tables of cases that prepare their data.
    using ApuracaoTest::alocacao;
    using ApuracaoTest::alocacoes;
    using ApuracaoTest::baixa;
    // Only records the period of company 1 as computed; no charge is calculated here. Dates inside
    // it are then closed to movements.
    void computado(const QDate& ini, const QDate& fim) { ControleApuracao().InserirPeriodoApuradoBD(1, ini, fim); }

protected:
    // The base SetUp must come first, since the rights and inserts below use its database, its
    // user and its accounts.
    void SetUp() override {
        ApuracaoTest::SetUp();
        for (const char* classe : {"TnRukDPBaixarRukObjCtb", "TnRukDPTransfRukObjCtb", "TnRukDPTransfRukObjCCusto", "TnRukDPTransfRukObjLFisico",
                                   "TnRukDPAglutinarRukObjCtb"})
            Direitos::conceder(db(), usuario.codigo, QStringLiteral("act") + QString::fromLatin1(classe));
        // Has to run before the two inserts that follow: it touches every account of the company,
        // so run later it would turn synthetic 1100 into TIPOCONTA 2 and lower the rate of 1105
        // from 25 to 20.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PLANOESPEC SET CONTAIMOB = 1, TIPOCONTA = 2, TAXAENCARGO = 20 WHERE CODIGOEMPRESA = 1"));
        // The rate of 25 differs from the 20 of the other accounts on purpose of comparison: a
        // moved item that kept its old rate would show.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOENCARGO, LIMITEENCARGO, "
                           "CONTAIMOB, TIPOCONTA, TAXAENCARGO) VALUES (1, 1105, '1.1.05', 'VEICULOS', 0, NULL, 1, 2, 25)"));
        // TIPOCONTA 1 makes 1100 the synthetic parent, an account that movements must refuse.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOENCARGO, LIMITEENCARGO, "
                           "CONTAIMOB, TIPOCONTA) VALUES (1, 1100, '1.1', 'ATIVO', 0, 100, 1, 1)"));
        // The accounts were changed by direct SQL, behind the controller's back, so the refresh
        // comes after the last of those statements.
        ControleContaCtb().Refresh();
        for (int c : {100, 101, 102, 103})
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, "
                               "TIPOCENTROCUSTO) VALUES (1, :pC, :pCl, :pD, :pT)"),
                {{QStringLiteral("pC"), c},
                 {QStringLiteral("pCl"), QStringLiteral("1.%1").arg(c)},
                 {QStringLiteral("pD"), QStringLiteral("CENTRO %1").arg(c)},
                 {QStringLiteral("pT"), c == 100 ? QStringLiteral("1") : QStringLiteral("2")}});
        // Same pattern as the cost centres, with 200 as the synthetic one; here the type is bound
        // as a number and not as text.
        for (int l : {200, 201, 202, 203})
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, "
                               "DESCRLOCALFISICO) VALUES (1, :pL, :pT, :pCl, :pD)"),
                {{QStringLiteral("pL"), l},
                 {QStringLiteral("pCl"), QStringLiteral("2.%1").arg(l)},
                 {QStringLiteral("pD"), QStringLiteral("LOCAL %1").arg(l)},
                 {QStringLiteral("pT"), l == 200 ? 1 : 2}});
    }
    // Undoes this level before the base does its own part. The dialog callback captures the
    // fixture, so leaving it installed would let a later test call into a destroyed object.
    void TearDown() override {
        TnRukDMTransfMult::SetExibidor({});
        DestruirDM(QStringLiteral("TnRukDPApurarEncObjRuk"));
        ApuracaoTest::TearDown();
    }

    // The standard item: 10 units, 10,000.00 on account 1101 at 20 % from 15/01/2024 (166.67 a month).
    Item padrao(qint64 codigo = 10) {
        Item i;
        i.codigo = codigo;
        i.aquisicao = QDate(2024, 1, 15);
        i.valor = 10000;
        i.quantidade = 10;
        return i;
    }
    // Sets the credit period straight on the row, so the item must have been inserted before; for
    // an unknown code the UPDATE matches nothing and gives no error.
    void credito(qint64 item, const QDate& ini, const QDate& fim) {
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJCTB SET DATAINICIALCRED = :pI, DATAFINALCRED = :pF WHERE CODIGOEMPRESA = 1 AND "
                           "CODIGOPATRIMONIOOBJCTB = :pItem"),
            {{QStringLiteral("pI"), data(ini)},
             {QStringLiteral("pF"), data(fim)},
             {QStringLiteral("pItem"), QVariant::fromValue<qlonglong>(item)}});
    }

    // One item row as the tests compare it.
    struct Linha {
        // The order of the fields is the order of the columns selected in linha(), which fills the
        // struct by position; change both together.
        qint64 codigo = 0, conta = 0, ori = 0;
        int estab = 0, quantidade = 0, entrada = 0;
        double valor = 0, acumulado = 0;
        QDate data;
        QString baixado;
    };
    Linha linha(qint64 item) {
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB, CONTACTB, CODIGOPATRIMONIOOBJCTBORI, CODIGOESTAB, QUANTIDADE, "
                           "TIPOENTRADA, VALORPATRIMONIO, VALORENCARGOACUM, DATALCTORUK, BAIXADO FROM PATRIMONIOOBJCTB WHERE "
                           "CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
        Linha l;
        // A missing item gives a row of defaults, so codigo 0 means not found rather than a failed
        // query.
        if (ds->Eof())
            return l;
        // A null origin becomes 0 in ori, and the write-off flag is trimmed so that padding in the
        // column does not affect comparisons with "1".
        l = {ds->Value(0).toLongLong(), ds->Value(1).toLongLong(),
             ds->Value(2).toLongLong(), ds->Value(3).toInt(),
             ds->Value(4).toInt(),      ds->Value(5).toInt(),
             ds->Value(6).toDouble(),   ds->Value(7).toDouble(),
             ds->Value(8).toDate(),     ds->Value(9).toString().trimmed()};
        return l;
    }
    // The rows whose lineage names `origem`, by code.
    std::vector<Linha> filhos(qint64 origem) {
        // Finds direct children only; a row split again later has its own children under its own
        // code. The order by code lets tests take f[0] as the first row created.
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND "
                                                  "CODIGOPATRIMONIOOBJCTBORI = :pI ORDER BY 1"),
                                   {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(origem)}});
        std::vector<Linha> r;
        for (; !ds->Eof(); ds->Next())
            r.push_back(linha(ds->Value(0).toLongLong()));
        return r;
    }
    // Filled by position from the SELECT in baixas(), like Linha. Quantity and value come in
    // pairs: those of the item and those written off.
    struct Baixa {
        int seq = 0, tipo = 0, quantidade = 0, quantidadeBaixa = 0, baixa = 0;
        double valor = 0, valorBaixa = 0;
        QDate data;
        QString sumaria;
    };
    std::vector<Baixa> baixas(qint64 item) {
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT SEQ, TIPOBAIXA, QUANTIDADE, QUANTIDADEBAIXA, BAIXA, VALORPATRIMONIO, VALORBAIXA, DATABAIXA, "
                           "SUMARIABAIXA FROM PATRIMONIOOBJBAIXA WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI ORDER BY SEQ"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
        std::vector<Baixa> r;
        for (; !ds->Eof(); ds->Next())
            r.push_back({ds->Value(0).toInt(), ds->Value(1).toInt(), ds->Value(2).toInt(), ds->Value(3).toInt(), ds->Value(4).toInt(),
                         ds->Value(5).toDouble(), ds->Value(6).toDouble(), ds->Value(7).toDate(), ds->Value(8).toString()});
        return r;
    }
    struct Alocado {
        qint64 codigo = 0, orig = 0;
        int quantidade = 0;
        double valor = 0;
        QDate data;
        // The value is compared within a tenth of a cent, since a remainder such as 10000 -
        // 3333.33 need not be the exact double read from the database.
        bool operator==(const Alocado& o) const {
            return codigo == o.codigo && orig == o.orig && quantidade == o.quantidade && std::abs(valor - o.valor) < 0.001 && data == o.data;
        }
        // Found by GoogleTest through argument lookup, so a failed comparison of vectors prints
        // readable rows instead of bytes.
        friend void PrintTo(const Alocado& a, std::ostream* os) {
            *os << a.codigo << " (orig " << a.orig << ") " << a.quantidade << " x " << a.valor << " em "
                << a.data.toString(Qt::ISODate).toStdString();
        }
    };
    // "CCUSTO" or "LFISICO": the item's rows, by date and code.
    std::vector<Alocado> alocados(const QString& tipo, qint64 item) {
        // Any text other than CCUSTO selects the location column, while the table name is built
        // from the text itself, so only the two values named above work. With CCUSTO, %1 gives
        // both CODIGOCENTROCUSTO and CODIGOCENTROCUSTOORIG, and a null origin reads as 0.
        const QString col = tipo == QLatin1String("CCUSTO") ? QStringLiteral("CODIGOCENTROCUSTO") : QStringLiteral("CODIGOLOCALFISICO");
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT %1, coalesce(%1ORIG, 0), QUANTIDADE, VALORPATRIMONIO, DATALCTORUK FROM PATRIMONIOOBJ%2 WHERE "
                           "CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI ORDER BY DATALCTORUK, 1")
                .arg(col, tipo),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
        std::vector<Alocado> r;
        for (; !ds->Eof(); ds->Next())
            r.push_back(
                {ds->Value(0).toLongLong(), ds->Value(1).toLongLong(), ds->Value(2).toInt(), ds->Value(3).toDouble(), ds->Value(4).toDate()});
        return r;
    }
    // The split dialog answers by filling its distribution with these rows and confirming.
    void dividir(std::vector<std::tuple<qint64, int, double>> linhas) {
        // The rows are captured by copy because the dialog opens after dividir() has returned. The
        // callback stays in place for every later opening in the same test.
        TnRukDMTransfMult::SetExibidor([linhas, this](TnRukDMTransfMult& d) {
            ++dialogosAbertos;
            // Drops the rows the dialog already holds, so the distribution is exactly the one
            // given.
            d.nClientDataSet().EmptyDataSet();
            for (const auto& [c, q, v] : linhas)
                d.AdicionarDistribuicao(c, q, v);
            return 1;
        });
    }
    // Lets a test tell whether the dialog was opened at all, and how often.
    int dialogosAbertos = 0;

    // The older model's tables, for runs whose screen also remembers its values.
    Snapshot foto() {
        // Only these six tables are compared, so a change in the charge tables does not show in
        // this snapshot.
        return Snapshot::tomar(
            db(), {QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("PATRIMONIOOBJBAIXA"),
                   QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("PATRIMONIOOBJGRUPO")});
    }

    // The errors a run wrote, tree and list.
    static QStringList erros(const TnDMPowerParam& p) {
        // A text written to both places appears twice. Comparing with a one-element list therefore
        // also proves that nothing else was reported.
        QStringList r = p.GetMsgTreeLista()->Textos(TipoMsg::Erro);
        for (const TnMsgLista::Linha& l : p.MsgLista().linhas())
            if (l.tipo == TipoMsg::Erro)
                r << l.texto;
        return r;
    }
};
