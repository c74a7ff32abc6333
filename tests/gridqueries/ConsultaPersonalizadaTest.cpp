// The asset module's custom queries, headless: the generator's catalogue and menu entry, a query over
// assets and their allocations saved and then run by the type-10 runner and printed, the refusals
// (a field gone, no link, values of the wrong kind, a repeated name) and typed filter values that
// stay values whatever they hold.
#include "base/RukServicos.h"
#include "consulta/ConsultaPersonalizada.h"
#include "consulta/DPConsultaPersonalizada.h"
#include "data/ClientDataSet.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "gridqueries/nRukDPConfiguradorConsultaPersonalizada.h"
#include "gui/impressao/ImpressaoRelatorio.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "support/BemCompleto.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Pdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Names under which the registers are looked up. They serve as keys in the picked tables, in the
// saved definition and in the class registry.
const QString kBem = QStringLiteral("TnRukDMRUKBEM");
const QString kConta = QStringLiteral("TnRukDMRUKBEMCONTACONTABIL");
const QString kDocumento = QStringLiteral("TnRukDMRUKBEMDOCUMENTOFISCAL");
const QString kPessoa = QStringLiteral("TnOrqDMPessoa");
const QString kPlano = QStringLiteral("TnLuxDMPlanoEspec");

// Builds queries through the generator's form as a user would, without a window, and reads them
// back through the runner. The two halves share nothing but the row that Gravar writes.
class ConsultaPersonalizada : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // The active company is read from the session. It is the 1 that appears as :PCODIGOEMPRESA
        // in the generated SQL and keeps the assets of company 2 out.
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
        gerador = std::unique_ptr<TnRukDPConfiguradorConsultaPersonalizada>(
            static_cast<TnRukDPConfiguradorConsultaPersonalizada*>(CriarDMNovo(QStringLiteral("TnRukDPConfiguradorConsultaPersonalizada"))));
        // The form is held by a plain pointer and works on the generator, so it must not be used
        // after gerador is reset.
        form = new TnFrmConfiguradorConsultaPersonalizada(gerador.get());
        gerador->AntesConfigurar(form);
        gerador->DepoisConfigurar(form);
    }
    // The generator is released first, while what the base SetUp prepared is still in place.
    void TearDown() override {
        gerador.reset();
        EmpresaSessaoTest::TearDown();
    }

    // Returns the form's own query, not a copy, so what a test changes here is what MostrarSQL
    // shows and Gravar saves.
    TnConsultaPersonalizada& consulta() { return form->Consulta(); }

    // Assets 1 and 2 of company 1 with their allocation, purchase document and supplier; asset 3 of
    // company 2, which no query of company 1 shows.
    void bens() {
        criarBemCompleto(1, QStringLiteral("Mesa de reunião"));
        criarBemCompleto(2, QStringLiteral("Cadeira giratória"));
        InsertRukBem()
            .SetCodigoEmpresa(2)
            .SetNumeroBem(3)
            .SetDataAquisicao(QDate(2024, 3, 10))
            .SetDataIncorporacao(QDate(2024, 3, 10))
            .SetQuantidade(1)
            .SetValor(500)
            .SetDescrisao(QStringLiteral("Bem de outra empresa"))
            .ExecSQL();
    }

    // The order of the picks matters: the assets come first and become T1, the allocations become
    // T2. The fields come out as columns in the order they are included.
    void bensEAlocacoes() {
        consulta().IncluirTabela(kBem);
        consulta().IncluirTabela(kConta);
        consulta().IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
        consulta().IncluirCampo(kBem, QStringLiteral("DESCRISAO"));
        consulta().IncluirCampo(kConta, QStringLiteral("CONTACTB"));
        consulta().IncluirCampo(kConta, QStringLiteral("VALOR"));
        // The last argument asks for descending order, so asset 2 comes before asset 1 in the
        // results.
        consulta().IncluirOrdem(kBem, QStringLiteral("NUMEROBEM"), true);
    }

    // Saves the current query under a name and returns its code. It checks with EXPECT because an
    // ASSERT cannot be used in a function that returns a value, so the test goes on after a failed
    // save. Tests that expect a refusal call form->Gravar themselves.
    qint64 gravar(const QString& nome) {
        gerador->Param(QStringLiteral("pNomeConsulta")).SetAsString(nome);
        form->Gravar();
        EXPECT_FALSE(gerador->TemErro()) << gerador->TextoMensagens().toStdString();
        return gerador->CodigoGravado();
    }

    // Creates the runner the way the menu does, by action type 10, and hands over ownership. The
    // code has to be set before Processar, which loads the saved query by it.
    std::unique_ptr<TnDM> executor(qint64 codigo) {
        std::unique_ptr<TnDM> dm(CriarDMActionPower(10));
        auto* p = dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
        EXPECT_NE(p, nullptr);
        if (p)
            p->SetCodigoConsulta(codigo);
        return dm;
    }

    // Reads one column as display text, top to bottom. The walk is done on a cloned cursor so that
    // the data set under test keeps its own position.
    static QStringList coluna(TnClientDataSet& ds, int campo) {
        QStringList out;
        TnClientDataSet c;
        c.CloneCursor(ds);
        for (c.First(); !c.Eof(); c.Next())
            out << TextoExibicaoCampo(c.Fields(campo));
        return out;
    }

    std::unique_ptr<TnRukDPConfiguradorConsultaPersonalizada> gerador;
    TnFrmConfiguradorConsultaPersonalizada* form = nullptr;
};

