// The item register: the object it creates, keeps and deletes with its items, the numbering, the
// suggestions, every refusal (with nothing written) and the import.
#include "app/Importacao.h"
#include "data/EnField.h"
#include "base/ControleApuracao.h"
#include "legacy/register/RegistroFixture.h"
#include "legacy/register/nRukDCPatrimonioObjCtb.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// ---- menu entries of the program's module

struct MenuCase {
    const char* classe;
    const char* categoria;
    const char* caption;
    int indice;
    bool criarMenu, direito;
    int imagem;
    const char* categoriaFiscal;  // the fiscal module's action, without a menu item; none when null
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.classe; }

const MenuCase menuCases[] = {
    {"TnRukDMPatrimonioObjCtb", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Item", 1, true, true, 232, "02 Movimentos\\01 Item"},
    {"TnRukDCPatrimonioObjCtb", "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas", "Item", 1, false, false, -1,
     "Antigo Patrimonial\\02 Movimentos\\20 Saídas\\01 Baixar Item\\00 Consulta Item"},
    {"TnRukDMPatrimonioObjCCusto", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Centro de Custo", 2, true, true, 121, "02 Movimentos\\01 Item"},
    {"TnRukDMPatrimonioObjLFisico", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Local Físico", 3, true, true, 122, "02 Movimentos\\01 Item"},
    {"TnRukDCPatrimonioObjCCusto", "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas", "Centro de Custo", 2, false, false, -1, nullptr},
    {"TnRukDCPatrimonioObjLFisico", "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas", "Local Físico", 3, false, false, -1, nullptr},
};

class MenuItem : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuItem, ActionOfTheProgramsModule) {
    const MenuCase& c = GetParam();
    const QString classe = QString::fromUtf8(c.classe);
    ASSERT_TRUE(nClasseRegistrada(classe));
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    ASSERT_TRUE(dm);
    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio});
    ASSERT_EQ(lista.count(), 1);
    const TnAction& a = lista.at(0);
    EXPECT_EQ(a.name, QStringLiteral("act") + classe);
    EXPECT_EQ(a.category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a.index, c.indice);
    EXPECT_EQ(a.criarMenu, c.criarMenu);
    EXPECT_EQ(a.controlaDireito, c.direito);
    EXPECT_EQ(a.imageIndex, c.imagem);
    EXPECT_EQ(a.selecao, QStringLiteral("CodigoEmpresa"));

    TnActionList fiscal;
    dm->GerarPrincAction(fiscal, {}, {Modulo::Fiscal});
    ASSERT_EQ(fiscal.count(), c.categoriaFiscal ? 1 : 0);
    if (!c.categoriaFiscal)
        return;
    const TnAction& f = fiscal.at(0);
    EXPECT_EQ(f.name, QStringLiteral("act") + classe);
    EXPECT_EQ(f.modulo, Modulo::Fiscal);
    EXPECT_EQ(f.category, QString::fromUtf8(c.categoriaFiscal));
    EXPECT_EQ(f.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(f.index, c.indice);
    EXPECT_FALSE(f.criarMenu);
    EXPECT_EQ(f.controlaDireito, c.direito);
    EXPECT_EQ(f.imageIndex, c.imagem);
    // Both modules asked: one action each.
    TnActionList ambos;
    dm->GerarPrincAction(ambos, {}, {Modulo::Patrimonio, Modulo::Fiscal});
    EXPECT_EQ(ambos.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Registros, MenuItem, ::testing::ValuesIn(menuCases), [](const auto& i) { return std::string(i.param.classe); });

// ---- saving, numbering and deleting

class PatrimonioObjCtb : public RegistroTest {
protected:
    TnRukDMPatrimonioObjCtb dm;
    void SetUp() override {
        RegistroTest::SetUp();
        dm.Abrir();
    }
    TnClientDataSet& ds() { return dm.nClientDataSet(); }
    bool ir(qint64 item) {
        dm.Refresh();
        return ds().Locate(QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QVariant::fromValue<qlonglong>(item));
    }
};

TEST_F(PatrimonioObjCtb, EachNewItemGetsItsOwnObjectWithConsecutiveCodes) {
    objeto(1, 40);  // the company's codes go on from its greatest object
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    Novo segundo;
    segundo.numero = 2;
    segundo.descricao = QStringLiteral("Cadeira");
    novo(dm, segundo);
    ASSERT_EQ(mensagemDoPost(ds()), QString());

    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB")), 2);
    EXPECT_EQ(
        valor(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 1")).toInt(),
        41);
    EXPECT_EQ(
        valor(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 2")).toInt(),
        42);
    // The object takes the item's date, value and description; an empty credit date stays empty.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"),
                     QStringLiteral("CODIGOPATRIMONIOOBJ = 42 AND DESCRPATRIMONIO = 'Cadeira' AND VALORPATRIMONIO = 1000 "
                                    "AND DATALCTORUK = '2024-03-10' AND DATAINICIALCRED IS NULL AND NUMEROCHAP IS NULL")),
              1);
    // The register's stamps.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"),
                     QStringLiteral("ORIGEMDADO = 2 AND TIPOENTRADA = 1 AND BAIXADO = '0' AND CODIGOUSUARIO = 7 "
                                    "AND DATAHORAUSUARIO IS NOT NULL AND PERCENTENCARGO = 0 AND VALORENCARGOACUM = 0")),
              2);
}

