// Typed parameter values are checked by kind once, before ValidarDado reads them: on a sample
// process item by item, then over every process the four deliverables register, on the demo company.
// A writing process run off the menu needs the right of the screen that would open it.
#include "app/Inicio.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "process/ChecagemParametros.h"
#include "process/DMPower.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "registry/Pacotes.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"
#include "launcher/app/Demo.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <ostream>

namespace {

using ChecagemParametros::Especie;

// One item of each kind; ValidarDado counts its calls, so a refusal before it shows.
class TnTesteDPTipos : public TnDMPowerParam {
public:
    // Each item is set up so that ChecagemParametros gives it a different kind or limit: the
    // dicionario, the controle, the nomeValor list, selecaoMultipla and tamanhoMaximo decide it,
    // not the alias. The cases in kCasosTipo depend on these exact captions and lists, because the
    // expected error lines spell them out.
    explicit TnTesteDPTipos(QObject* owner = nullptr) : TnDMPowerParam(owner) {
        setNomeClasse(QStringLiteral("TnTesteDPTipos"));
        auto& p = *nkxPowerParam();
        p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa")).dicionario = QStringLiteral("CODIGOEMPRESA");
        // The caption is left empty on purpose: the case for this item expects the label
        // "Estabelecimento", which then has to come from the dictionary entry.
        p.Add(QStringLiteral("pCodigoEstab"), QString()).dicionario = QStringLiteral("CODIGOESTAB");
        p.Add(QStringLiteral("pData"), QStringLiteral("Data Inicial")).dicionario = QStringLiteral("DICDATA");
        p.Add(QStringLiteral("pPeriodo"), QStringLiteral("Período Inicial")).dicionario = QStringLiteral("DICDATAMESANO");
        // This dictionary entry holds the item to 0 to 9999, so the cases try 10000 and -1, one
        // step outside each end.
        p.Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade")).dicionario = QStringLiteral("DICINTEIRO4");
        p.Add(QStringLiteral("pValor"), QStringLiteral("Valor")).dicionario = QStringLiteral("DICVALOR");
        auto& tipo = p.Add(QStringLiteral("pTipo"), QStringLiteral("Tipo"));
        // Entries are "name=value" separated by semicolons. The process reads the value, but the
        // name may be typed too: "arquivo zelmor" matches the second entry whatever its case and
        // is read back as "1".
        tipo.nomeValor = QStringLiteral("Integração Contábil=0;Arquivo Zelmor=1;Arquivo Sistema Morvo=2");
        auto& livros = p.Add(QStringLiteral("pLivros"), QStringLiteral("Livros"));
        livros.controle = TnkxControle::CheckList;
        livros.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
        auto& bens = p.Add(QStringLiteral("pCodigoBem"), QStringLiteral("Bens"));
        bens.dicionario = QStringLiteral("CODIGOBEM");
        // A multiple selection takes codes and ranges in one text, such as 1;3-5, so it is checked
        // as a selection and not as a single integer.
        bens.selecaoMultipla = true;
        auto& empresas = p.Add(QStringLiteral("pEmpresas"), QStringLiteral("Empresas"));
        empresas.dicionario = QStringLiteral("CODIGOEMPRESA");
        // With a company dictionary and multiple selection together, the codes in the list are
        // looked up too: "1;7" is refused for the 7, since only company 1 is inserted.
        empresas.selecaoMultipla = true;
        p.Add(QStringLiteral("pSimNao"), QStringLiteral("Detalhar")).controle = TnkxControle::SimNao;
        // Yes/no by dictionary behaves as a list with the values 1 and 0, while pSimNao above gets
        // its kind from the control. The two therefore fail with different messages.
        p.Add(QStringLiteral("pAgrupar"), QStringLiteral("Agrupar")).dicionario = QStringLiteral("DICSIMNAO");
        auto& obs = p.Add(QStringLiteral("pObs"), QStringLiteral("Observação"));
        obs.tamanhoMaximo = 5;
        auto& desligado = p.Add(QStringLiteral("pDesligado"), QStringLiteral("Desligado"));
        desligado.dicionario = QStringLiteral("DICDATA");
        // Disabled items are left out of the check, so the date kind set here must not stop a run
        // even when the text is "xx".
        desligado.SetHabilitado(false);
    }
    int validacoes = 0;
    // The base validation runs first, so the counter only goes up when that did not throw. It
    // stays 0 if the kind check stops the run earlier and is 1 after one accepted run.
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        ++validacoes;
    }
};