TEST_F(ConsultaPersonalizada, TheGeneratorOffersTheCatalogueInItsOrderAndRunsItsQueriesAsType10) {
    EXPECT_EQ(form->TipoAction(), 10);
    EXPECT_TRUE(form->errosNavBar().isEmpty()) << form->errosNavBar().join(u'\n').toStdString();
    // ASSERT because the two lines below index both groups.
    ASSERT_EQ(form->navBar().size(), 2);
    EXPECT_EQ(form->navBar().at(0).titulo, QStringLiteral("Cadastros"));
    EXPECT_EQ(form->navBar().at(1).titulo, QStringLiteral("Movimento"));
    // The groups are flattened into one list, so the comparison covers the order inside each group
    // and across them.
    QStringList classes;
    for (const auto& g : form->navBar())
        for (const auto& i : g.itens)
            classes << i.classe;
    EXPECT_EQ(classes, (QStringList{kBem, kConta, QStringLiteral("TnRukDMRUKCFGBEM"), QStringLiteral("TnRukDMRUKCFGDACON"), kDocumento,
                                    QStringLiteral("TnRukDMRUKCFGBEMUNIDADEPRODUZIDA"), kPessoa, kPlano, QStringLiteral("TnRukDMRUKTABELACTB"),
                                    QStringLiteral("TnRukDMRUKENCCONTACONTABIL"), QStringLiteral("TnRukDMRUKAGLUTINACAO"),
                                    QStringLiteral("TnRukDMRukBaixaBemContaContabil"), QStringLiteral("TnRukDMRUKREAVALIACAO")}));
    // The source is what the register reads from, which need not be named after the class: for the
    // fiscal documents it ends in COMP.
    EXPECT_EQ(consulta().FindDM(kDocumento)->fonte, QStringLiteral("RUKBEMDOCUMENTOFISCALCOMP"));
    EXPECT_EQ(consulta().FindDM(kBem)->fonte, QStringLiteral("RUKBEM"));
    EXPECT_TRUE(PossuiActionPowerInfo(10));
}

