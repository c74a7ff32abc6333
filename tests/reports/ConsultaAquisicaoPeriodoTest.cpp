#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "menu/Action.h"
#include "reports/RazaoFixture.h"
#include "reports/RecusaParametros.h"
#include "reports/nRukDPConsultaAquisicaoPeriodo.h"

#include <gtest/gtest.h>

namespace {
const PlanoRazao M100{1, 100, 10, 7};  // Matriz, Máquinas, Produção, Galpão
const PlanoRazao F200{2, 200, 20, 8};  // Filial, Veículos, Vendas, Escritório
using Params = QList<QPair<QString, QString>>;
}  // namespace

// The ledger's charts (establishments 1 and 2, accounts 100 and 200, cost centres 10 and 20,
// locations 7 and 8) with assets bought in March 2025.
class ConsultaAquisicaoPeriodoTest : public RazaoTest {
protected:
    void bemAq(qint64 codigo, const QDate& aquisicao, double valor, const QVariant& grupo = {}, const QString& chapeira = {}) {
        sql(QStringLiteral(
                "INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, QUANTIDADE, VALOR, "
                "TIPOLANCAMENTOCONTABIL, DESCRISAO, SITUACAO, CODIGOGRUPO, NUMEROCHAPEIRA) "
                "VALUES (:c, 1, :c, 0, :d, :d, 1, :v, 1, :ds, 0, :g, :ch)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("d"), aquisicao},
             {QStringLiteral("v"), valor},
             {QStringLiteral("ds"), QStringLiteral("Bem %1").arg(codigo)},
             {QStringLiteral("g"), grupo},
             {QStringLiteral("ch"), chapeira.isEmpty() ? QVariant() : QVariant(chapeira)}});
    }
    void documento(qint64 bem, qint64 codigo, int numero) {
        sql(
            QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) SELECT 9, 'Fornecedor Um', '11222333000144' "
                           "WHERE NOT EXISTS (SELECT 1 FROM PESSOA WHERE CODIGOPESSOA = 9)"));
        sql(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
                           "DATALCTO) VALUES (:k, 1, 9, :n, 'NFE', '1', :d)"),
            {{QStringLiteral("k"), codigo}, {QStringLiteral("n"), numero}, {QStringLiteral("d"), dia(2, 3)}});
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :k, 0)"),
            {{QStringLiteral("b"), bem}, {QStringLiteral("k"), codigo}});
    }
    void usar(bool centro, bool local, bool grupo) {
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = :c, UTILLOCALFISICO = :l, USACONTROLEGRUPO = :g WHERE CODIGOEMPRESA = 1"),
            {{QStringLiteral("c"), centro ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("l"), local ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("g"), grupo ? QStringLiteral("1") : QStringLiteral("0")}});
        ControleRuk().Limpar();
    }

    // 1: 03/03, 1000 at the Matriz, two purchase documents, tag plate. 2: 20/03, 500 at the Filial,
    // a corporate configuration of 450. 3: 31/03, 300, no fiscal configuration. 4: 10/04, outside.
    // 5: 15/03, 200, its first allocation only from 01/04.
    void empresaAquisicoes() {
        bemAq(1, dia(3, 3), 1000, {}, QStringLiteral("CH-7"));
        configuracao(1, 1, 1, 1000);
        alocacao(11, 1, M100, dia(3, 3), 1000);
        documento(1, 501, 501);
        documento(1, 502, 502);
        bemAq(2, dia(20, 3), 500);
        configuracao(2, 1, 1, 500);
        configuracao(2, 2, 1, 450);
        alocacao(21, 2, F200, dia(20, 3), 500);
        bemAq(3, dia(31, 3), 300);
        configuracao(3, 2, 1, 300);
        alocacao(31, 3, M100, dia(31, 3), 300);
        bemAq(4, dia(10, 4), 900);
        configuracao(4, 1, 1, 900);
        alocacao(41, 4, M100, dia(10, 4), 900);
        bemAq(5, dia(15, 3), 200);
        configuracao(5, 1, 1, 200);
        alocacao(51, 5, M100, dia(1, 4), 200);
    }

    std::unique_ptr<TnRukDPConsultaAquisicaoPeriodo> rodar(const Params& extras = {}, bool* ok = nullptr) {
        std::unique_ptr<TnRukDPConsultaAquisicaoPeriodo> dp(
            qobject_cast<TnRukDPConsultaAquisicaoPeriodo*>(CriarDMNovo(QStringLiteral("TnRukDPConsultaAquisicaoPeriodo"))));
        EXPECT_NE(dp, nullptr);
        if (!dp)
            return dp;
        const Params base = {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                             {QStringLiteral("pDataInicial"), QStringLiteral("01/03/2025")},
                             {QStringLiteral("pDataFinal"), QStringLiteral("31/03/2025")}};
        for (const auto& [alias, valor] : base + extras)
            dp->Param(alias).SetAsString(valor);
        const bool r = dp->Processar();
        if (ok)
            *ok = r;
        else
            EXPECT_TRUE(r) << dp->TextoMensagens().toStdString();
        return dp;
    }

    // "<kind> <asset> <estab> <account> <cost centre> <location> <value> <document>" per row.
    static QStringList linhas(TnRukDPConsultaAquisicaoPeriodo& dp) {
        QStringList out;
        TnClientDataSet& r = dp.cdsAquisicao();
        const auto t = [&r](const char* c) {
            const TnField& f = r.FieldByName(QString::fromLatin1(c));
            return f.IsNull() ? QStringLiteral("-") : QString::number(qint64(f.AsFloat()));
        };
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(t("TipoItemGrid"), t("CodigoBem"), t("CodigoEstab"), t("CodigoContaCTB"), t("CodigoCentroCusto"),
                            t("CodigoLocalFisico"))
                       .arg(r.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2)
                       .arg(t("NumeroNF"));
        return out;
    }
};

