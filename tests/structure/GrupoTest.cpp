// Asset groups, their masks and their detail fields.
#include "data/EnField.h"
#include "dm/Classification.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "structure/EstruturaFixture.h"
#include "structure/nRukDMRukCfgGrupo.h"
#include "structure/nRukDMRukGrupo.h"
#include "structure/nRukDMRukGrupoDetalhe.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

namespace {

// Drives the group register, its mask register and the detail register through their datasets, as
// a screen would, and reads the results back from the dataset or the table. Masks are stored per
// company in the setup, because the classification typed into a group is shaped by them as soon as
// the field is set. Tests that expect a refusal catch the exception from Post, Delete or Append,
// then check its message and that nothing was written. The detail tests extend this fixture with a
// master register and a detail register linked by the group code.
class Grupo : public EstruturaTest {
protected:
    void SetUp() override {
        EstruturaTest::SetUp();
        // In company 1 the second mask differs from the other eight, three digits in the last
        // level against two, so a test can tell which mask was picked: 2.5 becomes 2.005 only by
        // mask 2.
        mascarasGrupo(1,
                      {QStringLiteral("9.99"), QStringLiteral("9.999"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"),
                       QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99")});
        mascarasGrupo(2, {QStringLiteral("9.99")});
    }
    // Leaves the row in insert state for the caller to post or cancel. The company is set before
    // the classification because the masks belong to a company and the text is shaped when it is
    // set.
    static void novo(TnRukDMRukGrupo& dm, int empresa, int tipo, const QString& classif) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(empresa);
        ds.FieldByName(QStringLiteral("TIPO")).SetAsInteger(tipo);
        ds.FieldByName(QStringLiteral("CLASSIFICACAO")).SetAsString(classif);
        ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Grupo ") + classif);
    }
    // An empty result means the row was stored. After a refusal the dataset is still in insert or
    // edit, so the caller has to correct the row or cancel it before going on. Exceptions of other
    // types pass through to the test.
    static QString mensagemDoPost(TnClientDataSet& ds) {
        try {
            ds.Post();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(Grupo, ClassificationIsShapedByTheMaskOfItsFirstDigit) {
    TnRukDMRukGrupo dm;
    dm.Abrir();
    // The first digit is 2, so mask 9.999 applies and the last level is filled to three digits:
    // 2.5 gives 2.005.
    novo(dm, 1, 1, QStringLiteral("2.5"));
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CLASSIFICACAO")).AsString(), QStringLiteral("2.005"));
    // With no digit in front, the text falls to the mask of group 1. The letter is dropped, 1 and
    // 5 are split into two levels, and the last one is not padded in this case: 1.5, not 1.05.
    dm.nClientDataSet().FieldByName(QStringLiteral("CLASSIFICACAO")).SetAsString(QStringLiteral("X15"));
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CLASSIFICACAO")).AsString(), QStringLiteral("1.5"));  // mask 1
    dm.nClientDataSet().Cancel();

    TnFrmCadastro form;
    // The key handling is attached to the form by DepoisConfigurar. It needs a row with its
    // company set, hence the Append that follows it.
    dm.DepoisConfigurar(&form);
    dm.nClientDataSet().Append();
    dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    // Holds the key code and the text of the edit after the key. The 2 fills the one-digit first
    // level, so the separator is added at once.
    TnTeclaSolta t{50, QStringLiteral("2")};
    form.TeclaSolta(QStringLiteral("CLASSIFICACAO"), t);
    EXPECT_EQ(t.texto, QStringLiteral("2."));
    // One digit of a three-digit level leaves the level open. Typing does not pad it, unlike
    // setting the field, which made 2.005 of the same text.
    t = {53, QStringLiteral("2.5")};
    form.TeclaSolta(QStringLiteral("CLASSIFICACAO"), t);
    EXPECT_EQ(t.texto, QStringLiteral("2.5"));
    t = {190, QStringLiteral("2.5.")};
    form.TeclaSolta(QStringLiteral("CLASSIFICACAO"), t);
    EXPECT_EQ(t.texto, QStringLiteral("2.5"));  // no separator after the mask's last level
}

TEST_F(Grupo, CompanyWithoutMasksCannotSaveAGroup) {
    // The two ways of having no usable mask, in this order: first the company's row is deleted,
    // then mascarasGrupo is called with an empty first mask. The other eight masks are filled, so
    // for classification 1 the empty first one is enough for the refusal.
    for (const bool semLinha : {true, false}) {
        SCOPED_TRACE(semLinha ? "sem linha" : "MASCGRUPO1 vazia");
        if (semLinha)
            db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCFGGRUPO WHERE CODIGOEMPRESA = 2"));
        else
            mascarasGrupo(2, {QString(), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"),
                              QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99")});
        TnRukDMRukGrupo dm;
        dm.Abrir();
        novo(dm, 2, 1, QStringLiteral("1"));
        try {
            dm.nClientDataSet().Post();
            // FAIL returns from the test without throwing an nException, so the handler below does
            // not swallow it.
            FAIL() << "gravou";
        } catch (const EnField& e) {
            EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("CLASSIFICACAO"));
            EXPECT_EQ(e.message(), QStringLiteral("É necessário configurar o grupo antes de cadastrá-lo!"));
        }
        // Checked after each round: a row stored in the first would also spoil the second.
        EXPECT_EQ(contar(QStringLiteral("RUKGRUPO")), 0);
    }
}

// A company-level register's save (code drawn from the generator, then the row): a fault at either
// leaves no group.
TEST_F(Grupo, SavingFailingAtAnyWriteLeavesNoGroup) {
    // A code drawn for a refused row is not given back, as with a PostgreSQL sequence.
    OpcoesVarredura opcoes;
    // The list of tables to compare starts as all those of the database, and the generator's is
    // then taken out of it.
    opcoes.tabelas = Snapshot::tabelasDoBanco(db());
    opcoes.tabelas.removeAll(QStringLiteral("RUK_GERADOR"));
    const auto r = varrer(
        db(),
        [](Connection&) {
            // The register is built inside the callback, so each call starts from a newly opened
            // dataset and checker and carries no pending row over from a refused save.
            TnRukDMRukGrupo dm;
            dm.Abrir();
            novo(dm, 1, 1, QStringLiteral("1"));
            // The result tells the sweep whether the save was refused: false once Post went
            // through, true when a message came back.
            if (mensagemDoPost(dm.nClientDataSet()).isEmpty())
                return false;
            // A refused save must keep the row in insert, so that the user's typing is not lost.
            // Cancel then drops it before the register is destroyed.
            EXPECT_EQ(dm.nClientDataSet().State(), TnDataSetState::dsInsert);
            dm.nClientDataSet().Cancel();
            return true;
        },
        opcoes);
    EXPECT_TRUE(r.passou());
    // One group remains, from the save that succeeded. Each call uses classification 1 of company
    // 1, so a row left by a refused save would have stood in the way of the next.
    EXPECT_EQ(contar(QStringLiteral("RUKGRUPO")), 1);
}

TEST_F(Grupo, CodesComeFromTheSharedGeneratorAndTheHierarchyIsKept) {
    TnRukDMRukGrupo dm;
    dm.Abrir();
    QSet<qint64> codigos;
    // Both companies store classification 1, which shows that the hierarchy is kept per company
    // while the codes are drawn from one sequence.
    for (int empresa : {1, 2}) {
        novo(dm, empresa, 1, QStringLiteral("1"));
        dm.nClientDataSet().Post();
        codigos << dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOGRUPO")).AsLargeInt();
    }
    EXPECT_EQ(codigos.size(), 2);  // two companies never share a group code
    // Accepted because title 1 of company 1 was stored just before. It also becomes the
    // subordinate that blocks the Delete further down.
    novo(dm, 1, 2, QStringLiteral("1.1"));
    dm.nClientDataSet().Post();

    novo(dm, 1, 2, QStringLiteral("3"));
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Contas c/ 1 nível devem ser Título!"));
    dm.nClientDataSet().Cancel();
    // This time the row has two levels, but title 3 does not exist: the previous attempt at 3 was
    // refused and cancelled.
    novo(dm, 1, 2, QStringLiteral("3.1"));
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Falta conta título nivel anterior!"));
    dm.nClientDataSet().Cancel();
    // The classification alone would match a title in each company, so the company is part of the
    // key.
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CLASSIFICACAO"), {1, QStringLiteral("1")}));
    try {
        dm.nClientDataSet().Delete();
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conta com subordinadas no plano!"));
    }
    // Two titles and one analytic row; neither the refused rows nor the refused delete changed the
    // table.
    EXPECT_EQ(contar(QStringLiteral("RUKGRUPO")), 3);
    // The other company's title has nothing below it: it goes.
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CLASSIFICACAO"), {2, QStringLiteral("1")}));
    dm.nClientDataSet().Delete();
    EXPECT_EQ(contar(QStringLiteral("RUKGRUPO")), 2);
    dm.Fechar();
    // Closing the register takes the connection away from its checker. Activating it afterwards
    // reports false instead of reading the chart, so the checker is of use only while the register
    // is open.
    EXPECT_FALSE(dm.nClassification().Ativar());
    EXPECT_EQ(dm.nClassification().connection(), nullptr);
}

// Location masks lock once their title exists, but group masks do not. The test stores title 2 and
// row 2.005 under mask 9.999, then gives group 2 a mask of three levels. The new mask is saved and
// 2.005 is left alone, so a stored classification may have another shape than the current mask.
TEST_F(Grupo, MasksStayEditableWhileGroupsExistAndStoredClassificationsKeepTheirShape) {
    grupo(1, 900, 1, QStringLiteral("2"));
    grupo(1, 901, 2, QStringLiteral("2.005"));
    TnRukDMRukCfgGrupo dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA"), 1));
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("MASCGRUPO2")).ReadOnly());
    ds.Edit();
    ds.FieldByName(QStringLiteral("MASCGRUPO2")).SetAsString(QStringLiteral("9.99.99"));
    ds.Post();
    // Both values are read from the tables, because the dataset would show what was typed even if
    // nothing had been stored.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKCFGGRUPO"), QStringLiteral("MASCGRUPO2"), QStringLiteral("CODIGOEMPRESA = 1")).toString(),
              QStringLiteral("9.99.99"));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("CLASSIFICACAO"), QStringLiteral("CODIGOGRUPO = 901")).toString(),
              QStringLiteral("2.005"));
}

// A single new row goes through the whole test. Each refused Post leaves it in insert, so the next
// value corrects the same row until all masks are valid.
TEST_F(Grupo, MaskRegisterChecksEveryMaskAndFillsFromTheFirst) {
    TnRukDMRukCfgGrupo dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(3);
    ds.FieldByName(QStringLiteral("MASCGRUPO1")).SetAsString(QStringLiteral("9.999"));
    // Plays the part of the focus leaving the edit. On a new row this copies the first mask into
    // the others, the ninth included.
    dm.CampoSair(QStringLiteral("MASCGRUPO1"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO9")).AsString(), QStringLiteral("9.999"));
    // The first level must be exactly one digit, since that digit picks the group. The 6 in the
    // expected message is the number of the mask at fault.
    ds.FieldByName(QStringLiteral("MASCGRUPO6")).SetAsString(QStringLiteral("99.9"));
    try {
        ds.Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("MASCGRUPO6"));
        EXPECT_EQ(e.message(), nLuxSValidarPrimDigClassificacao.arg(6));
    }
    // The first level is right this time, but the final separator opens a level with nothing in
    // it, so the format message is raised instead of the first-digit one.
    ds.FieldByName(QStringLiteral("MASCGRUPO6")).SetAsString(QStringLiteral("9.99."));
    EXPECT_EQ(mensagemDoPost(ds), nLuxSFormatoMascGrupoInvalido.arg(6));
    ds.FieldByName(QStringLiteral("MASCGRUPO6")).SetAsString(QStringLiteral("9.99"));
    ds.Post();  // no company-configuration check here
    EXPECT_EQ(contar(QStringLiteral("RUKCFGGRUPO"), QStringLiteral("CODIGOEMPRESA = 3")), 1);
}

TEST(GrupoMenus, ActionsOfTheGroupsAndTheirDetails) {
    struct Esperado {
        const char* classe;
        const char* caption;
        int indice;
        bool menu;
        bool direito;
    };
    // Both detail classes expect neither a menu item nor control by rights, because details are
    // reached through their group. The captions hold accented letters and are read as UTF-8; the
    // class names are plain ASCII.
    const Esperado esperados[] = {
        {"TnRukDMRukGrupo", "Grupo/Família", 0, true, true},
        {"TnRukDMRukCfgGrupo", "Configuração", 10, true, true},
        {"TnRukDMRukGrupoDetalhe", "Grupo/Família - Detalhes Adicionais", 0, false, false},
        {"TnRukDCRukGrupoDetalhe", "Grupo/Família - Detalhes Adicionais", 0, false, false},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.classe);
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(e.classe)));
        ASSERT_TRUE(dm);
        TnActionList acoes;
        // Three modules are offered and one action must come back, the one for module 12. Modules
        // 0 and 4 add nothing for these classes.
        dm->GerarPrincAction(acoes, {}, {0, 4, 12});
        ASSERT_EQ(acoes.count(), 1);
        EXPECT_EQ(acoes.at(0).name, QStringLiteral("act") + QString::fromLatin1(e.classe));
        EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\30 Grupos"));
        EXPECT_EQ(acoes.at(0).caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(acoes.at(0).index, e.indice);
        EXPECT_EQ(acoes.at(0).criarMenu, e.menu);
        EXPECT_EQ(acoes.at(0).controlaDireito, e.direito);
        EXPECT_EQ(acoes.at(0).modulo, 12);
    }
    TnRukDMRukGrupo grupo;
    // The link between group and detail is declared by the group register itself: the class to
    // create and the master field that the detail follows.
    ASSERT_EQ(grupo.infoDetalhes().size(), 1);
    EXPECT_EQ(grupo.infoDetalhes().at(0).classe, QStringLiteral("TnRukDMRukGrupoDetalhe"));
    EXPECT_EQ(grupo.infoDetalhes().at(0).camposMestre, QStringLiteral("CODIGOGRUPO"));
}

// ---- detail fields
class GrupoDetalhe : public Grupo {
protected:
    // Group 10 is a title and 11 an analytic group holding two details: 500, a list of three
    // values, and 501, a numeric one. The link is made and the master is placed on group 11 before
    // the detail opens, so it opens on the rows of that group.
    void SetUp() override {
        Grupo::SetUp();
        grupo(1, 10, 1, QStringLiteral("1"));
        grupo(1, 11, 2, QStringLiteral("1.01"));
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKGRUPODETALHE (CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE, VALORES) "
                           "VALUES (500, 11, 'Cor', 'LISTA', 'Azul;Verde;Preto')"));
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKGRUPODETALHE (CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE) "
                           "VALUES (501, 11, 'Voltagem', 'DICNUMERICO')"));
        mestre.Abrir();
        detalhe.SetMestre(&mestre, QStringLiteral("CODIGOGRUPO"), QStringLiteral("CODIGOGRUPO"));
        ASSERT_TRUE(mestre.nClientDataSet().Locate(QStringLiteral("CODIGOGRUPO"), 11));
        detalhe.Abrir();
    }
    // Records that an asset keeps a value for a detail. The detail register looks for such rows
    // before it lets a type change or a list lose a value.
    void valorDeBem(qint64 bem, int detalheCodigo, const QString& valor) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) VALUES (:b, :d, :v)"),
                               {{QStringLiteral("b"), bem}, {QStringLiteral("d"), detalheCodigo}, {QStringLiteral("v"), valor}});
    }
    // Puts the detail in edit and sets one field, without posting, so that each test can place
    // Post inside its own try block.
    void editar(int codigo, const char* campo, const QString& valor) {
        TnClientDataSet& ds = detalhe.nClientDataSet();
        ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGODETALHE"), codigo));
        ds.Edit();
        ds.FieldByName(QString::fromLatin1(campo)).SetAsString(valor);
    }
    // Reads the stored list, not the dataset, which after a refusal still holds the text that was
    // typed.
    QString valores(int codigo) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKGRUPODETALHE"), QStringLiteral("VALORES"), QStringLiteral("CODIGODETALHE = :c"),
                             {{QStringLiteral("c"), codigo}})
            .toString();
    }
    // The order of these two matters: detalhe keeps a pointer to mestre and, being declared after
    // it, is destroyed first.
    TnRukDMRukGrupo mestre;
    TnRukDMRukGrupoDetalhe detalhe;
};

