// The older model's cancellations from the menu bar on the demo company: a sale of an item row
// cancelled on its screen, the date proposed on leaving the item; the item's lookup offers the
// closed rows of the screen's company only.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "dm/DMClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/grid/GradeDados.h"
#include "registry/Registry.h"
#include "support/Cadastros.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Cancels the sale of an older item row on its process screen and checks which rows the item's
// lookup offers. The set-up picks an account and inserts one sold row for company 1. One test
// cancels that sale and reads the row back; the others open the lookup and compare what it shows,
// in order, with a direct query. The parametrised tests add a second company and switch the
// lookup's data set between reading at once and in packets. Year and account must be set before a
// sold row is inserted, since the insert uses both.
class CancelamentosAntigos : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ano = QDate::currentDate().year();
        // The coalesce matters: a null TIPOENCARGO compared with <> 1 gives null and would drop
        // the account, while as 0 it passes. The ordering makes the choice repeatable.
        conta = primeiro(
            QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTAIMOB = '1' AND TIPOCONTA = '2' AND "
                           "coalesce(TIPOENCARGO, 0) <> 1 ORDER BY CLASSIFCONTA"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // account of 0.
        ASSERT_GT(conta, 0);
        item = inserirVendido(1, QStringLiteral("Notebooks da diretoria"));
    }
    // A row of `empresa` sold whole on 10/12, its credit ended that day; gives its number.
    qint64 inserirVendido(int empresa, const QString& descricao) {
        const SqlParams daEmpresa{{QStringLiteral("pE"), empresa}};
        // Numbers run per company: the highest plus one, or 0 + 1 = 1 when the company has no
        // rows. Two companies can therefore hold the same number, and a row is identified only by
        // company and number together.
        const qint64 novo = 1
                            + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJCTB), 0) FROM PATRIMONIOOBJCTB WHERE "
                                                      "CODIGOEMPRESA = :pE"),
                                       daEmpresa);
        const qint64 objeto =
            1 + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJ), 0) FROM PATRIMONIOOBJ WHERE CODIGOEMPRESA = :pE"), daEmpresa);
        const QVariant o = QVariant::fromValue<qlonglong>(objeto), i = QVariant::fromValue<qlonglong>(novo),
                       c = QVariant::fromValue<qlonglong>(conta);
        const QDate entrada(ano, 11, 1), venda(ano, 12, 10);
        // The object goes in first because the item row below carries its number. It is given no
        // credit end, which the cancellation test relies on when it expects a null DATAFINALCRED
        // afterwards.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, "
                           "VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (:pE, :pO, 1, :pD, 10, 12000, :pT)"),
            {{QStringLiteral("pE"), empresa}, {QStringLiteral("pO"), o}, {QStringLiteral("pD"), entrada}, {QStringLiteral("pT"), descricao}});
        // BAIXADO '1' and a DATAFINALCRED equal to the sale date are written directly, as no
        // process runs here to close the row. They have to agree with the write-off inserted next.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                           "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
                           "VALORENCARGOACUM, BAIXADO, DATAFINALCRED) VALUES (:pE, :pI, :pO, 1, :pC, 900, 0, :pD, 10, 12000, 20, 0, '1', :pB)"),
            {{QStringLiteral("pE"), empresa},
             {QStringLiteral("pI"), i},
             {QStringLiteral("pO"), o},
             {QStringLiteral("pC"), c},
             {QStringLiteral("pD"), entrada},
             {QStringLiteral("pB"), venda}});
        // The write-off covers 10 of 10 units and 12000 of 12000 in value, so nothing of the item
        // remains. Its DATABAIXA is the date the screen is expected to propose.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, "
                           "TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO, ORIGEMDADO, BAIXA) VALUES (:pE, :pI, 1, 1, :pC, 1, :pB, 10, 12000, 10, 12000, 1, :pH, 1, 1)"),
            {{QStringLiteral("pE"), empresa},
             {QStringLiteral("pI"), i},
             {QStringLiteral("pC"), c},
             {QStringLiteral("pB"), venda},
             {QStringLiteral("pH"), QDateTime(venda, QTime(9, 0))}});
        return novo;
    }
    // Opens the item's lookup from the screen's button and gives, in the order shown, the numbers of
    // every row it offers (all packets read), choosing the row of `escolher` when there is one.
    QStringList pesquisarItens(TnTelaPowerParam& tela, qint64 escolher, const QString& nomeFoto, QStringList* baixados = nullptr) {
        QStringList oferecidos;
        const bool abriu = pesquisar(tela, QStringLiteral("pCodigoPatrimonioObjCtb"), [&](TnFormPesquisa& dlg) {
            TnModeloDataSet* m = dlg.grade()->modelo();
            // Has to come before the rows are counted: with packets of 2, the model could
            // otherwise show only the rows read so far.
            m->dataSet()->LerTodos();
            const int codigo = m->colunaDoCampo(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
            const int baixado = m->colunaDoCampo(QStringLiteral("BAIXADO"));
            int linhaEscolhida = -1;
            for (int l = 0; l < m->rowCount(); ++l) {
                // The grid shows the number with thousands separators; without the dots "1.234"
                // becomes "1234" and compares equal to QString::number.
                oferecidos << m->texto(l, codigo).remove(u'.');
                // Takes the text as shown, "Sim" for a closed row, and not the stored '1'. Callers
                // that don't need it leave the pointer null.
                if (baixados)
                    *baixados << m->texto(l, baixado);
                if (oferecidos.last() == QString::number(escolher))
                    linhaEscolhida = l;
            }
            foto(nomeFoto, &dlg);
            // With no match the index stays at -1 and the dialog is accepted on whatever row is
            // current. If a number appears twice, the last row with it is chosen.
            if (linhaEscolhida >= 0)
                dlg.grade()->setCurrentIndex(m->index(linhaEscolhida, codigo));
            dlg.accept();
        });
        EXPECT_TRUE(abriu) << "the item's lookup did not open";
        return oferecidos;
    }
    int ano = 0;
    qint64 conta = 0, item = 0;
};

