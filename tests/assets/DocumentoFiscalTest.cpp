// Fiscal documents of an asset: the document service, the document tab (find, save, link, unlink),
// the electronic key, the refusals, the additional values and the documents view.
#include "assets/nRukDCVALORADICIONAL.h"
#include "assets/nRukDMDOCUMENTOVALORADICIONAL.h"
#include "assets/nRukDMRUKBEMDOCUMENTOFISCAL.h"
#include "assets/nRukDMVALORADICIONAL.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/TabelasProvisorias.h"

namespace {

// The document date lies five days before the acquisition date, so a check on a document's date
// cannot pass by picking up the asset's date instead.
const QDate kAquisicao(2024, 3, 10);
const QDate kDataNota(2024, 3, 5);

// Keys are wrapped explicitly as 64-bit variants, so a bound code is never narrowed to int on its
// way into a query.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Each test gets a database with supplier 7 and one asset, plus its own data module `dm`. Tests
// either call the document service directly or drive the dataset of `dm` as the screen would, then
// check the result with counts or snapshots of the tables.
class DocumentoFiscal : public EmpresaSessaoTest {
protected:
    // Person 7 must exist under that code because both nota() and digitar() refer to it. The asset
    // takes number 1 of company 1, which leaves number 2 free for the test that needs a second
    // asset.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:p, :n)"),
                               {{QStringLiteral("p"), 7}, {QStringLiteral("n"), QStringLiteral("Fornecedor Ltda")}});
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(kAquisicao)
                  .SetDataIncorporacao(kAquisicao)
                  .SetQuantidade(1)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Mesa"))
                  .ExecSQL();
    }
    // Tests change session state, such as the cloud flag and the SQL parameter of the current
    // document. The session is shared through Sessao::atual(), so it is restarted here to keep one
    // test's settings out of the next.
    void TearDown() override {
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }

    // Builds the document in memory only and leaves its code unset until a save assigns one. The
    // electronic key is the same text for every number, so notes 1 and 2 differ in NumeroNF but
    // not in ChaveNFe.
    static TDocumentoFiscal nota(int numero, const QString& serie = {}) {
        TDocumentoFiscal d;
        d.CodigoEmpresa = 1;
        d.CodigoPessoa = 7;
        d.NumeroNF = numero;
        d.EspecieNF = QStringLiteral("NF");
        d.SerieNF = serie;
        d.DataLcto = kDataNota;
        d.ValorContabil = 1234.56;
        d.EmitenteNF = QStringLiteral("T");
        d.CdModelo = QStringLiteral("55");
        d.ChaveNFe = QStringLiteral("35240312345678000199550010000001231000001234");
        return d;
    }
    // Takes the document by value, so the code that the save writes back into its argument stays
    // in the copy. Callers must use the returned code.
    qint64 guardar(TDocumentoFiscal d) { return TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(d); }
    // Inserts the row by plain SQL, without the values data module, so a test can prepare values
    // for a document that is not open in any dataset.
    void valorAdicional(qint64 documento, int tipo, double valor) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) "
                                              "VALUES (:d, :t, :v)"),
                               {{QStringLiteral("d"), grande(documento)}, {QStringLiteral("t"), tipo}, {QStringLiteral("v"), valor}});
    }
    // Looks the field up again at each call and reads whatever row is current, so the same call
    // gives another document's value after the dataset moves.
    TnField& f(const char* nome) { return dm.nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    // The identifying fields as the screen fills them, leaving the subseries last.
    void digitar(int numero, const QString& serie = {}) {
        // The row is left in insert state. The caller fills in the remaining fields and decides
        // when to post.
        dm.nClientDataSet().Append();
        f("CODIGOPESSOA").SetAsInteger(7);
        f("NUMERONF").SetAsInteger(numero);
        f("ESPECIENF").SetAsString(QStringLiteral("NF"));
        // An empty series is not assigned at all, so the field keeps what Append gave it and no
        // change is raised for it.
        if (!serie.isEmpty())
            f("SERIENF").SetAsString(serie);
        // Entering and leaving the subseries without changing it is what starts the desktop search
        // for a stored document. It has to come last, because the search needs the person, number,
        // species and series already typed.
        dm.CampoEntrar(QStringLiteral("SUBSERIENF"));
        dm.CampoSair(QStringLiteral("SUBSERIENF"));
    }
    // The condition uses named parameters and the values come in `p`. COUNT(*) gives a row even
    // when nothing matches, so the result is then 0.
    int contarOnde(const QString& tabela, const QString& condicao, const SqlParams& p) {
        return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), condicao, p).toInt();
    }
    // Counts only links of kind 0, the purchase kind, between the fixture's asset and this
    // document. A link made by a sale, loss or transfer, kinds 1 to 3, is not counted.
    int ligacoes(qint64 documento) {
        return contarOnde(QStringLiteral("RUKBEMDOCUMENTOFISCAL"),
                          QStringLiteral("CODIGOBEM = :b AND CODIGODOCUMENTOFISCAL = :d AND TIPODOCUMENTO = 0"),
                          {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("d"), grande(documento)}});
    }
    int valoresDe(qint64 documento) {
        return contarOnde(QStringLiteral("DOCUMENTOVALORADICIONAL"), QStringLiteral("CODIGODOCUMENTOFISCAL = :d"),
                          {{QStringLiteral("d"), grande(documento)}});
    }
    // These are the tables that hold a document, its links and its values. Snapshots restricted to
    // them show whether a refused or failed operation left something behind.
    QStringList tabelasDocumento() const {
        return {QStringLiteral("LCTODOCUMENTOFISCAL"), QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("DOCUMENTOVALORADICIONAL")};
    }

    TnRukDMRUKBEMDOCUMENTOFISCAL dm;
    qint64 bem = 0;
};