TEST_F(ConsultaPersonalizada, TheMenuEntryComesOnlyWithTheAssetModuleAndEachSavedQueryBringsItsOwn) {
    // The set of active modules and the action names it must give, in menu order.
    struct Caso {
        ModuleSet modulos;
        QStringList acoes;
    };
    bens();
    bensEAlocacoes();
    // The query is saved before the menu is built, because each saved query adds an action whose
    // name ends in its code.
    const qint64 codigo = gravar(QStringLiteral("Bens e alocações"));
    const QString salva = QStringLiteral("actConsultaPersonalizada%1").arg(codigo);
    // With other modules the list is empty, although a saved query exists.
    for (const Caso& c : {Caso{{Modulo::Patrimonio}, {salva, QStringLiteral("actTnRukDPConfiguradorConsultaPersonalizada")}},
                          Caso{{Modulo::Fiscal, Modulo::GestaoEmpresarial}, {}}}) {
        TnActionList lista;
        gerador->GerarPrincAction(lista, {}, c.modulos);
        QStringList nomes;
        for (const auto& a : lista)
            nomes << a->name;
        EXPECT_EQ(nomes, c.acoes);
        // Holds just for the asset module's case and guards the indexing below it.
        if (lista.count() == 2) {
            const TnAction& q = lista.at(0);
            EXPECT_EQ(q.caption, QStringLiteral("Bens e alocações"));
            EXPECT_EQ(q.tipoAcao, 10);
            EXPECT_EQ(lista.at(1).category, QStringLiteral("Consultas\\001 Consultas Personalizadas"));
            EXPECT_EQ(lista.at(1).caption, QStringLiteral("Gerador de Consultas"));
            EXPECT_EQ(lista.at(1).index, 0);
            // The saved query sits in the same menu category as the generator itself.
            EXPECT_EQ(q.category, lista.at(1).category);
        }
    }
}

