// The class registry: look-up by class and component name without case, shared and fresh
// instances, refresh of every open instance, the utility objects and the action-type runners.
#include "core/Exceptions.h"
#include "registry/Registry.h"
#include "registry/Utilitarios.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// A module that leaves two traces of each Refresh, one on the instance and one for the whole
// class. The first tells a test which instances were reached, the second how many refreshes ran in
// all, even when an instance has since been deleted.
class TnTstDMRUKBEM : public TnDM {
public:
    explicit TnTstDMRUKBEM(QObject* owner) : TnDM(owner) {}
    void Refresh() override {
        ++refreshes;
        ++total();
        // An empty std::function throws std::bad_function_call when called, and in most tests the
        // hook stays unset. Both counters go up before it runs, so the refresh is counted whatever
        // the hook closes.
        if (aoAtualizar)
            aoAtualizar();
    }
    // One counter for all instances, handed out by reference so that TearDown can set it back to
    // 0.
    static int& total() {
        static int n = 0;
        return n;
    }
    int refreshes = 0;
    std::function<void()> aoAtualizar;
};

class TnTstDMRukCfgGrupo : public TnDM {
public:
    explicit TnTstDMRukCfgGrupo(QObject* owner) : TnDM(owner) {}
};

// These objects are built during static initialisation, so both names are known to the registry
// before a test looks them up.
const nClassRegistrar<TnTstDMRUKBEM> regBem("TnTstDMRUKBEM");
const nClassRegistrar<TnTstDMRukCfgGrupo> regGrupo("TnTstDMRukCfgGrupo");

struct LookupCase {
    const char* name;
    const char* consulta;
    const char* esperado;  // "" when it must not be found
};

// GoogleTest finds this by argument-dependent look-up and prints the query with its expected class
// when a case fails, instead of the bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.consulta << " -> " << c.esperado; }

class RegistryLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(RegistryLookup, FindsClassByClassOrComponentNameWithoutCase) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(nNomeClasseRegistrada(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado));
    // An empty expected name stands for "not found", so the same table field drives both the name
    // check and this yes-or-no check.
    EXPECT_EQ(nClasseRegistrada(QString::fromUtf8(c.consulta)), *c.esperado != '\0');
}

// The component name is the class name without its leading T: nTstDMRUKBEM finds TnTstDMRUKBEM.
// One T too many (TTnTstDMRUKBEM) or the n missing as well (TstDMRUKBEM) must find nothing, so a
// look-up may not strip or add letters freely. A hit gives the name in its registered spelling,
// whatever the case of the query.
const LookupCase lookupCases[] = {
    {"ClassNameAsRegistered", "TnTstDMRUKBEM", "TnTstDMRUKBEM"},
    {"ClassNameOtherCase", "TnTstDMRukBem", "TnTstDMRUKBEM"},
    {"ClassNameLowerCase", "tntstdmrukbem", "TnTstDMRUKBEM"},
    {"ComponentName", "nTstDMRUKBEM", "TnTstDMRUKBEM"},
    {"ComponentNameOtherCase", "nTstDMRukBem", "TnTstDMRUKBEM"},
    {"SurroundingSpaces", " TnTstDMRukBem ", "TnTstDMRUKBEM"},
    {"MixedCaseRegisteredName", "TnTstDMRukCFGGrupo", "TnTstDMRukCfgGrupo"},
    {"MixedCaseComponent", "ntstdmrukcfggrupo", "TnTstDMRukCfgGrupo"},
    {"MissingPartner", "nTstDCRUKBEMDOCUMENTOFISCAL", ""},
    {"DoubledT", "TTnTstDMRUKBEM", ""},
    {"ComponentWithoutLeadingN", "TstDMRUKBEM", ""},
    {"Empty", "", ""},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryLookup, ::testing::ValuesIn(lookupCases), [](const auto& info) { return std::string(info.param.name); });

class Registry : public ::testing::Test {
protected:
    // Shared instances and the class counter outlive a test, so both are cleared here. Otherwise
    // the next test would get an instance with old counts from CriarDM.
    void TearDown() override {
        DestruirDMDefinitivo(QStringLiteral("TnTstDMRUKBEM"));
        DestruirDMDefinitivo(QStringLiteral("TnTstDMRukCfgGrupo"));
        TnTstDMRUKBEM::total() = 0;
    }
};