class ChecagemDb : public DbTest {
protected:
    // The session is a shared object that outlives a test, so it is cleared before this test's
    // connection and dialogs go in. Company 1 and establishment 1 are inserted before they are
    // made current; they are also the only registered codes the cases can rely on.
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comércio São João Ltda')"));
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')"));
        Inicio::definirEmpresa(Sessao::atual(), 1, 1);
    }
    void TearDown() override {
        // The session was given the addresses of this fixture's database and dialogs, so it is
        // reset while both still exist and before the base class tears the database down.
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    DialogosRoteirizados dialogos;
};

// One row is one typed text for one item, with either the exact error line or the value read back
// afterwards.
struct CasoTipo {
    const char* nome;
    const char* alias;
    const char* valor;
    const char* erro;  // the error line; empty when the value is taken
    const char* guardado;  // the value the process then reads; null: as typed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoTipo. Failures then show the case name and not raw bytes.
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }

class ChecagemPorTipo : public ChecagemDb, public ::testing::WithParamInterface<CasoTipo> {};

// Digitar followed by Sair enters the text the way a user would, and Processar then runs the whole
// process. A refusal must leave one message, name the item in AliasErro and never reach
// ValidarDado; an accepted value must reach it exactly once.
TEST_P(ChecagemPorTipo, RefusesTheWrongKindWithTheCaptionBeforeValidarDado) {
    const CasoTipo& c = GetParam();
    TnTesteDPTipos dp;
    TnkxParamItem& item = dp.Param(QString::fromLatin1(c.alias));
    item.Digitar(QString::fromUtf8(c.valor));
    item.Sair();
    const bool ok = dp.Processar();
    // An empty erro starts with the terminating zero, so this test is false for the rows whose
    // value should be accepted.
    if (*c.erro) {
        EXPECT_FALSE(ok);
        // The whole text is compared, not a part of it, so a second message or a missing line end
        // fails the case as well.
        EXPECT_EQ(dp.TextoMensagens(), QStringLiteral("[ERRO] ") + QString::fromUtf8(c.erro) + u'\n');
        EXPECT_EQ(dp.AliasErro(), item.alias());
        EXPECT_EQ(dp.validacoes, 0);
    } else {
        EXPECT_TRUE(ok) << dp.TextoMensagens().toStdString();
        EXPECT_EQ(dp.validacoes, 1);
        // Most accepted values are read back as typed. Where guardado is set the value was
        // normalised: "LN; LS" loses its blank and becomes "LN;LS", and "s" on the yes/no list
        // becomes "1".
        EXPECT_EQ(item.AsString(), QString::fromUtf8(c.guardado ? c.guardado : c.valor));
    }
}