TEST_F(ConsultaPersonalizada, AQueryOverAssetsAndAllocationsIsShownSavedRunAndPrinted) {
    bens();
    bensEAlocacoes();
    form->MostrarSQL();
    // The column aliases carry the table alias, so equal field names from two registers would not
    // collide. The LEFT JOIN keeps assets without an allocation. The company is a named parameter,
    // and its value is listed on the line after the statement.
    EXPECT_EQ(form->SQL().toStdString(),
              QStringLiteral("SELECT T1.NUMEROBEM AS T1_NUMEROBEM, T1.DESCRISAO AS T1_DESCRISAO, T2.CONTACTB AS T2_CONTACTB, "
                             "T2.VALOR AS T2_VALOR FROM RUKBEM T1 LEFT JOIN RUKBEMCONTACONTABIL T2 ON T2.CODIGOEMPRESA = T1.CODIGOEMPRESA "
                             "AND T2.CODIGOBEM = T1.CODIGOBEM WHERE T1.CODIGOEMPRESA = :pCodigoEmpresa "
                             "ORDER BY T1.NUMEROBEM DESC\n:PCODIGOEMPRESA = 1")
                  .toStdString());
    const qint64 codigo = gravar(QStringLiteral("Bens e alocações"));
    // Without a code there is nothing to run, so the test stops here.
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(contar(QStringLiteral("RUK_CONSULTAPERSONALIZADA")), 1);

    // The runner knows nothing of the generator's form: it reads what was saved.
    auto dm = executor(codigo);
    auto& p = *dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    TnClientDataSet& ds = p.Dados();
    ASSERT_EQ(ds.FieldCount(), 4);
    // The heading is the register's label for the field, not the T1_NUMEROBEM alias of the
    // statement.
    EXPECT_EQ(ds.Fields(0).DisplayLabel(), QStringLiteral("Número Bem"));
    // Descending by number, as bensEAlocacoes asked. Asset 3 belongs to company 2 and must not
    // appear.
    EXPECT_EQ(coluna(ds, 0), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(coluna(ds, 1), (QStringList{QStringLiteral("Cadeira giratória"), QStringLiteral("Mesa de reunião")}));
    EXPECT_EQ(coluna(ds, 2), (QStringList{QStringLiteral("10"), QStringLiteral("10")}));

    // The report is built from the processed runner, so Processar has to come first. Its title is
    // the name the query was saved under.
    const TnRelatorio r = TnRelatorio::DoProcesso(p);
    EXPECT_EQ(r.titulo, QStringLiteral("Bens e alocações"));
    EXPECT_EQ(r.linhas(), 2);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("consulta.pdf"));
    QString erro;
    ASSERT_TRUE(ImpressaoGui::GravarPdf(r, arquivo, &erro)) << erro.toStdString();
    // The text is extracted from the written PDF, so the check covers what really reached the
    // page, accents included.
    const QString texto = textoPdf(arquivo);
    for (const char* esperado : {"Bens e alocações", "Número Bem", "Cadeira giratória", "Mesa de reunião", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Bem de outra empresa")));
    // The CSV uses the same labels as the printed report, separated by semicolons.
    EXPECT_TRUE(r.Csv().contains(QStringLiteral("Número Bem;"))) << r.Csv().toStdString();
}

// The asset register as a later version would have it: without the asset number.
class RegistroSemNumero : public TnDMClientDataSet {
public:
    // NUMEROBEM is missing from both the statement and the field definitions. The caption is the
    // one the refusal message must quote.
    explicit RegistroSemNumero(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        TnFormDefinicao& d = Definicao();
        d.sql = QStringLiteral("Select CODIGOBEM, CODIGOEMPRESA, DESCRISAO from RUKBEM ORDER BY CODIGOBEM");
        d.caption = QStringLiteral("Cadastro Bem");
        d.campo(QStringLiteral("CODIGOBEM")).label = QStringLiteral("Chave do Lançamento");
        d.campo(QStringLiteral("CODIGOEMPRESA")).label = QStringLiteral("Empresa");
        d.campo(QStringLiteral("DESCRISAO")).label = QStringLiteral("Descrição");
    }
};

TEST_F(ConsultaPersonalizada, ASavedQueryNamingAFieldThatNoLongerExistsIsRefused) {
    bens();
    bensEAlocacoes();
    const qint64 codigo = gravar(QStringLiteral("Bens e alocações"));
    // Its value is irrelevant: the address identifies who made the registration, and the same
    // address has to be passed to take it back.
    const int dono = 0;
    // Done after the save, so the query is saved with the full register and meets the reduced one
    // when it runs.
    nRegisterClass(
        kBem, [](QObject* o) -> TnDM* { return new RegistroSemNumero(o); }, &dono);
    auto dm = executor(codigo);
    auto& p = *dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
    // The result is kept aside so that the replacement class is unregistered before any check.
    // Left in place, it would stay behind the kBem name for whatever runs next.
    const bool ok = p.Processar();
    nUnRegisterClass(kBem, &dono);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(p.TextoMensagens().contains(
        QStringLiteral("A consulta \"Bens e alocações\" usa o campo NUMEROBEM de \"Cadastro Bem\", que não existe mais.")))
        << p.TextoMensagens().toStdString();
    // Passes when the data set was left closed or when it is open without rows.
    EXPECT_FALSE(p.Dados().Active() && p.Dados().RecordCount() > 0);
    EXPECT_TRUE(p.SqlExecutado().sql.isEmpty());  // nothing was asked of the database
    // With the register as it is, the same query runs again.
    auto de_novo = executor(codigo);
    // A fresh runner is created after the unregistering, so this run looks the class up again and
    // finds the usual one.
    EXPECT_TRUE(dynamic_cast<TnDPConsultaPersonalizada*>(de_novo.get())->Processar());
}

// One filter on the asset's description. numeros holds the asset numbers it must find, which are
// the positions, from 1, in the list of descriptions inside the test.
struct CasoFiltro {
    const char* nome;
    TnOperadorFiltro operador;
    const char* valor;
    QStringList numeros;
};

// Joins the fixture with a parameter source, as TEST_P needs both. The plain TEST_F tests go on
// using the base alone.
class FiltroLiteral : public ConsultaPersonalizada, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltroLiteral, ATypedValueIsStoredAndMatchedAsItself) {
    const CasoFiltro& c = GetParam();
    // Counts up with the list, so "Mesa" is asset 1, "Armário_A" is 4 and the text with the DELETE
    // is 6.
    int numero = 0;
    for (const char* descricao : {"Mesa", "Cadeira 100% couro", "x' OR '1'='1", "Armário_A", "ArmárioBA", "Mesa'; DELETE FROM RUKBEM; --"})
        criarBemCompleto(++numero, QString::fromUtf8(descricao), false);
    consulta().IncluirTabela(kBem);
    consulta().IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
    consulta().IncluirOrdem(kBem, QStringLiteral("NUMEROBEM"));
    consulta().IncluirFiltro({kBem, QStringLiteral("DESCRISAO"), c.operador, QString::fromUtf8(c.valor)});
    const qint64 codigo = gravar(QStringLiteral("Filtro"));
    // The saved definition is read straight from the table, past the query class, to see that the
    // typed value was stored without escaping or change.
    const auto salvo = db().ExecutarSQL(QStringLiteral("SELECT DEFINICAO FROM RUK_CONSULTAPERSONALIZADA"));
    const QJsonObject definicao = QJsonDocument::fromJson(salvo->Value(0).toString().toUtf8()).object();
    EXPECT_EQ(definicao[QStringLiteral("filtros")][0][QStringLiteral("valor")].toString(), QString::fromUtf8(c.valor));

    auto dm = executor(codigo);
    auto& p = *dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(coluna(p.Dados(), 0), c.numeros);
    // The value must not be part of the executed statement, which holds if it travels as a
    // parameter.
    EXPECT_FALSE(p.SqlExecutado().sql.contains(QString::fromUtf8(c.valor)));
    // All six assets are still there, so the DELETE typed as a value was compared and not
    // executed.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 6);
}

// Wildcards must match themselves. As a wildcard, "%" would find all six assets, and "o_" would
// also find "ArmárioBA", where an o is followed by another character. "mesa" finds 1 and 6 because
// the comparison ignores case, while Diferente with "Mesa" leaves out 1 alone, since asset 6
// merely begins with that word.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroLiteral,
    ::testing::Values(CasoFiltro{"Quote", TnOperadorFiltro::Igual, "x' OR '1'='1", {QStringLiteral("3")}},
                      CasoFiltro{"Statement", TnOperadorFiltro::Igual, "Mesa'; DELETE FROM RUKBEM; --", {QStringLiteral("6")}},
                      CasoFiltro{"StatementInLike", TnOperadorFiltro::Contem, "'; DELETE FROM RUKBEM; --", {QStringLiteral("6")}},
                      CasoFiltro{"PercentIsAPercent", TnOperadorFiltro::Contem, "%", {QStringLiteral("2")}},
                      CasoFiltro{"UnderscoreIsAnUnderscore", TnOperadorFiltro::Contem, "o_", {QStringLiteral("4")}},
                      CasoFiltro{"StartsWithIgnoringCase", TnOperadorFiltro::ComecaCom, "mesa", {QStringLiteral("1"), QStringLiteral("6")}},
                      CasoFiltro{"Different",
                                 TnOperadorFiltro::Diferente,
                                 "Mesa",
                                 {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}}),
    [](const ::testing::TestParamInfo<CasoFiltro>& i) { return std::string(i.param.nome); });