TEST_F(PatrimonioObjCtb, AnObjectCodeTakenMeanwhileIsSkipped) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());  // object 1; the next would be 2
    objeto(1, 2);  // another user took 2 and 3
    objeto(1, 3);
    Novo segundo;
    segundo.numero = 2;
    novo(dm, segundo);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_EQ(
        valor(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 2")).toInt(),
        4);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 4);
}

TEST_F(PatrimonioObjCtb, SavingAnItemOfASharedObjectKeepsTheObjectsValuesButTakesItsDate) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    // A second item row of the same object, as a movement writes it.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                       "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, TIPOENTRADA) "
                       "VALUES (1, 5, 1, 1, 1101, 1, 1, '2024-03-10', 1, 500, 3)"));
    ASSERT_TRUE(ir(1));
    ds().Edit();
    ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1200);
    ds().FieldByName(QStringLiteral("DATALCTORUK")).SetAsDate(QDate(2024, 3, 12));
    ds().FieldByName(QStringLiteral("DESCRPATRIMONIO")).SetAsString(QStringLiteral("Mesa grande"));
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"),
                     QStringLiteral("VALORPATRIMONIO = 1000 AND DATALCTORUK = '2024-03-12' AND DESCRPATRIMONIO = 'Mesa grande'")),
              1);
    // Alone again, the object follows its item in everything.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PATRIMONIOOBJCTB WHERE CODIGOPATRIMONIOOBJCTB = 5"));
    ASSERT_TRUE(ir(1));
    ds().Edit();
    ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1300);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("VALORPATRIMONIO = 1300")), 1);
}

TEST_F(PatrimonioObjCtb, DeletingAnItemTakesWhatHangsOnItAndItsObjectWhenItWasTheLast) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    Novo outro;
    outro.numero = 2;
    novo(dm, outro);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    for (qint64 i : {1, 2}) {
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, i, 10, QDate(2024, 3, 10), 1000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, i, 20, QDate(2024, 3, 10), 1000, 10);
        percentual(1, i, QDate(2024, 4, 1), QDate(2024, 4, 30), 10);
        baixa(1, i, 1, QDate(2024, 6, 1), 100, 1, 1);
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                           "VALORENCARGO) VALUES (1, :pI, 1101, '2024-05-01', '2024-05-31', 16.67)"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(i)}});
    }
    ASSERT_TRUE(ir(1));
    ASSERT_EQ(mensagemDoDelete(ds()), QString());
    for (const char* t :
         {"PATRIMONIOOBJCTB", "PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC", "PATRIMONIOOBJBAIXA", "PATRIMONIOENCCTB"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(contar(QString::fromLatin1(t), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 1")), 0);
        EXPECT_EQ(contar(QString::fromLatin1(t), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 2")), 1);
    }
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 1);

    // An object keeps living while another item row is on it.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                       "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO) "
                       "VALUES (1, 7, 2, 1, 1101, 2, 1, '2024-03-10', 1, 500)"));
    ASSERT_TRUE(ir(2));
    ASSERT_EQ(mensagemDoDelete(ds()), QString());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 1);
}

