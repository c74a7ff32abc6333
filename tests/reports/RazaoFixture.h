/*
 * Writes a small company into the test database and turns a ledger run into lines of text that a
 * test can compare. SetUp puts in the establishments and charts; a test then adds an asset with
 * bem, places it with alocacao, and dates its charges, write-offs and transfers. razao creates the
 * ledger by class name, sets its parameters and runs it, and linhas walks the result dataset into
 * strings. The codes tie the rows together: the one given to bem is repeated in alocacao and
 * encargo, and that of an allocation in baixa and transferencia.
 */
#pragma once
// A small company whose ledger is checked by hand: two establishments, accounts 100 and 200, cost
// centres 10 and 20, locations 7 and 8, assets and movements written straight into their tables.
#include "support/Cadastros.h"
#include "base/ConfiguracaoRuk.h"
#include "data/ClientDataSet.h"
#include "movements/TabelaCtbFixture.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "reports/nRukDPRazao.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

// Establishment and chart elements of an allocation or a charge.
struct PlanoRazao {
    int estab;
    qint64 conta;
    // An empty variant here or in local means that the asset has no cost centre or no location;
    // the account cannot be left out.
    QVariant centro;
    QVariant local;
};

class RazaoTest : public TabelaCtbTest {
protected:
    using Plano = PlanoRazao;
    // The base class goes first because the inserts below need its database. ControleRuk() is
    // cleared here and again in TearDown so that nothing one test leaves there reaches the next.
    // The establishments and charts belong to company 1, the one razao asks for.
    void SetUp() override {
        TabelaCtbTest::SetUp();
        ControleRuk().Limpar();
        empresa(1);
        CadastrarEmpresasEstabs(db(), {{2, 0}});  // the other company the refusals name
        sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz SA', 'Matriz')"));
        sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Filial SA', 'Filial')"));
        // Account 300 holds nothing in the small company; the split transfer test uses it as a
        // third account.
        plano(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), QStringLiteral("CLASSIFCONTA"), QStringLiteral("DESCRCONTA"),
              QStringLiteral("TIPOCONTA"), {{100, "1.2.1", "Máquinas"}, {200, "1.2.2", "Veículos"}, {300, "1.2.3", "Móveis"}});
        plano(QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("CLASSIFCENTROCUSTO"),
              QStringLiteral("DESCRCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"), {{10, "01", "Produção"}, {20, "02", "Vendas"}});
        plano(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("CLASSIFLOCALFISICO"),
              QStringLiteral("DESCRLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"), {{7, "1.1", "Galpão"}, {8, "1.2", "Escritório"}});
    }
    void TearDown() override {
        ControleRuk().Limpar();
        TabelaCtbTest::TearDown();
    }

    // One chart row as UTF-8 literals, so that a list of them can be written in braces.
    struct Elemento {
        qint64 codigo;
        const char* classificacao;
        const char* descricao;
    };
    // The three charts share one shape under different table and column names. Names cannot be
    // bound as SQL parameters, so arg puts them into the text and the values are bound. The type
    // column gets 2 for every element.
    void plano(const QString& tabela, const QString& codigo, const QString& classif, const QString& descr, const QString& tipo,
               const QList<Elemento>& elementos) {
        for (const Elemento& e : elementos)
            sql(QStringLiteral("INSERT INTO %1 (CODIGOEMPRESA, %2, %3, %4, %5) VALUES (1, :c, :cl, :d, 2)")
                    .arg(tabela, codigo, classif, descr, tipo),
                {{QStringLiteral("c"), e.codigo},
                 {QStringLiteral("cl"), QString::fromUtf8(e.classificacao)},
                 {QStringLiteral("d"), QString::fromUtf8(e.descricao)}});
    }

    // An asset with its fiscal configuration; situation and its date for a write-off.
    void bem(qint64 codigo, const QDate& aquisicao, double valor, int situacao = 0, const QVariant& dataSituacao = {}) {
        // The asset code doubles as its number and the acquisition date as its incorporation date,
        // which is why :c and :d appear twice.
        sql(QStringLiteral(
                "INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, QUANTIDADE, VALOR, "
                "TIPOLANCAMENTOCONTABIL, DESCRISAO, SITUACAO, DATASITUACAO) VALUES (:c, 1, :c, 0, :d, :d, 1, :v, 1, :ds, :s, :dsit)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("d"), aquisicao},
             {QStringLiteral("v"), valor},
             {QStringLiteral("ds"), QStringLiteral("Bem %1").arg(codigo)},
             {QStringLiteral("s"), situacao},
             {QStringLiteral("dsit"), dataSituacao}});
        // Adds the 1/1 configuration that the fiscal view works with. The other views need a
        // further call to configuracao.
        configuracao(codigo, 1, 1, valor);
    }
    // The pair depreciacao/tipoConfiguracao ties the row to a view: 1/1 is fiscal, 2/1 corporate
    // and 2/2 fair value. Start dates are all equal, so rows of one asset differ by code, pair and
    // value.
    void configuracao(qint64 bem, int depreciacao, int tipoConfiguracao, double valorSocietario) {
        sql(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
                           "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL) VALUES (:k, 1, :b, :t, :c, :d, :v, 0, 10, 120)"),
            {{QStringLiteral("k"), ++m_cfg},
             {QStringLiteral("b"), bem},
             {QStringLiteral("t"), depreciacao},
             {QStringLiteral("c"), tipoConfiguracao},
             {QStringLiteral("d"), QDate(2020, 1, 1)},
             {QStringLiteral("v"), valorSocietario}});
    }
    // An empty final_ leaves the allocation open. In a transfer the old allocation ends the day
    // before and the new one starts on the day itself, with origem holding the old code: 31 ends
    // on 19/03, 32 starts on 20/03 with origem 31.
    qint64 alocacao(qint64 codigo, qint64 bem, const Plano& p, const QDate& inicial, double valor, const QVariant& final_ = {},
                    const QVariant& origem = {}) {
        sql(QStringLiteral(
                "INSERT INTO RUKBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, "
                "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR) "
                "VALUES (:k, :o, 1, :b, :e, :c, :cc, :l, :i, :f, 1, :v)"),
            {{QStringLiteral("k"), codigo},
             {QStringLiteral("o"), origem},
             {QStringLiteral("b"), bem},
             {QStringLiteral("e"), p.estab},
             {QStringLiteral("c"), p.conta},
             {QStringLiteral("cc"), p.centro},
             {QStringLiteral("l"), p.local},
             {QStringLiteral("i"), inicial},
             {QStringLiteral("f"), final_},
             {QStringLiteral("v"), valor}});
        return codigo;
    }
    // tipo decides where the charge lands: 1 becomes operation 2, 3 becomes 4, 4 becomes 6 and 5
    // becomes 7, while 6 feeds the opening balance and 2 lowers it. The last two arguments must
    // match the view being run, or the charge stays out of the ledger.
    void encargo(qint64 bem, const Plano& p, const QDate& final_, double valor, int tipo, int depreciacao = 1, int configuracao = 1) {
        // The start date is the first day of the month of final_: a charge dated 15/03 runs from
        // 01/03 to 15/03.
        sql(QStringLiteral(
                "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
                "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) "
                "VALUES (:k, :b, 1, :e, :c, :cc, :l, :i, :f, :v, :t, :d, :g)"),
            {{QStringLiteral("k"), ++m_enc},
             {QStringLiteral("b"), bem},
             {QStringLiteral("e"), p.estab},
             {QStringLiteral("c"), p.conta},
             {QStringLiteral("cc"), p.centro},
             {QStringLiteral("l"), p.local},
             {QStringLiteral("i"), QDate(final_.year(), final_.month(), 1)},
             {QStringLiteral("f"), final_},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("d"), depreciacao},
             {QStringLiteral("g"), configuracao}});
    }
    // Takes the code of the allocation, not of the asset: the sale of asset 2 passes 21.
    void baixa(qint64 alocacao, const QDate& data, double valor, int tipo) {
        sql(QStringLiteral(
                "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, VALOR, "
                "TIPOBAIXA, SUMARIABAIXA, CODIGOCONTROLEBAIXA) VALUES (:k, :a, :d, 1, :v, :t, 'Baixa', 1)"),
            {{QStringLiteral("k"), ++m_mov},
             {QStringLiteral("a"), alocacao},
             {QStringLiteral("d"), data},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo}});
    }
    // origem is the allocation that is left. The row has no column for the establishment, so
    // alvo.estab is not written; a move between establishments shows in the new allocation that
    // the test adds with alocacao.
    void transferencia(qint64 origem, const QDate& data, double valor, const Plano& alvo) {
        sql(QStringLiteral(
                "INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOCONTROLETRANSF, CODIGOBEMCONTACONTABIL, "
                "DATATRANSF, QUANTIDADE, VALOR, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO) VALUES (:k, :k, :a, :d, 1, :v, :c, :cc, :l)"),
            {{QStringLiteral("k"), ++m_mov},
             {QStringLiteral("a"), origem},
             {QStringLiteral("d"), data},
             {QStringLiteral("v"), valor},
             {QStringLiteral("c"), alvo.conta},
             {QStringLiteral("cc"), alvo.centro},
             {QStringLiteral("l"), alvo.local}});
    }

    // The ledger variant, run as the screen would with the given parameters.
    struct Execucao {
        // Owns the ledger, so keep the Execucao alive while its rows are read.
        std::unique_ptr<TnRukDPRazao> dp;
        bool ok = false;
    };
    // classe picks the chart the ledger is grouped by. ok holds what Processar returned, and the
    // messages stay readable through dp after a refusal.
    Execucao razao(const char* classe, const QDate& ini, const QDate& fim, const QList<QPair<QString, QString>>& extras = {}) {
        Execucao r;
        r.dp.reset(qobject_cast<TnRukDPRazao*>(CriarDMNovo(QString::fromLatin1(classe))));
        EXPECT_NE(r.dp, nullptr);
        // An unknown class, or one that is not a ledger, ends here with ok still false.
        if (!r.dp)
            return r;
        r.dp->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        r.dp->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        r.dp->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        // Extras come last so that they can replace a value set above: a refusal test puts the
        // text 32/13/2025 over the valid initial date.
        for (const auto& [alias, valor] : extras)
            r.dp->Param(alias).SetAsString(valor);
        r.ok = r.dp->Processar();
        return r;
    }

    // The result rows in their order: titles as "T<kind> <text>", the others as
    // "<estab> <element> <origin> <operation> <dd/MM> <kind> <value>[ c<account>]".
    static QStringList linhas(TnRukDPRazao& dp) {
        // Moves the dataset's own cursor and leaves it past the last row, so a caller that reads
        // fields afterwards must first call First or Locate.
        QStringList out;
        TnClientDataSet& r = dp.cdsRazao();
        for (r.First(); !r.Eof(); r.Next()) {
            const int tipo = r.FieldByName(QStringLiteral("TipoRegistro")).AsInteger();
            // Kinds 0 and 1 are title and subtitle; only their text is compared, with its leading
            // spaces.
            if (tipo <= 1) {
                out << QStringLiteral("T%1 %2").arg(tipo).arg(r.FieldByName(QStringLiteral("DescOrigem")).AsString());
                continue;
            }
            const QDate d = r.FieldByName(QStringLiteral("Data")).AsDate();
            // "1 100 0 8 10/03 2 1000.00" is establishment 1, account 100, asset values,
            // acquisition, its day, summed row, amount. The second number is a cost centre or a
            // location in the other ledgers. The amount has a decimal point in any locale, and a
            // row without a day of its own prints "zero".
            QString l = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(r.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                            .arg(qint64(r.FieldByName(QStringLiteral("CodigoLocal")).AsFloat()))
                            .arg(r.FieldByName(QStringLiteral("Origem")).AsInteger())
                            .arg(r.FieldByName(QStringLiteral("Operacao")).AsInteger())
                            .arg(d == TnRukDPRazao::DataZero() ? QStringLiteral("zero") : d.toString(QStringLiteral("dd/MM")))
                            .arg(tipo)
                            .arg(r.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
            if (tipo == 3)
                l += QStringLiteral(" c%1").arg(qint64(r.FieldByName(QStringLiteral("ContaCtb")).AsFloat()));
            out << l;
        }
        return out;
    }

    // The small company: one asset per movement kind in March 2025 (see RazaoTest.cpp).
    void empresaPequena();

    // Day first, the reverse of QDate, and 2025 unless a year is given.
    static QDate dia(int d, int m, int a = 2025) { return QDate(a, m, d); }

private:
    // Last keys used for configurations, charges and movements. Write-offs and transfers share
    // m_mov. The test framework builds a new fixture for each test, so the numbering restarts at
    // 1.
    qint64 m_cfg = 0, m_enc = 0, m_mov = 0;
};