TEST_F(ConsultaPersonalizada, FiscalDocumentsJoinTheirSupplierAndTheirAsset) {
    bens();
    // tabelas is in pick order, so the documents are T1 and the other register T2 in the expected
    // join. campo is taken from the second register.
    struct Caso {
        QStringList tabelas;
        QString juncao;
        QString campo;
        QStringList esperado;
    };
    const QList<Caso> casos{
        {{kDocumento, kPessoa},
         QStringLiteral("ON T2.CODIGOPESSOA = T1.CODIGOPESSOA"),
         QStringLiteral("NOMEPESSOA"),
         {QStringLiteral("Fornecedor Ltda"), QStringLiteral("Fornecedor Ltda")}},
        {{kDocumento, kBem},
         QStringLiteral("T2.CODIGOBEM = T1.CODIGOBEM"),
         QStringLiteral("DESCRISAO"),
         {QStringLiteral("Mesa de reunião"), QStringLiteral("Cadeira giratória")}},
    };
    for (const Caso& c : casos) {
        // The same form serves both cases, so the picks of the previous one have to be cleared
        // first.
        consulta().Limpar();
        for (const QString& t : c.tabelas)
            consulta().IncluirTabela(t);
        consulta().IncluirCampo(kDocumento, QStringLiteral("NUMERONF"));
        consulta().IncluirCampo(c.tabelas.at(1), c.campo);
        // Ordering by document number fixes the row order, which the comparison of whole lists
        // below depends on.
        consulta().IncluirOrdem(kDocumento, QStringLiteral("NUMERONF"));
        form->MostrarSQL();
        EXPECT_TRUE(form->SQL().contains(c.juncao)) << form->SQL().toStdString();
        // The register names make a different query name for each case, as a repeated name would
        // be refused.
        const qint64 codigo = gravar(c.tabelas.join(u' '));
        auto dm = executor(codigo);
        auto& p = *dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
        ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        // Column 1 is the second field included, the one that comes through the join.
        EXPECT_EQ(coluna(p.Dados(), 1), c.esperado) << c.tabelas.join(u' ').toStdString();
    }
}

