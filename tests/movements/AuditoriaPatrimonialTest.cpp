// The audit process: the chosen checks fill their result sets (title row, then findings), a rerun
// starts from empty sets, the cost-centre and location audits run only where the company uses them,
// and the posting run's shared instance can be emptied and asked for findings.
#include "base/Auditoria.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "menu/Action.h"
#include "movements/AuditoriaFixture.h"
#include "movements/nRukDPAuditoriaPatrimonial.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>

namespace {

// "flag|cadastro|CodigoBem|descrição" per row of a result set, in order.
QStringList linhas(TnClientDataSet& ds) {
    QStringList r;
    // Walks the set with its own cursor and leaves it at the end, so a caller that needs a certain
    // row must position the set again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // A set keyed by account has no CodigoBem field, so the lookup gives null and the account
        // fills the third column. On a title row the key is empty, which gives "1|||" followed by
        // the check's description.
        const TnField* bem = ds.FindField(QStringLiteral("CodigoBem"));
        r << QStringLiteral("%1|%2|%3|%4")
                 .arg(ds.FieldByName(QStringLiteral("FlagTitulo")).AsString(), ds.FieldByName(QStringLiteral("DataModule")).AsString(),
                      bem ? bem->AsString() : ds.FieldByName(QStringLiteral("ContaCtb")).AsString(),
                      ds.FieldByName(QStringLiteral("DescricaoAuditoria")).AsString());
    }
    return r;
}

// Lists the sets in the order of Auditorias(), whatever order the checks were asked for in.
QStringList naoVazios(const TnRukDPAuditoriaPatrimonial& p) {
    QStringList r;
    for (const auto& a : TnRukDPAuditoriaPatrimonial::Auditorias())
        if (!p.Resultado(QString::fromLatin1(a.dataSet)).IsEmpty())
            r << QString::fromLatin1(a.dataSet);
    return r;
}

class AuditoriaPatrimonial : public AuditoriaTest {
protected:
    void SetUp() override {
        AuditoriaTest::SetUp();
        // Asset 2: no cost centre, no purchase invoice.
        sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = NULL WHERE CODIGOBEM = 2"));
        sql(QStringLiteral("DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = 2"));
    }
    // Sets both parameters before every run, so one process object can be run again with another
    // choice. auditorias is a list of check codes separated by semicolons.
    bool rodar(TnRukDPAuditoriaPatrimonial& p, const QString& auditorias, int empresa = 1) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(empresa);
        p.Param(QStringLiteral("pAuditoria")).SetAsString(auditorias);
        return p.Processar();
    }
};

