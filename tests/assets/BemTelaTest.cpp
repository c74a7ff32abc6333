// What the asset register puts on its screen, driven headless through its form model: the detail
// tabs kept on the current asset, the group detail tab, the situation label, the tool buttons and
// what they refuse.
#include "assets/RukConsultaBem.h"
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukDMRukBemDetalhe.h"
#include "base/RukServicos.h"
#include "base/RukServicosGrupo.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "forms/FrmResultado.h"
#include "process/DMPower.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/BemCompleto.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/TabelasProvisorias.h"

#include <memory>
#include <ostream>

namespace {

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Nothing is opened in SetUp(), because the register builds tabs, label and buttons from what it
// finds at that moment. A test therefore stores its assets and sets flags, form type and callbacks
// first, then calls abrir(), moves with irPara() and reads the result from the form model.
class BemTela : public EmpresaSessaoTest {
protected:
    void SetUp() override { EmpresaSessaoTest::SetUp(); }
    // The form viewer and the duplication callback are set outside the fixture and hold lambdas
    // that capture a test's local variables by reference. They have to be emptied here, or a later
    // test could call into variables that are gone. The register is released first, while the
    // session is still in place.
    void TearDown() override {
        dm.reset();
        SetEhOstrel(false);
        SetExibidorForm({});
        TnRukDMRUKBEM::SetDuplicarBem({});
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // The register as its screen prepares it.
    void abrir() {
        // The form is handed over before the register opens, and the configuration steps follow
        // the opening. Tabs, label and buttons are checked only after this sequence, so a test
        // that needs other conditions must set them before the call.
        dm = std::make_unique<TnRukDMRUKBEM>();
        dm->SetForm(&form);
        dm->Abrir();
        dm->AntesConfigurar(&form);
        dm->DepoisConfigurar(&form);
    }
    // Leaves out hidden tabs and keeps the form's order, so a comparison checks order and
    // visibility together.
    QStringList captions() const {
        QStringList l;
        for (const auto& p : form.paginas())
            if (p->visivel)
                l << p->caption;
        return l;
    }
    // Group 1 gets three detail fields and group 2 none, which gives the group tab both a case to
    // show and a case to hide. ControleRuk is emptied at the end so that the group control just
    // switched on is noticed.
    void usarGrupos() {
        ligarControleGrupo();
        criarGrupo(
            1, QStringLiteral("Veículos"),
            {QStringLiteral("Placa|DICTEXTO"), QStringLiteral("Combustível|LISTA|Gasolina;Diesel"), QStringLiteral("Licenciamento|DICDATA")});
        criarGrupo(2, QStringLiteral("Móveis"));
        ControleRuk().Limpar();
    }
    TnClientDataSet& ds() { return dm->nClientDataSet(); }
    // A failed ASSERT leaves only this helper; the calling test goes on with the cursor where it
    // was.
    void irPara(qint64 codigo) { ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOBEM"), {grande(codigo)})); }

    // Declared before the register, which keeps a pointer to it, so that the form is destroyed
    // after it.
    TnFrmCadastro form;
    std::unique_ptr<TnRukDMRUKBEM> dm;
};

// ---- the detail tabs, case by case
struct DetalheCaso {
    const char* nome;
    const char* classe;
    // Tabs are looked up by the whole caption, shortcut mark included. It is converted as UTF-8
    // because of its accents, while the class and table names are plain ASCII.
    const char* caption;
    const char* tabela;  // where its rows live, by CODIGOBEM
};
void PrintTo(const DetalheCaso& c, std::ostream* os) { *os << c.nome; }

class DetalheSegueBem : public BemTela, public ::testing::WithParamInterface<DetalheCaso> {};

TEST_P(DetalheSegueBem, MovingBetweenAssetsKeepsTheDetailOnTheCurrentAsset) {
    const DetalheCaso& c = GetParam();
    const BemCompleto a = criarBemCompleto(1, QStringLiteral("Torno"));
    const BemCompleto vazio = criarBemCompleto(2, QStringLiteral("Mesa"), false);
    const BemCompleto b = criarBemCompleto(3, QStringLiteral("Prensa"));
    abrir();
    // The detail classes are found by name in a registry, so a build without the library of one of
    // them skips that case instead of failing it.
    if (!nClasseRegistrada(QString::fromLatin1(c.classe)))
        GTEST_SKIP() << c.classe << " is not in this build";
    auto* detalhe = qobject_cast<TnRukDMRukBemDetalhe*>(form.GetDetalhe(QString::fromUtf8(c.caption)));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_TRUE(dm->DetalhesBem().contains(detalhe));
    // The path ends on the first asset again, so values or rows left behind by the asset in
    // between would show on the way back as well as on the way out.
    for (const qint64 codigo : {a.codigoBem, vazio.codigoBem, b.codigoBem, a.codigoBem}) {
        irPara(codigo);
        SCOPED_TRACE(codigo);
        EXPECT_EQ(detalhe->CodigoBem(), codigo);
        EXPECT_EQ(detalhe->NumeroBem(), ds().FieldByName(QStringLiteral("NUMEROBEM")).AsLargeInt());
        EXPECT_EQ(detalhe->DataAquisicao(), ds().FieldByName(QStringLiteral("DATAAQUISICAO")).AsDate());
        EXPECT_EQ(detalhe->QuantidadeBem(), 1);
        EXPECT_DOUBLE_EQ(detalhe->ValorBem(), 12000);
        // The session parameter has to follow the cursor too, because a detail's SQL can filter by
        // :CODIGOBEM, as the one in DetalheSubstituto does.
        EXPECT_EQ(Sessao::atual().ParametroSQL(QStringLiteral("CODIGOBEM")).toLongLong(), codigo);
        // The expected count comes from the table and not from a fixed number, so the test does
        // not depend on how many rows the helper creates for an asset.
        const int esperadas = db().PegarValorCampo(QString::fromLatin1(c.tabela), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"),
                                                   {{QStringLiteral("b"), grande(codigo)}})
                                  .toInt();
        TnClientDataSet& linhas = detalhe->nClientDataSet();
        EXPECT_EQ(linhas.RecordCount(), esperadas);
        // The count alone would also match the rows of another asset with equally many details, so
        // the owner of each row is checked as well.
        for (linhas.First(); !linhas.Eof(); linhas.Next())
            EXPECT_EQ(linhas.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), codigo);
    }
}

INSTANTIATE_TEST_SUITE_P(Detalhes, DetalheSegueBem,
                         ::testing::Values(DetalheCaso{"alocacoes", "TnRukDMRUKBEMCONTACONTABIL", "Conta Contábil (&2)", "RUKBEMCONTACONTABIL"},
                                           DetalheCaso{"configuracoes", "TnRukDMRUKCFGBEM", "Configuração (&3)", "RUKCFGBEM"},
                                           DetalheCaso{"creditos", "TnRukDMRUKCFGDACON", "Crédito Pis/Cofins (&4)", "RUKCFGDACON"},
                                           DetalheCaso{"documentos", "TnRukDMRukBemDocumentoFiscal", "Documentos Fiscais (&5)",
                                                       "RUKBEMDOCUMENTOFISCAL"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BemTela, ANewRowPassesNothingAndItsTabsWaitForTheSave) {
    const BemCompleto a = criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    auto* alocacoes = qobject_cast<TnRukDMRukBemDetalhe*>(form.GetDetalhe(dm->TITULO_CONTA));
    ASSERT_NE(alocacoes, nullptr);
    // Confirms that the detail was on the stored asset before the append; otherwise the checks
    // below could not tell a kept key from one that was never passed.
    ASSERT_EQ(alocacoes->CodigoBem(), a.codigoBem);
    ds().Append();
    EXPECT_EQ(alocacoes->CodigoBem(), a.codigoBem);  // nothing passed for key 0
    EXPECT_EQ(Sessao::atual().ParametroSQL(QStringLiteral("CODIGOBEM")).toLongLong(), a.codigoBem);
    // The new row has no key of its own yet that a detail row could refer to, so the tabs stay
    // disabled until it is saved. Cancelling returns to the stored asset and enables them again.
    for (const auto& p : form.paginas())
        EXPECT_FALSE(p->habilitado) << p->caption.toStdString();
    ds().Cancel();
    for (const auto& p : form.paginas())
        EXPECT_TRUE(p->habilitado) << p->caption.toStdString();
}

TEST_F(BemTela, EmptyRegisterPreparesNoDetail) {
    abrir();
    // Without this check the loop below would pass on an empty list. The details do exist on an
    // empty register; they are just not opened and have received no asset.
    ASSERT_FALSE(dm->DetalhesBem().isEmpty());
    for (const auto& d : dm->DetalhesBem()) {
        EXPECT_EQ(qobject_cast<TnRukDMRukBemDetalhe*>(d.data())->CodigoBem(), 0);
        EXPECT_FALSE(d->Aberto());
    }
    EXPECT_FALSE(Sessao::atual().TemParametroSQL(QStringLiteral("CODIGOBEM")));
}

// A detail standing in for one whose library is not loaded in these tests; re-entering the
// preparation from its refresh must do nothing.
class DetalheSubstituto : public TnRukDMRukBemDetalhe {
public:
    explicit DetalheSubstituto(QObject* owner = nullptr) : TnRukDMRukBemDetalhe(owner) {
        // Reads the configuration table by the session's :CODIGOBEM parameter, so it can take the
        // place of the configuration detail on the same tab.
        Definicao().sql = QStringLiteral("Select CODIGOCFGBEM, CODIGOBEM from RUKCFGBEM WHERE CODIGOBEM = :CODIGOBEM");
    }
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCFGBEM"); }
    // Counts the call first and then asks the register to prepare its details again from inside
    // that preparation. If the register did not ignore the nested call, the two would call each
    // other without end.
    void AtualizarParametro() override {
        ++chamadas;
        if (auto* bem = qobject_cast<TnRukDMRUKBEM*>(parent()))
            bem->PrepararDetalhes();
    }
    int chamadas = 0;
};

TEST_F(BemTela, TabsFollowThePartsOrderAndAClassAppearsOnceRegistered) {
    const BemCompleto a = criarBemCompleto(1, QStringLiteral("Torno"));
    const QString cfg = QStringLiteral("TnRukDMRUKCFGBEM");
    const bool cfgRegistrada = nClasseRegistrada(cfg);
    QStringList todas{QStringLiteral("Conta Contábil (&2)"), QStringLiteral("Configuração (&3)"), QStringLiteral("Crédito Pis/Cofins (&4)"),
                      QStringLiteral("Documentos Fiscais (&5)")};
    abrir();
    QStringList sem = todas;
    // Position 1 is the configuration tab. The others must close up in their order when its class
    // is not registered.
    if (!cfgRegistrada)
        sem.removeAt(1);
    EXPECT_EQ(captions(), sem);
    for (const auto& p : form.paginas())
        EXPECT_FALSE(p->registradaNoForm);  // the register alone drives them
    if (cfgRegistrada)
        return;  // the real class is here: nothing to stand in for

    // Registered after the first register was opened without the class. The second register, on a
    // form of its own, must then show the full list with the new tab in second place.
    const nClassRegistrar<DetalheSubstituto> substituto("TnRukDMRUKCFGBEM");
    TnFrmCadastro outro;
    TnRukDMRUKBEM segundo;
    segundo.SetForm(&outro);
    segundo.Abrir();
    segundo.DepoisConfigurar(&outro);
    QStringList l;
    for (const auto& p : outro.paginas())
        l << p->caption;
    EXPECT_EQ(l, todas);
    auto* d = dynamic_cast<DetalheSubstituto*>(outro.GetDetalhe(QStringLiteral("Configuração (&3)")));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CodigoBem(), a.codigoBem);
    const int antes = d->chamadas;
    segundo.PrepararDetalhes();
    EXPECT_EQ(d->chamadas, antes + 1);  // its re-entry did nothing
    EXPECT_FALSE(segundo.EmManutencao());
    segundo.DoFormDestroy();
}

TEST_F(BemTela, GroupTabShowsOnlyWithGroupControlAGroupAndDetailFieldsAndSavesTheValues) {
    // Stored in group 1 before group control is on. It serves twice: here the company setting
    // keeps the tab away, and later the same asset is the one whose tab is visible.
    const BemCompleto semControle = criarBemCompleto(1, QStringLiteral("Carro"), false, 1);
    abrir();
    EXPECT_EQ(dm->TabGrupo(), nullptr);  // the company does not use groups
    dm.reset();

    usarGrupos();
    const BemCompleto semGrupo = criarBemCompleto(2, QStringLiteral("Mesa"), false);
    const BemCompleto semCampos = criarBemCompleto(3, QStringLiteral("Cadeira"), false, 2);
    // A new form and a new register are used because the first pair was configured without group
    // control.
    TnFrmCadastro form2;
    dm = std::make_unique<TnRukDMRUKBEM>();
    dm->SetForm(&form2);
    dm->Abrir();
    dm->DepoisConfigurar(&form2);
    struct Caso {
        qint64 bem;
        bool visivel;
    };
    // An asset without a group and one whose group has no detail fields both keep the tab hidden,
    // though it exists. The asset of group 1 comes last on purpose: the cursor stays on it for the
    // value checks that follow.
    for (const Caso& c : {Caso{semGrupo.codigoBem, false}, Caso{semCampos.codigoBem, false}, Caso{semControle.codigoBem, true}}) {
        irPara(c.bem);
        ASSERT_NE(dm->TabGrupo(), nullptr);
        EXPECT_EQ(dm->TabGrupo()->visivel, c.visivel) << c.bem;
        EXPECT_EQ(dm->TabGrupo()->caption, QStringLiteral("Detalhes do Grupo/Família (&6)"));
        EXPECT_EQ(form2.navegador().contains(dm->FormGrupo()), c.visivel);
    }
    auto* valores = qobject_cast<TnDMClientDataSet*>(dm->TabGrupo()->modulo.data());
    ASSERT_NE(valores, nullptr);
    TnClientDataSet& v = valores->nClientDataSet();
    // The three detail fields of group 1 become three columns. The list entry Gasolina;Diesel
    // turns into pairs in which each option is both name and value.
    ASSERT_EQ(v.FieldCount(), 3);
    EXPECT_EQ(v.Fields(0).DisplayLabel(), QStringLiteral("Placa"));
    EXPECT_EQ(v.Fields(1).definicao()->nomesValores, QStringLiteral("Gasolina=Gasolina;Diesel=Diesel"));
    v.Edit();
    // NomeCampo() counts details from 1, while Fields() counts columns from 0, so NomeCampo(1) is
    // the plate in Fields(0). Detail 2 is left empty for the check on missing rows.
    v.FieldByName(TnRukDMBemGrupoDetalhe::NomeCampo(1)).SetAsString(QStringLiteral("ABC-1234"));
    v.FieldByName(TnRukDMBemGrupoDetalhe::NomeCampo(3)).SetAsDate(QDate(2025, 5, 1));
    v.Post();
    // Values are kept as text, one row per asset and detail. The date set as 1 May 2025 is
    // therefore read back as 01/05/2025.
    auto valor = [&](int detalhe) {
        return db().PegarValorCampo(QStringLiteral("RUKBEMGRUPODETALHE"), QStringLiteral("VALOR"),
                                    QStringLiteral("CODIGOBEM = :b AND CODIGODETALHE = :d"),
                                    {{QStringLiteral("b"), grande(semControle.codigoBem)}, {QStringLiteral("d"), detalhe}});
    };
    EXPECT_EQ(valor(1).toString(), QStringLiteral("ABC-1234"));
    EXPECT_EQ(valor(3).toString(), QStringLiteral("01/05/2025"));
    EXPECT_TRUE(valor(2).isNull());  // an empty value keeps no row
    irPara(semGrupo.codigoBem);
    irPara(semControle.codigoBem);  // the tab is made again and reads what was saved
    auto* relido = qobject_cast<TnDMClientDataSet*>(dm->TabGrupo()->modulo.data());
    ASSERT_NE(relido, nullptr);
    EXPECT_EQ(relido->nClientDataSet().FieldByName(TnRukDMBemGrupoDetalhe::NomeCampo(1)).AsString(), QStringLiteral("ABC-1234"));
    // A QPointer becomes null when its object is destroyed, so it shows that DoFormDestroy()
    // really deletes the group form. The call comes while form2 still exists, since that local
    // form goes before the fixture releases the register.
    QPointer<TnFrmCadastro> formGrupo = dm->FormGrupo();
    dm->DoFormDestroy();
    EXPECT_TRUE(formGrupo.isNull());
    EXPECT_TRUE(dm->DetalhesBem().isEmpty());
}

struct SituacaoCaso {
    int situacao;
    const char* texto;
};

TEST_F(BemTela, SituationLabelTellsTheSituationAndItsDate) {
    const QDate d(2025, 6, 30);
    // Situation 0 and the value 8, just past the last one with a text, both give an empty label,
    // with no date left standing alone.
    const SituacaoCaso casos[] = {{0, ""},
                                  {1, "Perdido Totalmente em 30/06/2025"},
                                  {2, "Vendido Totalmente em 30/06/2025"},
                                  {3, "Aglutinado em 30/06/2025"},
                                  {4, "Totalmente depreciado Fiscalmente em 30/06/2025"},
                                  {5, "Totalmente depreciado Societariamente em 30/06/2025"},
                                  {6, "Totalmente depreciado em 30/06/2025"},
                                  {7, "Devolvido Totalmente em 30/06/2025"},
                                  {8, ""}};
    for (const SituacaoCaso& c : casos)
        EXPECT_EQ(TnRukDMRUKBEM::PegarDescrisaoStatusIten(c.situacao, d), QString::fromUtf8(c.texto)) << c.situacao;

    // Stored first so that the register opens on it: the label must already be filled after
    // abrir(), without any move of the cursor.
    InsertRukBem()
        .SetCodigoEmpresa(1)
        .SetNumeroBem(1)
        .SetDataAquisicao(QDate(2024, 1, 1))
        .SetDataIncorporacao(QDate(2024, 1, 1))
        .SetQuantidade(1)
        .SetValor(10)
        .SetDescrisao(QStringLiteral("Vendido"))
        .SetSituacao(2)
        .SetDataSituacao(d)
        .ExecSQL();
    const qint64 ativo = InsertRukBem()
                             .SetCodigoEmpresa(1)
                             .SetNumeroBem(2)
                             .SetDataAquisicao(QDate(2024, 1, 1))
                             .SetDataIncorporacao(QDate(2024, 1, 1))
                             .SetQuantidade(1)
                             .SetValor(10)
                             .SetDescrisao(QStringLiteral("Ativo"))
                             .ExecSQL();
    // Set before abrir(), because the register configures itself for the form during that call.
    form.tipo = TipoForm::CadPagina;
    abrir();
    TnLabel* l = dm->LblInfo();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->texto, QStringLiteral("Vendido Totalmente em 30/06/2025"));
    EXPECT_EQ(l->tamanhoFonte, 10);
    EXPECT_TRUE(l->negrito);
    EXPECT_EQ(l->cor, 8421504);
    EXPECT_EQ(l->largura, 450);
    EXPECT_EQ(l->alinhamento, QStringLiteral("right"));
    // The label's panel is expected to be the last one added to the form. At 460 it is 10 wider
    // than the label it holds.
    const TnPainel* painel = form.paineis().back().get();
    EXPECT_EQ(painel->largura, 460);
    EXPECT_EQ(painel->controle, QStringLiteral("CODIGOBEM"));
    // Moving to an asset without a situation must clear the text. The same label pointer is read,
    // so the label is updated in place.
    irPara(ativo);
    EXPECT_EQ(l->texto, QString());
}

struct BotoesCaso {
    const char* nome;
    bool ostrel;
    bool usoInterno;
    bool web;
    QStringList captions;
};
void PrintTo(const BotoesCaso& c, std::ostream* os) { *os << c.nome; }

class BotoesBem : public BemTela, public ::testing::WithParamInterface<BotoesCaso> {};

TEST_P(BotoesBem, ToolButtonsInOrderWithTheAdditionOnlyUnderItsCondition) {
    const BotoesCaso& c = GetParam();
    // The three flags are set before abrir(), as the register decides on its buttons and tabs
    // while it configures the form.
    SetEhOstrel(c.ostrel);
    Sessao::atual().nDMPersonalizacao().ehUsoInterno = c.usoInterno;
    Sessao::atual().nDMPersonalizacao().ehCloud = c.web;
    criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    QStringList l;
    for (const auto& b : form.toolButtons())
        l << b->caption;
    EXPECT_EQ(l, c.captions);
    // On the web the form gets no tabs; the register lists its details instead, as class, master
    // field and title without the shortcut mark. The four entries are expected whether or not
    // their classes are registered, unlike the desktop tabs.
    if (c.web) {
        EXPECT_TRUE(form.paginas().empty());
        QStringList info;
        for (const auto& i : dm->infoDetalhes())
            info << i.classe + u'|' + i.camposMestre + u'|' + i.titulo;
        EXPECT_EQ(info, (QStringList{QStringLiteral("TnRukDMRUKBEMCONTACONTABIL|CODIGOBEM|Conta Contábil"),
                                     QStringLiteral("TnRukDMRUKCFGBEM|CODIGOBEM|Configuração"),
                                     QStringLiteral("TnRukDMRUKCFGDACON|CODIGOBEM|Crédito Pis/Cofins"),
                                     QStringLiteral("TnRukDMRukBemDocumentoFiscal|CODIGOBEM|Documentos Fiscais")}));
    }
}

// The common buttons in their order. The addition button is appended to this list, so it must come
// last on the form.
const QStringList kBotoes{QStringLiteral("Duplicar Bem"), QStringLiteral("Encargos do Bem"), QStringLiteral("Baixas do Bem"),
                          QStringLiteral("Transferências do Bem")};
// Either flag alone is enough for the addition button. The web case sets both and still expects no
// buttons, so the web condition outweighs them.
INSTANTIATE_TEST_SUITE_P(
    Casos, BotoesBem,
    ::testing::Values(BotoesCaso{"desktop", false, false, false, kBotoes},
                      BotoesCaso{"integracao", true, false, false, kBotoes + QStringList{QStringLiteral("Duplicar Adição")}},
                      BotoesCaso{"uso_interno", false, true, false, kBotoes + QStringList{QStringLiteral("Duplicar Adição")}},
                      BotoesCaso{"web", true, true, true, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BemTela, ButtonsCarryTheirHintsImagesAndShortcuts) {
    // Needed for the fifth button, which is missing without this flag or internal use.
    SetEhOstrel(true);
    criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    struct Esperado {
        const char* caption;
        const char* hint;
        int imagem;
        const char* atalho;
    };
    const Esperado esperados[] = {{"Duplicar Bem", "Criar novos bens baseados no bem atual", 120, "Ctrl+N"},
                                  {"Encargos do Bem", "Consulta dos Encargos do bem", 201, "Ctrl+E"},
                                  {"Baixas do Bem", "Consulta das Baixas do bem", 71, "Ctrl+B"},
                                  {"Transferências do Bem", "Consulta das Transferências do bem", 21, "Ctrl+R"},
                                  {"Duplicar Adição", "Criar adições baseadas na adição atual", 10, "Ctrl+A"}};
    for (const Esperado& e : esperados) {
        const TnToolButton* b = form.toolButton(QString::fromUtf8(e.caption));
        ASSERT_NE(b, nullptr) << e.caption;
        EXPECT_EQ(b->hint, QString::fromUtf8(e.hint));
        EXPECT_EQ(b->imagem, e.imagem);
        EXPECT_EQ(b->atalho, QString::fromLatin1(e.atalho));
    }
}

// A per-asset query standing in for the one its library will bring.
class ConsultaSubstituta : public TnDMPowerParam {
public:
    // The parameter is added as pCodigoBem but read as pCodigobem, so the lookup by name has to
    // ignore case. It must exist before the register fills it in.
    explicit ConsultaSubstituta(QObject* owner = nullptr) : TnDMPowerParam(owner) { nkxPowerParam()->Add(QStringLiteral("pCodigoBem")); }
    // Records the asset on each run, so the list shows both which asset was passed and that the
    // query ran once.
    void Executar() override { executadoCom << nkxPowerParam()->ParamByName(QStringLiteral("pCodigobem")).AsString(); }
    QStringList executadoCom;
};

// Runs an action and returns the text of its nException, or an empty string when it ends normally.
// A deliberate silent stop looks the same as success here, so callers check the effects
// separately.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const nException& e) {
        return e.message();
    }
    return {};
}

TEST_F(BemTela, QueryButtonsOpenTheirQueryOnTheAssetOrSayItIsNotAvailable) {
    const BemCompleto a = criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    irPara(a.codigoBem);
    const struct {
        const char* caption;
        const char* classe;
        const char* indisponivel;
    } casos[] = {{"Encargos do Bem", "TnRukDPConsultaEncargosBem", "Consulta dos Encargos do bem não disponível."},
                 {"Baixas do Bem", "TnRukDPConsultaBaixasBem", "Consulta das Baixas do bem não disponível."},
                 {"Transferências do Bem", "TnRukDPConsultaTransferenciasBem", "Consulta das Transferências do bem não disponível."}};
    for (const auto& c : casos) {
        const QString classe = QString::fromLatin1(c.classe);
        const TnToolButton* botao = form.toolButton(QString::fromUtf8(c.caption));
        ASSERT_NE(botao, nullptr);
        if (!nClasseRegistrada(classe)) {
            EXPECT_EQ(mensagemDe([&] { botao->Click(); }), QString::fromUtf8(c.indisponivel));
        }
        const nClassRegistrar<ConsultaSubstituta> substituta(c.classe);
        QList<QPair<QString, ExibicaoForm>> exibidos;
        // The lambda refers to a list that lives for one pass of the loop, which is why the viewer
        // is emptied again at the end of the pass.
        SetExibidorForm([&](TnDM& m, ExibicaoForm modo) { exibidos.append({m.contexto(), modo}); });
        botao->Click();
        // The query is looked up by class name after the click, so it must still exist as a global
        // module once it has been shown.
        auto* consulta = dynamic_cast<ConsultaSubstituta*>(FindGlobalDataModule(classe));
        ASSERT_NE(consulta, nullptr);
        EXPECT_EQ(consulta->contexto(), QStringLiteral("Consulta"));
        EXPECT_TRUE(consulta->TemTela());
        EXPECT_EQ(consulta->executadoCom, QStringList{QString::number(a.codigoBem)});
        EXPECT_EQ(exibidos, (QList<QPair<QString, ExibicaoForm>>{{QStringLiteral("Consulta"), ExibicaoForm::Maximizado}}));
        SetExibidorForm({});
    }
    // A class outside the three known queries has no description to show, so the message carries
    // the class name itself.
    EXPECT_EQ(mensagemDe([&] { dm->ExibirConsulta(QStringLiteral("TnRukDPConsultaInexistente")); }),
              QStringLiteral("Consulta TnRukDPConsultaInexistente não disponível."));
}

TEST_F(BemTela, APerAssetQueryRunsOnTheAssetInItsMaximisedResultForm) {
    const QString classe = QStringLiteral("TnRukDPConsultaEncargosBem");
    if (!nClasseRegistrada(classe))
        GTEST_SKIP() << "the per-asset queries are not in this build";
    const BemCompleto a = criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    QStringList exibidos;
    // Takes the place of showing the result form and records its caption, so the test can prove
    // that no result was shown.
    TnFrmResultado::SetExibidor([&](TnFrmResultado& f) {
        exibidos << f.caption;
        return 1;
    });
    form.toolButton(QStringLiteral("Encargos do Bem"))->Click();
    // TearDown() does not reset this viewer, and the lambda refers to a local list, so it has to
    // be emptied here.
    TnFrmResultado::SetExibidor({});
    auto* consulta = qobject_cast<TnRukDPConsultaBem*>(FindGlobalDataModule(classe));
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->contexto(), QStringLiteral("Consulta"));
    ASSERT_NE(consulta->Form(), nullptr);
    EXPECT_TRUE(consulta->Form()->maximizado);
    EXPECT_EQ(consulta->nkxPowerParam()->ParamByName(QStringLiteral("pCodigobem")).AsString(), QString::number(a.codigoBem));
    // With no charges the query tells the user so and stops before the result form; an empty list
    // of shown forms is the expected outcome.
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("O bem não possui encargos")});  // nothing charged yet
    EXPECT_TRUE(exibidos.isEmpty());
    // The query is a global module and would outlive the test, with its form and its parameter
    // still set. TearDown() does not remove it.
    DestruirDMDefinitivo(classe);
}