// Near misses sit beside plain nonsense: 31/02/2026 has the right shape but is no date, while
// 29/02/2024 falls in a leap year and passes. "inf" is refused as not numeric, but 1e300 is a
// number and is refused for its range. The text " , " is echoed as ',' because its outer blanks
// are gone by the time the message is built.
const CasoTipo kCasosTipo[] = {
    {"DataSemSentido", "pData", "xx", "Data Inicial: 'xx' não é uma data válida.", nullptr},
    {"DataInexistente", "pData", "31/02/2026", "Data Inicial: '31/02/2026' não é uma data válida.", nullptr},
    {"DataComSobra", "pData", "15/03/2026xyz", "Data Inicial: '15/03/2026xyz' não é uma data válida.", nullptr},
    {"DataForaDosAnos", "pData", "01/01/0001", "Data Inicial: '01/01/0001' não é uma data válida.", nullptr},
    {"DataValida", "pData", "29/02/2024", "", nullptr},
    {"MesInexistente", "pPeriodo", "13/2026", "Período Inicial: '13/2026' não é uma data válida.", nullptr},
    {"PeriodoSemSentido", "pPeriodo", "xx", "Período Inicial: 'xx' não é uma data válida.", nullptr},
    {"PeriodoValido", "pPeriodo", "03/2026", "", nullptr},
    {"InteiroComLetras", "pQuantidade", "12a", "Quantidade: '12a' não é um valor inteiro válido.", nullptr},
    {"InteiroAcimaDoCampo", "pQuantidade", "10000", "Quantidade: '10000' está fora da faixa de 0 a 9999.", nullptr},
    {"InteiroNegativo", "pQuantidade", "-1", "Quantidade: '-1' está fora da faixa de 0 a 9999.", nullptr},
    {"ValorSemSentido", "pValor", "abc", "Valor: 'abc' não é um valor numérico válido.", nullptr},
    {"ValorInfinito", "pValor", "inf", "Valor: 'inf' não é um valor numérico válido.", nullptr},
    {"ValorAcimaDoCampo", "pValor", "1e300", "Valor: '1e300' está fora da faixa permitida.", nullptr},
    {"ValorBrasileiro", "pValor", "1.234,56", "", nullptr},
    {"ForaDaLista", "pTipo", "7", "Tipo: '7' não é um dos valores da lista (0, 1, 2).", nullptr},
    {"ForaDaListaNegativo", "pTipo", "-1", "Tipo: '-1' não é um dos valores da lista (0, 1, 2).", nullptr},
    {"ListaPeloNome", "pTipo", "arquivo zelmor", "", "1"},
    {"ListaMultiplaComUmaParteFora", "pLivros", "LN;XX", "Livros: 'XX' não é um dos valores da lista (LN, LF, LS).", nullptr},
    {"ListaMultiplaSoSeparadores", "pLivros", ";", "Livros: ';' não contém nenhum valor.", nullptr},
    {"ListaMultiplaValida", "pLivros", "LN; LS", "", "LN;LS"},
    {"SelecaoSoSeparadores", "pCodigoBem", ";", "Bens: ';' não contém nenhum código.", nullptr},
    {"SelecaoSoEspacosEVirgula", "pCodigoBem", " , ", "Bens: ',' não contém nenhum código.", nullptr},
    {"SelecaoComSql", "pCodigoBem", "1 OR 1=1",
     "Bens: '1 OR 1=1' não é uma seleção válida; informe códigos separados por \";\" e intervalos com \"-\", por exemplo 1;3-5;9.", nullptr},
    {"SelecaoValida", "pCodigoBem", "1;3-5", "", nullptr},
    {"EmpresaInexistente", "pCodigoEmpresa", "2", "Empresa: '2' não é uma empresa cadastrada.", nullptr},
    {"EmpresaComSql", "pCodigoEmpresa", "1 OR 1=1", "Empresa: '1 OR 1=1' não é um valor inteiro válido.", nullptr},
    {"EmpresaNumaSelecao", "pEmpresas", "1;7", "Empresas: '7' não é uma empresa cadastrada.", nullptr},
    {"EmpresasSoSeparadores", "pEmpresas", " , ", "Empresas: ',' não contém nenhum código.", nullptr},
    {"EstabelecimentoSemCaptionTomaODicionario", "pCodigoEstab", "9", "Estabelecimento: '9' não é um estabelecimento cadastrado da empresa 1.",
     nullptr},
    {"EstabelecimentoExistente", "pCodigoEstab", "1", "", nullptr},
    {"SimNaoOutraCoisa", "pSimNao", "talvez", "Detalhar: 'talvez' não é Sim nem Não.", nullptr},
    {"ListaSimNaoPelaLetra", "pAgrupar", "s", "", "1"},
    {"ListaSimNaoForaDaLista", "pAgrupar", "2", "Agrupar: '2' não é um dos valores da lista (1, 0).", nullptr},
    {"TextoLongoDemais", "pObs", "abcdef", "Observação: 'abcdef' tem mais de 5 caracteres.", nullptr},
    {"ItemDesligadoNaoEChecado", "pDesligado", "xx", "", nullptr},
};

