// The users' posting window (check and the process that sets it), the posted periods of the
// current model, the computed periods of the older one with their register and query; on the
// database under test.
#include "base/ControleApuracao.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/ControleUsuario.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"
#include "structure/nRukDMPeriodoApuradoRuk.h"
#include "structure/nRukDPConsultaPeriodoApurado.h"
#include "structure/nRukDPDefLctoUsu.h"
#include "support/Cadastros.h"
#include "support/Varredura.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

#include <ostream>

namespace {

// Fixture for the tests in this file. Each test starts from a session reset and bound to the test
// database, with scripted dialogs and user 7 logged in. The helpers insert companies and their
// configuration by direct SQL, so a test's starting rows do not depend on the processes being
// tested.
class PeriodosTest : public DbTest {
protected:
    // The order matters: the base class runs first, because db() is used right after it, and the
    // session is reset before it is filled, so that nothing set by an earlier test remains. The
    // user is created in the database before being put in the session.
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        // Code 7 and this name come back in later checks: the posted period record must carry 7,
        // and the query must show the name beside it.
        usuario = Usuarios::criar(db(), 7, QStringLiteral("MARIA DA SILVA"), QStringLiteral("segredo"));
        Sessao::atual().setUsuario(usuario);
        // Defining the limits is a writing process: Maria runs it by her right to its menu action.
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPDefLctoUsu"));
    }
    // The session holds pointers to db() and to the dialogos member, so it is reset before the
    // base class tears down and before the fixture is destroyed.
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    void empresa(int codigo, const QString& nome) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pC, :pN)"),
                               {{QStringLiteral("pC"), codigo}, {QStringLiteral("pN"), nome}});
    }
    // Writes a company's fiscal year and, optionally, its posting window. A window date left at
    // its default is an invalid QDate and is bound as a null of date type, which gives a
    // configured company without a window.
    void configuracao(int codigo, const QDate& ini, const QDate& fim, const QDate& janIni = {}, const QDate& janFim = {}) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                                              "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (:pC, :pI, :pF, :pJI, :pJF)"),
                               {{QStringLiteral("pC"), codigo},
                                {QStringLiteral("pI"), ini},
                                {QStringLiteral("pF"), fim},
                                {QStringLiteral("pJI"), janIni.isValid() ? QVariant(janIni) : QVariant(QMetaType(QMetaType::QDate))},
                                {QStringLiteral("pJF"), janFim.isValid() ? QVariant(janFim) : QVariant(QMetaType(QMetaType::QDate))}});
    }
    // Reads the stored window back as a two-item list, start at index 0 and end at index 1. An
    // item is null when its column is null.
    QVariantList janela(int codigo) {
        return db()
            .PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("DATAINICIALLCTOUSU, DATAFINALLCTOUSU"),
                             QStringLiteral("CODIGOEMPRESA = :pC"), {{QStringLiteral("pC"), codigo}})
            .toList();
    }
    // Joins type number and text in one string per message, such as "4 Operação concluída!", so a
    // single vector comparison checks type, wording, order and the absence of extra lines.
    std::vector<QString> mensagens(const TnDMPower& p) {
        std::vector<QString> r;
        for (const auto& l : p.MsgLista().linhas())
            r.push_back(QString::number(l.tipo) + QLatin1Char(' ') + l.texto);
        return r;
    }
    DialogosRoteirizados dialogos;
    Usuario usuario;
};

// ---- ValidarAcaoUsuarioRuk

struct JanelaCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    QDate data;
    // When true, the test grants DireitoLctoRuk before the check, which lifts the window.
    bool comDireito;
    bool recusa;
};

// GoogleTest finds this overload by argument type and prints the date and the right in a failure,
// instead of the raw bytes of the struct.
void PrintTo(const JanelaCase& c, std::ostream* os) {
    *os << c.data.toString(Qt::ISODate).toStdString() << (c.comDireito ? " com direito" : " sem direito");
}