TEST_F(PatrimonioObjCtb, SavingAndDeletingSurviveEveryFailedWrite) {
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    dm.Refresh();
                    novo(dm, {});
                    try {
                        ds().Post();
                    } catch (const nException&) {
                        ds().Cancel();
                        return true;
                    }
                    return false;
                }).passou());
    // A change writes the object and the item together.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    if (!ir(1))
                        return true;
                    ds().Edit();
                    ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1500);
                    ds().FieldByName(QStringLiteral("DESCRPATRIMONIO")).SetAsString(QStringLiteral("Mesa nova"));
                    try {
                        ds().Post();
                    } catch (const nException&) {
                        ds().Cancel();
                        return true;
                    }
                    return false;
                }).passou());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("VALORPATRIMONIO = 1500 AND DESCRPATRIMONIO = 'Mesa nova'")), 1);
    percentual(1, 1, QDate(2024, 4, 1), QDate(2024, 4, 30), 10);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 1, 10, QDate(2024, 3, 10), 1000, 10);
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    if (!ir(1))
                        return true;
                    try {
                        ds().Delete();
                    } catch (const nException&) {
                        return true;
                    }
                    return false;
                }).passou());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 0);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC")), 0);
}

// ---- refusals: the exact text, and nothing written

class Recusas;

struct Recusa {
    const char* nome;
    std::function<void(Recusas&)> preparar;  // data, then the row typed or edited
    const char* mensagem;
    const char* campo;
};

void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class Recusas : public PatrimonioObjCtb, public ::testing::WithParamInterface<Recusa> {
public:
    using PatrimonioObjCtb::dm;
    using PatrimonioObjCtb::ds;
    using PatrimonioObjCtb::ir;
    void gravarItem() {
        novo(dm, {});
        ASSERT_EQ(mensagemDoPost(ds()), QString());
    }
    void db_(const QString& sql) { db().ExecutarSQLDireto(sql); }
    void baixa_() { baixa(1, 1, 1, QDate(2024, 6, 1), 100, 1, 1); }
};

void novoCom(Recusas& t, const std::function<void(RegistroTest::Novo&)>& mudar) {
    RegistroTest::Novo n;
    mudar(n);
    RegistroTest::novo(t.dm, n);
}

TEST_P(Recusas, WithItsMessageAndNothingWritten) {
    const Recusa& r = GetParam();
    r.preparar(*this);
    const Snapshot antes = Snapshot::tomar(db());
    QString campo;
    try {
        ds().Post();
        FAIL() << "saved";
    } catch (const EnField& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(r.mensagem));
        campo = e.fieldName();
    }
    EXPECT_EQ(campo.toUpper(), QString::fromLatin1(r.campo));
    EXPECT_TRUE(ds().IsEditing());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

const Recusa recusas[] = {
    {"ValorZero", [](Recusas& t) { novoCom(t, [](auto& n) { n.valor = 0; }); }, "Valor do item deve ser maior que zero.", "VALORPATRIMONIO"},
    {"ContaNaoPatrimonial", [](Recusas& t) { novoCom(t, [](auto& n) { n.conta = 1108; }); }, "A conta contábil deve ser uma conta patrimonial!",
     "CONTACTB"},
    {"ContaSintetica", [](Recusas& t) { novoCom(t, [](auto& n) { n.conta = 1109; }); }, "A conta contábil não deve ser sintética!", "CONTACTB"},
    {"DaconDepreciacaoSemEncargo",
     [](Recusas& t) {
         novoCom(t, [](auto& n) {
             n.conta = 1102;
             n.dacon = 6;
         });
         t.ds().FieldByName(QStringLiteral("DATAINICIALCRED")).SetAsDate(QDate(2024, 3, 10));
         t.ds().FieldByName(QStringLiteral("DATAFINALCRED")).SetAsDate(QDate(2034, 3, 9));
     },
     "Para utilizar a regra da DACON igual a \"Depreciação\" a conta contábil deve obrigatoriamente, possuir encargo!", "DACONCREDITO"},
    {"InclusaoEmPeriodoApurado",
     [](Recusas& t) {
         ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
         novoCom(t, [](auto&) {});
     },
     "Não é possível inserir, excluir ou alterar itens em períodos apurados! Para realizar está operação é necessário limpar a apuração dos "
     "períodos já apurados!",
     "CODIGOPATRIMONIOOBJCTB"},
    {"ValorEmPeriodoApurado",
     [](Recusas& t) {
         t.gravarItem();
         ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
         ASSERT_TRUE(t.ir(1));
         t.ds().Edit();
         t.ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(900);
     },
     "Não é possível alterar \"Valor do Item\" em períodos apurados.", "VALORPATRIMONIO"},
    {"QuantidadeComBaixa",
     [](Recusas& t) {
         t.gravarItem();
         t.baixa_();
         ASSERT_TRUE(t.ir(1));
         t.ds().Edit();
         t.ds().FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(9);
     },
     "Não é possível alterar \"Quantidade\" em itens que contenham alguma baixa.", "QUANTIDADE"},
    {"ItemQueDeuOrigem",
     [](Recusas& t) {
         t.gravarItem();
         t.db_(
             QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, "
                            "NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, CODIGOPATRIMONIOOBJCTBORI, TIPOENTRADA) "
                            "VALUES (1, 2, 1, 1, 1101, 1, 1, '2024-05-01', 10, 1000, 1, 3)"));
         ASSERT_TRUE(t.ir(1));
         t.ds().Edit();
         t.ds().FieldByName(QStringLiteral("NUMERONF")).SetAsInteger(77);
     },
     "Não é possível alterar itens que deram origem a outros itens (transferência ou aglutinação)!", "CODIGOPATRIMONIOOBJCTB"},
    {"QuantidadeForaDaFaixa", [](Recusas& t) { novoCom(t, [](auto& n) { n.quantidade = 0; }); }, "Quantidade inválida!", "QUANTIDADE"},
};

