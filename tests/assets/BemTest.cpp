// The asset register: numbering, validation, deletion guards and renumbering of additions.
#include "assets/nRukDCRUKBEM.h"
#include "assets/nRukDMRUKBEM.h"
#include "app/Importacao.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/TabelasProvisorias.h"
#include "support/Varredura.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QDate kAquisicao(2024, 3, 10);

// Fixture for the asset register. The member dm is built afresh for a test but stays closed until
// the test calls Abrir, so a test can prepare rows or open a query first.
class Bem : public EmpresaSessaoTest {
protected:
    void SetUp() override { EmpresaSessaoTest::SetUp(); }
    void TearDown() override {
        // The session object is shared by the whole process. Without this reset the active company
        // set in one test would decide the numbers suggested in the next.
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    TnField& f(const char* nome) { return dm.nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    // A new row as the screen fills it: number on entering, addition on leaving.
    void novo(int empresa, double valor = 1000, QVariant numero = {}) {
        // Leaves the row in insert state, so the caller must post or cancel it before the next
        // append. The company goes in before the number is asked for, since numbering restarts per
        // company.
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        f("CODIGOEMPRESA").SetAsInteger(empresa);
        // The insert suggested a number for the session's company; another company asks again.
        f("NUMEROBEM").SetAsVariant(numero);
        // With the default empty numero the field has just been blanked, so entering it fetches
        // the next free number of this company. A number passed in, as in novo(1, 500, 1),
        // survives, and leaving the field gives it the next addition.
        dm.CampoEntrar(QStringLiteral("NUMEROBEM"));
        dm.CampoSair(QStringLiteral("NUMEROBEM"));
        f("DATAAQUISICAO").SetAsDate(kAquisicao);
        f("QUANTIDADE").SetAsFloat(2);
        f("VALOR").SetAsFloat(valor);
        f("DESCRISAO").SetAsString(QStringLiteral("Mesa"));
    }
    QString mensagemDoPost() {
        try {
            dm.nClientDataSet().Post();
        } catch (const nException& e) {
            // Cancelling returns the data set from insert to browse, which lets a loop call novo
            // again after a refusal. An empty result, further down, means the row was stored.
            dm.nClientDataSet().Cancel();
            return e.message();
        }
        return {};
    }
    TnRukDMRUKBEM dm;
};

// Pairs of number and addition expected in turn: company 1 gets 1/0, then 1/1 when number 1 is
// given again; company 2 starts over at 1/0; company 1 moves on to 2.
TEST_F(Bem, NumbersArePerCompanyAndAdditionsFollowTheHighest) {
    dm.Abrir();
    novo(1);
    EXPECT_EQ(f("NUMEROBEM").AsLargeInt(), 1);
    EXPECT_EQ(f("ADICAO").AsInteger(), 0);
    dm.nClientDataSet().Post();
    EXPECT_EQ(f("DATAINCORPORACAO").AsDate(), kAquisicao);  // type 1 takes the acquisition date
    novo(1, 500, 1);
    EXPECT_EQ(f("ADICAO").AsInteger(), 1);
    dm.nClientDataSet().Post();
    novo(2);
    EXPECT_EQ(f("NUMEROBEM").AsLargeInt(), 1);
    EXPECT_EQ(f("ADICAO").AsInteger(), 0);
    dm.nClientDataSet().Post();
    novo(1);
    EXPECT_EQ(f("NUMEROBEM").AsLargeInt(), 2);
    dm.nClientDataSet().Cancel();
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 3);
}

// The proposed number comes with its addition, so a person who never leaves Número Bem can save;
// a typed number re-proposes it on leaving, unless the person typed the addition.
TEST_F(Bem, TheProposedNumberComesWithItsAdditionWhichFollowsATypedNumber) {
    dm.Abrir();
    novo(1);
    dm.nClientDataSet().Post();  // asset 1, addition 0
    TnClientDataSet& ds = dm.nClientDataSet();
    // Appended directly instead of through novo, so no field is entered or left: the 2 and the 0
    // come from the insert itself.
    ds.Append();
    EXPECT_EQ(f("NUMEROBEM").AsLargeInt(), 2);
    EXPECT_EQ(f("ADICAO").AsVariant(), QVariant(0));
    f("NUMEROBEM").SetAsLargeInt(1);
    dm.CampoSair(QStringLiteral("NUMEROBEM"));
    EXPECT_EQ(f("ADICAO").AsInteger(), 1) << "an existing number takes its next addition";
    f("ADICAO").SetAsInteger(5);
    // Number 2 is still free, so a fresh proposal would be addition 0. The 5 typed before must
    // survive leaving the field.
    f("NUMEROBEM").SetAsLargeInt(2);
    dm.CampoSair(QStringLiteral("NUMEROBEM"));
    EXPECT_EQ(f("ADICAO").AsInteger(), 5) << "what the person typed stays";
    ds.Cancel();

    // Saved without ever entering or leaving Número Bem, nor typing the company: the desktop's session.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    // The insert takes its company from the session variable just set, as no line below fills
    // CODIGOEMPRESA. Asset 1 is the one stored row, because the append above was cancelled, so
    // this one becomes 2/0.
    ds.Append();
    f("DATAAQUISICAO").SetAsDate(kAquisicao);
    f("QUANTIDADE").SetAsFloat(1);
    f("VALOR").SetAsFloat(300);
    f("DESCRISAO").SetAsString(QStringLiteral("Cadeira"));
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM = 2 AND ADICAO = 0")), 1);
}

TEST_F(Bem, ValueMustBeAboveZeroAndNothingIsWritten) {
    dm.Abrir();
    // Zero is the boundary and is refused like a negative value. Both rounds can append because
    // mensagemDoPost cancels the refused row.
    for (double v : {0.0, -5.0}) {
        novo(1, v);
        EXPECT_EQ(mensagemDoPost(), QStringLiteral("Valor do item deve ser maior que zero."));
    }
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 0);
}