// The window in the test is 01/03/2024 to 30/09/2024 and both ends belong to it: 1 March and 30
// September pass without the right, while 29 February and 1 October, one day outside, are refused.
// With the right, dates on either side pass.
const JanelaCase janelaCases[] = {
    {"DentroSemDireito", QDate(2024, 6, 15), false, false},    {"PrimeiroDiaSemDireito", QDate(2024, 3, 1), false, false},
    {"UltimoDiaSemDireito", QDate(2024, 9, 30), false, false}, {"AntesSemDireito", QDate(2024, 2, 29), false, true},
    {"DepoisSemDireito", QDate(2024, 10, 1), false, true},     {"AntesComDireito", QDate(2024, 2, 29), true, false},
    {"DepoisComDireito", QDate(2025, 1, 1), true, false},
};

class JanelaUsuario : public PeriodosTest, public ::testing::WithParamInterface<JanelaCase> {};

// The check takes the company from the record's CODIGOEMPRESA and the date from the field whose
// name is passed in, then compares that date with the company's window.
TEST_P(JanelaUsuario, ValidarAcaoUsuarioRuk) {
    const JanelaCase& c = GetParam();
    empresa(1, QStringLiteral("Empresa Um"));
    // The fiscal year is all of 2024 and the window is narrower, so the refusals on 29 February
    // and 1 October can only come from the window.
    configuracao(1, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 3, 1), QDate(2024, 9, 30));
    if (c.comDireito)
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("DireitoLctoRuk"));
    // An in-memory data set stands for the record being entered. Its fields are defined before
    // CreateDataSet builds it, and the appended record is not posted, so the check reads values
    // still being edited.
    TnClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("DATAAQUISICAO"), TnFieldType::Date);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("DATAAQUISICAO")).SetAsDate(c.data);
    if (c.recusa) {
        // A try block is used rather than EXPECT_THROW because the message is compared too. An
        // exception of another type is not caught here and fails the test.
        try {
            ControleUsuario().ValidarAcaoUsuarioRuk(ds, QStringLiteral("DATAAQUISICAO"));
            FAIL() << "aceitou fora da janela";
        } catch (const EnField& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Usuário sem permissão para lançar fora do período definido para "
                                                  "lançamentos: de 01/03/2024 a 30/09/2024."));
        }
    } else {
        EXPECT_NO_THROW(ControleUsuario().ValidarAcaoUsuarioRuk(ds, QStringLiteral("DATAAQUISICAO")));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, JanelaUsuario, ::testing::ValuesIn(janelaCases), [](const auto& info) { return std::string(info.param.name); });

// The limit check returns an empty string when the range is allowed and the refusal text when it
// is not. Company 1 is configured without a window and company 2 has no configuration row, and in
// both cases even 2020 to 2030 passes.
TEST_F(PeriodosTest, SemJanelaOuSemConfiguracaoNadaLimitaEOsDireitosSaoSeparados) {
    empresa(1, QStringLiteral("Um"));
    empresa(2, QStringLiteral("Dois"));
    configuracao(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(ControleUsuario().VerificarLimiteUsuarioCtb(1, 1, QDate(2020, 1, 1), QDate(2030, 1, 1), false), QString());
    EXPECT_EQ(ControleUsuario().VerificarLimiteUsuarioCtb(2, 1, QDate(2020, 1, 1), QDate(2030, 1, 1), false), QString());
    configuracao(3, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 6, 30));
    // A range reaching past the window is refused as a whole; the asset right does not open accounting.
    Direitos::conceder(db(), usuario.codigo, QStringLiteral("DireitoLctoRuk"));
    // The window ends on 30 June, so 1 June to 31 July starts inside it and ends outside. The
    // accounting check refuses it, while the asset check on the next line accepts the same range
    // because of the right just granted.
    EXPECT_FALSE(ControleUsuario().VerificarLimiteUsuarioCtb(3, 1, QDate(2024, 6, 1), QDate(2024, 7, 31), false).isEmpty());
    EXPECT_EQ(ControleUsuario().VerificarLimiteUsuarioLctoRuk(3, 1, QDate(2024, 6, 1), QDate(2024, 7, 31), false), QString());
    EXPECT_EQ(ControleUsuario().VerificarLimiteUsuarioCtb(3, 1, QDate(2024, 1, 1), QDate(2024, 6, 30), false), QString());
    // With the last argument true the refusal is thrown as nException; with false, as in the other
    // calls, it comes back as text.
    EXPECT_THROW(ControleUsuario().VerificarLimiteUsuarioCtb(3, 1, QDate(2024, 7, 1), QDate(2024, 7, 31), true), nException);
    Direitos::conceder(db(), usuario.codigo, QStringLiteral("DireitoLctoCtb"));
    // The same range that was refused above now passes. The new right counts at once, without
    // setting the user in the session again.
    EXPECT_EQ(ControleUsuario().VerificarLimiteUsuarioCtb(3, 1, QDate(2024, 6, 1), QDate(2024, 7, 31), false), QString());
}