TEST_F(DocumentoFiscal, ServiceFindsSavesUpdatesLinksAndUnlinks) {
    // A search without a match is reported by a code of 0, not by an exception, so callers have to
    // test the code.
    EXPECT_EQ(TnRukServicosDocumentoFiscal::EncontrarDocumento(1, 7, 123, QStringLiteral("NF"), {}, {}).CodigoDocumentoFiscal, 0);
    TDocumentoFiscal d = nota(123);
    // The save returns the new code and also stores it in `d`. The update further down relies on
    // that to reach the same row.
    const qint64 codigo = TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(d);
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(d.CodigoDocumentoFiscal, codigo);
    // Empty series stored as null still match an empty series; species compare in upper case.
    const TDocumentoFiscal achado = TnRukServicosDocumentoFiscal::EncontrarDocumento(1, 7, 123, QStringLiteral("nf"), {}, {});
    EXPECT_EQ(achado.CodigoDocumentoFiscal, codigo);
    EXPECT_EQ(achado.DataLcto, kDataNota);
    EXPECT_DOUBLE_EQ(achado.ValorContabil, 1234.56);
    EXPECT_EQ(achado.ChaveNFe, d.ChaveNFe);
    // Each of these two searches changes a single identifying field, first the series from empty
    // to 1, then the company from 1 to 2. One difference is enough to miss the stored document.
    EXPECT_EQ(TnRukServicosDocumentoFiscal::EncontrarDocumento(1, 7, 123, QStringLiteral("NF"), QStringLiteral("1"), {}).CodigoDocumentoFiscal,
              0);
    EXPECT_EQ(TnRukServicosDocumentoFiscal::EncontrarDocumento(2, 7, 123, QStringLiteral("NF"), {}, {}).CodigoDocumentoFiscal, 0);

    d.ValorContabil = 99.9;
    TnRukServicosDocumentoFiscal::AtualizarDocumentoFiscal(d);
    EXPECT_DOUBLE_EQ(TnRukServicosDocumentoFiscal::LerDocumento(codigo).ValorContabil, 99.9);
    // The code 100 above the only stored one belongs to no row. An update has to refuse it instead
    // of passing silently or inserting a new document.
    TDocumentoFiscal fantasma = nota(1);
    fantasma.CodigoDocumentoFiscal = codigo + 100;
    EXPECT_THROW(TnRukServicosDocumentoFiscal::AtualizarDocumentoFiscal(fantasma), nException);

    // The value row is there so that unlinking can be seen to spare it along with the document.
    valorAdicional(codigo, 1, 10);
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, codigo, 0);
    // The row is counted through the documents view, so this also checks that the view shows a
    // link made by the service.
    EXPECT_EQ(contarOnde(QStringLiteral("RUKBEMDOCUMENTOFISCALCOMP"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(bem)}}),
              1);
    // Only the link goes. The document and its value remain, since other assets may be linked to
    // the same document.
    TnRukServicosDocumentoFiscal::DesvincularDocumentoBem(bem, codigo);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 0);
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(contar(QStringLiteral("DOCUMENTOVALORADICIONAL")), 1);
}