// The row name becomes part of the test name, so nome must be unique in the table and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ChecagemPorTipo, ::testing::ValuesIn(kCasosTipo), [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ChecagemDb, AnEchoedValueIsCutToAReadableLength) {
    TnTesteDPTipos dp;
    // The value is set directly, without typing. Of the 120000 nines the message may repeat only
    // the first 60, followed by an ellipsis, so a huge text cannot flood the message.
    dp.Param(QStringLiteral("pData")).SetAsString(QString(120000, u'9'));
    EXPECT_FALSE(dp.Processar());
    EXPECT_EQ(dp.TextoMensagens(), QStringLiteral("[ERRO] Data Inicial: '%1…' não é uma data válida.\n").arg(QString(60, u'9')));
}

// ---------------------------------------------------------------- every registered process

class ComEntregas : public ChecagemDb {
protected:
    static void SetUpTestSuite() {
        // The variable is removed before carregar() runs, so a value left in the caller's
        // environment cannot influence which packages this suite loads.
        qunsetenv("RUK_PLUGIN_DIR");
        s_pacotes = new CarregadorPacotes;
        s_avisos = s_pacotes->carregar();
    }
    static void TearDownTestSuite() {
        delete s_pacotes;
        // The pointer is shared with the derived rights fixture, whose suite loads its own
        // packages in turn; clearing it leaves no dangling address between the two.
        s_pacotes = nullptr;
    }
    void SetUp() override {
        // Any warning from loading fails each test at once, with its text, rather than letting the
        // later checks run over an incomplete set of processes.
        ASSERT_TRUE(s_avisos.isEmpty()) << s_avisos.join(u'\n').toStdString();
        // This calls the base set-up directly and skips ChecagemDb::SetUp, because the demo data
        // replaces the small company and establishment that one inserts.
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&jobs);
        CarregarEmpresaDemo(db());
        // The connection is set once before the demo load and again after it, so the session
        // points to this database whatever the load left there.
        Sessao::atual().setConexao(&db());
        Inicio::definirEmpresa(Sessao::atual(), 1, 1);
    }

    // Returns null both for a class that cannot be created and for one that is not a parameter
    // process. Callers looping over the registry skip a null; callers naming a class assert on it.
    std::unique_ptr<TnDMPowerParam> processo(const QString& classe) {
        std::unique_ptr<TnDM> dm;
        try {
            dm.reset(CriarDMNovo(classe));
        } catch (const nException&) {
            return nullptr;
        }
        // The type is tested while dm still owns the object, so an object of another type is freed
        // on return. Only after that does release() hand it over, which also makes the static_cast
        // below valid.
        if (!qobject_cast<TnDMPowerParam*>(dm.get()))
            return nullptr;
        return std::unique_ptr<TnDMPowerParam>(static_cast<TnDMPowerParam*>(dm.release()));
    }

    DialogosExecutorJobs jobs;
    static inline CarregadorPacotes* s_pacotes = nullptr;
    static inline QStringList s_avisos;
};

struct ValorErrado {
    QString valor;
    QString tipo;  // for the failure text
};

