// The import road feeds CSV rows to a register as the screen would: each row validated and posted,
// a refused row reported with its CSV line and the register's message, and nothing of it written.
#include "app/Importacao.h"
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/BemExemplo.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QTextStream>

namespace {

const nClassRegistrar<exemplo::DMBem> regBem("TnImpDMBem");

struct ImportCase {
    const char* nome;
    const char* csv;
    int recusadas;
    const char* erros;
    // NUMEROBEM|DESCRICAO|VALOR|TIPO|DATAGARANTIA of the rows written, by NUMEROBEM
    QStringList gravadas;
};
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.nome; }

class ImportacaoTest : public DbTest, public ::testing::WithParamInterface<ImportCase> {
protected:
    const Schema& esquema() override {
        static const Schema s = exemplo::esquema();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setDialogs(&dialogos);
    }
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    QString arquivo(const char* conteudo) {
        const QString nome = m_dir.filePath(QStringLiteral("linhas.csv"));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return nome;
    }
    QStringList gravadas() {
        QStringList out;
        const auto rs = db().ExecutarSQL(QStringLiteral(
            "SELECT NUMEROBEM, DESCRICAO, VALOR, TIPO, DATAGARANTIA, CODIGOBEM FROM EXBEM ORDER BY NUMEROBEM"));
        for (const QVariantList& r : rs->rows()) {
            EXPECT_GT(r.at(5).toLongLong(), 0);  // the generator gave the key
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.at(0).toString(), r.at(1).toString(),
                                                     r.at(2).isNull() ? QString() : QString::number(r.at(2).toDouble()),
                                                     r.at(3).toString(), r.at(4).toDate().toString(Qt::ISODate));
        }
        return out;
    }
    DialogosRoteirizados dialogos;  // import mode asks nothing
    QTemporaryDir m_dir;
};

TEST_P(ImportacaoTest, RowsArePostedAsOnScreenAndRefusalsReportedByLine) {
    const ImportCase& c = GetParam();
    QString erros;
    QTextStream saida(&erros);
    const int recusadas = ExecutarImportacao(db(), QStringLiteral("TnImpDMBem"), arquivo(c.csv), saida);
    EXPECT_EQ(erros.toStdString(), std::string(c.erros));
    EXPECT_EQ(recusadas, c.recusadas);
    EXPECT_EQ(gravadas().join(u'#').toStdString(), c.gravadas.join(u'#').toStdString());
    EXPECT_TRUE(dialogos.perguntas().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportacaoTest,
    ::testing::Values(
        ImportCase{"ponto_e_virgula_data_iso_decimal_virgula",
                   "CodigoEmpresa;NumeroBem;Descricao;Valor;Tipo;UsaGarantia;DataGarantia\n"
                   "1;10;\"Mesa; de \"\"reunião\"\"\";1.234,56;2;1;2027-06-30\n"
                   "1;11;Cadeira;99,9;;0;\n",
                   0, "",
                   {"10|Mesa; de \"reunião\"|1234.56|2|2027-06-30", "11|Cadeira|99.9|1|"}},
        ImportCase{"virgula_cabecalho_minusculo_data_brasileira_decimal_ponto",
                   "codigoempresa,numerobem,descricao,valor,usagarantia,datagarantia\r\n"
                   "1,20,Notebook,3500.5,1,15/01/2026\r\n",
                   0, "", {"20|Notebook|3500.5|1|2026-01-15"}},
        ImportCase{"recusas_com_a_mensagem_do_cadastro_e_a_linha_do_arquivo",
                   "CODIGOEMPRESA;NUMEROBEM;DESCRICAO;VALOR;USAGARANTIA;DATAGARANTIA\n"
                   "1;30;\"Linha um\nLinha dois\";10;0;\n"  // a quoted cell over two lines
                   "1;;Sem número;10;0;\n"
                   "1;31;   ;10;0;\n"
                   "1;-5;Negativo;10;0;\n"
                   "1;32;Sem data;10;1;\n"
                   "1;33;Valor;-1;0;\n"
                   "1;34;Data ruim;10;1;31/02/2026\n"
                   "1;35;Boa;10;0;\n",
                   6,
                   "line 4: O campo Número Bem deve ser informado.\n"
                   "line 5: Informe a descrição do bem.\n"
                   "line 6: Número do bem inválido!\n"
                   "line 7: O campo Data Garantia deve ser informado.\n"
                   "line 8: Valor inválido!\n"
                   "line 9: Valor inválido para o campo Data Garantia: \"31/02/2026\".\n",
                   {"30|Linha um\nLinha dois|10|1|", "35|Boa|10|1|"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LerCsvTest, QuotedCellsSeparatorsAndLineNumbers) {
    const QList<LinhaCsv> l = LerCsv(QStringLiteral("a;b\n\n\"x;\"\"y\"\"\";\"1\n2\"\nz;\n"), u';');
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].linha, 1);
    EXPECT_EQ(l[1].linha, 3);
    EXPECT_EQ(l[1].celulas, (QStringList{QStringLiteral("x;\"y\""), QStringLiteral("1\n2")}));
    EXPECT_EQ(l[2].linha, 5);
    EXPECT_EQ(l[2].celulas, (QStringList{QStringLiteral("z"), QString()}));
    EXPECT_EQ(DetectarSeparadorCsv(QStringLiteral("A;B;\"C,D\"")), QChar(u';'));
    EXPECT_EQ(DetectarSeparadorCsv(QStringLiteral("A,B")), QChar(u','));
}

}  // namespace