TEST_F(DocumentoFiscal, DocumentOfAFiscalEntryIsCreatedOnceAndLinked) {
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO LCTOFISENT (CODIGOEMPRESA, CHAVELCTOFISENT, DATALCTOFIS, CODIGOPESSOA, NUMERONF, VALORCONTABIL) "
                       "VALUES (1, 50, :d, 7, 321, 800)"),
        {{QStringLiteral("d"), kDataNota}});
    // The first call finds no document for entry 50, creates one from it and links it to the
    // asset.
    TnRukServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(1, bem, 50);
    const qint64 outro = InsertRukBem()
                             .SetCodigoEmpresa(1)
                             .SetNumeroBem(2)
                             .SetDataAquisicao(kAquisicao)
                             .SetDataIncorporacao(kAquisicao)
                             .SetQuantidade(1)
                             .SetValor(10)
                             .SetDescrisao(QStringLiteral("Cadeira"))
                             .ExecSQL();
    // The same entry for another asset must reuse the document created above, which gives one
    // document and two purchase links.
    TnRukServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(1, outro, 50);
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("TIPODOCUMENTO = 0")), 2);
}

TEST_F(DocumentoFiscal, NewDocumentGetsAGeneratedKeyIsStoredAndLinkedAsPurchase) {
    dm.PrepararDetalhe(bem);
    digitar(555);
    // Nothing with number 555 is stored, so the search made by digitar() leaves the row as a new
    // document.
    EXPECT_FALSE(dm.DocumentoFiscalJaExistente());
    f("DATALCTO").SetAsDate(kDataNota);
    f("VALORCONTABIL").SetAsFloat(500);
    f("CDMODELO").SetAsString(QStringLiteral("01"));
    // Post stores the document first and then links it to the asset, and the new code appears in
    // the row's own field.
    dm.nClientDataSet().Post();
    const qint64 codigo = f("CODIGODOCUMENTOFISCAL").AsLargeInt();
    EXPECT_GT(codigo, 0);
    const TDocumentoFiscal guardado = TnRukServicosDocumentoFiscal::LerDocumento(codigo);
    EXPECT_EQ(guardado.NumeroNF, 555);
    EXPECT_EQ(guardado.EspecieNF, QStringLiteral("NF"));
    EXPECT_EQ(guardado.EmitenteNF, QStringLiteral("T"));  // the default issuer kind
    // The company was not typed by the test, so the save has to supply it.
    EXPECT_EQ(guardado.CodigoEmpresa, 1);
    EXPECT_EQ(ligacoes(codigo), 1);
    // Reading the rows again shows that the saved link brings the document back from the database,
    // not just from the edited row.
    dm.Refresh();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(f("NUMERONF").AsInteger(), 555);
    EXPECT_EQ(f("CDMODELO").AsString(), QStringLiteral("01"));
}