TEST_F(GrupoDetalhe, SyntheticGroupTakesNoDetailAndAnAnalyticOneDoes) {
    TnClientDataSet& ds = detalhe.nClientDataSet();
    ASSERT_TRUE(mestre.nClientDataSet().Locate(QStringLiteral("CODIGOGRUPO"), 10));
    // Counted after the master moved to group 10, so that the comparison below covers nothing but
    // the Append.
    const int antes = ds.RecordCount();
    try {
        ds.Append();
        FAIL() << "inseriu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é permitido detalhamento de campos em Grupos sintéticos."));
    }
    // The refusal comes at Append, before any field is typed, and must leave no half-open row
    // behind.
    EXPECT_EQ(ds.State(), TnDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecordCount(), antes);

    ASSERT_TRUE(mestre.nClientDataSet().Locate(QStringLiteral("CODIGOGRUPO"), 11));
    ds.Append();
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Garantia"));
    ds.FieldByName(QStringLiteral("TIPODETALHE")).SetAsString(QStringLiteral("DICDATA"));
    ds.Post();
    // The test sets neither the group nor the code: the group comes from the master's current row
    // and the code is filled in by the save.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOGRUPO")).AsInteger(), 11);
    EXPECT_GT(ds.FieldByName(QStringLiteral("CODIGODETALHE")).AsInteger(), 0);
    // Details 500 and 501 from the setup, and the new one.
    EXPECT_EQ(contar(QStringLiteral("RUKGRUPODETALHE"), QStringLiteral("CODIGOGRUPO = 11")), 3);
}