INSTANTIATE_TEST_SUITE_P(, Recusas, ::testing::ValuesIn(recusas), [](const auto& i) { return std::string(i.param.nome); });

TEST_F(PatrimonioObjCtb, InComputedPeriodsOnlyTheFreeFieldsChangeAndNoAllocationOpens) {
    alocacoes(1, true, true);
    QStringList abertos;
    SetExibidorForm([&abertos](TnDM& m, ExibicaoForm modo) {
        EXPECT_EQ(modo, ExibicaoForm::Modal);
        abertos << m.metaObject()->className();
    });
    struct SemExibidor {
        ~SemExibidor() { SetExibidorForm({}); }
    } semExibidor;
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    // After a save the allocations of the item open, cost centres first.
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TnRukDMPatrimonioObjCCusto"), QStringLiteral("TnRukDMPatrimonioObjLFisico")}));
    abertos.clear();
    ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(ir(1));
    ds().Edit();
    ds().FieldByName(QStringLiteral("DESCRPATRIMONIO")).SetAsString(QStringLiteral("Mesa de carvalho"));
    ds().FieldByName(QStringLiteral("NUMERONF")).SetAsInteger(123);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO = 'Mesa de carvalho'")), 1);
    // Nor is it deleted there.
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(ir(1));
    EXPECT_EQ(mensagemDoDelete(ds()), QStringLiteral("Não é possível inserir, excluir ou alterar itens em períodos apurados! Para realizar está "
                                                     "operação é necessário limpar a apuração dos períodos já apurados!"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(PatrimonioObjCtb, AnItemThatOriginatedOthersOrIsInTheCiapRegisterIsNotDeleted) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO LCTOBEM (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM, DESCRBEM, CODIGOPATRIMONIOOBJCTB) "
                       "VALUES (1, 1, 55, 'MESA CIAP', 1)"));
    dialogos.Responder(0);
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(ir(1));
    EXPECT_THROW(ds().Delete(), EAbort);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    ASSERT_EQ(dialogos.perguntas().size(), 1);
    EXPECT_EQ(dialogos.perguntas().front().texto,
              QStringLiteral("Existem lançamentos no \"CIAP - Cadastro de Bens\" vinculados a este Item!\n\nNúmero do "
                             "Bem: 55\nDescrição: MESA CIAP\n\nPara poder excluir este Item, primeiramente deverá "
                             "ser excluído o Bem no \"CIAP - Cadastro de Bens\"."));
    // Without a description the link does not hold it back.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE LCTOBEM SET DESCRBEM = NULL"));
    ASSERT_TRUE(ir(1));
    EXPECT_EQ(mensagemDoDelete(ds()), QString());
}

// ---- suggestions

