/*
 * Extends the charge fixture's database with the accounts, cost centres, locations and rights that
 * item rows need, the same for companies 1 and 2, and supplies static helpers that type, post and
 * delete a row. novo drives digitar field by field and leaves the row unposted; mensagemDoPost
 * then saves it and returns the refusal text, or an empty string on success. SetUp writes straight
 * to the tables, so it ends by refreshing the shared account control. Novo carries defaults, so a
 * test changes just the fields it is about.
 */
#pragma once
// The item register on a fresh database: the charge fixture's companies and chart with account 1101
// made a charged analytic fixed-asset account, a non-patrimonial (1108) and a synthetic (1109) account,
// analytic cost centres 10 and 11 and locations 20 and 21 with a synthetic one of each (1 and 2), the
// user's right to the registers, and helpers that type an item row as the screen would.
#include "legacy/charges/ApuracaoFixture.h"

#include "legacy/register/nRukDMPatrimonioObjCtb.h"
#include "session/Usuarios.h"

class RegistroTest : public ApuracaoTest {
protected:
    void SetUp() override {
        ApuracaoTest::SetUp();
        // Needs the chart from the base SetUp: an UPDATE that matches no row raises nothing. There
        // is no company in the condition, so 1101 changes wherever it exists.
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PLANOESPEC SET CONTAIMOB = '1', TIPOCONTA = '2', TIPOENCARGO = 2, TAXAENCARGO = 20 "
                           "WHERE CONTACTB = 1101"));
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PLANOESPEC SET CONTAIMOB = '1', TIPOCONTA = '2' WHERE CONTACTB = 1102"));
        // Both companies get identical codes, so a lookup by code that leaves out the company
        // matches two rows.
        for (int e : {1, 2}) {
            const SqlParams p{{QStringLiteral("pE"), e}};
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, "
                               "TIPOENCARGO) VALUES (:pE, 1108, '3.1.08', 'DESPESAS', '2', '0', 2)"),
                p);
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, "
                               "TIPOENCARGO) VALUES (:pE, 1109, '1.1', 'IMOBILIZADO', '1', '1', 2)"),
                p);
            // The type is bound as text, '1' synthetic and '2' analytic. Code 10 gives
            // classification 9.10.
            for (const auto& [codigo, tipo] : {std::pair{1, "1"}, std::pair{10, "2"}, std::pair{11, "2"}})
                db().ExecutarSQLDireto(
                    QStringLiteral("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, "
                                   "TIPOCENTROCUSTO) VALUES (:pE, :pC, :pCl, :pD, :pT)"),
                    {{QStringLiteral("pE"), e},
                     {QStringLiteral("pC"), codigo},
                     {QStringLiteral("pCl"), QStringLiteral("9.%1").arg(codigo)},
                     {QStringLiteral("pD"), QStringLiteral("CENTRO %1").arg(codigo)},
                     {QStringLiteral("pT"), QString::fromLatin1(tipo)}});
            // Unlike the cost centres, the type is bound as an integer here.
            for (const auto& [codigo, tipo] : {std::pair{2, 1}, std::pair{20, 2}, std::pair{21, 2}})
                db().ExecutarSQLDireto(
                    QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO, "
                                   "TIPOLOCALFISICO) VALUES (:pE, :pC, :pCl, :pD, :pT)"),
                    {{QStringLiteral("pE"), e},
                     {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(codigo)},
                     {QStringLiteral("pCl"), QStringLiteral("8.%1").arg(codigo)},
                     {QStringLiteral("pD"), QStringLiteral("LOCAL %1").arg(codigo)},
                     {QStringLiteral("pT"), tipo}});
        }
        // A right is named after the class with "act" in front, as in actTnRukDMPatrimonioObjCtb.
        for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDMPatrimonioObjLFisico"})
            Direitos::conceder(db(), usuario.codigo, QStringLiteral("act") + QString::fromLatin1(classe));
        // Comes after the last PLANOESPEC write, so accounts read earlier do not outlive the
        // changes above.
        ControleContaCtb().Refresh();
    }

public:
    // A new item row typed as the screen does: the fields in order, each with its enter and exit events.
    struct Novo {
        int empresa = 1, estab = 1;
        qint64 conta = 1101;
        qint64 numero = 1;
        int adicao = 0;
        QDate data = QDate(2024, 3, 10);
        int quantidade = 10;
        double valor = 1000;
        QString descricao = QStringLiteral("Mesa de reunião");
        int dacon = 1;
    };
    // An invalid QVariant fires both events but leaves the value alone, like tabbing through a
    // field. A null QString still makes a valid QVariant and is written.
    static void digitar(TnDMClientDataSet& dm, const QString& campo, const QVariant& v) {
        dm.CampoEntrar(campo);
        TnField& f = dm.nClientDataSet().FieldByName(campo);
        if (v.isValid())
            f.SetAsVariant(v);
        dm.CampoSair(campo);
    }
    // Append leaves the row in edit, so a test can still alter fields before it posts.
    static void novo(TnRukDMPatrimonioObjCtb& dm, const Novo& n) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        digitar(dm, QStringLiteral("CODIGOEMPRESA"), n.empresa);
        digitar(dm, QStringLiteral("CODIGOESTAB"), n.estab);
        digitar(dm, QStringLiteral("CONTACTB"), QVariant::fromValue<qlonglong>(n.conta));
        digitar(dm, QStringLiteral("NUMEROITEM"), QVariant::fromValue<qlonglong>(n.numero));
        digitar(dm, QStringLiteral("NUMEROADICAO"), n.adicao);
        digitar(dm, QStringLiteral("DATALCTORUK"), n.data);
        digitar(dm, QStringLiteral("QUANTIDADE"), n.quantidade);
        digitar(dm, QStringLiteral("VALORPATRIMONIO"), n.valor);
        digitar(dm, QStringLiteral("DACONCREDITO"), n.dacon);
        digitar(dm, QStringLiteral("DESCRPATRIMONIO"), n.descricao);
    }
    // Catches nException alone; another exception type escapes and fails the test.
    static QString mensagemDoPost(TnClientDataSet& ds) {
        try {
            ds.Post();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    static QString mensagemDoDelete(TnClientDataSet& ds) {
        try {
            ds.Delete();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    // The condition goes in as plain SQL without parameters, so text values need their own quotes.
    QVariant valor(const QString& tabela, const QString& coluna, const QString& condicao) {
        return db().PegarValorCampo(tabela, coluna, condicao);
    }
};