// ---- the window process

TEST_F(PeriodosTest, DefinirLimitesEmVariasEmpresas) {
    // Each company meets a different outcome: 1 accepts the window, 2 has a fiscal year of 2023
    // that does not contain it, 3 has no configuration row and 4 lies outside the selection.
    empresa(1, QStringLiteral("Alfa"));
    empresa(2, QStringLiteral("Beta"));
    empresa(3, QStringLiteral("Gama"));
    empresa(4, QStringLiteral("Fora da seleção"));
    configuracao(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    configuracao(2, QDate(2023, 1, 1), QDate(2023, 12, 31));
    configuracao(4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    TnRukDPDefLctoUsu p;
    // The text "1-3" is a range of codes and selects companies 1, 2 and 3.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1-3"));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/01/2024"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2024"));
    // A company that is skipped does not fail the run: Processar still returns true, and companies
    // 2 and 3 appear as messages of type 2 before the closing one of type 4.
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    const std::vector<QString> esperadas{QStringLiteral("2 ") + nLuxSDefLimitesDatasForaintervalo(2, QStringLiteral("Beta")),
                                         QStringLiteral("2 ") + nLuxSDefLimitesEmpNaoConfigurada(3, QStringLiteral("Gama")),
                                         QStringLiteral("4 Operação concluída!")};
    EXPECT_EQ(mensagens(p), esperadas);
    EXPECT_EQ(janela(1), (QVariantList{QDate(2024, 1, 1), QDate(2024, 12, 31)}));  // equal to the fiscal year
    EXPECT_TRUE(janela(2).at(0).isNull());
    EXPECT_TRUE(janela(4).at(0).isNull());
    EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK")), 3);  // no row made for company 3
    // The expected list above is built with the same message functions, so it would follow a
    // change of wording. This comparison fixes the text itself.
    EXPECT_EQ(nLuxSDefLimitesEmpNaoConfigurada(3, QStringLiteral("Gama")),
              QStringLiteral("Empresa 3 - Gama não configurada no módulo Patrimônio; limites não definidos."));
}

// Two companies' windows: a fault at either update leaves both as they were, with one error line.
TEST_F(PeriodosTest, DefinirLimitesFalhaEmQualquerEscritaNaoDeixaNada) {
    empresa(1, QStringLiteral("Alfa"));
    empresa(2, QStringLiteral("Beta"));
    configuracao(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    configuracao(2, QDate(2024, 1, 1), QDate(2024, 12, 31));
    // The callback builds a new process on each call, so no parameter or message carries over from
    // an earlier run. It returns true when the run failed, after checking that the failure left
    // exactly one [ERRO] in the text.
    EXPECT_TRUE(varrer(db(), [](Connection&) {
                    TnRukDPDefLctoUsu p;
                    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1-2"));
                    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/02/2024"));
                    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
                    const bool ok = p.Processar();
                    if (!ok) {
                        EXPECT_EQ(p.TextoMensagens().count(QStringLiteral("[ERRO]")), 1) << p.TextoMensagens().toStdString();
                    }
                    return !ok;
                }).passou());
    // Company 2 is the last of the range, and after the sweep it holds the new window, which shows
    // that a run did go through to the end.
    EXPECT_EQ(janela(2), (QVariantList{QDate(2024, 2, 1), QDate(2024, 3, 31)}));
}

// The dates are kept as text because the process receives its parameters through SetAsString.
struct RecusaCase {
    const char* name;
    const char* inicial;
    const char* final_;
};

void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.inicial << " a " << c.final_; }

// The start must come strictly before the end, so a window of a single day, 01/06/2024 to
// 01/06/2024, is refused just like a reversed one.
const RecusaCase recusaCases[] = {
    {"DatasIguais", "01/06/2024", "01/06/2024"},
    {"InicialDepoisDaFinal", "02/06/2024", "01/06/2024"},
};

class DefinirLimitesRecusa : public PeriodosTest, public ::testing::WithParamInterface<RecusaCase> {};

TEST_P(DefinirLimitesRecusa, DatasInvalidasNaoGravamNada) {
    empresa(1, QStringLiteral("Alfa"));
    // A window from February to March already exists, so a run that overwrote or cleared it would
    // show in the snapshots. The dates tried lie within the fiscal year, which leaves their order
    // as the only reason for refusal.
    configuracao(1, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 2, 1), QDate(2024, 3, 31));
    // Taken after the setup rows are in and before the process runs, so the later comparison
    // covers only what the process did.
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPDefLctoUsu p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(GetParam().inicial));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(GetParam().final_));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Datas inválidas"))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(Casos, DefinirLimitesRecusa, ::testing::ValuesIn(recusaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- posted periods of the current model

