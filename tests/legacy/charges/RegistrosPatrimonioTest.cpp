// The older model's registers of objects, charge percentages and write-off rows: their menu
// entries, their checks (and that a refused row wrote nothing) and the stamps they keep.
#include "app/Importacao.h"
#include "base/ControleApuracao.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "legacy/charges/PatrimonioFixture.h"
#include "legacy/charges/nRukDCPatrimonioObj.h"
#include "legacy/charges/nRukDCPatrimonioObjPerc.h"
#include "legacy/charges/nRukDMPatrimonioObj.h"
#include "legacy/charges/nRukDMPatrimonioObjBaixa.h"
#include "legacy/charges/nRukDMPatrimonioObjPerc.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// ---- menu entries

struct MenuCase {
    // The texts are UTF-8 and are converted with fromUtf8 before they are compared, since captions
    // and categories carry accents.
    const char* classe;
    const char* categoria;
    const char* caption;
    int indice;
    // Whether the action must be marked as controlled by a user right.
    bool direito;
};

// GoogleTest finds this by argument-dependent lookup and then names a failing case by its class
// instead of dumping the bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.classe; }

// The percentages appear twice, as register and as query, with the same caption and index; the
// register is the one of the two that is controlled by a right.
const MenuCase menuCases[] = {
    {"TnRukDMPatrimonioObj", "Antigo Patrimonial\\02 Movimentos", "Patrimônio - Itens", 0, false},
    {"TnRukDMPatrimonioObjPerc", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Percentuais de Encargo", 4, true},
    {"TnRukDCPatrimonioObjPerc", "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas", "Percentuais de Encargo", 4, false},
    {"TnRukDMPatrimonioObjBaixa", "02 Movimentos\\01 Patrimônio", "Patrimônio - Baixas", 10, false},
};

class Menu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(Menu, ActionForTheProgramsModuleOnly) {
    const MenuCase& c = GetParam();
    const QString classe = QString::fromUtf8(c.classe);
    // Stops here if the class is not registered, since the object below is created from its name.
    ASSERT_TRUE(nClasseRegistrada(classe));
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    ASSERT_TRUE(dm);
    TnActionList lista;
    // The list is used again for the second call, so it must still be empty after this one. One
    // action at the end then also shows that the Fiscal module adds none when both modules are
    // asked for.
    dm->GerarPrincAction(lista, {}, {Modulo::Fiscal});
    EXPECT_EQ(lista.count(), 0);
    dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio, Modulo::Fiscal});
    ASSERT_EQ(lista.count(), 1);
    const TnAction& a = lista.at(0);
    EXPECT_EQ(a.name, QStringLiteral("act") + classe);
    EXPECT_EQ(a.category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a.index, c.indice);
    EXPECT_EQ(a.controlaDireito, c.direito);
    EXPECT_EQ(a.selecao, QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(a.modulo, Modulo::Patrimonio);
    EXPECT_TRUE(a.criarMenu);
}

// The class names serve as test name suffixes, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Registros, Menu, ::testing::ValuesIn(menuCases), [](const auto& i) { return std::string(i.param.classe); });

// ---- charge percentages

class Percentuais : public PatrimonioTest {
protected:
    // Item 10 is registered on 10 January 2024, and January and February are marked as computed
    // without any charge rows. The dates in the refusal cases are chosen against these two facts.
    void SetUp() override {
        PatrimonioTest::SetUp();
        item(1, 10, QDate(2024, 1, 10));
        ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 1, 1), QDate(2024, 2, 29));
    }
    // Appends a row and leaves it unposted, so the caller decides when the checks run and how a
    // refusal is caught.
    static void novo(TnRukDMPatrimonioObjPerc& dm, qint64 item, const QDate& ini, const QDate& fim, const QVariant& perc = 12.5) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).SetAsLargeInt(item);
        ds.FieldByName(QStringLiteral("DATAINICIAL")).SetAsDate(ini);
        ds.FieldByName(QStringLiteral("DATAFINAL")).SetAsDate(fim);
        // Set as a variant so that a case can pass an empty one and leave the percentage without a
        // value.
        ds.FieldByName(QStringLiteral("PERCENTUAL")).SetAsVariant(perc);
    }
};