// Values of the wrong kind for an item, by what the item holds.
QList<ValorErrado> valoresErrados(const TnkxParamItem& item) {
    // The values follow from the kind the checker itself reports, so a wrongly classified item
    // would get values to match. The test of the seen parameters, further down, pins some kinds
    // independently.
    const ChecagemParametros::TipoParametro t = ChecagemParametros::TipoDoItem(item);
    QList<ValorErrado> v;
    switch (t.especie) {
    case Especie::Data:
    case Especie::MesAno:
        // Date and month items share these values, as none of them is valid for either: 13/2026
        // has no such month and 15/03/2026xyz has text left over.
        v << ValorErrado{QStringLiteral("xx"), QStringLiteral("data")} << ValorErrado{QStringLiteral("31/02/2026"), QStringLiteral("data")}
          << ValorErrado{QStringLiteral("13/2026"), QStringLiteral("mês")}
          << ValorErrado{QStringLiteral("15/03/2026xyz"), QStringLiteral("data")};
        break;
    case Especie::Inteiro:
        if (t.multiplo) {
            v << ValorErrado{QStringLiteral(";"), QStringLiteral("só separadores")}
              << ValorErrado{QStringLiteral(" , "), QStringLiteral("só separadores")}
              << ValorErrado{QStringLiteral(";;;"), QStringLiteral("só separadores")}
              << ValorErrado{QStringLiteral("1 OR 1=1"), QStringLiteral("seleção")};
            // 987 is a well-formed code, so only the lookup can refuse it. This relies on the demo
            // data having no company or establishment with that number.
            if (t.empresa || t.estab)
                v << ValorErrado{QStringLiteral("987"), QStringLiteral("cadastro inexistente")};
        } else {
            // The range value is the maximum with a zero appended, ten times too large: 9999 gives
            // 99990. It needs a maximum above 0, since "00" would not be out of range.
            v << ValorErrado{QStringLiteral("abc"), QStringLiteral("número")}
              << ValorErrado{QStringLiteral("1 OR 1=1"), QStringLiteral("número")}
              << ValorErrado{QString::number(t.maximo) + u'0', QStringLiteral("faixa")};
            if (t.empresa || t.estab)
                v << ValorErrado{QStringLiteral("987"), QStringLiteral("cadastro inexistente")};
        }
        break;
    case Especie::Valor:
        v << ValorErrado{QStringLiteral("abc"), QStringLiteral("número")} << ValorErrado{QStringLiteral("inf"), QStringLiteral("número")};
        break;
    case Especie::SimNao: v << ValorErrado{QStringLiteral("talvez"), QStringLiteral("sim/não")}; break;
    case Especie::Lista:
        v << ValorErrado{QStringLiteral("XX7"), QStringLiteral("fora da lista")};
        // For a multiple list, a good first value is joined to a bad one to show that one wrong
        // part refuses the whole text. The list must not be empty here, as first() needs an entry.
        if (t.multiplo)
            v << ValorErrado{t.lista.first().valor + QStringLiteral(";XX7"), QStringLiteral("fora da lista")}
              << ValorErrado{QStringLiteral(";"), QStringLiteral("só separadores")};
        break;
    case Especie::Texto:
        // Single free text has no wrong kind, so it yields an empty list and the caller tries
        // nothing on that item. The length limit is not tried here.
        if (t.multiplo)
            v << ValorErrado{QStringLiteral(";"), QStringLiteral("só separadores")};
        break;
    }
    return v;
}

