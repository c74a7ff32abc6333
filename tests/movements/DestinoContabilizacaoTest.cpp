// The posting destinations: each file layout byte for byte on a small group, the job runner's file
// name, deferred delivery, the outside system's extra data and the database destination.
#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "core/Exceptions.h"
#include "movements/ContabilizacaoFixture.h"
#include "base/nRukDestinoContabilizacao.h"
#include "process/MsgTree.h"
#include "process/PowerParam.h"
#include "support/Snapshot.h"
#include "data/ClientDataSet.h"
#include "data/Field.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Three entries: a debit with two shares and a history holding quotes and a bar, a credit with a
// share, and an entry with both sides, a negative value and a share of no nature.
void grupoPequeno(TGrupoLancamento& g) {
    // The lambda appends an entry to g and fills it through the returned reference. A rateio is
    // code, nature and value, where nature 1 is debit, -1 is credit and 0 is neither.
    auto novo = [&g](int estab, qint64 deb, qint64 cred, double valor, int hist, const QString& texto, QList<TRateioLancamento> rateios) {
        TnRukLancamento& l = g.NovoLancamento();
        l.CodigoEmpresa = 1;
        l.CodigoEstab = estab;
        l.Data = QDate(2026, 1, 31);
        l.ContaDebito = deb;
        l.ContaCredito = cred;
        l.Valor = valor;
        l.CodigoHistorico = hist;
        l.Historico = texto;
        l.Rateios = rateios;
    };
    // The values must balance for the destinations to accept the group. Debits are 1234.5 + (-0.5)
    // = 1234.00 and credits are the same, because the third entry has both accounts and counts on
    // each side. Changing one value here means changing its counterpart and every expected layout
    // below.
    novo(1, 9000, 0, 1234.5, 10, QStringLiteral("Depr \"jan\" | bem"), {{7, 1, 1000}, {8, 1, 234.5}});
    novo(1, 0, 9100, 1234.5, 10, QStringLiteral("Crédito"), {{7, -1, 1234.5}});
    novo(2, 9000, 9100, -0.5, 5, QStringLiteral("Ajuste"), {{9, 0, -0.5}});
}

// Builds the expected file content in Latin-1, so the é of "Crédito" is one byte, with CR LF after
// every line including the last.
QByteArray bytes(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toLatin1() + "\r\n";
    return b;
}

// The marker text keeps a file that could not be opened distinct from one that exists but is
// empty, and it shows up in the failure output.
QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// The fixed-width record from its fields, in layout order.
QString registroMorvo(const QStringList& campos) { return QLatin1Char('"') + campos.join(QString()) + QLatin1Char('"'); }

// Someone who fills the outside system's dialog, or cancels it.
class DialogosMorvo final : public Dialogs {
public:
    bool confirmar = true;
    QStringList titulos, captions;
    // None of these tests expects a question, so one that is asked throws instead of getting a
    // made-up answer.
    int nMessageDlg(const QString&, TipoDialogo, const QStringList&, int) override { throw PerguntaInesperada(QStringLiteral("pergunta")); }
    void nShowMessage(const QString&) override {}
    bool nInputQueryBox(const QString&, const QString&, const QString&, const QString&, QString&) override { return false; }
    // Records what the dialog was given before typing the answers. The answers are written even
    // when confirmar is false, so a cancelled dialog still holds values and the caller has to go
    // by the return value to ignore them.
    bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) override {
        titulos << titulo;
        for (const char* a : {"CodigoEmpresaMorvo", "TipoDocumento", "NumeroDocumento"})
            captions << params.ParamByName(QString::fromLatin1(a)).caption + QLatin1Char('|') + params.ParamByName(QString::fromLatin1(a)).hint;
        params.ParamByName(QStringLiteral("CodigoEmpresaMorvo")).SetAsString(QStringLiteral("01"));
        params.ParamByName(QStringLiteral("TipoDocumento")).SetAsString(QStringLiteral("NF"));
        params.ParamByName(QStringLiteral("NumeroDocumento")).SetAsString(QStringLiteral("123"));
        return confirmar;
    }
};