struct RecusaCase {
    // The suffix of the test name, so it holds letters alone.
    const char* name;
    qint64 item;
    QDate inicial, final_;
    QVariant percentual;
    bool janela;  // the users' posting window ends in June
    // The field that the error must name, in upper case, next to the exact message.
    const char* campo;
    const char* mensagem;
};

void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.name; }

// Each row reaches one check. 15 February lies inside the computed months. A start of 1 December
// 2023 is also before the item's registration, yet the end of 31 January must be reported, which
// fixes the order of the checks. November to December 2023 touches no computed month, so the
// registration date is what remains to refuse it. 1 July falls one day after the posting window.
const RecusaCase recusaCases[] = {
    {"InicialEmMesApurado", 10, QDate(2024, 2, 15), QDate(2024, 5, 31), 12.5, false, "DATAINICIAL",
     "Já foi efetuada a apuração no período da data inicial. Exclua a apuração para poder cadastrar esta data."},
    // Checked before the registration date.
    {"FinalEmMesApurado", 10, QDate(2023, 12, 1), QDate(2024, 1, 31), 12.5, false, "DATAFINAL",
     "Já foi efetuada a apuração no período da data final. Exclua a apuração para poder cadastrar esta data."},
    {"AntesDoCadastroDoItem", 10, QDate(2023, 11, 1), QDate(2023, 12, 31), 12.5, false, "DATAINICIAL",
     "A Data Inicial não pode ser anterior à data de cadastro do item."},
    {"ItemInexistente", 99, QDate(2024, 3, 1), QDate(2024, 3, 31), 12.5, false, "CODIGOPATRIMONIOOBJCTB", "Item não cadastrado nesta empresa!"},
    {"CodigoDoObjetoZero", 0, QDate(2024, 3, 1), QDate(2024, 3, 31), 12.5, false, "CODIGOPATRIMONIOOBJCTB", "Código do objeto inválido!"},
    {"FinalAntesDaInicial", 10, QDate(2024, 4, 1), QDate(2024, 3, 31), 12.5, false, "DATAFINAL",
     "A Data Final não pode ser anterior à Data Inicial."},
    {"SemPercentual", 10, QDate(2024, 3, 1), QDate(2024, 3, 31), QVariant(), false, "PERCENTUAL", "O campo Percentual deve ser informado."},
    {"ForaDaJanelaDoUsuario", 10, QDate(2024, 7, 1), QDate(2024, 7, 31), 12.5, true, "DATAINICIAL",
     "Usuário sem permissão para lançar fora do período definido para lançamentos: de 01/01/2024 a 30/06/2024."},
};

// WithParamInterface is used because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class PercentuaisRecusa : public Percentuais, public ::testing::WithParamInterface<RecusaCase> {};