TEST_F(ConsultaAquisicaoPeriodoTest, EmpresaPequenaUmaLinhaPorBemEDocumentoETotalGeral) {
    empresaAquisicoes();
    usar(true, true, false);
    auto dp = rodar();
    ASSERT_TRUE(dp);
    const QStringList esperado = {
        QStringLiteral("2 1 1 100 10 7 1000.00 501"), QStringLiteral("2 1 1 100 10 7 1000.00 502"), QStringLiteral("2 2 2 200 20 8 500.00 -"),
        QStringLiteral("2 5 - - - - 0.00 -"),         QStringLiteral("3 - - - - - 2500.00 -"),
    };
    EXPECT_EQ(linhas(*dp), esperado);
    TnClientDataSet& r = dp->cdsAquisicao();
    r.First();
    EXPECT_EQ(r.FieldByName(QStringLiteral("NumeroChapeira")).AsString(), QStringLiteral("           CH-7"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DescricaoContaCTB")).AsString(), QStringLiteral("       1.2.1   -   Máquinas"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("NOMEPESSOA")).AsString(), QStringLiteral("Fornecedor Um"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DataDocumento")).AsDate(), dia(2, 3));
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("TaxaEncargo")).AsFloat(), 10.0);
    r.Last();
    EXPECT_EQ(r.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("  Total Geral"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("Valor")).DisplayText(), QStringLiteral("2.500,00"));

    // The total row: bold on grey, its label across the row, the total in the value column.
    const TnEstiloCelulaAquisicao total = dp->DoDrawDataCell(r, QStringLiteral("NumeroBem"));
    EXPECT_TRUE(total.negrito);
    EXPECT_EQ(total.corFundo, 0xE2E2E2);
    EXPECT_TRUE(total.limpar);
    EXPECT_EQ(total.texto, QStringLiteral("  Total Geral"));
    EXPECT_FALSE(dp->DoDrawDataCell(r, QStringLiteral("Valor")).limpar);
    r.First();
    EXPECT_FALSE(dp->DoDrawDataCell(r, QStringLiteral("NumeroBem")).negrito);
}

TEST_F(ConsultaAquisicaoPeriodoTest, FormaDepreciacaoLeOValorDaVisaoESemConfiguracaoNaoLista) {
    empresaAquisicoes();
    auto dp = rodar({{QStringLiteral("pTipoDepreciacao"), QStringLiteral("1")}});
    ASSERT_TRUE(dp);
    // Only assets 2 and 3 have a corporate configuration.
    EXPECT_EQ(linhas(*dp), (QStringList{QStringLiteral("2 2 2 200 - - 450.00 -"), QStringLiteral("2 3 1 100 - - 300.00 -"),
                                        QStringLiteral("3 - - - - - 750.00 -")}));
    auto justo = rodar({{QStringLiteral("pTipoDepreciacao"), QStringLiteral("2")}});
    ASSERT_TRUE(justo);
    EXPECT_EQ(linhas(*justo), QStringList{QStringLiteral("3 - - - - - 0.00 -")});
}