TEST_F(PatrimonioObjCtb, NumbersAreSuggestedWithinCompanyEstablishmentAndAccount) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    // Without automatic numbering only the addition is suggested.
    ds().Append();
    digitar(dm, QStringLiteral("CODIGOEMPRESA"), 1);
    digitar(dm, QStringLiteral("CODIGOESTAB"), 1);
    digitar(dm, QStringLiteral("CONTACTB"), 1101);
    digitar(dm, QStringLiteral("NUMEROITEM"), {});
    EXPECT_TRUE(ds().FieldByName(QStringLiteral("NUMEROITEM")).IsNull());
    ds().FieldByName(QStringLiteral("NUMEROITEM")).SetAsInteger(1);
    digitar(dm, QStringLiteral("NUMEROADICAO"), {});
    EXPECT_EQ(ds().FieldByName(QStringLiteral("NUMEROADICAO")).AsInteger(), 1);
    ds().Cancel();

    db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET USANUMERACAOAUTO = '1' WHERE CODIGOEMPRESA = 1"));
    ds().Append();
    digitar(dm, QStringLiteral("CODIGOEMPRESA"), 1);
    digitar(dm, QStringLiteral("CODIGOESTAB"), 1);
    digitar(dm, QStringLiteral("CONTACTB"), 1101);
    digitar(dm, QStringLiteral("NUMEROITEM"), {});
    EXPECT_EQ(ds().FieldByName(QStringLiteral("NUMEROITEM")).AsInteger(), 2);
    digitar(dm, QStringLiteral("NUMEROADICAO"), {});
    EXPECT_EQ(ds().FieldByName(QStringLiteral("NUMEROADICAO")).AsInteger(), 0);
    // A repeated addition is said, not refused.
    ds().FieldByName(QStringLiteral("NUMEROITEM")).SetAsInteger(1);
    dialogos.Responder(0);
    digitar(dm, QStringLiteral("NUMEROADICAO"), 0);
    ASSERT_EQ(dialogos.perguntas().size(), 1);
    EXPECT_EQ(dialogos.perguntas().front().texto, QStringLiteral("Já existe um item cadastrado com o mesmo número de Adição!"));
    ds().Cancel();
}

struct Sugestao {
    const char* nome;
    QDate aquisicao;
    double taxa;
    int dacon;
    QDate inicioCredito;
    const char* campo;
    QVariant esperado;
};

void PrintTo(const Sugestao& s, std::ostream* os) { *os << s.nome; }

class Sugestoes : public PatrimonioObjCtb, public ::testing::WithParamInterface<Sugestao> {};

TEST_P(Sugestoes, OnEnteringTheField) {
    const Sugestao& s = GetParam();
    Novo n;
    n.data = s.aquisicao;
    n.valor = 12000;
    n.dacon = s.dacon;
    novo(dm, n);
    digitar(dm, QStringLiteral("PERCENTENCARGO"), s.taxa);
    if (s.inicioCredito.isValid())
        digitar(dm, QStringLiteral("DATAINICIALCRED"), s.inicioCredito);
    digitar(dm, QString::fromLatin1(s.campo), {});
    const QVariant v = ds().FieldByName(QString::fromLatin1(s.campo)).AsVariant();
    if (s.esperado.typeId() == QMetaType::QDate)
        EXPECT_EQ(v.toDate(), s.esperado.toDate());
    else
        EXPECT_DOUBLE_EQ(v.toDouble(), s.esperado.toDouble());
    ds().Cancel();
}

// The fiscal year starts on 01/01/2024. 12,000.00 at 10 %: 100.00 a month.
const Sugestao sugestoes[] = {
    // From 15/06/2023: 16 days of June at 100 / 30, then 6 whole months to 31/12 less one: 500 + 53.33.
    {"AcumuladoAntesDoExercicio", QDate(2023, 6, 15), 10, 1, {}, "VALORENCARGOACUM", 553.33},
    // 28/02/2023 of a 28-day February counts one day of a 30-day month.
    {"AcumuladoUltimoDiaDeFevereiro", QDate(2023, 2, 28), 10, 1, {}, "VALORENCARGOACUM", 903.33},
    {"AcumuladoNuncaAcimaDoValor", QDate(2000, 1, 10), 10, 1, {}, "VALORENCARGOACUM", 12000.0},
    {"TaxaDaConta", QDate(2024, 3, 10), 0, 1, {}, "PERCENTENCARGO", 0.0},
    {"CreditoInicialNaAquisicao", QDate(2024, 3, 10), 10, 2, {}, "DATAINICIALCRED", QDate(2024, 3, 10)},
    {"Credito48MesesNoFimDoMes", QDate(2024, 3, 10), 10, 4, QDate(2024, 3, 15), "DATAFINALCRED", QDate(2028, 2, 29)},
    {"CreditoDepreciacaoPelaTaxa", QDate(2024, 3, 10), 10, 6, QDate(2024, 3, 15), "DATAFINALCRED", QDate(2034, 3, 14)},
    {"CreditoDepreciacaoTaxaTruncada", QDate(2024, 3, 10), 10.9, 6, QDate(2024, 3, 15), "DATAFINALCRED", QDate(2034, 3, 14)},
    {"CreditoDepreciacaoSemTaxa", QDate(2024, 3, 10), 0, 6, QDate(2024, 3, 15), "DATAFINALCRED", QDate(2124, 3, 14)},
};