struct DuplicarCaso {
    const char* nome;
    int situacao;
    bool transferido;
    const char* mensagem;  // "" when it reaches the duplication
};
void PrintTo(const DuplicarCaso& c, std::ostream* os) { *os << c.nome; }

class DuplicarBem : public BemTela, public ::testing::WithParamInterface<DuplicarCaso> {};

TEST_P(DuplicarBem, RefusesMergedWrittenOffAndTransferredAssetsBeforeDuplicating) {
    const DuplicarCaso& c = GetParam();
    const qint64 bem = InsertRukBem()
                           .SetCodigoEmpresa(1)
                           .SetNumeroBem(1)
                           .SetDataAquisicao(QDate(2024, 1, 1))
                           .SetDataIncorporacao(QDate(2024, 1, 1))
                           .SetQuantidade(1)
                           .SetValor(10)
                           .SetDescrisao(QStringLiteral("Bem"))
                           .SetSituacao(c.situacao)
                           .SetDataSituacao(QDate(2024, 6, 1))
                           .ExecSQL();
    // A transfer refers to an allocation, so the allocation is stored in every case and only the
    // transfer row depends on the case.
    const qint64 alocacao = InsertRukBemContaContabil()
                                .SetCodigoEmpresa(1)
                                .SetCodigoBem(bem)
                                .SetCodigoEstab(1)
                                .SetContaCtb(10)
                                .SetDataInicial(QDate(2024, 1, 1))
                                .SetQuantidade(1)
                                .SetValor(10)
                                .ExecSQL();
    if (c.transferido)
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATATRANSF) "
                           "VALUES (1, :a, :d)"),
            {{QStringLiteral("a"), grande(alocacao)}, {QStringLiteral("d"), QDate(2024, 5, 1)}});
    EXPECT_EQ(TnRukDMRUKBEM::BemPossuiTransferencia(bem), c.transferido);
    QList<qint64> duplicados;
    // The callback replaces the real duplication and records the key. The list therefore tells
    // whether the checks let the asset through, without questions about copies.
    TnRukDMRUKBEM::SetDuplicarBem([&](qint64 codigo) { duplicados << codigo; });
    abrir();
    const QString m = mensagemDe([&] { form.toolButton(QStringLiteral("Duplicar Bem"))->Click(); });
    EXPECT_EQ(m, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(duplicados, m.isEmpty() ? QList<qint64>{bem} : QList<qint64>{});
}