// An asset on two allocations shows each its own share of the corporate value, so the total is the
// asset's value once: the allocations' corporate values, or the configuration's by their values.
TEST_F(ConsultaAquisicaoPeriodoTest, VisaoSocietariaRepartePelasAlocacoes) {
    bemAq(6, dia(10, 3), 9000);
    configuracao(6, 1, 1, 9000);
    configuracao(6, 2, 1, 9000);
    alocacao(61, 6, M100, dia(10, 3), 6000);
    alocacao(62, 6, F200, dia(10, 3), 3000);
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET VALORSOCIETARIO = VALOR WHERE CODIGOBEM = 6"));
    bemAq(7, dia(12, 3), 1000);
    configuracao(7, 2, 1, 500);
    alocacao(71, 7, M100, dia(12, 3), 600);
    alocacao(72, 7, F200, dia(12, 3), 400);
    auto dp = rodar({{QStringLiteral("pTipoDepreciacao"), QStringLiteral("1")}});
    ASSERT_TRUE(dp);
    EXPECT_EQ(linhas(*dp), (QStringList{QStringLiteral("2 6 1 100 - - 6000.00 -"), QStringLiteral("2 6 2 200 - - 3000.00 -"),
                                        QStringLiteral("2 7 1 100 - - 300.00 -"), QStringLiteral("2 7 2 200 - - 200.00 -"),
                                        QStringLiteral("3 - - - - - 9500.00 -")}));
    auto fiscal = rodar();
    ASSERT_TRUE(fiscal);
    EXPECT_EQ(linhas(*fiscal).last(), QStringLiteral("3 - - - - - 9000.00 -"));
}

TEST_F(ConsultaAquisicaoPeriodoTest, SemCentroDeCustoOParametroEDesabilitadoEIgnorado) {
    empresaAquisicoes();
    usar(false, true, false);
    auto dp = rodar({{QStringLiteral("pCentroCusto"), QStringLiteral("99")}});
    ASSERT_TRUE(dp);
    dp->DepoisConfigurar(nullptr);
    EXPECT_FALSE(dp->Param(QStringLiteral("pCentroCusto")).Habilitado());
    EXPECT_TRUE(dp->Param(QStringLiteral("pLocalFisico")).Habilitado());
    EXPECT_FALSE(dp->Param(QStringLiteral("pGrupo")).Habilitado());
    EXPECT_FALSE(dp->CarregarControleAquisicao().contains(QStringLiteral("BCT.CODIGOCENTROCUSTO IN")));
    const QStringList l = linhas(*dp);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l.at(0), QStringLiteral("2 1 1 100 - 7 1000.00 501"));

    // With cost centres in use the selection filters.
    usar(true, true, false);
    auto filtrado = rodar({{QStringLiteral("pCentroCusto"), QStringLiteral("20")}});
    ASSERT_TRUE(filtrado);
    EXPECT_EQ(linhas(*filtrado), (QStringList{QStringLiteral("2 2 2 200 20 8 500.00 -"), QStringLiteral("3 - - - - - 500.00 -")}));
}

TEST_F(ConsultaAquisicaoPeriodoTest, UmDiaSoListaOsIncorporadosNoDia) {
    empresaAquisicoes();
    auto dp = rodar(
        {{QStringLiteral("pDataInicial"), QStringLiteral("20/03/2025")}, {QStringLiteral("pDataFinal"), QStringLiteral("20/03/2025")}});
    ASSERT_TRUE(dp);
    EXPECT_EQ(linhas(*dp), (QStringList{QStringLiteral("2 2 2 200 - - 500.00 -"), QStringLiteral("3 - - - - - 500.00 -")}));
}