TEST_F(PeriodosTest, PeriodosContabilizadosPorEstabelecimentoEZeroParaQualquerUm) {
    // The company is state of this object: SetCodigoEmpresa applies to the calls that follow it,
    // so the test must switch back to company 1 before querying.
    TnControleContabilizacaoRuk& c = ControleContabilizacaoRuk();
    c.SetCodigoEmpresa(1);
    c.InserirContabilizacaoPeriodo(2, QDate(2024, 1, 1), QDate(2024, 3, 31));
    c.SetCodigoEmpresa(2);
    c.InserirContabilizacaoPeriodo(1, QDate(2024, 1, 1), QDate(2024, 12, 31));  // another company
    c.SetCodigoEmpresa(1);
    // Establishment 0 means any of the current company. Establishment 2 is posted up to 31 March,
    // so both 0 and 2 find something after 15 February. Establishment 1 finds nothing, although
    // company 2 has a period under that number.
    EXPECT_TRUE(c.PossuiContabilizacaoAposData(0, QDate(2024, 2, 15)));
    EXPECT_TRUE(c.PossuiContabilizacaoAposData(2, QDate(2024, 2, 15)));
    EXPECT_FALSE(c.PossuiContabilizacaoAposData(1, QDate(2024, 2, 15)));
    // The comparison is strict: a period ending on 31 March does not count as being after 31
    // March.
    EXPECT_FALSE(c.PossuiContabilizacaoAposData(0, QDate(2024, 3, 31)));
    EXPECT_EQ(c.DataUltimaContabilizacao(0), QDate(2024, 3, 31));
    // With nothing posted the result is an invalid date, so callers must test isValid() before
    // using it.
    EXPECT_FALSE(c.DataUltimaContabilizacao(1).isValid());
    EXPECT_TRUE(c.PeriodoContabilizado(2, QDate(2024, 1, 1)));
    EXPECT_FALSE(c.PeriodoContabilizado(2, QDate(2024, 4, 1)));
    // The record is stamped with the code of the session user, 7 from SetUp, though no user is
    // passed to the insertion.
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("RUKPERIODOCONTABILIZADO"), QStringLiteral("CODIGOUSUARIO"), QStringLiteral("CODIGOEMPRESA = 1"))
            .toInt(),
        7);
    // Posting the same range again replaces its record.
    c.InserirContabilizacaoPeriodo(2, QDate(2024, 1, 1), QDate(2024, 3, 31));
    EXPECT_EQ(contar(QStringLiteral("RUKPERIODOCONTABILIZADO"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
    // Clearing February leaves January and March recorded.
    c.ExcluirContabilizacoesPeriodo(2, QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Removing 1 to 29 February from 1 January to 31 March must cut the record exactly at the
    // edges: 31 January and 1 March stay posted, 10 February does not.
    EXPECT_TRUE(c.PeriodoContabilizado(2, QDate(2024, 1, 31)));
    EXPECT_FALSE(c.PeriodoContabilizado(2, QDate(2024, 2, 10)));
    EXPECT_TRUE(c.PeriodoContabilizado(2, QDate(2024, 3, 1)));
    // Here too 0 stands for every establishment, but only within the current company.
    c.ExcluirContabilizacoesPeriodo(0, QDate(2024, 1, 1), QDate(2024, 3, 31));
    EXPECT_FALSE(c.DataUltimaContabilizacao(0).isValid());
    EXPECT_EQ(contar(QStringLiteral("RUKPERIODOCONTABILIZADO")), 1);  // company 2 untouched
}

// ---- computed periods of the older model, register and query

TEST_F(PeriodosTest, ApuracaoMesAMesEPesquisas) {
    TnRukDMControleApuracao& a = ControleApuracao();
    // A range is stored as one row per calendar month, so 1 January to 31 March gives three rows.
    a.InserirPeriodoApuradoBD(1, QDate(2024, 1, 1), QDate(2024, 3, 31));
    EXPECT_EQ(contar(QStringLiteral("PERIODOAPURADORUK")), 3);
    EXPECT_TRUE(a.ProcurarApuracao(1, QDate(2024, 2, 10), true));
    EXPECT_FALSE(a.ProcurarApuracao(1, QDate(2024, 4, 10), true));
    // This looks for a period that starts after the date. From 10 February it finds March; from 1
    // March it finds nothing, although March itself is still running on that day.
    EXPECT_TRUE(a.CarregarPosterior(1, QDate(2024, 2, 10)));
    EXPECT_FALSE(a.CarregarPosterior(1, QDate(2024, 3, 1)));
    // Sharing one day is enough: 1 December to 1 January touches the January period only on its
    // first day.
    EXPECT_TRUE(a.TemAlgumaApuracao(1, QDate(2023, 12, 1), QDate(2024, 1, 1)));
    EXPECT_FALSE(a.TemAlgumaApuracao(2, QDate(2024, 1, 1), QDate(2024, 12, 31)));
    a.LimparApuracaoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31), 3);
    EXPECT_FALSE(a.ProcurarApuracao(1, QDate(2024, 3, 15), true));
    EXPECT_TRUE(a.ProcurarApuracao(1, QDate(2024, 2, 15), true));

    // March was cleared above, so the register opens with January and February only.
    TnRukDMPeriodoApuradoRuk dm;
    dm.Abrir();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 2);
    dm.nClientDataSet().First();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("DATAINICIAL")).AsDate(), QDate(2024, 1, 1));
    // The end of the row is the end of its own month, not the 31 March given when the range was
    // inserted.
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("DATAFINAL")).AsDate(), QDate(2024, 1, 31));
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("DATAINICIAL")).DisplayLabel(), QStringLiteral("Data Inicial"));
}