TEST_F(ConsultaPersonalizada, RowsThatCarryAGeneratedCodeJoinTheRegisterItNumbers) {
    struct Caso {
        // The two registers in pick order, one field from each, and the join expected between
        // them.
        QString esquerda, campoEsquerda, direita, campoDireita, juncao;
    };
    // Here the link is the generated code of the other register, not the asset's code: a write-off
    // points at its allocation and a revaluation at its configuration.
    const QList<Caso> casos{
        {QStringLiteral("TnRukDMRukBaixaBemContaContabil"), QStringLiteral("VALOR"), kConta, QStringLiteral("CONTACTB"),
         QStringLiteral("ON T2.CODIGOBEMCONTACONTABIL = T1.CODIGOBEMCONTACONTABIL")},
        {QStringLiteral("TnRukDMRUKREAVALIACAO"), QStringLiteral("VALORNOVO"), QStringLiteral("TnRukDMRUKCFGBEM"), QStringLiteral("VIDAUTIL"),
         QStringLiteral("ON T2.CODIGOCFGBEM = T1.CODIGOCFGBEM")},
    };
    for (const Caso& c : casos) {
        consulta().Limpar();
        consulta().IncluirTabela(c.esquerda);
        consulta().IncluirTabela(c.direita);
        consulta().IncluirCampo(c.esquerda, c.campoEsquerda);
        consulta().IncluirCampo(c.direita, c.campoDireita);
        form->MostrarSQL();
        EXPECT_TRUE(form->SQL().contains(c.juncao)) << form->SQL().toStdString();
        // No assets are created in this test. What counts is the join text and that the database
        // accepts the statement, even if it returns no rows.
        const qint64 codigo = gravar(c.esquerda);
        auto dm = executor(codigo);
        auto& p = *dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();  // the statement is valid SQL on this database
    }
}

TEST_F(ConsultaPersonalizada, WhatCannotBeBuiltIsRefusedAndNothingIsSaved) {
    struct Caso {
        const char* nome;
        // Fills an empty query with the picks of the case. It works on the form's own query, which
        // is passed by reference.
        std::function<void(TnConsultaPersonalizada&)> montar;
        QString mensagem;
    };
    // Each case breaks a single rule and is otherwise complete, so the expected message points at
    // that rule.
    const QList<Caso> casos{
        {"nothing picked", [](TnConsultaPersonalizada&) {}, QStringLiteral("Selecione ao menos um cadastro para a consulta.")},
        {"no field", [](TnConsultaPersonalizada& c) { c.IncluirTabela(kBem); }, QStringLiteral("Selecione ao menos um campo para a consulta.")},
        {"no link",
         [](TnConsultaPersonalizada& c) {
             c.IncluirTabela(kBem);
             c.IncluirTabela(kPlano);
             // A field is picked so that the missing link is what stops the query, not the lack of
             // fields.
             c.IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
         },
         QStringLiteral("O cadastro \"Plano de Contas\" não tem ligação com os outros cadastros da consulta.")},
        {"integer",
         [](TnConsultaPersonalizada& c) {
             c.IncluirTabela(kBem);
             c.IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
             // The value is checked against the type of the field. It starts with a digit, so a
             // lenient parse would have taken the 1 and hidden the rest.
             c.IncluirFiltro({kBem, QStringLiteral("NUMEROBEM"), TnOperadorFiltro::Igual, QStringLiteral("1 OR 1=1")});
         },
         QStringLiteral("Filtro \"Cadastro Bem.Número Bem\": '1 OR 1=1' não é um valor inteiro válido")},
        {"date",
         [](TnConsultaPersonalizada& c) {
             c.IncluirTabela(kBem);
             c.IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
             // It has the shape of a date, but February has no day 31, so the calendar is checked
             // as well as the format.
             c.IncluirFiltro({kBem, QStringLiteral("DATAAQUISICAO"), TnOperadorFiltro::Maior, QStringLiteral("31/02/2024")});
         },
         QStringLiteral("Filtro \"Cadastro Bem.Data Aquisição\": '31/02/2024' não é uma data válida")},
        {"like on a number",
         [](TnConsultaPersonalizada& c) {
             c.IncluirTabela(kBem);
             c.IncluirCampo(kBem, QStringLiteral("NUMEROBEM"));
             // The value alone would be valid for this number field. It is the operator that needs
             // text.
             c.IncluirFiltro({kBem, QStringLiteral("VALOR"), TnOperadorFiltro::Contem, QStringLiteral("1")});
         },
         QStringLiteral("Filtro \"Cadastro Bem.Valor do Bem\": o operador \"Contém\" vale só para campos de texto.")},
    };
    for (const Caso& c : casos) {
        // Whatever the previous case picked would otherwise still be in the form and could change
        // the message.
        consulta().Limpar();
        c.montar(consulta());
        // A name is given so that its absence cannot be the reason for the refusal.
        gerador->Param(QStringLiteral("pNomeConsulta")).SetAsString(QStringLiteral("Recusada"));
        form->Gravar();
        EXPECT_TRUE(gerador->TextoMensagens().contains(c.mensagem)) << c.nome << ": " << gerador->TextoMensagens().toStdString();
        // Checked in each round, so a case that wrongly saved a row is named by its own failure.
        EXPECT_EQ(contar(QStringLiteral("RUK_CONSULTAPERSONALIZADA")), 0) << c.nome;
    }
}