// For each registered process, the test first finds defaults that would be refused, then enters
// every wrong value into a fresh instance and runs it. The modelo instance is only read for its
// definitions, so no value carries over from one case to the next.
TEST_F(ComEntregas, EveryProcessRefusesEachParameterOfTheWrongKindWithItsCaptionAndWritesNothing) {
    int processos = 0, casos = 0;
    QStringList padroesRecusados;
    Snapshot antes = Snapshot::tomar(db());
    for (const QString& classe : nClassesRegistradas()) {
        std::unique_ptr<TnDMPowerParam> modelo = processo(classe);
        if (!modelo)
            continue;
        ++processos;
        // A default the check refuses would hide every later item: it is noted and replaced by a listed value.
        QList<QPair<QString, QString>> consertos;
        // The check throws at the first item it refuses, so each round can find only one bad
        // default. The next round builds a new process with the repairs so far and looks for
        // another. With one bad default, round one records it and round two passes and breaks.
        // Whatever is recorded must match the expected list at the end.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            std::unique_ptr<TnDMPowerParam> dp = processo(classe);
            for (const auto& [alias, valor] : consertos)
                dp->Param(alias).SetAsString(valor);
            try {
                // The check is called on its own here, without running the process, and with the
                // same company and establishment that SetUp made current.
                ChecagemParametros::Checar(*dp->nkxPowerParam(), &db(), 1, 1);
                break;
            } catch (const EnParam& e) {
                const auto t = ChecagemParametros::TipoDoItem(dp->Param(e.alias()));
                // The repair is the first value of the item's own list, or an empty text when the
                // item has no list.
                consertos.append({e.alias(), t.lista.isEmpty() ? QString() : t.lista.first().valor});
                padroesRecusados << classe + u'.' + e.alias();
            }
        }
        bool testado = false;
        for (TnkxParamItem* itemModelo : modelo->nkxPowerParam()->ItensOrdenados()) {
            if (itemModelo->Oculto())
                continue;
            for (const ValorErrado& errado : valoresErrados(*itemModelo)) {
                SCOPED_TRACE(
                    (classe + u'.' + itemModelo->alias() + QStringLiteral(" = '") + errado.valor + QStringLiteral("' (") + errado.tipo + u')')
                        .toStdString());
                std::unique_ptr<TnDMPowerParam> dp = processo(classe);
                ASSERT_TRUE(dp);
                // Repairs go in before the wrong value, so if the item under test is itself a
                // repaired one, the wrong value still wins.
                for (const auto& [alias, valor] : consertos)
                    dp->Param(alias).SetAsString(valor);
                TnkxParamItem& item = dp->Param(itemModelo->alias());
                try {
                    item.Digitar(errado.valor);
                    item.Sair();
                } catch (const nException&) {
                    // the screen shows it and keeps the text; the run still has to refuse it
                }
                // Whether the item is enabled is asked on the fresh instance after the value is
                // entered. Disabled items are not checked, so they would not be refused and are
                // not counted as cases.
                if (!item.Habilitado())
                    continue;
                ++casos;
                testado = true;
                bool ok = true;
                try {
                    // Processar is expected to turn a refusal into a false result and a message.
                    // An exception that escapes is recorded as a failure, and the loop goes on
                    // with the next value.
                    ok = dp->Processar();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "exceção fora do processo: " << e.what();
                    continue;
                }
                // Only the start of the message is compared, because the rest differs by kind. The
                // label, colon and opening quote are enough to show that this item was refused and
                // its text echoed.
                const QString esperado = QStringLiteral("[ERRO] ") + item.Rotulo() + QStringLiteral(": '");
                EXPECT_FALSE(ok);
                EXPECT_TRUE(dp->TextoMensagens().startsWith(esperado)) << dp->TextoMensagens().toStdString();
                EXPECT_EQ(dp->AliasErro().toStdString(), item.alias().toStdString());
            }
        }
        // The comparison is made once per process, after all its cases, and not after every run.
        // Moving antes forward keeps a change made by one process from being reported against the
        // ones that follow.
        if (testado) {
            const Snapshot depois = Snapshot::tomar(db());
            EXPECT_TRUE(semMudanca(antes, depois)) << classe.toStdString();
            antes = depois;
        }
    }
    // The one default outside its own list: the active-assets query's view starts as "5", so a run
    // before a view is chosen is refused.
    EXPECT_EQ(padroesRecusados, QStringList{QStringLiteral("TnRukDPConsultaBensAtivos.pFormaDepreciacao")});
    // The loop must have met the deliverables' processes, not an empty registry.
    EXPECT_GT(processos, 60);
    // The lower bound on cases guards against a quiet pass: if valoresErrados returned nothing or
    // every item were skipped, the loop would finish without a single expectation.
    EXPECT_GT(casos, 400);
    std::cout << processos << " processos, " << casos << " casos\n";
}

// The expected kinds are written out by hand, so an error in TipoDoItem cannot hide behind the
// wrong values derived from it. The same alias may differ between processes: pCodigoEmpresa is
// single in one class here and multiple in another.
TEST_F(ComEntregas, TheKindsOfTheSeenParametersAreReadFromTheirDefinitions) {
    struct Caso {
        const char* classe;
        const char* alias;
        Especie especie;
        bool multiplo;
        bool empresa;
    };
    const Caso casos[] = {
        {"TnRukDPRecalculoEncargo", "pPeriodoInicial", Especie::MesAno, false, false},
        {"TnRukDPRecalculoEncargo", "pCodigobem", Especie::Inteiro, true, false},
        {"TnRukDPRecalculoEncargo", "pCodigoEmpresa", Especie::Inteiro, false, true},
        {"TnRukDPTransferirRukBemLote", "pCodigoBem", Especie::Inteiro, true, false},
        {"TnRukDPAumentarPeriodoExercSocial", "pCodigoEmpresa", Especie::Inteiro, true, true},
        {"TnRukDPContabilizarBem", "pTipoContabilizar", Especie::Lista, false, false},
        {"TnRukDPContabilizarBem", "pTipoLancamento", Especie::Lista, true, false},
        {"TnRukDPLimparContabilizacaoBem", "pCompetInicial", Especie::MesAno, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + "." + c.alias);
        auto dp = processo(QString::fromLatin1(c.classe));
        ASSERT_TRUE(dp);
        const auto t = ChecagemParametros::TipoDoItem(dp->Param(QString::fromLatin1(c.alias)));
        EXPECT_EQ(t.especie, c.especie);
        EXPECT_EQ(t.multiplo, c.multiplo);
        EXPECT_EQ(t.empresa, c.empresa);
    }
}