TEST_F(ConsultaAquisicaoPeriodoTest, GrupoEFiltrosDoGrupo) {
    empresaAquisicoes();
    usar(false, false, true);
    sql(QStringLiteral(
        "INSERT INTO RUKGRUPO (CODIGOEMPRESA, CODIGOGRUPO, TIPO, CLASSIFICACAO, DESCRICAO) VALUES (1, 4, 2, '01', 'Informática')"));
    sql(QStringLiteral("UPDATE RUKBEM SET CODIGOGRUPO = 4 WHERE CODIGOBEM IN (1, 2)"));
    sql(QStringLiteral("INSERT INTO RUKBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) VALUES (2, 1, 'Dell')"));

    auto todos = rodar();
    ASSERT_TRUE(todos);
    const QString semGrupo = todos->CarregarControleAquisicao();
    EXPECT_FALSE(semGrupo.contains(QStringLiteral("HAVING")));
    EXPECT_FALSE(semGrupo.contains(QStringLiteral("B.CODIGOGRUPO =")));
    EXPECT_EQ(linhas(*todos).size(), 5);

    auto grupo = rodar({{QStringLiteral("pGrupo"), QStringLiteral("4")}});
    ASSERT_TRUE(grupo);
    EXPECT_EQ(linhas(*grupo).size(), 4);  // asset 1 twice, asset 2, the total
    TnClientDataSet& r = grupo->cdsAquisicao();
    r.First();
    EXPECT_EQ(r.FieldByName(QStringLiteral("DescricaoFamilia")).AsString(), QStringLiteral("Informática"));

    auto detalhe = rodar({{QStringLiteral("pGrupo"), QStringLiteral("4")}, {QStringLiteral("pFiltroGrupo"), QStringLiteral("1=Dell")}});
    ASSERT_TRUE(detalhe);
    EXPECT_TRUE(detalhe->CarregarControleAquisicao().contains(QStringLiteral("HAVING")));
    EXPECT_EQ(linhas(*detalhe), (QStringList{QStringLiteral("2 2 2 200 - - 500.00 -"), QStringLiteral("3 - - - - - 500.00 -")}));
}

TEST_F(ConsultaAquisicaoPeriodoTest, ParametrosInvalidosSaoRecusados) {
    empresaAquisicoes();
    ExigirRecusas(
        {
            {"pCodigoEmpresa", "x", "'x' não é um valor inteiro válido."},
            {"pDataInicial", "31/02/2025", "'31/02/2025' não é uma data válida."},
            {"pDataFinal", "abc", "'abc' não é uma data válida."},
            {"pDataInicial", "01/04/2025", "A Data Inicial não pode ser maior que a Data Final"},
            {"pTipoDepreciacao", "5", "'5' não é um dos valores da lista"},
            {"pGrupo", "1 OR 1=1", "'1 OR 1=1' não é um valor inteiro válido."},
            {"pCodigoEstab", "1) OR (1=1", "'1) OR (1=1' não é uma seleção válida"},
            {"pContaContabil", "100; DELETE FROM RUKBEM", "'100; DELETE FROM RUKBEM' não é uma seleção válida"},
        },
        [this](const QString& alias, const QString& valor, bool* ok) {
            return rodar({{alias, valor}}, ok);
        },
        [](const TnRukDPConsultaAquisicaoPeriodo& dp) { return dp.cdsAquisicao().IsEmpty(); });
    bool ok = true;
    auto filtro = rodar({{QStringLiteral("pGrupo"), QStringLiteral("4")}, {QStringLiteral("pFiltroGrupo"), QStringLiteral("Dell")}}, &ok);
    ASSERT_TRUE(filtro);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(filtro->TextoMensagens().contains(QStringLiteral("Filtro de grupo inválido")));
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 5);
}

TEST_F(ConsultaAquisicaoPeriodoTest, AcaoDeMenuEDuploCliqueNoTotalNaoAbreNada) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPConsultaAquisicaoPeriodo")));
    ASSERT_NE(dm, nullptr);
    TnActionList acoes;
    dm->GerarPrincAction(acoes, {}, {Modulo::Fiscal});
    EXPECT_EQ(acoes.count(), 0);
    dm->GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).menuPath(), QStringLiteral("03 Consultas\\Consulta de Aquisições por Período"));
    EXPECT_EQ(acoes.at(0).index, 27);
    EXPECT_EQ(acoes.at(0).selecao, QStringLiteral("CodigoEmpresa"));
    EXPECT_TRUE(acoes.at(0).criarMenu);

    auto dp = rodar();
    ASSERT_TRUE(dp);
    const TnActionAbrir& cadastro = dp->nActCadastroBem();
    EXPECT_EQ(cadastro.caption, QStringLiteral("Cadastro Bem"));
    EXPECT_EQ(cadastro.classeAbrir, QStringLiteral("TnRukDMRukBem"));
    EXPECT_EQ(cadastro.camposMestre, (QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")}));
    EXPECT_FALSE(cadastro.modal);
    EXPECT_FALSE(cadastro.controlaDireito);
    dp->cdsAquisicao().Last();
    dp->DGGridDBClick();  // the total row has no asset
    EXPECT_TRUE(abertas.isEmpty());
}