// Shared ground for the tests that run a destination: a company with two classified accounts, a
// list that captures messages, the small balanced group and a temporary directory of its own for
// each test.
class Destinos : public ContabilizacaoTest {
protected:
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        // The Morvo layout prints the account's classification without its dots instead of the
        // account number: 9000 appears as 3101 and 9100 as 2105001. Those expected records depend
        // on these two rows.
        sql(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA) VALUES (1, 9000, '3.1.01', 'Despesa')"));
        sql(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA) VALUES (1, 9100, '2.1.05.001', 'Depr')"));
        arvore = std::make_shared<TnMsgTreeLista>();
        // Messages raised by the destinations land in this list, so the tests can check both what
        // was reported and that nothing was.
        ControleMensagem().SetFraListaMensagemTree(arvore);
        grupoPequeno(grupo);
    }
    // The message list, the clock and the job runner flag live outside the fixture object, so they
    // are put back here. Otherwise a fixed time or a stamped file name would carry over into the
    // next test.
    void TearDown() override {
        ControleMensagem().SetFraListaMensagemTree({});
        TnRukDestinoArquivo::SetRelogio({});
        Sessao::atual().nDMPersonalizacao().ehExecutorJobs = false;
        ContabilizacaoTest::TearDown();
    }
    QString caminho(const QString& nome) const { return dir.filePath(nome); }
    // Lists every regular file in the directory, sorted by name, so temporary files show up too
    // and the result can be compared with a fixed list.
    QStringList arquivos() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    std::shared_ptr<TnMsgTreeLista> arvore;
    TGrupoLancamento grupo;
};

// One layout case. The pair tipo and ostrel selects the destination class, and linhas holds the
// expected lines without their line endings.
struct CasoLayout {
    const char* nome;
    int tipo;
    bool ostrel;
    QStringList linhas;
};

class Layouts : public Destinos, public ::testing::WithParamInterface<CasoLayout> {};

TEST_P(Layouts, FileIsByteForByteTheLayout) {
    const CasoLayout& c = GetParam();
    // The flag has to be set before the factory runs, since type 1 gives the Zelmor or the Ostrel
    // destination depending on it.
    SetEhOstrel(c.ostrel);
    auto destino = TnRukFactoryDestinoContabilizacao::CriarDestino(c.tipo);
    DialogosMorvo pessoa;
    Sessao::atual().setDialogs(&pessoa);
    // Called for every type, as the extra data must be collected before the group is processed.
    // The answers 01, NF and 123 appear in the Morvo records.
    destino->ColetarInformacoesAdicionais();
    // The path is given without an extension, and the file is expected as lancamentos.txt.
    destino->ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("lancamentos")));
    EXPECT_EQ(lerArquivo(caminho(QStringLiteral("lancamentos.txt"))), bytes(c.linhas));
    EXPECT_EQ(arvore->Textos(TipoMsg::Sucesso),
              QStringList{QStringLiteral("Arquivo gerado com sucesso: ") + caminho(QStringLiteral("lancamentos.txt"))});
}

// The bar is dropped from the history while the spaces around it stay, which leaves two spaces.
// The text is then 15 characters long, and 285 spaces fill it to 300.
const QString hist300 = QStringLiteral("Depr \"jan\"  bem") + QString(300 - 15, QLatin1Char(' '));
QString hist(const QString& t) { return t + QString(300 - t.size(), QLatin1Char(' ')); }