TEST_P(PercentuaisRecusa, NothingIsWritten) {
    const RecusaCase& c = GetParam();
    // The window is written before the register is created and opened, so the row is checked
    // against it from the start.
    if (c.janela)
        configuracao(1, 1, QDate(2024, 1, 1), QDate(2024, 6, 30));
    TnRukDMPatrimonioObjPerc dm;
    dm.Abrir();
    // Taken after opening and before the row is appended, so the comparison covers the refused
    // post alone.
    const Snapshot antes = Snapshot::tomar(db());
    novo(dm, c.item, c.inicial, c.final_, c.percentual);
    try {
        dm.nClientDataSet().Post();
        // Reached when Post did not throw. FAIL returns from the test, so the checks below run
        // after a refusal only.
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QString::fromLatin1(c.campo));
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    // The refused row stays in edit state, so what was typed can be corrected and posted again.
    EXPECT_TRUE(dm.nClientDataSet().IsEditing());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(Casos, PercentuaisRecusa, ::testing::ValuesIn(recusaCases), [](const auto& i) { return std::string(i.param.name); });

TEST_F(Percentuais, ARowInAComputedMonthCannotBeDeletedUntilTheComputationIsCleared) {
    // Stored with SQL because the register would refuse a start date in February, a computed
    // month.
    percentual(1, 10, QDate(2024, 2, 1), QDate(2024, 2, 29), 10);
    TnRukDMPatrimonioObjPerc dm;
    dm.Abrir();
    ASSERT_EQ(dm.nClientDataSet().RecordCount(), 1);
    try {
        dm.nClientDataSet().Delete();
        FAIL() << "excluiu";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("DATAINICIAL"));
        // The same check guards storing and deleting, but the message ends differently here: it
        // speaks of deleting the record, not of entering the date.
        EXPECT_EQ(e.message(), QStringLiteral("Já foi efetuada a apuração no período da data inicial. "
                                              "Exclua a apuração para poder excluir este registro."));
    }
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC")), 1);
    // February alone is cleared and January remains computed. That is enough, since the row lies
    // wholly in February.
    ControleApuracao().LimparApuracaoBD(1, QDate(2024, 2, 1), QDate(2024, 2, 29));
    // The dataset opened before the clearing is used again, so the check must look at the periods
    // anew on each deletion, and the refused deletion must have left the row in place.
    dm.nClientDataSet().Delete();
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC")), 0);
}

TEST_F(Percentuais, AValidRowIsStoredAndAnImportSkipsTheChecks) {
    TnRukDMPatrimonioObjPerc dm;
    dm.Abrir();
    // 1 March is the first day after the computed months, so this row passes the checks.
    novo(dm, 10, QDate(2024, 3, 1), QDate(2024, 12, 31));
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QString());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC"), QStringLiteral("PERCENTUAL = 12.5")), 1);

    TnRukDMPatrimonioObjPerc importacao;
    // Set before opening and posting, so that the register already works as an import when the row
    // arrives.
    importacao.SetImportacao(true);
    importacao.Abrir();
    // This row begins before the item's registration on 10 January and lies in computed months.
    // Typed into the register it would be refused; the import stores it.
    novo(importacao, 10, QDate(2024, 1, 1), QDate(2024, 2, 29));
    EXPECT_EQ(mensagemDoPost(importacao.nClientDataSet()), QString());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC")), 2);
}

TEST_F(Percentuais, TheFormShowsTheItemsHeaderAndTheChargeSeparator) {
    TnRukDMPatrimonioObjPerc dm;
    dm.Abrir();
    novo(dm, 10, QDate(2024, 3, 1), QDate(2024, 12, 31));
    dm.nClientDataSet().Post();
    TnFrmCadastro form;
    // Called with the posted row current, since the header describes the item of that row.
    dm.DepoisConfigurar(&form);
    ASSERT_EQ(form.separadores().size(), 1u);
    EXPECT_EQ(form.separadores().front()->titulo, QStringLiteral("Encargo"));
    EXPECT_EQ(form.separadores().front()->controle, QStringLiteral("DATAINICIAL"));
    ASSERT_NE(form.label(QStringLiteral("FLblCabecalho")), nullptr);
    // The expected text follows from item(1, 10): item 10, then number and addition as 10/0, then
    // the object's description.
    EXPECT_EQ(form.label(QStringLiteral("FLblCabecalho"))->texto, QStringLiteral("Item 10 - 10/0 - Objeto 10"));
}