// The same row changes type twice. The first change goes through because no asset has a value for
// detail 501. The second, after valorDeBem stores one, is refused, so the table must still hold
// the type from the first.
TEST_F(GrupoDetalhe, TypeChangesOnlyWhileNoAssetKeepsAValue) {
    editar(501, "TIPODETALHE", QStringLiteral("DICTEXTO"));
    detalhe.nClientDataSet().Post();
    valorDeBem(1, 501, QStringLiteral("220"));
    editar(501, "TIPODETALHE", QStringLiteral("DICVALOR"));
    try {
        detalhe.nClientDataSet().Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("TIPODETALHE"));
        EXPECT_EQ(e.message(), QStringLiteral("O tipo do detalhe não pode ser alterado pois já possúi lançamentos associados."));
    }
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("RUKGRUPODETALHE"), QStringLiteral("TIPODETALHE"), QStringLiteral("CODIGODETALHE = 501")).toString(),
        QStringLiteral("DICTEXTO"));
}

struct ListaCase {
    const char* nome;
    const char* novaLista;
    const char* recusado;  // the value named in the refusal; empty when accepted
};
// GoogleTest finds this overload by the argument's type and prints the case by name in its
// messages instead of dumping the bytes of the struct.
void PrintTo(const ListaCase& c, std::ostream* os) { *os << c.nome; }