// Both faults from SetUp fall within the chosen codes, so two sets fill. The other three checks
// run and find nothing, and their sets must stay without even a title row.
TEST_F(AuditoriaPatrimonial, ChosenChecksFillTheirSetsWithATitleRowThenTheFindings) {
    TnRukDPAuditoriaPatrimonial p;
    ASSERT_TRUE(rodar(p, QStringLiteral("2;5;6;7;8"))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(naoVazios(p), (QStringList{QStringLiteral("cdsCentroCusto"), QStringLiteral("cdsDocFiscalCompra")}));
    EXPECT_EQ(linhas(p.Resultado(QStringLiteral("cdsCentroCusto"))),
              (QStringList{QStringLiteral("1|||") + TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(1)->Descricao(),
                           QStringLiteral("2|Alocação|2|Bem 2/0 - Bem 2: a alocação 2 (filial 1, conta 1101) não tem centro de custo.")}));
    EXPECT_EQ(linhas(p.Resultado(QStringLiteral("cdsDocFiscalCompra"))),
              (QStringList{QStringLiteral("1|||Bens adquiridos sem documento fiscal de compra vinculado"),
                           QStringLiteral("2|Documento Fiscal|2|Bem 2/0 - Bem 2: o bem não tem documento fiscal de compra vinculado.")}));
    // The job runner sees the same through the message tree.
    const QString texto = p.TextoMensagens();
    // The count is of findings and leaves out the title row: the set holds two rows and the
    // message says 1.
    EXPECT_TRUE(texto.contains(QStringLiteral("[AVISO] Alocação Por Centro de Custo: 1 problema(s) encontrado(s).")));
    EXPECT_TRUE(texto.contains(QStringLiteral("[OK] Saldos Anteriores: nenhum problema encontrado.")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Local Físico")));  // not chosen
    // Findings are reported as warnings and do not turn the run into a failed one.
    EXPECT_FALSE(p.TemErro());
    // The sets stay where the form finds them.
    TnkxPowerParam& params = *p.nkxPowerParam();
    // Compares addresses, so the form must be given the very set the process filled and not a
    // copy.
    EXPECT_EQ(params.DataSet(QStringLiteral("cdsContasCtbEncargo")), &p.Resultado(QStringLiteral("cdsContasCtbEncargo")));
    // The plain name "dataset" also leads to the cost-centre set, and the parameter object can be
    // found under its own name.
    EXPECT_EQ(params.DataSet(QStringLiteral("dataset")), &p.Resultado(QStringLiteral("cdsCentroCusto")));
    EXPECT_EQ(params.DataSet(QStringLiteral("nkxPowerParam")), &params);
}

// One choice of checks and the sets that should hold rows afterwards. An empty preenchidos means
// that no set may be filled, title rows included.
struct Escolha {
    const char* nome;
    const char* auditorias;
    bool centroCusto;  // the company uses cost centres
    QStringList preenchidos;
};
void PrintTo(const Escolha& e, std::ostream* os) { *os << e.nome; }

class EscolhaAuditoria : public AuditoriaPatrimonial, public ::testing::WithParamInterface<Escolha> {};

TEST_P(EscolhaAuditoria, OnlyTheTickedChecksRunAndCostCentresOnlyWhereUsed) {
    const Escolha& e = GetParam();
    // The flag is changed before the process object exists, so it applies whether the process
    // reads it on creation or during the run.
    if (!e.centroCusto)
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1"));
    TnRukDPAuditoriaPatrimonial p;
    ASSERT_TRUE(rodar(p, QString::fromLatin1(e.auditorias))) << p.TextoMensagens().toStdString();
    // Asset 2 still lacks its cost centre when the flag is off, so an empty result for code 2
    // means the check was skipped and not that it passed.
    EXPECT_EQ(naoVazios(p), e.preenchidos);
}

// The row " 7 ; 2 " checks two things: blanks around the codes are ignored, and the cost-centre
// set still comes first although 7 was asked for first.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscolhaAuditoria,
    ::testing::Values(Escolha{"so_documentos", "7", true, {QStringLiteral("cdsDocFiscalCompra")}},
                      Escolha{"so_centro_custo", "2", true, {QStringLiteral("cdsCentroCusto")}}, Escolha{"centro_custo_sem_uso", "2", false, {}},
                      Escolha{"espacos_na_lista", " 7 ; 2 ", true, {QStringLiteral("cdsCentroCusto"), QStringLiteral("cdsDocFiscalCompra")}},
                      Escolha{"verificacoes_limpas", "3;5;6;8", true, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AuditoriaPatrimonial, CostCentreNotUsedSaysSoAndLeavesTheSetEmpty) {
    sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1"));
    TnRukDPAuditoriaPatrimonial p;
    // Skipping the only chosen check still counts as a successful run; the message is what tells
    // the user that nothing was verified.
    ASSERT_TRUE(rodar(p, QStringLiteral("2")));
    EXPECT_TRUE(p.TextoMensagens().contains(
        QStringLiteral("[IGNORADO] Alocação Por Centro de Custo: não verificada, a empresa não utiliza centro de custo.")))
        << p.TextoMensagens().toStdString();
}

TEST_F(AuditoriaPatrimonial, ASecondRunStartsFromEmptySets) {
    TnRukDPAuditoriaPatrimonial p;
    ASSERT_TRUE(rodar(p, QStringLiteral("2;7")));
    // Copied to text before the second run, because that run empties and refills the same set.
    const QStringList primeira = linhas(p.Resultado(QStringLiteral("cdsCentroCusto")));
    ASSERT_TRUE(rodar(p, QStringLiteral("2;7")));
    EXPECT_EQ(linhas(p.Resultado(QStringLiteral("cdsCentroCusto"))), primeira);
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = 10 WHERE CODIGOBEM = 2"));
    ASSERT_TRUE(rodar(p, QStringLiteral("2;7")));
    // After the repair the title row has to go as well, since a leftover title would make the set
    // look as if it had findings.
    EXPECT_TRUE(p.Resultado(QStringLiteral("cdsCentroCusto")).IsEmpty());
    // Title row plus one finding. After three runs without emptying there would be six rows.
    EXPECT_EQ(p.Resultado(QStringLiteral("cdsDocFiscalCompra")).RecordCount(), 2);
}

// The action is registered before the run because the process calls it while running. The set is
// looked up inside the action, which shows that it is already in place at that moment and not only
// once the run has ended.
TEST_F(AuditoriaPatrimonial, TheRunHandsItsSetsToTheFormAction) {
    TnRukDPAuditoriaPatrimonial p;
    int configuracoes = 0;
    QObject* visto = nullptr;
    p.nkxPowerParam()->AddAction(QStringLiteral("actConfigurarCxGrid"), [&] {
        ++configuracoes;
        visto = p.nkxPowerParam()->DataSet(QStringLiteral("cdsCentroCusto"));
    });
    ASSERT_TRUE(rodar(p, QStringLiteral("2")));
    // Once per run, not once per result set.
    EXPECT_EQ(configuracoes, 1);
    EXPECT_EQ(visto, &p.Resultado(QStringLiteral("cdsCentroCusto")));
    EXPECT_EQ(p.GetFormClass(), QStringLiteral("TnRukFPAuditoriaPatrimonial"));
}

TEST_F(AuditoriaPatrimonial, RequiredChoiceAndCompany) {
    TnRukDPAuditoriaPatrimonial p;
    // Cleared explicitly, so the test does not depend on whatever value the parameter starts with.
    // The company is set, which leaves the choice of checks as the only thing missing.
    p.Param(QStringLiteral("pAuditoria")).Limpar();
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("O parâmetro \"Auditoria\" é obrigatório."))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.Resultado(QStringLiteral("cdsCentroCusto")).IsEmpty());
}

// A check of the test's own: findings in a given order, or a failure after the title row.
class AuditorFixo : public IAuditor {
public:
    // Takes the findings by value and moves them in. With falhar set, the findings are ignored and
    // Auditar throws.
    explicit AuditorFixo(QList<IItemAuditoriaPtr> itens, bool falhar = false) : m_itens(std::move(itens)), m_falhar(falhar) {}
    QString Descricao() const override { return QStringLiteral("Verificação de teste"); }
    QList<IItemAuditoriaPtr> Auditar() override {
        if (m_falhar)
            throw nException(QStringLiteral("falha na verificação"));
        return m_itens;
    }

private:
    QList<IItemAuditoriaPtr> m_itens;
    bool m_falhar;
};

// Fixes the record name, so the tests vary only the text and the keys. The keys are given by field
// name, as the check would give them.
IItemAuditoriaPtr item(const QString& descricao, QList<QPair<QString, QVariant>> chaves) {
    return std::make_shared<TItemAuditoria>(QStringLiteral("Tabela Contábil"), descricao, std::move(chaves));
}

TEST_F(AuditoriaPatrimonial, GerarAuditoriaAppendsInTheChecksOrderFillingTheKeyFields) {
    TnRukDPAuditoriaPatrimonial p;
    TnClientDataSet& ds = p.Resultado(QStringLiteral("cdsContasCtbEncargo"));
    // Account 5102 is put before 1101 to show that findings are not sorted on the way into the
    // set. The second key is spelled "contactb" to show that field names match without regard to
    // case.
    AuditorFixo auditor(
        {item(QStringLiteral("segunda conta"), {{QStringLiteral("CodigoEmpresa"), 1}, {QStringLiteral("ContaCtb"), grande(5102)}}),
         item(QStringLiteral("primeira conta"), {{QStringLiteral("contactb"), grande(1101)}})});
    p.GerarAuditoria(auditor, ds);
    EXPECT_EQ(linhas(ds), (QStringList{QStringLiteral("1|||Verificação de teste"), QStringLiteral("2|Tabela Contábil|5102|segunda conta"),
                                       QStringLiteral("2|Tabela Contábil|1101|primeira conta")}));
    // Moves to the second row, the first finding, because the title row before it carries no keys.
    ds.First();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CodigoEmpresa")).AsInteger(), 1);
    // GerarAuditoria only appends; a check without findings adds nothing.
    AuditorFixo vazio({});
    p.GerarAuditoria(vazio, ds);
    // Still the title and two findings: a check that finds nothing does not add a title of its
    // own.
    EXPECT_EQ(ds.RecordCount(), 3);
    // The cursor stood on row 2 before the call, so the set is brought back to its first row even
    // when nothing was added.
    EXPECT_EQ(ds.RecNo(), 1);
    // Controls disabled during the fill must be enabled again, or a bound grid would stop
    // following the set.
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(AuditoriaPatrimonial, AFailingCheckReachesTheCallerWithTheSetUsable) {
    TnRukDPAuditoriaPatrimonial p;
    TnClientDataSet& ds = p.Resultado(QStringLiteral("cdsSaldoAnterior"));
    AuditorFixo falha({}, true);
    // The exception passes through with its own type, so the caller decides what to do with it.
    EXPECT_THROW(p.GerarAuditoria(falha, ds), nException);
    EXPECT_FALSE(ds.ControlsDisabled());
    // A key the set has no field for is a programmer error, reported and not half-written.
    AuditorFixo chaveErrada({item(QStringLiteral("x"), {{QStringLiteral("ContaCtb"), 1}})});
    // This set is keyed by asset and has no ContaCtb field. Only the common base class is
    // expected, as the kind of exception is not part of the rule.
    EXPECT_THROW(p.GerarAuditoria(chaveErrada, ds), std::exception);
    // The row begun for the finding must not stay pending, or the next operation on the set would
    // meet a half-filled record.
    EXPECT_FALSE(ds.IsEditing());
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(AuditoriaPatrimonial, ThePostingRunsSharedInstanceIsEmptiedBeforeItsAudit) {
    // The instance is shared, so asking again gives the same object with the results the last
    // audit left in it.
    TnRukDPAuditoriaPatrimonial* a = TnRukDPAuditoriaPatrimonial::InstanciaContabilizacao();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TnRukDPAuditoriaPatrimonial::InstanciaContabilizacao(), a);
    EXPECT_FALSE(a->PossuiProblemas());
    // Called directly and not through Processar, so nothing empties the set beforehand. The
    // temporary auditor lives until the end of the statement, long enough for the call.
    a->GerarAuditoria(*TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(1), a->Resultado(QStringLiteral("cdsCentroCusto")));
    EXPECT_TRUE(a->PossuiProblemas());
    // Fixed since: emptied first, the next run finds nothing.
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = 10 WHERE CODIGOBEM = 2"));
    // Needed because GerarAuditoria only adds rows: without it the old finding would stay and
    // PossuiProblemas would remain true after the repair.
    a->LimparResultados();
    EXPECT_FALSE(a->PossuiProblemas());
    a->GerarAuditoria(*TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(1), a->Resultado(QStringLiteral("cdsCentroCusto")));
    EXPECT_FALSE(a->PossuiProblemas());
    // The instance outlives this function, so it is destroyed by class and instance name to keep
    // its state from reaching later tests.
    DestruirDM(QStringLiteral("TnRukDPAuditoriaPatrimonial"), QStringLiteral("Contabilizacao"));
}

struct Variante {
    const char* nome;
    bool cloud;
    int acoes;
};
void PrintTo(const Variante& v, std::ostream* os) { *os << v.nome; }
class AcoesAbrir : public AuditoriaPatrimonial, public ::testing::WithParamInterface<Variante> {};

TEST_P(AcoesAbrir, ResultSetsOfferAbrirOnlyInTheWebVariant) {
    // Set before the process is created, so the actions are seen in the same variant whether they
    // are built at once or on request.
    Sessao::atual().nDMPersonalizacao().ehCloud = GetParam().cloud;
    TnRukDPAuditoriaPatrimonial p;
    for (const auto& a : TnRukDPAuditoriaPatrimonial::Auditorias()) {
        TnActionList& lista = p.AcoesResultado(QString::fromLatin1(a.dataSet));
        ASSERT_EQ(lista.count(), GetParam().acoes) << a.dataSet;
        // The desktop variant has no action, so there is no element 0 to look at.
        if (lista.count() == 0)
            continue;
        // The list hands out the base type; the cast checks that the action is of the opening kind
        // and gives access to its fields.
        auto* abrir = dynamic_cast<TnActionAbrir*>(&lista.at(0));
        ASSERT_NE(abrir, nullptr);
        EXPECT_EQ(abrir->name, QString::fromLatin1(a.acao));
        EXPECT_EQ(abrir->caption, QStringLiteral("Abrir"));
        EXPECT_EQ(abrir->shortcut(), QStringLiteral("Ctrl+Return"));
        EXPECT_EQ(abrir->mestre, QString::fromLatin1(a.dataSet));
        EXPECT_FALSE(abrir->controlaDireito);
        // Check 8 reports accounts, so its rows open the posting table by company and account. The
        // other checks report assets and open them by CodigoBem alone, matching the keys their
        // findings carry.
        const bool tabela = a.codigo == 8;
        EXPECT_EQ(abrir->classeAbrir, tabela ? QStringLiteral("TnRukDMRUKTABELACTB") : QStringLiteral("TnRukDMRUKBEM"));
        EXPECT_EQ(abrir->camposDetalhe, tabela ? (QStringList{QStringLiteral("CodigoEmpresa"), QStringLiteral("ContaCtb")})
                                               : QStringList{QStringLiteral("CodigoBem")});
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, AcoesAbrir, ::testing::Values(Variante{"desktop", false, 0}, Variante{"web", true, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AuditoriaPatrimonial, OpenedFromAnotherScreenTakesItsCompany) {
    TnActionAbrir abrir(QStringLiteral("nActAbrirAuditoria"), TnActionAbrir::Tipo::Processo, QStringLiteral("TnRukDPAuditoriaPatrimonial"));
    abrir.SetCampos(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    // Resolves the field mapping into values as if the calling screen stood on company 2.
    abrir.valoresAbertura = abrir.valores({{QStringLiteral("CODIGOEMPRESA"), 2}});
    TnRukDPAuditoriaPatrimonial p;
    p.setAcao(&abrir);
    // A different company is put in the parameter first, so the final 2 can only have come from
    // the action.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    // The step that takes the company over, so the action has to be attached to the process before
    // it.
    p.AntesConfigurar(nullptr);
    EXPECT_EQ(p.GetCodigoEmpresa(), 2);
}

TEST_F(AuditoriaPatrimonial, MenuActionUnderUtilitiesForTheAssetModuleOnly) {
    TnRukDPAuditoriaPatrimonial p;
    TnActionList acoes;
    // The same list is used for both calls: it must still be empty after the fiscal module, which
    // makes the later count of 1 the work of the asset module alone.
    p.GerarPrincAction(acoes, {}, {Modulo::Fiscal});
    EXPECT_EQ(acoes.count(), 0);
    p.GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    ASSERT_EQ(acoes.count(), 1);
    const TnAction& a = acoes.at(0);
    EXPECT_EQ(a.name, QStringLiteral("actTnRukDPAuditoriaPatrimonial"));
    EXPECT_EQ(a.category, QStringLiteral("Utilitários"));
    EXPECT_EQ(a.caption, QStringLiteral("Auditoria dos Dados Patrimoniais"));
    EXPECT_EQ(a.index, 108);
    EXPECT_EQ(a.selecao, QStringLiteral("CodigoEmpresa"));
    // The registry knows the class by its name without the leading T.
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("nRukDPAuditoriaPatrimonial")));
}

}  // namespace