TEST_F(Registry, CriarDMSharesOneInstancePerContextAndNamesItAfterTheComponent) {
    TnDM* a = CriarDM(QStringLiteral("TnTstDMRUKBEM"));
    TnDM* b = CriarDM(QStringLiteral("nTstDMRukBem"));
    TnDM* consulta = CriarDM(QStringLiteral("tntstdmrukbem"), nullptr, QStringLiteral("Consulta"));
    // The context is matched without case too: "consulta" gives back the instance opened as
    // "Consulta", which keeps its first spelling.
    TnDM* consulta2 = CriarDM(QStringLiteral("TnTstDMRUKBEM"), nullptr, QStringLiteral("consulta"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, consulta);
    EXPECT_EQ(consulta, consulta2);
    EXPECT_EQ(a->objectName(), QStringLiteral("nTstDMRUKBEM"));
    EXPECT_EQ(a->nomeClasse(), QStringLiteral("TnTstDMRUKBEM"));
    EXPECT_EQ(consulta->contexto(), QStringLiteral("Consulta"));
    EXPECT_NE(dynamic_cast<TnTstDMRUKBEM*>(a), nullptr);
    // With the shared instance already open, PrepararDM hands back that same object, per context,
    // instead of making another.
    EXPECT_EQ(PrepararDM(QStringLiteral("TnTstDMRukBem")), a);
    EXPECT_EQ(PrepararDM(QStringLiteral("TnTstDMRukBem"), QStringLiteral("Consulta")), consulta);
}

TEST_F(Registry, CriarDMNovoGivesAFreshInstanceThatIsNotTheSharedOne) {
    TnDM* shared = CriarDM(QStringLiteral("TnTstDMRUKBEM"));
    // A fresh instance made without an owner has no parent, so the caller must delete it; the
    // unique_ptr does so even if an expectation fails.
    std::unique_ptr<TnDM> n1(CriarDMNovo(QStringLiteral("TnTstDMRukBem")));
    std::unique_ptr<TnDM> n2(CriarDMNovo(QStringLiteral("nTstDMRUKBEM")));
    EXPECT_NE(n1.get(), shared);
    EXPECT_NE(n1.get(), n2.get());
    EXPECT_EQ(n1->parent(), nullptr);
    EXPECT_EQ(n1->nomeClasse(), QStringLiteral("TnTstDMRUKBEM"));
    // Two fresh instances of the same class are open by now, yet the global look-up still answers
    // with the shared one.
    EXPECT_EQ(FindGlobalDataModule(QStringLiteral("nTstDMRUKBEM")), shared);

    QObject dono;
    // Here the QObject parent owns the instance and deletes it when dono goes out of scope, so a
    // unique_ptr would delete it twice.
    TnDM* filho = CriarDMNovo(QStringLiteral("TnTstDMRUKBEM"), nullptr, &dono);
    EXPECT_EQ(filho->parent(), &dono);
}

TEST_F(Registry, UnknownClassIsAClearErrorForCriarDMAndToleratedElsewhere) {
    try {
        CriarDM(QStringLiteral("TnTstDMNaoExiste"));
        // FAIL leaves the test at once, so an accepted unknown class can't pass unnoticed.
        FAIL() << "CriarDM aceitou uma classe desconhecida";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A classe \"TnTstDMNaoExiste\" não está registrada."));
    }
    EXPECT_THROW(CriarDMNovo(QStringLiteral("TnTstDMNaoExiste")), nException);
    // Only creation throws for an unknown class. Look-ups answer nullptr, and refreshing or
    // destroying does nothing.
    EXPECT_EQ(PrepararDM(QStringLiteral("nTstDCRUKBEMDOCUMENTOFISCAL")), nullptr);
    EXPECT_EQ(FindGlobalDataModule(QStringLiteral("nTstDCRUKBEMDOCUMENTOFISCAL")), nullptr);
    EXPECT_NO_THROW(AtualizarDM(QStringLiteral("nTstDCRUKBEMDOCUMENTOFISCAL")));
    EXPECT_NO_THROW(DestruirDM(QStringLiteral("nTstDCRUKBEMDOCUMENTOFISCAL")));
}