class ListaTest : public GrupoDetalhe, public ::testing::WithParamInterface<ListaCase> {};

TEST_P(ListaTest, AUsedValueCannotLeaveTheList) {
    // Two of the four values end up in use, Verde and O'Brien, while Azul and Preto stay free.
    // Refresh is needed because the list is changed behind the register's back, and the removed
    // values are found by comparing the new list with the one the dataset loaded.
    valorDeBem(1, 500, QStringLiteral("Verde"));
    valorDeBem(2, 500, QStringLiteral("O'Brien"));  // a quote in a value is only data
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKGRUPODETALHE SET VALORES = 'Azul;Verde;Preto;O''Brien' WHERE CODIGODETALHE = 500"));
    detalhe.Refresh();
    editar(500, "VALORES", QString::fromUtf8(GetParam().novaLista));
    const QString recusado = QString::fromUtf8(GetParam().recusado);
    // An empty name means the new list is accepted, so the stored text must equal it exactly,
    // order and case included.
    if (recusado.isEmpty()) {
        detalhe.nClientDataSet().Post();
        EXPECT_EQ(valores(500), QString::fromUtf8(GetParam().novaLista));
        return;
    }
    try {
        detalhe.nClientDataSet().Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("VALORES"));
        EXPECT_EQ(
            e.message(),
            QStringLiteral("O valor '%1' foi removido da lista mas possui lançamentos vinculados, não é possível remove-lo!").arg(recusado));
    }
    EXPECT_EQ(valores(500), QStringLiteral("Azul;Verde;Preto;O'Brien"));
}