// Checks the query's filter by company and dates, its order, the user name it adds to each row and
// the way a second run refills the same data set.
TEST_F(PeriodosTest, ConsultaDePeriodosComNomeDoUsuario) {
    CadastrarEmpresasEstabs(db(), {{1, 0}});
    ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 1, 1), QDate(2024, 2, 29));
    Sessao::atual().setUsuario(Usuario{99, QStringLiteral("sem cadastro"), false});  // no USUARIO row
    ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // A period of another company within the same dates, which the query for company 1 must leave
    // out.
    ControleApuracao().InserirPeriodoApuradoBD(2, QDate(2024, 1, 1), QDate(2024, 1, 31));
    TnRukDPConsultaPeriodoApurado p;
    EXPECT_FALSE(p.DBGridOrdenar());
    EXPECT_TRUE(p.DBGridReadOnly());
    EXPECT_FALSE(p.Pesquisa());
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/01/2024"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2024"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    // The reference is kept across the second Processar below, so it relies on the process
    // refilling this data set rather than handing out another.
    TnClientDataSet& ds = p.cdsPeriodo();
    ASSERT_EQ(ds.RecordCount(), 3);
    QStringList linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas << ds.FieldByName(QStringLiteral("DataInicial")).AsString() + QLatin1Char(' ')
                      + ds.FieldByName(QStringLiteral("NomeUsuario")).AsString() + QLatin1Char(' ')
                      + ds.FieldByName(QStringLiteral("CodigoUsuario")).AsString();
    // The name stored as MARIA DA SILVA is shown with capital initials. User 99 has no name to
    // look up, and the row is kept with Desconhecido instead of being dropped.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("01/01/2024 Maria Da Silva 7"), QStringLiteral("01/02/2024 Maria Da Silva 7"),
                                   QStringLiteral("01/03/2024 Desconhecido 99")}));
    EXPECT_EQ(p.nDBGridDrawColumnCell(true, true), TnRukDPConsultaPeriodoApurado::CoresCelula::Destaque);
    EXPECT_EQ(p.nDBGridDrawColumnCell(true, false), TnRukDPConsultaPeriodoApurado::CoresCelula::Janela);

    // Equal dates list only the period starting that day; a new run replaces the rows.
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/02/2024"));
    // Unlike the process that sets the window, the query accepts equal dates. 01/02/2024 selects
    // the February row by its start, and the row still ends on 29 February.
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("01/02/2024"));
    ASSERT_TRUE(p.Processar());
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DataFinal")).AsDate(), QDate(2024, 2, 29));
}