TEST_F(Bem, IncorporationDateMayNotPrecedeAcquisition) {
    dm.Abrir();
    novo(1);
    f("TIPOPATRIMONIO").SetAsInteger(3);
    EXPECT_FALSE(f("DATAINCORPORACAO").ReadOnly());
    f("DATAINCORPORACAO").SetAsDate(kAquisicao.addDays(-1));
    EXPECT_EQ(mensagemDoPost(), QStringLiteral("A data da Incorporação não pode ser menor que a data da aquisição!"));
}

// A file is imported as the screen saves: types 1 and 2 take the acquisition date as incorporation
// date whatever the file says, and the type, not importable, is refused naming the field.
TEST_F(Bem, ImportSavesAsTheScreenDoes) {
    QTemporaryDir dir;
    // Writes the CSV over the previous one and imports it through the register named by its class.
    // The result is 0 when the file went in and above 0 when a line was refused, with the reasons
    // appended to erros.
    const auto importar = [&](const QByteArray& csv, QString& erros) {
        const QString nome = dir.filePath(QStringLiteral("bens.csv"));
        QFile arquivo(nome);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(csv);
        arquivo.close();
        QTextStream saida(&erros);
        return ExecutarImportacao(db(), QStringLiteral("TnRukDMRUKBEM"), nome, saida);
    };
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
    QString erros;
    EXPECT_EQ(importar("CODIGOEMPRESA;NUMEROBEM;DATAAQUISICAO;DATAINCORPORACAO;QUANTIDADE;VALOR;DESCRISAO\n"
                       "1;7;10/03/2024;20/03/2024;1;1000,00;Mesa\n",
                       erros),
              0)
        << erros.toStdString();
    // The file asks for 20 March but names no type, and the default type takes the acquisition
    // date, so 10 March is stored.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("DATAINCORPORACAO"), QStringLiteral("NUMEROBEM = 7")).toDate(),
              kAquisicao);

    erros.clear();
    // Taken after asset 7 went in, so the comparison below concerns the refused line for asset 8
    // alone.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_GT(importar("CODIGOEMPRESA;NUMEROBEM;DATAAQUISICAO;TIPOPATRIMONIO;DATAINCORPORACAO;QUANTIDADE;VALOR;DESCRISAO\n"
                       "1;8;10/03/2024;3;20/03/2024;1;1000,00;Mesa\n",
                       erros),
              0);
    EXPECT_TRUE(erros.contains(QStringLiteral("O campo Tipo não pode ser alterado."))) << erros.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Bem, ChangingTheNumberOfAdditionZeroMovesItsAdditions) {
    dm.Abrir();
    novo(1);
    dm.nClientDataSet().Post();
    const qint64 codigo = f("CODIGOBEM").AsLargeInt();
    novo(1, 100, 1);
    dm.nClientDataSet().Post();
    // Company 2 also has an asset numbered 1. It is the control: renumbering company 1 from 1 to 7
    // must leave it alone.
    novo(2, 100, 1);
    dm.nClientDataSet().Post();
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(codigo)}));
    dm.nClientDataSet().Edit();
    f("NUMEROBEM").SetAsLargeInt(7);
    dm.nClientDataSet().Post();
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("Número do Bem atualizado nas adições.")});
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 7")), 2);
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA = 2 AND NUMEROBEM = 1")), 1);
}