TEST_F(CancelamentosAntigos, ASaleCancelledFromItsScreenBringsTheRowBack) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
                QStringLiteral("Cancelar Baixa do Item")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPCancBaixarRukObjCtb"));
    // Set on the process itself, not typed. The item number alone does not identify a row, since
    // numbers repeat between companies.
    tela->processo()->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    digitar(*tela, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(item));
    // Typed here, so this test does not depend on the date the screen proposes; the lookup test
    // below covers that.
    digitar(*tela, QStringLiteral("pDataBaixa"), QStringLiteral("10/12/%1").arg(ano));
    foto(QStringLiteral("cancelar-baixa"));
    // The answer is prepared before running because the process asks its question in the middle of
    // the run.
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(executar(*tela)) << mensagens(*tela).toStdString();
    // The question quotes the item's description, which shows that the process found the row
    // inserted in SetUp before asking.
    EXPECT_EQ(dialogos.perguntas().back().texto,
              QStringLiteral("Deseja realmente realizar o cancelamento da baixa do item: Notebooks da diretoria"));
    foto(QStringLiteral("baixa-cancelada"));
    const QString cond = QStringLiteral("CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI");
    const SqlParams chave{{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}};
    // The write-off row itself must be gone, besides the item being marked open again.
    EXPECT_FALSE(db().PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("SEQ"), cond, chave));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("BAIXADO"), cond, chave).toString().trimmed(),
              QStringLiteral("0"));
    // the object has no credit end: none comes back
    EXPECT_TRUE(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATAFINALCRED"), cond, chave).isNull());
}

TEST_F(CancelamentosAntigos, TheItemLookupOffersOnlyTheClosedRows) {
    // What the database holds: the closed rows (the demo's and this fixture's) and some open ones.
    QStringList fechados;
    // Sorted by company and then number because the comparison below is between lists: the same
    // rows in another order would fail.
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE BAIXADO = '1' "
                                                   "ORDER BY CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB"));
         !ds->Eof(); ds->Next())
        fechados << QString::number(ds->Value(0).toLongLong());
    ASSERT_TRUE(fechados.contains(QString::number(item)));
    // Without any open row, a lookup that filtered nothing would pass as well. The coalesce counts
    // a null BAIXADO as open.
    ASSERT_GT(primeiro(QStringLiteral("SELECT count(*) FROM PATRIMONIOOBJCTB WHERE coalesce(BAIXADO, '0') <> '1'")), 0);

    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
                QStringLiteral("Cancelar Baixa do Item")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    QStringList baixados;
    const QStringList oferecidos = pesquisarItens(*tela, item, QStringLiteral("pesquisa-itens-baixados"), &baixados);
    EXPECT_EQ(oferecidos, fechados);
    // Builds a list with as many "Sim" as there are closed rows, so one open row among those
    // offered breaks the equality.
    EXPECT_EQ(baixados, QStringList(fechados.size(), QStringLiteral("Sim")));
    // The chosen row is the item, and leaving it proposes its latest write-off.
    QApplication::processEvents();
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsString().trimmed(), QString::number(item));
    // Nobody typed this date: 10/12 is the DATABAIXA of the write-off inserted by the fixture.
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pDataBaixa")).AsDate(), QDate(ano, 12, 10));
    foto(QStringLiteral("cancelar-baixa-item-escolhido"));
}