TEST_F(Percentuais, TheQueryListsWhatTheRegisterStored) {
    percentual(1, 10, QDate(2024, 3, 1), QDate(2024, 3, 31), 10);
    TnRukDCPatrimonioObjPerc dc;
    dc.Abrir();
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    // The query names the register it belongs to, as the object register names its query further
    // down.
    EXPECT_EQ(dc.Definicao().cadCons, QStringLiteral("nRukDMPatrimonioObjPerc"));
    ASSERT_EQ(dc.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(dc.nClientDataSet().FieldByName(QStringLiteral("PERCENTUAL")).DisplayLabel(), QStringLiteral("Percentual"));
}

TEST_F(Percentuais, AFailingWriteLeavesNothing) {
    // The register is created anew on each pass, so nothing is carried over from a failed one. The
    // callback returns true when Post throws and false when the row was stored; errors raised
    // while opening are not caught here and pass on to varrer.
    EXPECT_TRUE(varrer(db(), [](Connection&) {
                    TnRukDMPatrimonioObjPerc dm;
                    dm.Abrir();
                    novo(dm, 10, QDate(2024, 3, 1), QDate(2024, 12, 31));
                    try {
                        dm.nClientDataSet().Post();
                    } catch (const nException&) {
                        return true;
                    }
                    return false;
                }).passou());
}

// ---- objects

class Objetos : public PatrimonioTest {
protected:
    // Fills a valid row but leaves out the code, the type and the credit field, which the register
    // has to supply.
    static void novo(TnRukDMPatrimonioObj& dm, int empresa, const QDate& data = QDate(2024, 3, 1)) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(empresa);
        ds.FieldByName(QStringLiteral("DATALCTORUK")).SetAsDate(data);
        ds.FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(2);
        ds.FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1500.25);
        ds.FieldByName(QStringLiteral("DESCRPATRIMONIO")).SetAsString(QStringLiteral("Mesa"));
    }
};

// Each company continues from its own highest code: 41 gives 42 in company 1, and 7 gives 8 in
// company 2.
TEST_F(Objetos, CodesAreNumberedPerCompanyWithTheDefaults) {
    objeto(1, 41);
    objeto(2, 7);
    TnRukDMPatrimonioObj dm;
    dm.Abrir();
    novo(dm, 1);
    // These defaults are present before Post, while the new code is read after it.
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("TIPOPATRIMONIO")).AsInteger(), 1);
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("DACONCREDITO")).AsInteger(), 1);
    dm.nClientDataSet().Post();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJ")).AsLargeInt(), 42);
    novo(dm, 2);
    dm.nClientDataSet().Post();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJ")).AsLargeInt(), 8);
    EXPECT_EQ(dm.Definicao().cadCons, QStringLiteral("nRukDCPatrimonioObj"));
}

TEST_F(Objetos, RefusedRowsWriteNothing) {
    // novo dates its rows 1 March 2024, inside this window, so the one change a case makes is its
    // sole fault.
    configuracao(1, 1, QDate(2024, 1, 1), QDate(2024, 6, 30));
    struct Caso {
        const char* nome;
        // Spoils one field of an otherwise valid row.
        std::function<void(TnClientDataSet&)> mudar;
        const char* mensagem;
    };
    // A code set to zero is refused, whereas a code left alone is numbered by the register, as the
    // test above shows.
    const Caso casos[] = {
        {"sem descrição", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("DESCRPATRIMONIO")).Clear(); },
         "O campo Descrição deve ser informado."},
        {"quantidade zero", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(0); }, "Quantidade inválida!"},
        {"código zero", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJ")).SetAsInteger(0); },
         "Código do objeto inválido!"},
        {"fora da janela", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("DATALCTORUK")).SetAsDate(QDate(2024, 7, 1)); },
         "Usuário sem permissão para lançar fora do período definido para lançamentos: de 01/01/2024 a 30/06/2024."},
    };
    const Snapshot antes = Snapshot::tomar(db());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new register for each case, since a refused row stays in edit state and would get in
        // the way of the next one.
        TnRukDMPatrimonioObj dm;
        dm.Abrir();
        novo(dm, 1);
        c.mudar(dm.nClientDataSet());
        EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QString::fromUtf8(c.mensagem));
    }
    // One comparison after the loop covers the four refusals together.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // The import takes a date outside the window.
    TnRukDMPatrimonioObj importacao;
    importacao.SetImportacao(true);
    importacao.Abrir();
    // The same 1 July that the last case above was refused for.
    novo(importacao, 1, QDate(2024, 7, 1));
    EXPECT_EQ(mensagemDoPost(importacao.nClientDataSet()), QString());
}

