// The import road feeds CSV rows to a register as the screen would: each row validated and posted,
// every refused row reported with its CSV line and its message, and the file written whole or not at
// all. The reader and the field rules refuse what they cannot read exactly.
#include "app/Importacao.h"
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/BemExemplo.h"
#include "support/DbFixture.h"
#include "support/Varredura.h"

#include <QFile>
#include <QTextStream>

namespace {

// Registers an example asset module under the name the import is called with, writes CSV bytes to
// a temporary file, runs the import on it and compares the error text, the refusal count and the
// rows in the table. Most of the behaviour is held in a table of cases run by one parameterised
// test; separate tests cover the CSV reader, a fault during writing and the progress calls. The
// session is shared state outside the fixture: dialogs and progress are lent to it by pointer, so
// it is reset around each test.
const nClassRegistrar<exemplo::DMBem> regBem("TnImpDMBem");
const nClassRegistrar<exemplo::DCGrupo> regGrupo("TnExDCGrupo");  // the group lookup's module

// One run of the import and what it must leave behind. The name doubles as the test name, so it
// must be unique and hold only ASCII letters, digits and underscores.
struct ImportCase {
    const char* nome;
    const char* csv;  // "{NUL}" stands for a NUL byte, "{LONGO}" for 5,000 letters
    // The value the import returns. It equals the number of lines in erros, also when the file is
    // refused as a whole: a repeated header column counts as 1.
    int recusadas;
    // Compared as exact text, so order, line numbers and the line break after each message all
    // count.
    const char* erros;
    // NUMEROBEM|DESCRICAO|VALOR|TIPO|DATAGARANTIA of the rows written, by NUMEROBEM
    QStringList gravadas;
    // Left empty by the cases that are read as UTF-8; the spreadsheet case alone names an
    // encoding.
    const char* codificacao = "";
};
// googletest finds this through the namespace of ImportCase and uses it to print the parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.nome; }

// DbTest already brings in the googletest base, so only the parameter interface is added. The
// TEST_F tests below share this fixture but have no parameter, and must not call GetParam().
class ImportacaoTest : public DbTest, public ::testing::WithParamInterface<ImportCase> {
protected:
    const Schema& esquema() override {
        static const Schema s = exemplo::esquema();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // The session is reached through a static call and may carry state from an earlier test,
        // so it is reset before the scripted dialogs are put in.
        Sessao::atual().reiniciar();
        Sessao::atual().setDialogs(&dialogos);
        // Group 5 is the code the CSV rows refer to. Code 999 has no row, which is what the lookup
        // refusal relies on.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EXGRUPO (CODIGOGRUPO, CLASSIFICACAO, DESCRICAO, TIPO) VALUES (5, '1', 'Móveis', 2)"));
    }
    void TearDown() override {
        // Done while dialogos still exists, since the session was given a pointer to that member.
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    QString arquivo(const QByteArray& conteudo) {
        const QString nome = m_dir.filePath(QStringLiteral("linhas.csv"));
        QFile f(nome);
        // Opened without text mode, so the bytes reach the disk as given and the CRLF cases stay
        // CRLF on every platform.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray b = conteudo;
        // A real NUL inside the literal would end the const char* early when it becomes a
        // QByteArray, so the marker is swapped for the byte only here.
        b.replace("{NUL}", QByteArray(1, '\0'));
        b.replace("{LONGO}", QByteArray(5000, 'x'));
        f.write(b);
        // The QFile closes and flushes as it goes out of scope, so the content is on disk when the
        // import opens the path.
        return nome;
    }
    QStringList gravadas() {
        QStringList out;
        const auto rs = db().ExecutarSQL(
            QStringLiteral("SELECT NUMEROBEM, DESCRICAO, VALOR, TIPO, DATAGARANTIA, CODIGOBEM FROM EXBEM ORDER BY NUMEROBEM"));
        for (const QVariantList& r : rs->rows()) {
            EXPECT_GT(r.at(5).toLongLong(), 0);  // the generator gave the key
            // The five texts go into one arg() call, so a percent sign in a description is not
            // taken for a placeholder. A null value or date gives an empty part. QString::number
            // keeps six significant digits: 1234.56 comes out whole, but 12345.67 would read
            // 12345.7, so expected values must fit.
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).isNull() ? QString() : QString::number(r.at(2).toDouble()),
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
    // Taken after the set-up rows are in, so the comparison below sees just what the import
    // changed.
    const Snapshot antes = Snapshot::tomar(db());
    const int recusadas = ExecutarImportacao(db(), QStringLiteral("TnImpDMBem"), arquivo(c.csv), saida, QString::fromUtf8(c.codificacao));
    EXPECT_EQ(erros.toStdString(), std::string(c.erros));
    EXPECT_EQ(recusadas, c.recusadas);
    // Joined into one string so that a failure shows both lists in full.
    EXPECT_EQ(gravadas().join(u'#').toStdString(), c.gravadas.join(u'#').toStdString());
    // One refusal undoes the whole file. In the case with six refusals, rows 30 and 35 are good
    // and still must not remain.
    if (c.recusadas > 0) {
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
    // Holds for both outcomes: neither a finished nor a refused import may leave its transaction
    // open.
    EXPECT_FALSE(db().InTransaction());
    EXPECT_TRUE(dialogos.perguntas().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportacaoTest,
    ::testing::Values(ImportCase{"ponto_e_virgula_data_iso_decimal_virgula",
                                 "CodigoEmpresa;NumeroBem;Descricao;Valor;Tipo;UsaGarantia;DataGarantia\n"
                                 "1;10;\"Mesa; de \"\"reunião\"\"\";1.234,56;2;1;2027-06-30\n"
                                 "1;11;Cadeira;99,9;;0;\n",
                                 0,
                                 "",
                                 {"10|Mesa; de \"reunião\"|1234.56|2|2027-06-30", "11|Cadeira|99.9|1|"}},
                      ImportCase{"virgula_cabecalho_minusculo_data_brasileira_decimal_ponto",
                                 "codigoempresa,numerobem,descricao,valor,usagarantia,datagarantia\r\n"
                                 "1,20,Notebook,3500.5,1,15/01/2026\r\n",
                                 0,
                                 "",
                                 {"20|Notebook|3500.5|1|2026-01-15"}},
                      ImportCase{"recusas_com_a_mensagem_do_cadastro_e_a_linha_do_arquivo_nada_gravado",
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
                                 {}},
                      ImportCase{"celulas_a_mais_e_a_menos",
                                 "NumeroBem;Descricao;Valor\n1;Mesa;10;sobra\n2;Cadeira;10\n3;Falta\n",
                                 2,
                                 "line 2: A linha tem 4 células e o cabeçalho 3.\n"
                                 "line 4: A linha tem 2 células e o cabeçalho 3.\n",
                                 {}},
                      ImportCase{"aspas_sem_fechar_nao_engolem_o_resto",
                                 "NumeroBem;Descricao;Valor\n1;Mesa;10\n2;\"Cadeira;10\n3;Armário;10\n",
                                 1,
                                 "line 3: Aspas abertas e não fechadas: o resto do arquivo seria uma célula só.\n",
                                 {}},
                      ImportCase{"coluna_repetida_no_cabecalho",
                                 "NumeroBem;Descricao;NUMEROBEM\n1;Mesa;2\n",
                                 1,
                                 "line 1: A coluna NUMEROBEM aparece mais de uma vez no cabeçalho.\n",
                                 {}},
                      ImportCase{"byte_nulo", "NumeroBem;Descricao\n1;Mesa\n2;{NUL}\n", 1, "line 3: A linha contém um caractere nulo.\n", {}},
                      ImportCase{"texto_que_nao_e_utf8",
                                 "NumeroBem;Descricao\n1;Mesa\n2;Caf\xe9 \x93"
                                 "especial\x94\n",
                                 1,
                                 "line 3: O arquivo não está em UTF-8. Para um arquivo salvo por planilha, use --codificacao windows-1252.\n",
                                 {}},
                      ImportCase{"windows_1252_de_planilha",
                                 "NumeroBem;Descricao;Valor\r\n2;Caf\xe9 \x93"
                                 "especial\x94 \x80;1.234,50\r\n",
                                 0,
                                 "",
                                 {"2|Café “especial” €|1234.5|1|"},
                                 "windows-1252"},
                      ImportCase{"celula_maior_que_o_campo_antes_de_cortar",
                                 "NumeroBem;Descricao\n1;{LONGO}\n2;Exatamente trinta caracteres!!\n",
                                 1,
                                 "line 2: O campo Descrição aceita no máximo 30 caracteres.\n",
                                 {}},
                      ImportCase{"datas_com_sobra_ou_fora_de_1900_a_2099",
                                 "NumeroBem;Descricao;UsaGarantia;DataGarantia\n"
                                 "1;A;1;15/03/2026xyz\n"
                                 "2;B;1;2026-03-15xyz\n"
                                 "3;C;1;0001-01-01\n"
                                 "4;D;1;31/12/9999\n"
                                 "5;E;1;2026-03-15\n"
                                 "6;F;1;15/03/2026 10:30\n",
                                 4,
                                 "line 2: Valor inválido para o campo Data Garantia: \"15/03/2026xyz\".\n"
                                 "line 3: Valor inválido para o campo Data Garantia: \"15/03/2026xyz\".\n"
                                 "line 4: A data do campo Data Garantia deve estar entre 1900 e 2099: \"01/01/0001\".\n"
                                 "line 5: A data do campo Data Garantia deve estar entre 1900 e 2099: \"31/12/9999\".\n",
                                 {}},
                      ImportCase{"numeros_infinitos_ou_fora_da_faixa",
                                 "NumeroBem;Descricao;Valor\n1;A;inf\n2;B;nan\n3;C;1e300\n4;D;-1e300\n5;E;123456789012345\n",
                                 4,
                                 "line 2: Valor inválido para o campo Valor Aquisição: \"inf\".\n"
                                 "line 3: Valor inválido para o campo Valor Aquisição: \"nan\".\n"
                                 "line 4: Valor fora da faixa do campo Valor Aquisição: \"1e300\".\n"
                                 "line 5: Valor inválido!\n",
                                 {}},
                      ImportCase{"codigo_sem_linha_na_consulta",
                                 "NumeroBem;Descricao;CodigoGrupo\n1;Mesa;5\n2;Cadeira;999\n",
                                 1,
                                 "line 3: Valor não cadastrado para o campo Grupo: \"999\".\n",
                                 {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LerCsvTest, QuotedCellsSeparatorsAndLineNumbers) {
    const LeituraCsv lido = LerCsv(QStringLiteral("a;b\n\n\"x;\"\"y\"\"\";\"1\n2\"\nz;\n"), u';');
    EXPECT_TRUE(lido.erros.isEmpty());
    const QList<LinhaCsv>& l = lido.linhas;
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].linha, 1);
    EXPECT_EQ(l[1].linha, 3);
    EXPECT_EQ(l[1].celulas, (QStringList{QStringLiteral("x;\"y\""), QStringLiteral("1\n2")}));
    EXPECT_EQ(l[2].linha, 5);
    // A separator at the end of a row opens one more, empty cell, while the final line break adds
    // no row.
    EXPECT_EQ(l[2].celulas, (QStringList{QStringLiteral("z"), QString()}));
    // The comma here sits inside quotes, so it does not make the comma the separator.
    EXPECT_EQ(DetectarSeparadorCsv(QStringLiteral("A;B;\"C,D\"")), QChar(u';'));
    EXPECT_EQ(DetectarSeparadorCsv(QStringLiteral("A,B")), QChar(u','));
}

// A fault at any write of the import (keys drawn, rows posted) leaves the database as it was and
// is reported as one line.
TEST_F(ImportacaoTest, FalhaEmQualquerEscritaNaoDeixaNada) {
    // Written once, outside the lambda, so repeated runs read the same file. The second row leaves
    // the group empty, which is accepted, so both kinds of row are written.
    const QString nome = arquivo("NumeroBem;Descricao;Valor;CodigoGrupo\n1;Mesa;10;5\n2;Cadeira;20;\n3;Armário;30;5\n");
    // The import must run on the connection passed in, not on db(), because that is the one the
    // sweep hands to the operation.
    const auto r = varrer(db(), [&](Connection& c) {
        QString erros;
        QTextStream saida(&erros);
        const int recusadas = ExecutarImportacao(c, QStringLiteral("TnImpDMBem"), nome, saida);
        // Pushes buffered text into erros before its lines are counted.
        saida.flush();
        if (recusadas > 0) {
            // A failed write is not reported again for the rows after it: one line stands for the
            // whole import, whichever write failed.
            EXPECT_EQ(erros.count(u'\n'), 1) << erros.toStdString();
        }
        return recusadas != 0;
    });
    EXPECT_TRUE(r.passou());
    // Three rows need at least three writes. A lower count would mean the sweep had not reached
    // the posting of every row.
    EXPECT_GE(r.escritas, 3);
    // Exactly the three rows of one complete run: the failed attempts added nothing to them.
    EXPECT_EQ(gravadas().size(), 3);
}

// Progress: one start over the file's rows, a step per row, an end.
TEST_F(ImportacaoTest, MostraOProgressoPorLinha) {
    ProgressoContador progresso;
    // The session keeps a pointer to a local object, so it is cleared again right after the
    // import, before the counter goes out of scope.
    Sessao::atual().setProgress(&progresso);
    QString erros;
    QTextStream saida(&erros);
    EXPECT_EQ(ExecutarImportacao(db(), QStringLiteral("TnImpDMBem"), arquivo("NumeroBem;Descricao\n1;A\n2;B\n3;C\n"), saida), 0);
    Sessao::atual().setProgress(nullptr);
    EXPECT_EQ(progresso.inicios(), 1);
    // The file has four lines, but the header is not counted as a step.
    EXPECT_EQ(progresso.total(), 3);
    EXPECT_EQ(progresso.posicao(), 3);
    EXPECT_EQ(progresso.finalizacoes(), 1);
    // The text shows the bare file name, although the import was given the full path in the
    // temporary folder.
    EXPECT_EQ(progresso.textos().first(), QStringLiteral("Importando linhas.csv"));
}

}  // namespace