// ---------------------------------------------------------------- rights

struct CasoDireito {
    const char* classe;
    const char* direito;  // the right that lets the user in
};

void PrintTo(const CasoDireito& c, std::ostream* os) { *os << c.classe; }

// Deriving from ComEntregas gives these tests the loaded packages, the demo company and
// processo(); the row supplies the class and the right.
class DireitoDeGravacao : public ComEntregas, public ::testing::WithParamInterface<CasoDireito> {};

// The same user runs the same process twice, first without the right and then with it. Since only
// the grant lies between the two runs, it must account for the refusal going away.
TEST_P(DireitoDeGravacao, AUserWithoutTheRightIsRefusedAndNothingIsWritten) {
    const CasoDireito& c = GetParam();
    const Usuario maria = Usuarios::criar(db(), 7, QStringLiteral("Maria"), QStringLiteral("s3nh@ boa"));
    Sessao::atual().setUsuario(maria);
    // Taken after the user is created, so that the new user's own rows do not count as a change
    // made by the refused run.
    const Snapshot antes = Snapshot::tomar(db());
    auto dp = processo(QString::fromLatin1(c.classe));
    ASSERT_TRUE(dp);
    // The refusal is expected of writing processes, so a class that no longer reports itself as
    // one should fail here and not at a less clear point below.
    ASSERT_TRUE(dp->ProcessoGravacao());
    EXPECT_FALSE(dp->Processar());
    EXPECT_TRUE(dp->TextoMensagens().startsWith(QStringLiteral("[ERRO] Usuário sem direito de acesso a ")))
        << dp->TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));

    // With the right the run gets past it (to its own parameter checks).
    Direitos::conceder(db(), maria.codigo, QString::fromLatin1(c.direito));
    // A new instance is used so that the messages of the refused run are not read again. The
    // result of Processar is ignored, since the run may still stop on its parameters. The session
    // user is not set again after the grant, so the right has to take effect for the user already
    // in the session.
    auto outro = processo(QString::fromLatin1(c.classe));
    outro->Processar();
    EXPECT_FALSE(outro->TextoMensagens().contains(QStringLiteral("sem direito"))) << outro->TextoMensagens().toStdString();
}

// The right is not always named after the process: two of these processes are let in by
// actTnRukDMRUKBEM, and another by the right of a DM screen. Each pair therefore has to be written
// out and cannot be built from the class name.
const CasoDireito kCasosDireito[] = {
    {"TnRukDPRukTabelaCtb", "actTnRukDMRUKTABELACTB"},
    {"TnRukDPIntegracaoAnualOstrel", "actTnRukDPIntegracaoAnualOstrel"},
    {"TnRukTransfBaixaBemOstrel", "actTnRukTransfBaixaBemOstrel"},
    {"TnRukDPRukRecalcularCreditoDacon", "actTnRukDMRUKBEM"},
    {"TnRukDPDuplicarAdicao", "actTnRukDMRUKBEM"},
    {"TnRukDPRecalculoEncargo", "actTnRukDPRecalculoEncargo"},
};

// The class name serves as the test name, so a class can appear only once in the table, though a
// right may repeat.
INSTANTIATE_TEST_SUITE_P(Processos, DireitoDeGravacao, ::testing::ValuesIn(kCasosDireito),
                         [](const auto& info) { return std::string(info.param.classe); });

}  // namespace