// Only losing a used value counts. Without Verde the list is refused, but without Preto, which no
// asset uses, it is stored. New order and added values remove nothing, and
// AZUL;verde;Preto;o'brien still contains Verde and O'Brien because values are compared without
// case.
INSTANTIATE_TEST_SUITE_P(Casos, ListaTest,
                         ::testing::Values(ListaCase{"remove_valor_usado", "Azul;Preto;O'Brien", "Verde"},
                                           ListaCase{"remove_valor_com_aspas", "Azul;Verde;Preto", "O'Brien"},
                                           ListaCase{"remove_valor_sem_uso", "Azul;Verde;O'Brien", ""},
                                           ListaCase{"reordena", "O'Brien;Preto;Verde;Azul", ""},
                                           ListaCase{"acrescenta", "Azul;Verde;Preto;O'Brien;Branco", ""},
                                           ListaCase{"so_muda_maiusculas", "AZUL;verde;Preto;o'brien", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The check covers values that leave the old list. Here the old list is empty, so nothing leaves
// it, and 110 is accepted although an asset keeps 220, which the new list does not contain.
TEST_F(GrupoDetalhe, FirstListOnAStoredRowNeedsNoLookUp) {
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKGRUPODETALHE (CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE) "
                       "VALUES (502, 11, 'Tensão', 'LISTA')"));
    valorDeBem(1, 502, QStringLiteral("220"));
    detalhe.Refresh();
    editar(502, "VALORES", QStringLiteral("110"));
    detalhe.nClientDataSet().Post();
    EXPECT_EQ(valores(502), QStringLiteral("110"));
}

TEST_F(GrupoDetalhe, ValuesAreEditableForListsOnlyAndKeepTheirText) {
    TnClientDataSet& ds = detalhe.nClientDataSet();
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGODETALHE"), 500));
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("VALORES")).ReadOnly());
    ds.Edit();
    // Changing the type locks the list at once, before any Post. The text is kept, so someone who
    // picks the wrong type and goes back does not have to type the list again.
    ds.FieldByName(QStringLiteral("TIPODETALHE")).SetAsString(QStringLiteral("DICTEXTO"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("VALORES")).ReadOnly());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALORES")).AsString(), QStringLiteral("Azul;Verde;Preto"));
    ds.Cancel();
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGODETALHE"), 501));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("VALORES")).ReadOnly());
}