// The same three entries give different line counts. Zelmor writes one line per entry plus an XX
// line per share, 7 in all. Ostrel writes one line per entry with the code of the first share, 3
// in all. Morvo writes one record per side, so the entry with both accounts becomes a credit
// record followed by a debit record, 4 in all. Zelmor keeps the bar in the history, and the other
// two remove it.
INSTANTIATE_TEST_SUITE_P(
    Destino, Layouts,
    ::testing::Values(CasoLayout{"Zelmor",
                                 1,
                                 false,
                                 {QStringLiteral("1, 31012026, 9000, 0, 1234.50, 10, \"Depr \"jan\" | bem\""),
                                  QStringLiteral("XX; D, 7, 1000.00"), QStringLiteral("XX; D, 8, 234.50"),
                                  QStringLiteral("1, 31012026, 0, 9100, 1234.50, 10, \"Crédito\""), QStringLiteral("XX; C, 7, 1234.50"),
                                  QStringLiteral("2, 31012026, 9000, 9100, -0.50, 5, \"Ajuste\""), QStringLiteral("XX; , 9, -0.50")}},
                      CasoLayout{"Ostrel",
                                 1,
                                 true,
                                 {QStringLiteral("20260131;000000000001;9000;D;1234,50;;10;1;7;;;;;;;;;;;Depr \"jan\"  bem;"),
                                  QStringLiteral("20260131;000000000002;9100;C;1234,50;;10;1;7;;;;;;;;;;;Crédito;"),
                                  QStringLiteral("20260131;000000000003;9000;D;-0,50;;5;2;9;;;;;;;;;;;Ajuste;")}},
                      CasoLayout{
                          "Morvo",
                          2,
                          false,
                          {// empresa, 923, YYYYMM, contador, estab, classificação, cc, tipo doc, nº doc, data, hist, natureza, valor, texto
                           registroMorvo({"01", "923", "202601", "00001", "001", "3101      ", "007", "NF", "000000123", "31012026", "010", "D",
                                          "000000000123450", hist300}),
                           registroMorvo({"01", "923", "202601", "00002", "001", "2105001   ", "000", "NF", "000000123", "31012026", "010", "C",
                                          "000000000123450", hist(QStringLiteral("Crédito"))}),
                           registroMorvo({"01", "923", "202601", "00003", "002", "2105001   ", "000", "NF", "000000123", "31012026", "005", "C",
                                          "-00000000000050", hist(QStringLiteral("Ajuste"))}),
                           registroMorvo({"01", "923", "202601", "00004", "002", "3101      ", "009", "NF", "000000123", "31012026", "005", "D",
                                          "-00000000000050", hist(QStringLiteral("Ajuste"))})}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The width is the sum of the fields, 2+3+6+5+3+10+3+2+9+8+3+1+15+300 = 370, plus the two
// enclosing quotes.
TEST_F(Destinos, MorvoRecordsAre372CharactersAndCancelLeavesTheExtraDataEmpty) {
    DialogosMorvo pessoa;
    pessoa.confirmar = false;
    Sessao::atual().setDialogs(&pessoa);
    TnRukDestinoArquivoMorvo destino;
    destino.ColetarInformacoesAdicionais();
    EXPECT_EQ(pessoa.titulos, QStringList{QStringLiteral("Informações Adicionais para Arquivo Morvo")});
    EXPECT_EQ(pessoa.captions, (QStringList{QStringLiteral("Código Empresa Morvo|Informe o código da Empresa no sistema Morvo"),
                                            QStringLiteral("Tipo do Documento|Informe o tipo do documento para o sistema Morvo"),
                                            QStringLiteral("Número do Documento|Informe o número do documento para o sistema Morvo")}));
    EXPECT_TRUE(destino.cdsDadosMorvo().IsEmpty());
    // GerarLinhas works without the extra data and writes no file. The missing values must still
    // fill their columns, or every later field would shift.
    const QStringList linhas = destino.GerarLinhas(grupo);
    ASSERT_EQ(linhas.size(), 4);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 372) << l.toStdString();
    // Position 0 is the opening quote, so the company code sits at 1 and 2. The document type
    // starts at 33 and is followed by the nine digits of the number: blank text becomes spaces and
    // a blank number becomes zeros.
    EXPECT_EQ(linhas.at(0).mid(1, 2), QStringLiteral("  "));
    EXPECT_EQ(linhas.at(0).mid(33, 11), QStringLiteral("  000000000"));
    // Typed at the next validation, the values replace the empty ones.
    pessoa.confirmar = true;
    destino.ColetarInformacoesAdicionais();
    ASSERT_EQ(destino.cdsDadosMorvo().RecordCount(), 1);
    EXPECT_EQ(destino.DadosMorvo().NumeroDocumento->AsInteger(), 123);
    // Collecting again replaces the row instead of adding a second one, so the count stays at 1.
    destino.ColetarInformacoesAdicionais();
    EXPECT_EQ(destino.cdsDadosMorvo().RecordCount(), 1);
}

struct CasoValor {
    double valor;
    const char* campo;
};

// Checks the value field alone, without a group or a database.
class ValorMorvo : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorMorvo, KeepsTwoImpliedDecimals) {
    EXPECT_EQ(TnRukDestinoArquivoMorvo::FmtValor(GetParam().valor), QString::fromLatin1(GetParam().campo));
}

// The value is expressed in cents and padded with zeros to 15 characters, so 1.5 gives 150 and 15
// gives 1500. A minus sign takes the first position and leaves 14 digits. The case 2.675 guards
// the rounding: its binary double lies slightly below 2.675, so plain truncation of the cents
// would give 267 instead of 268.
INSTANTIATE_TEST_SUITE_P(Destino, ValorMorvo,
                         ::testing::Values(CasoValor{1.5, "000000000000150"}, CasoValor{15, "000000000001500"}, CasoValor{0, "000000000000000"},
                                           CasoValor{0.01, "000000000000001"}, CasoValor{2.675, "000000000000268"},
                                           CasoValor{1234567.89, "000000123456789"}, CasoValor{-1.5, "-00000000000150"}));

// arquivo is the name asked for and gravado is the name expected on disk.
struct CasoNome {
    const char* nome;
    bool executorJobs;
    const char* arquivo;
    const char* gravado;
};

class NomeArquivo : public Destinos, public ::testing::WithParamInterface<CasoNome> {};

TEST_P(NomeArquivo, JobRunnerStampsCompanyEstablishmentAndTime) {
    const CasoNome& c = GetParam();
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = c.executorJobs;
    // A fixed clock makes the stamp predictable: 5 March 2026 at 14:30:07 becomes 05032026143007,
    // day first.
    TnRukDestinoArquivo::SetRelogio([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 7)); });
    TnRukDestinoArquivoZelmor destino;
    destino.ProcessarGrupoLancamentos(grupo, caminho(QString::fromLatin1(c.arquivo)));
    EXPECT_EQ(arquivos(), QStringList{QString::fromLatin1(c.gravado)});
}