TEST_F(DocumentoFiscal, TypingAStoredDocumentFillsItAndSavingOnlyLinksIt) {
    // The series is 1 here, so the search also has to match on a series that is not empty.
    const qint64 codigo = guardar(nota(123, QStringLiteral("1")));
    dm.PrepararDetalhe(bem);
    digitar(123, QStringLiteral("1"));
    EXPECT_TRUE(dm.DocumentoFiscalJaExistente());
    EXPECT_EQ(f("CODIGODOCUMENTOFISCAL").AsLargeInt(), codigo);
    EXPECT_EQ(f("DATALCTO").AsDate(), kDataNota);
    EXPECT_DOUBLE_EQ(f("VALORCONTABIL").AsFloat(), 1234.56);
    EXPECT_EQ(f("EMITENTENF").AsString(), QStringLiteral("T"));
    EXPECT_EQ(f("CDMODELO").AsString(), QStringLiteral("55"));
    // Any number would do in nota() here, because its electronic key does not depend on the
    // number.
    EXPECT_EQ(f("CHAVENFE").AsString(), nota(0).ChaveNFe);
    // The row already carries the stored code, so posting adds only the link and the document
    // count stays at one.
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(ligacoes(codigo), 1);
}

TEST_F(DocumentoFiscal, EditingTheRowUpdatesTheStoredDocument) {
    const qint64 codigo = guardar(nota(123));
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, codigo, 0);
    dm.PrepararDetalhe(bem);
    // The linked document is already the current row after PrepararDetalhe, so it can be edited
    // without typing the identifying fields again.
    dm.nClientDataSet().Edit();
    f("VALORCONTABIL").SetAsFloat(777);
    dm.nClientDataSet().Post();
    EXPECT_DOUBLE_EQ(TnRukServicosDocumentoFiscal::LerDocumento(codigo).ValorContabil, 777);
    // Posting an edit must not link the document a second time.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 1);
}

TEST_F(DocumentoFiscal, DeletingAPurchaseDocumentRemovesOnlyTheLink) {
    const qint64 codigo = guardar(nota(123));
    valorAdicional(codigo, 1, 15.5);
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, codigo, 0);
    dm.PrepararDetalhe(bem);
    // The link is of kind 0, so the delete is accepted. It acts on the link alone, and the
    // document stays with its value row.
    dm.nClientDataSet().Delete();
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 0);
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(contar(QStringLiteral("DOCUMENTOVALORADICIONAL")), 1);
    // Unlinked, the document is found and linked again by its identifying fields.
    digitar(123);
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 1);
}

// `tipo` is the kind stored on the link and `rotulo` the text the form is expected to show for it.
// The text is UTF-8 because one of the labels has an accent.
struct Movimento {
    const char* nome;
    int tipo;
    const char* rotulo;
};
// GoogleTest finds this by argument lookup and prints the case name in failures in place of the
// raw bytes of the struct.
void PrintTo(const Movimento& c, std::ostream* os) { *os << c.nome; }

class DocumentoDeMovimento : public DocumentoFiscal, public ::testing::WithParamInterface<Movimento> {};

TEST_P(DocumentoDeMovimento, IsNotDeletedAndShowsItsKind) {
    const Movimento& c = GetParam();
    const qint64 codigo = guardar(nota(123));
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, codigo, c.tipo);
    TnFrmCadastro form;
    form.tipo = TipoForm::CadScrollBox;
    dm.SetForm(&form);
    // The document has to be linked and loaded before the form is configured, because the label
    // text depends on the kind of the current row.
    dm.PrepararDetalhe(bem);
    dm.AntesConfigurar(&form);
    dm.DepoisConfigurar(&form);
    const TnLabel* rotulo = form.label(QStringLiteral("lblTipoDocumento"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->texto, QString::fromUtf8(c.rotulo));
    EXPECT_EQ(TnRukDMRUKBEMDOCUMENTOFISCAL::PegarDescrisaoTipoDocumento(c.tipo), QString::fromUtf8(c.rotulo));
    // Taken after the link is made, so the comparison covers the refused delete and nothing else.
    const Snapshot antes = Snapshot::tomar(db(), tabelasDocumento());
    try {
        dm.nClientDataSet().Delete();
        // FAIL records the failure and returns from the test, so the checks after the catch run
        // only when the delete was refused.
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é permitido excluir um documento oriundo de uma movimentação, cancele a movimentação!"));
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelasDocumento())));
    // The refusal must also leave the row in the dataset, not only in the tables.
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 1);
}