// The two combined cases fix the order of the checks: merged and transferred gives the merge
// message, sold and transferred gives the write-off message. Situation 7, returned, is not
// refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, DuplicarBem,
    ::testing::Values(DuplicarCaso{"ativo", 0, false, ""}, DuplicarCaso{"devolvido", 7, false, ""},
                      DuplicarCaso{"aglutinado", 3, false, "Não é possível duplicar bens aglutinados, cancele a aglutinação!"},
                      DuplicarCaso{"aglutinado_e_transferido", 3, true, "Não é possível duplicar bens aglutinados, cancele a aglutinação!"},
                      DuplicarCaso{"perdido", 1, false, "Não é possível duplicar bens baixados, cancele a baixa!"},
                      DuplicarCaso{"vendido", 2, true, "Não é possível duplicar bens baixados, cancele a baixa!"},
                      DuplicarCaso{"transferido", 0, true, "Não é possível duplicar bens transferidos, cancele a transferência!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BemTela, AssetDuplicationAsksTheCopiesAndAdditionDuplicationRefusesAdditionZero) {
    SetEhOstrel(true);
    criarBemCompleto(1, QStringLiteral("Torno"));
    abrir();
    // No duplication callback is set here, so the click reaches the question about the number of
    // copies. Cancelling that input must end quietly, without an exception.
    dialogos.CancelarEntrada();
    EXPECT_EQ(mensagemDe([&] { dm->actDuplicarBem(); }), QString());
    ASSERT_FALSE(dialogos.perguntas().empty());
    EXPECT_EQ(dialogos.perguntas().back().texto, QStringLiteral("Informe a quantidade de cópias"));
    EXPECT_EQ(mensagemDe([&] { form.toolButton(QStringLiteral("Duplicar Adição"))->Click(); }),
              QStringLiteral("Não é permitido duplicação para Adição = 0"));
    ds().Edit();
    // Addition 1 gets past the refusal of addition 0 and leads to the check for the duplication
    // class. The change is never posted; the cancel below discards it.
    ds().FieldByName(QStringLiteral("ADICAO")).SetAsInteger(1);
    if (!nClasseRegistrada(QStringLiteral("TnRukDPDuplicarAdicao"))) {
        EXPECT_EQ(mensagemDe([&] { dm->actDuplicarAdicao(); }), QStringLiteral("Duplicação de adições não disponível."));
    }
    ds().Cancel();
}

TEST_F(BemTela, DuplicationAsksAboutLaterPostingsAndNoCancelsIt) {
    // This fixture does not set the current establishment in SetUp(), so the test does it to match
    // the posted period of establishment 1 stored below.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEstab"), QStringLiteral("1"));
    const qint64 bem = criarBemCompleto(1, QStringLiteral("Torno"), false).codigoBem;
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                       "DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
        {{QStringLiteral("i"), QDate(2024, 4, 1)},
         {QStringLiteral("f"), QDate(2024, 4, 30)},
         {QStringLiteral("h"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))}});
    QList<qint64> duplicados;
    TnRukDMRUKBEM::SetDuplicarBem([&](qint64 codigo) { duplicados << codigo; });
    abrir();
    // Answering no raises the cancellation message before the callback is reached. The same asset
    // is then tried again with yes, so the answer alone decides whether it is duplicated.
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_EQ(mensagemDe([&] { dm->actDuplicarBem(); }), QStringLiteral("Cancelado pelo Usuário!"));
    EXPECT_TRUE(duplicados.isEmpty());
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_EQ(mensagemDe([&] { dm->actDuplicarBem(); }), QString());
    EXPECT_EQ(duplicados, QList<qint64>{bem});
}