// The stamp needs both the job runner flag and a name ending in lower-case .txt. Without an
// extension the name just gains .txt, and lanc.TXT is kept as it is, with neither a stamp nor a
// second extension. In the stamped name, 2 matches the establishment of the group's third entry;
// the first two have 1.
INSTANTIATE_TEST_SUITE_P(Destino, NomeArquivo,
                         ::testing::Values(CasoNome{"Tela", false, "lanc.txt", "lanc.txt"},
                                           CasoNome{"Executor", true, "lanc.txt", "lanc_1_2_05032026143007.txt"},
                                           CasoNome{"ExecutorSemExtensao", true, "lanc", "lanc.txt"},
                                           CasoNome{"ExecutorMaiusculas", true, "lanc.TXT", "lanc.TXT"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// An empty group is accepted by all three types without an exception, and it leaves no file, no
// row and no success message.
TEST_F(Destinos, EmptyGroupWritesNothing) {
    TGrupoLancamento vazio;
    for (int tipo : {0, 1, 2}) {
        auto destino = TnRukFactoryDestinoContabilizacao::CriarDestino(tipo);
        destino->ProcessarGrupoLancamentos(vazio, caminho(QStringLiteral("vazio")));
    }
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 0);
    EXPECT_EQ(arvore->Count(), 0);
}

TEST_F(Destinos, AGroupOffByOneCentIsRefusedAndNothingIsWritten) {
    // Credits become 1234.49 - 0.50 = 1233.99 against debits of 1234.00, the smallest difference
    // that two decimals can show.
    grupo.Item(1).Valor = 1234.49;
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER"), QStringLiteral("RUKTABELACTBLCTOCTB")});
    for (int tipo : {0, 1, 2}) {
        auto destino = TnRukFactoryDestinoContabilizacao::CriarDestino(tipo);
        Transacao t(db());
        try {
            destino->ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("lanc")));
            ADD_FAILURE() << "tipo " << tipo << " took an unbalanced group";
        } catch (const nException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O grupo de lançamentos apresenta diferenças contábeis (débitos 1234,00, créditos 1233,99), "
                                                  "gravação cancelada!"));
        }
        // Committing after the refusal is deliberate: a rollback would hide rows written before
        // the exception, whereas a commit lets the snapshot comparison catch them.
        t.commit();
    }
    EXPECT_TRUE(
        semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER"), QStringLiteral("RUKTABELACTBLCTOCTB")})));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(arvore->Count(), 0);
}

TEST_F(Destinos, DeferredFileTakesItsNameOnlyWhenConfirmed) {
    {
        TnRukDestinoArquivoZelmor destino;
        // Deferral is switched on before processing, so the new content goes to a temporary file
        // in the same directory and the existing lanc.txt stays readable until the confirmation.
        destino.SetEntregaAdiada(true);
        QFile antigo(caminho(QStringLiteral("lanc.txt")));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo\r\n");
        antigo.close();
        destino.ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("lanc.txt")));
        EXPECT_EQ(lerArquivo(caminho(QStringLiteral("lanc.txt"))), QByteArray("antigo\r\n"));
        // The old file and the temporary one. The success message also waits, since nothing has
        // been delivered yet.
        EXPECT_EQ(arquivos().size(), 2);
        EXPECT_EQ(arvore->Count(), 0);
        // Confirming replaces the old file, removes the temporary name and reports success once.
        destino.ConfirmarEntrega();
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("lanc.txt")});
        EXPECT_TRUE(lerArquivo(caminho(QStringLiteral("lanc.txt"))).startsWith("1, 31012026, 9000"));
        EXPECT_EQ(arvore->Textos(TipoMsg::Sucesso).size(), 1);
    }
    // The first pass discards explicitly and the second leaves the cleanup to the destructor. The
    // count of 2 is lanc.txt plus the temporary file, so in the second pass it also shows that the
    // first left nothing behind.
    for (bool descartar : {true, false}) {
        TnRukDestinoArquivoOstrel destino;
        destino.SetEntregaAdiada(true);
        destino.ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("outro")));
        EXPECT_EQ(arquivos().size(), 2);
        if (descartar) {
            destino.DescartarEntrega();
            EXPECT_EQ(arquivos(), QStringList{QStringLiteral("lanc.txt")});
        }
    }
    // Destroyed without confirmation: the temporary file is gone too.
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("lanc.txt")});
}