// The generator makes test names from `nome`, which therefore has to be unique and hold only
// letters and digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tipos, DocumentoDeMovimento,
                         ::testing::Values(Movimento{"Venda", 1, "Documento relativo a Venda"},
                                           Movimento{"Perda", 2, "Documento relativo a Perda"},
                                           Movimento{"Transferencia", 3, "Documento relativo a Transferência"}),
                         [](const auto& i) { return std::string(i.param.nome); });

struct Modelo {
    const char* nome;
    const char* codigo;
    bool eletronico;
};
void PrintTo(const Modelo& c, std::ostream* os) { *os << c.nome; }

class ChaveEletronica : public DocumentoFiscal, public ::testing::WithParamInterface<Modelo> {};

TEST_P(ChaveEletronica, IsEnabledOnlyForElectronicModels) {
    const Modelo& c = GetParam();
    TnFrmCadastro form;
    dm.SetForm(&form);
    dm.PrepararDetalhe(bem);
    digitar(9);
    // Assigning the model is what switches the key field. With 55 the field becomes writable and
    // its control enabled; with 01, or with no model at all, it is read-only and disabled.
    f("CDMODELO").SetAsString(QString::fromLatin1(c.codigo));
    EXPECT_EQ(f("CHAVENFE").ReadOnly(), !c.eletronico);
    // The control state is optional, so its presence is asserted before it is dereferenced. Within
    // it, an unset `habilitado` counts as enabled.
    ASSERT_TRUE(form.estadoControle(QStringLiteral("CHAVENFE")).has_value());
    EXPECT_EQ(form.estadoControle(QStringLiteral("CHAVENFE"))->habilitado.value_or(true), c.eletronico);
}

INSTANTIATE_TEST_SUITE_P(Modelos, ChaveEletronica,
                         ::testing::Values(Modelo{"NFe55", "55", true}, Modelo{"CTe57", "57", true}, Modelo{"CTeOS67", "67", true},
                                           Modelo{"NotaComum01", "01", false}, Modelo{"Vazio", "", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(DocumentoFiscal, ImportLinksAStoredDocumentAndAFailedLinkWritesNothing) {
    const qint64 codigo = guardar(nota(123));
    // Import mode is set before the detail is prepared and stays on for both halves of the test.
    dm.SetImportacao(true);
    dm.PrepararDetalhe(bem);
    // Import: the lookup runs on the subseries change; the stored document is only linked.
    digitar(123);
    f("SUBSERIENF").SetAsString(QString());
    f("DATALCTO").SetAsDate(kDataNota);
    f("VALORCONTABIL").SetAsFloat(1);
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(ligacoes(codigo), 1);

    // A new document whose link fails: the stored document is undone with it.
    digitar(999);
    f("DATALCTO").SetAsDate(kDataNota);
    f("VALORCONTABIL").SetAsFloat(10);
    // Taken with the new row typed but not posted, so it already includes the link made above and
    // none of document 999.
    const Snapshot antes = Snapshot::tomar(db(), tabelasDocumento());
    // The document is written before its link, so a failure on the link table comes when the
    // document already exists in the transaction. Only a rollback of both leaves the snapshot
    // unchanged.
    db().armarFalhaNaTabela(QStringLiteral("RUKBEMDOCUMENTOFISCAL"));
    try {
        dm.nClientDataSet().Post();
        FAIL() << "gravou";
    } catch (const nException& e) {
        // Only the start of the message is fixed, because the cause of the failure is appended to
        // it.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao inserir novo documento: "))) << e.message().toStdString();
    }
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelasDocumento())));
}

TEST_F(DocumentoFiscal, DesktopSaveFailingOnTheLinkWritesNoDocument) {
    dm.PrepararDetalhe(bem);
    digitar(42);
    f("DATALCTO").SetAsDate(kDataNota);
    f("VALORCONTABIL").SetAsFloat(10);
    const Snapshot antes = Snapshot::tomar(db(), tabelasDocumento());
    // The same failure as in the import test, this time on the ordinary save, which must also
    // write the document and its link as one unit.
    db().armarFalhaNaTabela(QStringLiteral("RUKBEMDOCUMENTOFISCAL"));
    EXPECT_THROW(dm.nClientDataSet().Post(), nException);
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelasDocumento())));
    // After the failed save the row stays in edit state, so what was typed is kept and can be
    // posted again.
    EXPECT_TRUE(dm.nClientDataSet().IsEditing());
}