TEST_F(Objetos, AnObjectWithItemRowsIsNotDeleted) {
    // item also stores object 5, so object 5 has an item row and object 6 has none.
    item(1, 5);
    objeto(1, 6);
    TnRukDMPatrimonioObj dm;
    dm.Abrir();
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOPATRIMONIOOBJ"), 5));
    // The inner handler checks the text and throws again, so that EXPECT_THROW can check the type;
    // without the second throw it would report that nothing was thrown.
    EXPECT_THROW(
        {
            try {
                dm.nClientDataSet().Delete();
            } catch (const nException& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Existem itens ligados a este objeto. Exclua os itens antes de excluir o objeto."));
                throw;
            }
        },
        nException);
    // The refused deletion must leave the dataset usable, so the same one goes on to delete object
    // 6.
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOPATRIMONIOOBJ"), 6));
    dm.nClientDataSet().Delete();
    // Object 5 is the one left, and the query below must list it too.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 1);

    TnRukDCPatrimonioObj dc;
    dc.Abrir();
    EXPECT_EQ(dc.nClientDataSet().RecordCount(), 1);
}

// ---- write-off rows

class Baixas : public PatrimonioTest {
protected:
    void SetUp() override {
        PatrimonioTest::SetUp();
        // Gives the item the establishment 1, account 1101, quantity 1 and value 1000 that the
        // rows of novo repeat.
        item(1, 10);
    }
    // SEQ is not set here, because the register numbers the rows of an item itself. The row is
    // left unposted for the caller.
    static void novo(TnRukDMPatrimonioObjBaixa& dm, qint64 item, int quantidadeBaixa = 1) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).SetAsLargeInt(item);
        ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1101);
        ds.FieldByName(QStringLiteral("TIPOBAIXA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("DATABAIXA")).SetAsDate(QDate(2024, 5, 10));
        ds.FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1000);
        ds.FieldByName(QStringLiteral("QUANTIDADEBAIXA")).SetAsInteger(quantidadeBaixa);
        ds.FieldByName(QStringLiteral("VALORBAIXA")).SetAsFloat(400);
    }
    // Returns user, time and origin in the order of the column list, read from the table and not
    // from the dataset. Tests index the list by that order.
    QVariantList carimbo(int seq) {
        return db()
            .PegarValorCampo(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO"),
                             QStringLiteral("CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = 10 AND SEQ = :pSeq"),
                             {{QStringLiteral("pSeq"), seq}})
            .toList();
    }
};

TEST_F(Baixas, RowsCarryTheUserTheTimeAndWhereTheyCameFrom) {
    // One second earlier, so that a stored time without fractions still passes: a row written at
    // 10:00:00.8 and kept as 10:00:00 is later than 09:59:59.8.
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
    TnRukDMPatrimonioObjBaixa dm;
    dm.Abrir();
    novo(dm, 10, 0);  // a partial write-off by value takes no quantity
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QString());
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("SEQ")).AsInteger(), 1);
    QVariantList c = carimbo(1);
    ASSERT_EQ(c.size(), 3);
    // The code of the user the fixture logged in.
    EXPECT_EQ(c[0].toInt(), 7);
    EXPECT_GE(c[1].toDateTime(), inicio);
    // Rows typed into the register carry 2 and rows from an import carry 3.
    EXPECT_EQ(c[2].toInt(), 2);

    TnRukDMPatrimonioObjBaixa importacao;
    importacao.SetImportacao(true);
    importacao.Abrir();
    novo(importacao, 10);
    EXPECT_EQ(mensagemDoPost(importacao.nClientDataSet()), QString());
    // value(2) yields an empty variant when the row is missing, so the check fails with 0 instead
    // of reading past the end of the list.
    EXPECT_EQ(carimbo(2).value(2).toInt(), 3);

    // A change made by an import marks the stored row as imported.
    ASSERT_TRUE(importacao.nClientDataSet().Locate(QStringLiteral("SEQ"), 1));
    importacao.nClientDataSet().Edit();
    importacao.nClientDataSet().FieldByName(QStringLiteral("SUMARIABAIXA")).SetAsString(QStringLiteral("Venda a terceiros"));
    importacao.nClientDataSet().Post();
    EXPECT_EQ(carimbo(1).value(2).toInt(), 3);
}