// The addition duplication standing in for the one its library will bring.
class DuplicarAdicaoSubstituto : public TnDMPowerParam {
public:
    explicit DuplicarAdicaoSubstituto(QObject* owner = nullptr) : TnDMPowerParam(owner) {
        // The register passes the current number and addition by these names, so both parameters
        // must exist once the module is created.
        nkxPowerParam()->Add(QStringLiteral("pNumeroBemOrigem"));
        nkxPowerParam()->Add(QStringLiteral("pAdicaoOrigem"));
    }
};

TEST_F(BemTela, AdditionDuplicationOpensModallyOnTheCurrentAddition) {
    SetEhOstrel(true);
    criarBemCompleto(7, QStringLiteral("Torno"), false);
    InsertRukBem()
        .SetCodigoEmpresa(1)
        .SetNumeroBem(7)
        .SetAdicao(1)
        .SetDataAquisicao(QDate(2024, 5, 1))
        .SetDataIncorporacao(QDate(2024, 5, 1))
        .SetQuantidade(1)
        .SetValor(300)
        .SetDescrisao(QStringLiteral("Reforma"))
        .ExecSQL();
    abrir();
    // The last row is addition 1 of asset 7. On the first, addition 0, the button would refuse
    // before opening anything.
    ds().Last();
    const QString classe = QStringLiteral("TnRukDPDuplicarAdicao");
    if (nClasseRegistrada(classe))
        GTEST_SKIP() << "the real addition duplication is loaded";
    const nClassRegistrar<DuplicarAdicaoSubstituto> substituto("TnRukDPDuplicarAdicao");
    QStringList vistos;
    // The four parts are context, asset number, addition and display mode, so 7|1|M means addition
    // 1 of asset 7 shown modally. The context here is the register's class name, not the word
    // Consulta that the query buttons use.
    SetExibidorForm([&](TnDM& m, ExibicaoForm modo) {
        auto& p = *static_cast<TnDMPowerParam&>(m).nkxPowerParam();
        vistos << m.contexto() + u'|' + p.ParamByName(QStringLiteral("pNumeroBemOrigem")).AsString() + u'|'
                      + p.ParamByName(QStringLiteral("pAdicaoOrigem")).AsString() + u'|' + (modo == ExibicaoForm::Modal ? u'M' : u'X');
    });
    form.toolButton(QStringLiteral("Duplicar Adição"))->Click();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("TnRukDMRUKBEM|7|1|M")});
}

}  // namespace