TEST_F(DocumentoFiscal, TheFormGetsTheColumnsTheTitleAndTheValuesOfEachDocument) {
    const qint64 primeiro = guardar(nota(1));
    const qint64 segundo = guardar(nota(2));
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, primeiro, 0);
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, segundo, 0);
    // The first document gets two values and the second only one, so the number of rows in the
    // detail tells which document it is showing.
    valorAdicional(primeiro, 1, 10);
    valorAdicional(primeiro, 2, 20);
    valorAdicional(segundo, 1, 30);
    TnFrmCadastro form;
    dm.SetForm(&form);
    dm.PrepararDetalhe(bem);
    dm.AntesConfigurar(&form);
    dm.DepoisConfigurar(&form);
    EXPECT_EQ(form.caption, QStringLiteral("Dados Documento Fiscal"));
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(form.blocosColuna().size(), 1u);
    const TnControleColuna& bloco = *form.blocosColuna().front();
    EXPECT_EQ(bloco.controleBase, QStringLiteral("CODIGOPESSOA"));
    EXPECT_EQ(bloco.titulos, (QStringList{QStringLiteral("Número"), QStringLiteral("Espécie"), QStringLiteral("Série"),
                                          QStringLiteral("Subsérie"), QStringLiteral("Data Doc"), QStringLiteral("Valor Contábil")}));
    EXPECT_EQ(bloco.campos.size(), 6);
    EXPECT_EQ(bloco.tituloLinha, QStringLiteral("Documento Fiscal"));
    // Positions count from zero, so 2 and 3 are the series and subseries titles.
    EXPECT_EQ(bloco.titulosSemNegrito, (QSet<int>{2, 3}));

    // GetDetalhe returns a more general type, and the cast gives null if the detail is of another
    // class. The assertion stops the test before it is used.
    auto* valores = qobject_cast<TnRukDMDOCUMENTOVALORADICIONAL*>(dm.GetDetalhe());
    ASSERT_NE(valores, nullptr);
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.First();
    EXPECT_EQ(f("CODIGODOCUMENTOFISCAL").AsLargeInt(), primeiro);
    EXPECT_EQ(valores->nClientDataSet().RecordCount(), 2);
    // Moving the master row has to refresh everything that depends on it: the session parameter
    // takes the second code, and the detail goes from two rows to the single value of 30.
    ds.Next();
    EXPECT_EQ(f("CODIGODOCUMENTOFISCAL").AsLargeInt(), segundo);
    EXPECT_EQ(Sessao::atual().ParametroSQL(QStringLiteral("CODIGODOCUMENTOFISCAL")).toLongLong(), segundo);
    EXPECT_EQ(valores->nClientDataSet().RecordCount(), 1);
    EXPECT_DOUBLE_EQ(valores->nClientDataSet().FieldByName(QStringLiteral("VALOR")).AsFloat(), 30);

    // A value typed on the grid belongs to the current document.
    valores->nClientDataSet().Append();
    valores->nClientDataSet().FieldByName(QStringLiteral("CODIGOVALORADICIONAL")).SetAsInteger(2);
    valores->nClientDataSet().FieldByName(QStringLiteral("VALOR")).SetAsFloat(5);
    valores->nClientDataSet().Post();
    // One row was inserted by SQL and one came from the grid. The grid row was given no document
    // code, so the code had to come from the current document.
    EXPECT_EQ(valoresDe(segundo), 2);
    // The two closing questions have different answers in the same state: the registration may not
    // be closed, while the module itself may.
    EXPECT_FALSE(dm.PodeFecharCadastro());
    EXPECT_TRUE(dm.PodeFechar());
}