// The parent directories do not exist, so the file cannot be created. The failure must reach the
// caller as an nException, with no success message recorded.
TEST_F(Destinos, UnwritableFileRaises) {
    TnRukDestinoArquivoZelmor destino;
    EXPECT_THROW(destino.ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("nao/existe/lanc"))), nException);
    EXPECT_EQ(arvore->Count(), 0);
}

struct CasoFabrica {
    const char* nome;
    int tipo;
    bool ostrel;
    const char* classe;
};

class Fabrica : public ::testing::TestWithParam<CasoFabrica> {
protected:
    // This suite does not use the Destinos fixture, so it resets the Ostrel flag itself to keep it
    // from affecting later tests.
    void TearDown() override { SetEhOstrel(false); }
};

TEST_P(Fabrica, ChoosesTheDestinationByType) {
    SetEhOstrel(GetParam().ostrel);
    auto d = TnRukFactoryDestinoContabilizacao::CriarDestino(GetParam().tipo);
    // The name stays empty when no cast matches, which no case expects, so an unforeseen class
    // fails the comparison.
    QString classe;
    if (dynamic_cast<TnRukDestinoBancoDados*>(d.get()))
        classe = QStringLiteral("BancoDados");
    else if (dynamic_cast<TnRukDestinoArquivoZelmor*>(d.get()))
        classe = QStringLiteral("Zelmor");
    else if (dynamic_cast<TnRukDestinoArquivoOstrel*>(d.get()))
        classe = QStringLiteral("Ostrel");
    else if (dynamic_cast<TnRukDestinoArquivoMorvo*>(d.get()))
        classe = QStringLiteral("Morvo");
    EXPECT_EQ(classe, QString::fromLatin1(GetParam().classe));
}

// The Ostrel flag matters for type 1 alone: type 2 gives Morvo even with it set. An unknown type
// such as 7 falls back to the database destination.
INSTANTIATE_TEST_SUITE_P(Destino, Fabrica,
                         ::testing::Values(CasoFabrica{"Zero", 0, false, "BancoDados"}, CasoFabrica{"Um", 1, false, "Zelmor"},
                                           CasoFabrica{"UmOstrel", 1, true, "Ostrel"}, CasoFabrica{"Dois", 2, true, "Morvo"},
                                           CasoFabrica{"Outro", 7, false, "BancoDados"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Destinos, DatabaseDestinationWritesEntriesSharesAndLinks) {
    // Gives each entry the data of the rule that made it, with a different sequence per entry, so
    // that the destination can write the link rows.
    for (int i = 0; i < grupo.Count(); ++i) {
        grupo.Item(i).ContaTabela = 100;
        grupo.Item(i).SeqTabela = i + 1;
        grupo.Item(i).Periodo = QDate(2026, 1, 1);
        grupo.Item(i).ChaveOrigem = QStringLiteral("RUK20260131E0000000001");
    }
    grupo.Item(2).ContaTabela = 0;  // an entry no rule made: no link
    auto destino = TnRukFactoryDestinoContabilizacao::CriarDestino(0);
    // The caller opens and commits the transaction around the destination, as the refusal test
    // does too.
    Transacao t(db());
    destino->ProcessarGrupoLancamentos(grupo, caminho(QStringLiteral("ignorado")));
    t.commit();
    // The path passed to the database destination has no effect.
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 3);
    // Two shares from the first entry and one from each of the others.
    EXPECT_EQ(contar(QStringLiteral("LCTOGER")), 4);
    EXPECT_EQ(contar(QStringLiteral("LCTOGER"), QStringLiteral("NATURLCTOCTB = 2")), 1);
    // Three entries less the one whose ContaTabela was cleared.
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), 2);
    // The entry with both accounts stays a single row with its negative value, unlike the Morvo
    // layout, which splits it in two.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB"), QStringLiteral("CONTACTBDEB = 9000 AND CONTACTBCRED = 9100 AND VALORLCTOCTB < 0")), 1);
}

}  // namespace