TEST_F(Registry, AtualizarDMRefreshesEverySharedAndFreshInstanceStillAlive) {
    auto* shared = static_cast<TnTstDMRUKBEM*>(CriarDM(QStringLiteral("TnTstDMRUKBEM")));
    auto* consulta = static_cast<TnTstDMRUKBEM*>(CriarDM(QStringLiteral("TnTstDMRUKBEM"), nullptr, QStringLiteral("Consulta")));
    // The static_cast holds because the class registered under this name is TnTstDMRUKBEM itself.
    std::unique_ptr<TnTstDMRUKBEM> vivo(static_cast<TnTstDMRUKBEM*>(CriarDMNovo(QStringLiteral("TnTstDMRUKBEM"))));
    delete CriarDMNovo(QStringLiteral("TnTstDMRUKBEM"));  // closed before the refresh
    std::unique_ptr<TnDM> outraClasse(CriarDMNovo(QStringLiteral("TnTstDMRukCfgGrupo")));

    // The three are shared, consulta and vivo. The deleted instance has left the count, and the
    // one of the other class was never in it.
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("nTstDMRukBem")), 3);
    AtualizarDM(QStringLiteral("nTstDMRukBem"), QString(), 1);
    EXPECT_EQ(shared->refreshes, 1);
    EXPECT_EQ(consulta->refreshes, 1);
    EXPECT_EQ(vivo->refreshes, 1);
    EXPECT_EQ(TnTstDMRUKBEM::total(), 3);

    vivo.reset();
    AtualizarDM(QStringLiteral("TnTstDMRukBem"));
    // Three refreshes from the first round plus two now, since vivo is gone: 3 + 2 = 5.
    EXPECT_EQ(TnTstDMRUKBEM::total(), 5);
}

TEST_F(Registry, ARefreshThatClosesAnotherInstanceDoesNotReachIt) {
    auto* primeira = static_cast<TnTstDMRUKBEM*>(CriarDM(QStringLiteral("TnTstDMRUKBEM")));
    // QPointer turns null when its object is destroyed, so the test can ask about the instance
    // afterwards without touching freed memory.
    QPointer<TnDM> segunda = CriarDM(QStringLiteral("TnTstDMRUKBEM"), nullptr, QStringLiteral("Consulta"));
    // The hook destroys the second instance while AtualizarDM is still going through the open
    // ones. The total of 1 needs primeira, created first, to be refreshed first, and the destroyed
    // one to be skipped.
    primeira->aoAtualizar = [] { DestruirDM(QStringLiteral("TnTstDMRUKBEM"), QStringLiteral("Consulta")); };
    AtualizarDM(QStringLiteral("TnTstDMRUKBEM"));
    EXPECT_TRUE(segunda.isNull());
    EXPECT_EQ(TnTstDMRUKBEM::total(), 1);
}

TEST_F(Registry, DestruirDMForgetsTheSharedInstanceOnlyAndDefinitivoEveryContext) {
    QPointer<TnDM> shared = CriarDM(QStringLiteral("TnTstDMRUKBEM"));
    QPointer<TnDM> consulta = CriarDM(QStringLiteral("TnTstDMRUKBEM"), nullptr, QStringLiteral("Consulta"));
    std::unique_ptr<TnDM> fresh(CriarDMNovo(QStringLiteral("TnTstDMRUKBEM")));

    DestruirDM(QStringLiteral("TnTstDMRUKBEM"));
    EXPECT_TRUE(shared.isNull());
    EXPECT_FALSE(consulta.isNull());
    // The instance without a context is gone, so the look-up by name falls back to the one opened
    // for "Consulta".
    EXPECT_EQ(FindGlobalDataModule(QStringLiteral("nTstDMRUKBEM")), consulta.data());
    TnDM* nova = CriarDM(QStringLiteral("TnTstDMRUKBEM"));
    EXPECT_NE(nova, nullptr);

    // This takes both the instance just created again and the "Consulta" one, but leaves the fresh
    // instance alone.
    DestruirDMDefinitivo(QStringLiteral("nTstDMRUKBEM"));
    EXPECT_TRUE(consulta.isNull());
    EXPECT_EQ(FindGlobalDataModule(QStringLiteral("nTstDMRUKBEM")), nullptr);
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("TnTstDMRUKBEM")), 1);  // the fresh one is the caller's

    // The overload by pointer takes over the object, so release() must give it up first or it
    // would be deleted twice.
    DestruirDMDefinitivo(fresh.release());
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("TnTstDMRUKBEM")), 0);
}