INSTANTIATE_TEST_SUITE_P(, Sugestoes, ::testing::ValuesIn(sugestoes), [](const auto& i) { return std::string(i.param.nome); });

// ---- import, the other modules, the conversion history

TEST_F(PatrimonioObjCtb, ImportedItemsGetTheirObjectsAndTheImportMark) {
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("itens.csv"));
    QFile arquivo(nome);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(
        "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;NUMEROITEM;NUMEROADICAO;DATALCTORUK;QUANTIDADE;VALORPATRIMONIO;PERCENTENCARGO;DESCRPATRIMONIO\n"
        "1;1;1101;1;0;10/01/2020;2;5000,00;20;Torno\n"
        "1;1;1101;2;0;10/01/2020;1;800,00;20;\n");
    arquivo.close();
    QString erros;
    QTextStream saida(&erros);
    ASSERT_EQ(ExecutarImportacao(db(), QStringLiteral("TnRukDMPatrimonioObjCtb"), nome, saida), 0) << erros.toStdString();
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("ORIGEMDADO = 3 AND TIPOENTRADA = 1")), 2);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ")), 2);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO = '*** Importacao ***'")), 1);
    // A refused row leaves nothing of the file.
    arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
    arquivo.write(
        "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;NUMEROITEM;NUMEROADICAO;DATALCTORUK;QUANTIDADE;VALORPATRIMONIO;DESCRPATRIMONIO\n"
        "1;1;1101;3;0;10/01/2020;1;100,00;Prensa\n"
        "1;1;1101;4;0;10/01/2020;1;0;Serra\n");
    arquivo.close();
    erros.clear();
    EXPECT_EQ(ExecutarImportacao(db(), QStringLiteral("TnRukDMPatrimonioObjCtb"), nome, saida), 1);
    EXPECT_TRUE(erros.contains(QStringLiteral("Valor do item deve ser maior que zero."))) << erros.toStdString();
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB")), 2);
}

TEST_F(PatrimonioObjCtb, TheQueryMarksClosedRowsAndTheConversionHistoryFindsTheItemByKey) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1'"));
    TnRukDCPatrimonioObjCtb consulta;
    consulta.Abrir();
    ASSERT_EQ(consulta.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(consulta.nClientDataSet().FieldByName(QStringLiteral("DESCRPATRIMONIO")).AsString(), QStringLiteral("Mesa de reunião"));
    EXPECT_EQ(consulta.Definicao().tipoForm, TipoForm::ConGridInativo);
    EXPECT_EQ(consulta.Definicao().valoresInativos, QStringLiteral("1"));

    auto* registro = qobject_cast<TnDMDataSet*>(PrepararDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), QStringLiteral("Consulta")));
    ASSERT_NE(registro, nullptr);
    TnClientDataSet& r = registro->nClientDataSet();
    if (!r.Active())
        static_cast<TnDMClientDataSet*>(registro)->Abrir();
    r.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"));
    r.SetRange({1, 1}, {1, 1});
    EXPECT_EQ(r.RecordCount(), 1);
    DestruirDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), QStringLiteral("Consulta"));
}

TEST_F(PatrimonioObjCtb, AClosedItemSaysHowItLeft) {
    novo(dm, {});
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    baixa(1, 1, 1, QDate(2024, 4, 10), 1000, 10, 1);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1'"));
    ASSERT_TRUE(ir(1));
    EXPECT_EQ(dm.MontarTextoAux(), QStringLiteral("Vendido em: 10/04/2024"));
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '0'"));
    ASSERT_TRUE(ir(1));
    EXPECT_EQ(dm.MontarTextoAux(), QString());
}

}  // namespace