// Saving the asset writes its row and renumbers its additions: a fault at either write leaves both
// as they were, the save refused with the data set still editing.
TEST_F(Bem, SavingFailingAtAnyWriteLeavesTheAssetAndItsAdditionsAsTheyWere) {
    dm.Abrir();
    novo(1);
    dm.nClientDataSet().Post();
    const qint64 codigo = f("CODIGOBEM").AsLargeInt();
    novo(1, 100, 1);
    dm.nClientDataSet().Post();
    // The body reports true when the save was refused and false when it went through. It builds
    // its own data module, so a pass reads the rows from the database and carries nothing over
    // from an earlier pass.
    const auto r = varrer(db(), [&](Connection&) {
        TnRukDMRUKBEM m;
        m.Abrir();
        TnClientDataSet& ds = m.nClientDataSet();
        EXPECT_TRUE(ds.Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(codigo)}));
        ds.Edit();
        ds.FieldByName(QStringLiteral("NUMEROBEM")).SetAsLargeInt(7);
        ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Mesa grande"));
        try {
            ds.Post();
        } catch (const nException&) {
            EXPECT_EQ(ds.State(), TnDataSetState::dsEdit);
            ds.Cancel();
            return true;
        }
        return false;
    });
    EXPECT_TRUE(r.passou());
    // At least two writes, the asset's row and its additions, must have been met. The count of 2
    // below shows that a pass without a fault then saved both rows under number 7.
    EXPECT_GE(r.escritas, 2);
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 7")), 2);
}

TEST_F(Bem, DeletionGuardsInOrder) {
    dm.Abrir();
    novo(1);
    dm.nClientDataSet().Post();
    // Both conditions are set together so the first message proves the order of the guards. The
    // statement goes past the data set, hence the Refresh before deleting.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET BEMAGLUTINADO = '1', SITUACAO = 3"));
    dm.Refresh();
    try {
        dm.nClientDataSet().Delete();
        // FAIL returns from the test instead of throwing, so the handler below cannot mistake it
        // for the expected refusal.
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não é permitido excluir um bem originado de uma aglutinação. Para exclui-lo cancele a aglutinação"));
    }
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET BEMAGLUTINADO = '0'"));
    dm.Refresh();
    try {
        dm.nClientDataSet().Delete();
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Não é permitido excluir um bem que foi aglutinado. Para poder exclui-lo, primeiramente cancele a aglutinação"));
    }
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 0"));
    dm.Refresh();
    dm.nClientDataSet().Delete();
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 0);
}

TEST_F(Bem, QueryListsWithFullDescriptionFollowsTheRegisterAndGuardsDeletion) {
    // The registry finds the query although the name's letter case differs from the class's. The
    // local pointer does not own it: DestruirDMDefinitivo removes it at the end.
    auto* consulta = qobject_cast<TnRukDCRUKBEM*>(CriarDM(QStringLiteral("nRukDCRukBem")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    TnFrmCadastro form;
    consulta->AntesConfigurar(&form);
    consulta->DepoisConfigurar(&form);
    EXPECT_EQ(consulta->Definicao().camposStatusInativo, QStringLiteral("SITUACAO;DATASITUACAO"));
    EXPECT_EQ(consulta->Definicao().valoresInativos, QStringLiteral("1;2;7;3"));
    EXPECT_TRUE(consulta->nClientDataSet().FieldByName(QStringLiteral("SITUACAO")).Visible());
    dm.Abrir();
    novo(1);
    dm.nClientDataSet().Post();  // the open query receives the stored row
    TnClientDataSet& q = consulta->nClientDataSet();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAOCOMPLETA")).AsString(), QStringLiteral("1 - 0 - Mesa"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DisplayLabel(), f("VALOR").DisplayLabel());
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 3"));
    consulta->Refresh();
    try {
        q.Delete();
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Não é permitido excluir um bem que foi aglutinado. Para poder exclui-lo, primeiramente cancele a aglutinação"));
    }
    EXPECT_EQ(q.RecordCount(), 1);
    DestruirDMDefinitivo(QStringLiteral("TnRukDCRUKBEM"));
}

}  // namespace