// Another company's closed rows are not the process's to cancel: the lookup offers only those of the
// company on the screen, whether the lookup reads its rows at once or in packets.
struct CasoEmpresa {
    // Becomes the end of the test's name and part of the photo's name, so it must be unique and
    // hold only letters, digits or underscores.
    const char* nome;
    // Rows per packet; 0 reads everything at once.
    int pacote;
    int empresa;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoEmpresa& c, std::ostream* os) { *os << c.nome; }

// Inherits SetUp, so company 1's sold row exists in the cases for company 2 too.
class CancelamentosAntigosEmpresas : public CancelamentosAntigos, public ::testing::WithParamInterface<CasoEmpresa> {};

TEST_P(CancelamentosAntigosEmpresas, TheItemLookupOffersOnlyTheCompanysClosedRows) {
    const CasoEmpresa& caso = GetParam();
    CadastrarEmpresasEstabs(db(), {{2, 1}});
    // Inserted in every case, even those for company 1, so there is always a closed row of another
    // company that the lookup must leave out.
    const qint64 daOutra = inserirVendido(2, QStringLiteral("Impressoras da filial"));
    ASSERT_GT(daOutra, 0);
    QStringList esperados;
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE BAIXADO = '1' AND "
                                                   "CODIGOEMPRESA = :pE ORDER BY CODIGOPATRIMONIOOBJCTB"),
                                    {{QStringLiteral("pE"), caso.empresa}});
         !ds->Eof(); ds->Next())
        esperados << QString::number(ds->Value(0).toLongLong());
    ASSERT_FALSE(esperados.isEmpty());
    // More rows than a packet: the database, not the rows read, picks what is offered.
    ASSERT_GT(primeiro(QStringLiteral("SELECT count(*) FROM PATRIMONIOOBJCTB")), 2 * caso.pacote);

    auto* consulta = qobject_cast<TnDMClientDataSet*>(PrepararDM(QStringLiteral("TnRukDCPatrimonioObjCtb"), QStringLiteral("Lookup")));
    ASSERT_NE(consulta, nullptr);
    // Closed before the packet size changes, so that the lookup's next opening reads with the new
    // setting.
    consulta->Fechar();
    consulta->Definicao().pacoteRegistros = caso.pacote;

    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
                QStringLiteral("Cancelar Baixa do Item")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    // Must be filled in before the lookup opens, as the rows offered depend on the company on the
    // screen.
    digitar(*tela, QStringLiteral("pCodigoEmpresa"), QString::number(caso.empresa));
    const qint64 escolher = caso.empresa == 1 ? item : daOutra;
    const QStringList oferecidos = pesquisarItens(*tela, escolher, QStringLiteral("pesquisa-itens-empresa-%1").arg(caso.nome));
    // Proves that the case ran as intended: the screen's lookup used this very data set and read
    // it in packets for 2, at once for 0.
    EXPECT_EQ(consulta->nClientDataSet().LendoEmPacotes(), caso.pacote > 0);
    EXPECT_EQ(oferecidos, esperados);
    QApplication::processEvents();
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsString().trimmed(), QString::number(escolher));
    // Closes the data set and puts the packet size back to 0, so the changed setting does not stay
    // in its definition.
    consulta->Fechar();
    consulta->Definicao().pacoteRegistros = 0;
}

// Both ways of reading for each of the two companies. The lambda names the cases, so a failure
// reads ".../EmPacotes" and not ".../1".
INSTANTIATE_TEST_SUITE_P(Leituras, CancelamentosAntigosEmpresas,
                         ::testing::Values(CasoEmpresa{"DeUmaVez", 0, 1}, CasoEmpresa{"EmPacotes", 2, 1},
                                           CasoEmpresa{"OutraEmpresaDeUmaVez", 0, 2}, CasoEmpresa{"OutraEmpresaEmPacotes", 2, 2}),
                         [](const ::testing::TestParamInfo<CasoEmpresa>& i) { return std::string(i.param.nome); });

}  // namespace