TEST_F(DocumentoFiscal, ValuesGridHasItsTitleAndKindsGetAutomaticCodes) {
    TnRukDMDOCUMENTOVALORADICIONAL valores;
    TnFrmCadastro form;
    valores.DepoisConfigurar(&form);
    ASSERT_EQ(form.separadores().size(), 1u);
    EXPECT_EQ(form.separadores().front()->titulo, QStringLiteral("Detalhamento de Valores do Documento"));

    TnRukDMVALORADICIONAL tipos;
    tipos.Abrir();
    // Only the description is typed. The codes are drawn on saving, so the second kind, Seguro,
    // ends with code 2.
    for (const char* d : {"Frete", "Seguro"}) {
        tipos.nClientDataSet().Append();
        tipos.nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromLatin1(d));
        tipos.nClientDataSet().Post();
    }
    EXPECT_EQ(tipos.nClientDataSet().FieldByName(QStringLiteral("CODIGOVALORADICIONAL")).AsInteger(), 2);
    TnRukDCVALORADICIONAL consulta;
    // A separate query module reads the table afresh and must see both kinds that were saved.
    consulta.Abrir();
    EXPECT_EQ(consulta.nClientDataSet().RecordCount(), 2);
}

TEST_F(DocumentoFiscal, MenuActionsFollowTheRequestedModules) {
    // `acoes` is the number of actions expected when the module asks for the set in `modulos`.
    struct Caso {
        TnDM* dm;
        ModuleSet modulos;
        int acoes;
    };
    TnRukDMDOCUMENTOVALORADICIONAL valores;
    TnRukDMVALORADICIONAL tipos;
    TnRukDCVALORADICIONAL consulta;
    // The last three cases show that the set matters: with module 4 alone the query module gives
    // one action and the kinds module none, while module 12 gives the kinds module one.
    for (const Caso& c :
         {Caso{&dm, {12, 4}, 2}, Caso{&valores, {12, 4}, 1}, Caso{&consulta, {4}, 1}, Caso{&tipos, {4}, 0}, Caso{&tipos, {12}, 1}}) {
        TnActionList lista;
        c.dm->GerarPrincAction(lista, {}, c.modulos);
        EXPECT_EQ(lista.count(), c.acoes) << c.dm->metaObject()->className();
        // Only an action of the kinds module may ask for a menu entry. For the other modules the
        // flag must be false.
        for (int i = 0; i < lista.count(); ++i)
            EXPECT_FALSE(lista.at(i).criarMenu && c.dm != &tipos);
    }
}

TEST_F(DocumentoFiscal, TheViewSurvivesASecondConversion) {
    // Converting a database that already has the schema must be accepted, and the view must still
    // return linked documents afterwards.
    EXPECT_NO_THROW(Conversao::converter(db(), esquema()));
    const qint64 codigo = guardar(nota(5));
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(bem, codigo, 0);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCALCOMP")), 1);
}

}  // namespace

namespace {

TEST_F(DocumentoFiscal, WebVariantLooksUpOnTheSubseriesAndLinksTheStoredDocument) {
    const qint64 codigo = guardar(nota(321, QStringLiteral("A")));
    // The flag is set before the data module is prepared, and TearDown clears it by restarting the
    // session.
    Sessao::atual().nDMPersonalizacao().ehCloud = true;
    EXPECT_TRUE(dm.PegarVerificaSelecao().isEmpty());
    dm.PrepararDetalhe(bem);
    dm.nClientDataSet().Append();
    f("CODIGOPESSOA").SetAsInteger(7);
    f("NUMERONF").SetAsInteger(321);
    f("ESPECIENF").SetAsString(QStringLiteral("NF"));
    f("SERIENF").SetAsString(QStringLiteral("A"));
    // The web variant searches when the subseries changes, not when the field is left, so
    // digitar() is not used here. Writing 1 and then clearing it forces a real change that ends on
    // the empty subseries of the stored document.
    f("SUBSERIENF").SetAsString(QStringLiteral("1"));
    f("SUBSERIENF").SetAsString(QString());
    EXPECT_EQ(f("CODIGODOCUMENTOFISCAL").AsLargeInt(), codigo);
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(ligacoes(codigo), 1);
}

}  // namespace
