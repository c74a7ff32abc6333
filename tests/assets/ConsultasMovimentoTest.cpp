// The read-only grids over the charges, the merges and the residual-value changes.
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the company session fixture; the subclass gives these tests a suite name of
// their own.
class ConsultasMovimento : public EmpresaSessaoTest {};

TEST_F(ConsultasMovimento, EachGridReadsItsTableWithItsLabelsAndOneHiddenAction) {
    // The single row goes into RUKAGLUTINACAO, so that case expects one record and the other two
    // expect none. A grid bound to the wrong table would show up in the counts.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKAGLUTINACAO (CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO) "
                                          "VALUES (1, 10, 20, :d)"),
                           {{QStringLiteral("d"), QDate(2024, 5, 1)}});
    struct Caso {
        const char* classe;
        const char* caption;
        const char* campo;
        const char* label;
        const char* categoria;
        const char* acao;
        int indice;
        // Compared with ChavePrimaria(); an empty string means that the class must declare no
        // primary key.
        const char* chave;
        int linhas;
    };
    const Caso casos[] = {
        {"TnRukDMRUKENCCONTACONTABIL", "Encargo por Conta Contabil", "VALOR", "Valor Encargo", "30 Movimentação", "Encargo por Conta Contabil",
         10, "CODIGOENCCONTACONTABIL", 0},
        {"TnRukDMRUKAGLUTINACAO", "Aglutinação", "CODIGOBEMAGLUTINADO", "Chave do Lançamento Aglutinado", "30 Movimentação", "Aglutinação", 10,
         "CODIGOAGLUTINACAO", 1},
        {"TnRukDMRUKREAVALIACAO", "Alteração Valor Residual", "VALORRESIDUALENCARGO", "Valor Residual Encargo", "01 Cadastros\\Consultas",
         "Alteração Valor Residual", 0, "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        // The unique_ptr owns the module and dm is a typed view of the same object, so base has to
        // live as long as dm is used. qobject_cast gives null for another type, hence the assert
        // before the first use.
        std::unique_ptr<TnDM> base(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = qobject_cast<TnDMClientDataSet*>(base.get());
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->Definicao().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(dm->Definicao().tipoForm, TipoForm::ConGrid);
        EXPECT_FALSE(dm->Definicao().podeAlterarChave);
        EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave));
        EXPECT_EQ(dm->PegarTipoObjeto(), 2);
        dm->Abrir();
        EXPECT_EQ(dm->nClientDataSet().RecordCount(), c.linhas);
        EXPECT_EQ(dm->nClientDataSet().FieldByName(QString::fromLatin1(c.campo)).DisplayLabel(), QString::fromUtf8(c.label));
        TnActionList acoes;
        // Two modules are requested and one action is expected, for module 12. Each class
        // therefore filters the set it is given instead of making an action per requested module.
        dm->GerarPrincAction(acoes, {}, {4, 12});
        ASSERT_EQ(acoes.count(), 1);
        EXPECT_EQ(acoes.at(0).name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(acoes.at(0).modulo, 12);
        EXPECT_EQ(acoes.at(0).category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(acoes.at(0).caption, QString::fromUtf8(c.acao));
        EXPECT_EQ(acoes.at(0).index, c.indice);
        EXPECT_FALSE(acoes.at(0).criarMenu);
        EXPECT_FALSE(acoes.at(0).controlaDireito);
    }
}

TEST_F(ConsultasMovimento, ChargeGridNamesTheTypesInTheRegistersOrder) {
    std::unique_ptr<TnDM> base(CriarDMNovo(QStringLiteral("TnRukDMRUKENCCONTACONTABIL")));
    auto* dm = qobject_cast<TnDMClientDataSet*>(base.get());
    ASSERT_NE(dm, nullptr);
    QStringList nomes;
    // The list comparison depends on order: value 7 has to stand between 3 and 4, so sorting the
    // entries by value would fail here.
    for (const TnNomeValor& nv : dm->Definicao().campo(QStringLiteral("TIPOENCARGO")).NomesValores())
        nomes << nv.nome + u'=' + nv.valor;
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Encargo do Mês=1"), QStringLiteral("Baixa por Perda=2"), QStringLiteral("Baixa por Venda=3"),
                                  QStringLiteral("Baixa por Devolução=7"), QStringLiteral("Baixa por Tranferência=4"),
                                  QStringLiteral("Saldo de Tranferência=5"), QStringLiteral("Saldo Anterior=6")}));
    // Checks the raw definition text, with name=value pairs split by semicolons, where the check
    // above reads the parsed pairs.
    EXPECT_EQ(dm->Definicao().campo(QStringLiteral("TIPOCONFIGURACAO")).nomesValores, QStringLiteral("Vida Útil=1;Valor Justo=2"));
}

}  // namespace