TEST_F(ConsultaPersonalizada, ANameIsRequiredAndSavedOnlyOnce) {
    // No assets are created: saving depends on the definition, not on rows being there to show.
    bensEAlocacoes();
    gravar(QStringLiteral("Bens e alocações"));
    // The second name differs from the saved one just in case, accented letters included, and
    // still counts as a repetition. The message quotes the name as it was saved first.
    for (const auto& [nome, mensagem] :
         {std::pair{QStringLiteral(""), QStringLiteral("O parâmetro \"Nome da Consulta\" é obrigatório.")},
          std::pair{QStringLiteral("BENS E ALOCAÇÕES"), QStringLiteral("Já existe uma consulta com o nome \"Bens e alocações\".")}}) {
        gerador->Param(QStringLiteral("pNomeConsulta")).SetAsString(nome);
        form->Gravar();
        EXPECT_TRUE(gerador->TextoMensagens().contains(mensagem)) << gerador->TextoMensagens().toStdString();
        // The one row is the query saved at the start; neither attempt adds another.
        EXPECT_EQ(contar(QStringLiteral("RUK_CONSULTAPERSONALIZADA")), 1);
    }
}

TEST_F(ConsultaPersonalizada, ChoicesOutsideTheCatalogueAreRefused) {
    // A register outside the catalogue cannot be picked by its class name.
    EXPECT_THROW(consulta().IncluirTabela(QStringLiteral("TnRukDMRukGrupo")), nException);
    consulta().IncluirTabela(kBem);
    // The same register cannot be picked twice in one query.
    EXPECT_THROW(consulta().IncluirTabela(kBem), nException);
    // The register is picked, but it offers no field of this name.
    EXPECT_THROW(consulta().IncluirCampo(kBem, QStringLiteral("SENHA")), nException);
    EXPECT_THROW(consulta().IncluirCampo(kConta, QStringLiteral("CONTACTB")), nException);  // not picked
    // A stored source other than what the register reads is not taken from the saved text.
    TnConsultaPersonalizada outra;
    // The class is a real entry of the catalogue, so the source that differs from its own RUKBEM
    // is what must raise.
    const QJsonObject json{{QStringLiteral("tabelas"),
                            QJsonArray{QJsonObject{{QStringLiteral("classe"), kBem}, {QStringLiteral("visao"), QStringLiteral("USUARIO")}}}}};
    // The refusal comes while the text is loaded, before any statement is built from it.
    EXPECT_THROW(outra.CarregarJson(json, QStringLiteral("Adulterada")), nException);
}

}  // namespace