TEST_F(Registry, ASecondRegistrationHidesTheFirstUntilItsOwnerRemovesIt) {
    class Outra : public TnDM {
    public:
        using TnDM::TnDM;
        int PegarTipoObjeto() override { return 2; }
    };
    // Only the addresses of these two variables matter: they mark which owner made a registration.
    int donoA = 0, donoB = 0;
    nRegisterClass(
        QStringLiteral("TnTstDMDupla"), [](QObject* o) -> TnDM* { return new TnDM(o); }, &donoA);
    // The name differs from the first only in case, so both registrations compete for one entry
    // and the later one wins: CriarDM builds Outra, whose type is 2.
    nRegisterClass(
        QStringLiteral("TnTstDMDUPLA"), [](QObject* o) -> TnDM* { return new Outra(o); }, &donoB);
    QPointer<TnDM> daB = CriarDM(QStringLiteral("TnTstDMDupla"));
    EXPECT_EQ(daB->PegarTipoObjeto(), 2);

    nUnRegisterClass(QStringLiteral("TnTstDMDupla"), &donoB);  // B's code leaves: its instance goes with it
    EXPECT_TRUE(daB.isNull());
    ASSERT_TRUE(nClasseRegistrada(QStringLiteral("nTstDMDupla")));
    // With B's registration removed, A's creator answers again and builds a plain TnDM, whose type
    // is 0.
    EXPECT_EQ(CriarDM(QStringLiteral("TnTstDMDupla"))->PegarTipoObjeto(), 0);

    nUnRegisterClass(QStringLiteral("TnTstDMDupla"), &donoA);
    EXPECT_FALSE(nClasseRegistrada(QStringLiteral("TnTstDMDupla")));
    EXPECT_FALSE(nClassesRegistradas().contains(QStringLiteral("TnTstDMDupla"), Qt::CaseInsensitive));
}

TEST_F(Registry, ActionTypeRunnerIsCreatedByTypeAndIsNoClass) {
    SetActionPowerInfo(10, [](QObject* o) -> TnDM* { return new TnTstDMRukCfgGrupo(o); });
    EXPECT_TRUE(PossuiActionPowerInfo(10));
    EXPECT_FALSE(PossuiActionPowerInfo(11));
    std::unique_ptr<TnDM> runner(CriarDMActionPower(10));
    EXPECT_NE(dynamic_cast<TnTstDMRukCfgGrupo*>(runner.get()), nullptr);
    EXPECT_EQ(CriarDMActionPower(11), nullptr);
    // The runners are kept by number outside the fixture, and TearDown doesn't remove them, so the
    // test does.
    RemoverActionPowerInfo(10);
    EXPECT_FALSE(PossuiActionPowerInfo(10));
}

// Counts its living objects, so a test can see that one was freed without touching it.
class ServicoTeste : public nUtilitario {
public:
    ServicoTeste() { ++vivos; }
    ~ServicoTeste() override { --vivos; }
    static inline int vivos = 0;
};

TEST(Utilitarios, OneObjectPerNameFreedAtShutDownOrRemovedWhenDestroyedEarlier) {
    Utilitarios& u = CriarUtilitarios();
    // Other utility objects may already exist, so the next counts are relative to this one. After
    // LiberarTodos the count is a plain 0, because the earlier ones go too.
    const int antes = u.quantidade();
    ServicoTeste& a = u.Obter<ServicoTeste>(QStringLiteral("ServicoDuplicarBem"));
    EXPECT_EQ(&u.Obter<ServicoTeste>(QStringLiteral("servicoduplicarbem")), &a);
    u.Obter<ServicoTeste>(QStringLiteral("ServicoReavaliacao"));
    EXPECT_EQ(ServicoTeste::vivos, 2);
    EXPECT_EQ(u.quantidade(), antes + 2);

    delete &a;  // destroyed by its user: it takes itself off the list
    // Were the deleted object still listed, LiberarTodos would delete it a second time.
    EXPECT_EQ(u.Buscar(QStringLiteral("ServicoDuplicarBem")), nullptr);
    EXPECT_EQ(u.quantidade(), antes + 1);

    u.LiberarTodos();
    EXPECT_EQ(ServicoTeste::vivos, 0);
    EXPECT_EQ(u.quantidade(), 0);
}

}  // namespace