TEST_F(Baixas, TheImportFeedsRowsMarkedAsImported) {
    // The file's codes name rows of their registers, as the import checks.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')"));
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("baixas.csv"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "CodigoEmpresa;CodigoEstab;CodigoPatrimonioObjCtb;ContaCtb;TipoBaixa;DataBaixa;Quantidade;ValorPatrimonio;"
        "QuantidadeBaixa;ValorBaixa;SumariaBaixa\n"
        "1;1;10;1101;2;10/05/2024;1;1000;1;1000,00;Perda total\n"
        "1;1;10;1101;1;11/05/2024;;1000;1;10;Sem quantidade\n");
    // Closed before the import so that buffered text reaches the disk first.
    f.close();
    QString erros;
    QTextStream saida(&erros);
    // The result is 1 when a row was refused and 0, further down, when the file was stored.
    EXPECT_EQ(ExecutarImportacao(db(), QStringLiteral("TnRukDMPatrimonioObjBaixa"), nome, saida), 1);
    EXPECT_EQ(erros.trimmed().toStdString(), "line 3: O campo Quantidade de Patrimônio deve ser informado.");
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJBAIXA")), 0);  // one refused row: nothing of the file

    // Truncate drops the earlier content, so the file now holds the header and the valid row
    // alone.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(
        "CodigoEmpresa;CodigoEstab;CodigoPatrimonioObjCtb;ContaCtb;TipoBaixa;DataBaixa;Quantidade;ValorPatrimonio;"
        "QuantidadeBaixa;ValorBaixa;SumariaBaixa\n"
        "1;1;10;1101;2;10/05/2024;1;1000;1;1000,00;Perda total\n");
    f.close();
    // The stream keeps writing to this string, so the first message has to go before the second
    // run is judged.
    erros.clear();
    EXPECT_EQ(ExecutarImportacao(db(), QStringLiteral("TnRukDMPatrimonioObjBaixa"), nome, saida), 0);
    EXPECT_EQ(erros, QString());
    // The row is found under SEQ 1, so the refused file did not use up a number.
    const QVariantList c = carimbo(1);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0].toInt(), 7);
    EXPECT_FALSE(c[1].isNull());
    EXPECT_EQ(c[2].toInt(), 3);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJBAIXA")), 1);
}

TEST_F(Baixas, AWriteOffOfAnUnknownItemIsRefused) {
    TnRukDMPatrimonioObjBaixa dm;
    dm.Abrir();
    const Snapshot antes = Snapshot::tomar(db());
    // Item 99 has no row in this company, while the remaining fields are valid.
    novo(dm, 99);
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Item não cadastrado nesta empresa!"));
    // The refused row is still being edited, so it is dropped before the next one is appended.
    dm.nClientDataSet().Cancel();
    novo(dm, 10);
    // Overwrites the quantity of 1 that novo set, leaving zero as the sole fault for a known item.
    dm.nClientDataSet().FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(0);
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Quantidade inválida!"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Baixas, AFailingWriteLeavesNothing) {
    // The same pattern as for the percentages: a fresh register on each pass, true when Post
    // throws, false when the row is stored. The row is one the register accepts, so a failure
    // comes from the write and not from a check.
    EXPECT_TRUE(varrer(db(), [](Connection&) {
                    TnRukDMPatrimonioObjBaixa dm;
                    dm.Abrir();
                    novo(dm, 10);
                    try {
                        dm.nClientDataSet().Post();
                    } catch (const nException&) {
                        return true;
                    }
                    return false;
                }).passou());
}

}  // namespace