struct ConsultaErroCase {
    const char* name;
    const char* empresa;
    const char* inicial;
    const char* final_;
    const char* alias;
    const char* mensagem;
};

void PrintTo(const ConsultaErroCase& c, std::ostream* os) { *os << c.alias << ": " << c.mensagem; }

// Each row breaks one rule. A company given as text fails like company 0, and 32/01/2024 is
// refused rather than carried over into February. For reversed dates the parameter reported is
// pDataFinal, although the message speaks of the initial date.
const ConsultaErroCase consultaErroCases[] = {
    {"EmpresaZero", "0", "01/01/2024", "31/01/2024", "pCodigoEmpresa", "Código da empresa inválido!"},
    {"EmpresaTexto", "abc", "01/01/2024", "31/01/2024", "pCodigoEmpresa", "Código da empresa inválido!"},
    {"InicialInvalida", "1", "32/01/2024", "31/01/2024", "pDataInicial", "Data inicial inválida!"},
    {"FinalInvalida", "1", "01/01/2024", "xx", "pDataFinal", "Data final inválida!"},
    {"InicialDepoisDaFinal", "1", "01/02/2024", "31/01/2024", "pDataFinal", "A data inicial não pode ser posterior a final."},
};

class ConsultaPeriodoErro : public PeriodosTest, public ::testing::WithParamInterface<ConsultaErroCase> {};

TEST_P(ConsultaPeriodoErro, ParametroInvalidoNomeiaOParametro) {
    const ConsultaErroCase& c = GetParam();
    TnRukDPConsultaPeriodoApurado p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(c.empresa));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.inicial));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.final_));
    try {
        // Executar is called directly so that EnParam reaches the test, which needs its alias as
        // well as its message.
        p.Executar();
        FAIL() << "aceitou";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.alias(), QString::fromLatin1(c.alias));
        // The expected messages contain accented letters, so they are decoded as UTF-8; the
        // aliases and parameter texts are plain ASCII, for which fromLatin1 is enough.
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ConsultaPeriodoErro, ::testing::ValuesIn(consultaErroCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