TEST_F(GrupoDetalhe, ListSplitsAtSemicolonsUntrimmedAndLooksUpWithoutCase) {
    // Three entries come out: the text before the first semicolon with its leading space, an empty
    // one between the two semicolons, and the last with its trailing space. Spaces count in the
    // search too, so "verde " is found and "verde" is not.
    const auto lista = TnRukDMRukGrupoDetalhe::CriarListaValores(QStringLiteral(" Azul;;Verde "));
    EXPECT_EQ(lista->valores(), (QStringList{QStringLiteral(" Azul"), QString(), QStringLiteral("Verde ")}));
    EXPECT_TRUE(lista->Contem(QStringLiteral("verde ")));
    EXPECT_FALSE(lista->Contem(QStringLiteral("verde")));
}

TEST_F(GrupoDetalhe, FormGetsItsSeparator) {
    TnFrmCadastro form;
    detalhe.DepoisConfigurar(&form);
    ASSERT_EQ(form.separadores().size(), 1u);
    EXPECT_EQ(form.separadores().front()->titulo, QStringLiteral("Detalhamento de campos adicionais do Grupo"));
    EXPECT_EQ(form.separadores().front()->alinhamento, QStringLiteral("top"));
    TnFrmCadastro outro;
    // In import mode the same call must add no separator, which is checked on a second form
    // because the first already has one.
    detalhe.SetImportacao(true);
    detalhe.DepoisConfigurar(&outro);
    EXPECT_TRUE(outro.separadores().empty());
}

}  // namespace
