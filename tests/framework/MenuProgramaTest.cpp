// The program's whole menu model, with the four deliverables loaded: one menu per shown name among
// siblings, no order number shown, and every action a person needs reachable from a menu or from a
// named tool bar. What is not in any menu is listed below with the reason.
#include "core/Sessao.h"
#include "menu/Menu.h"
#include "registry/Pacotes.h"
#include "registry/Registry.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Actions that a menu does not offer, by what they are.
const QHash<QString, QString>& foraDoMenu() {
    // The map is built once, by the lambda, on the first call, and every later call returns the
    // same object. The tests read only its keys; the reason texts are there for the person who has
    // to decide whether an action may stay outside the menus.
    static const QHash<QString, QString> m = [] {
        QHash<QString, QString> r;
        // Keys are stored in upper case, so every look-up must upper-case the action's name first,
        // as the test below does. A name given twice would keep only the reason inserted last.
        const auto por = [&r](const QString& motivo, const QStringList& acoes) {
            for (const QString& a : acoes)
                r.insert(a.toUpper(), motivo);
        };
        por(QStringLiteral("look-up of a field or the query of its register, opened from the field"),
            {QStringLiteral("actTnRukDCCfgLocalFisico"), QStringLiteral("actTnRukDCLocalFisico"), QStringLiteral("actTnRukDCRukGrupo"),
             QStringLiteral("actTnRukDCRukGrupoDetalhe"), QStringLiteral("actTnRukDCRUKCONTROLEBAIXA"),
             QStringLiteral("actTnRukDCRUKCONTROLETRANSF"), QStringLiteral("actTnRukDCRUKREAVALIACAO"), QStringLiteral("actTnRukDCRUKTABELACTB"),
             QStringLiteral("actTnRukDCRUKTABELACTBLCTO"), QStringLiteral("actTnRukDCRukBemParaAglutinacao"),
             QStringLiteral("actTnRukDCPatrimonioObj"), QStringLiteral("actTnRukDCRUKBEM"), QStringLiteral("actTnRukDCRUKBEMCONTACONTABIL"),
             QStringLiteral("actTnRukDCRUKCFGBEM"), QStringLiteral("actTnRukDCVALORADICIONAL"), QStringLiteral("actTnRukDCPatrimonioObjCtb"),
             QStringLiteral("actTnRukDCPatrimonioObjCCusto"), QStringLiteral("actTnRukDCPatrimonioObjLFisico"),
             QStringLiteral("actTnRukDCTabelaCtbRuk")});
        por(QStringLiteral("the lists offered while a posting line is written"),
            {QStringLiteral("actTnRukDCDicRegraBaseCalculo"), QStringLiteral("actTnRukDCDicComplementoHistCtb")});
        por(QStringLiteral("a right of the rights screen; it opens nothing"),
            {QStringLiteral("DireitoLctoRuk"), QStringLiteral("DireitoLctoCtb")});
        por(QStringLiteral("detail of a register, a tab or grid of its screen"),
            {QStringLiteral("actTnRukDMRUKBEMCONTACONTABIL"), QStringLiteral("actTnRukDMRUKCFGBEM"),
             QStringLiteral("actTnRukDMRUKBEMDOCUMENTOFISCAL"), QStringLiteral("actTnRukDMDOCUMENTOVALORADICIONAL"),
             QStringLiteral("actTnRukDMRUKTABELACTBLCTO"), QStringLiteral("actTnRukDMRukGrupoDetalhe")});
        por(QStringLiteral("read-only rows that the custom queries and the processes reach by name"),
            {QStringLiteral("actTnRukDMRukBaixaBemContaContabil"), QStringLiteral("actTnRukDMRUKENCCONTACONTABIL"),
             QStringLiteral("actTnRukDMRUKAGLUTINACAO"), QStringLiteral("actTnRukDMRUKREAVALIACAO"),
             QStringLiteral("actTnRukDMRukControleOperacao")});
        por(QStringLiteral("written and shown by the older model's runs"),
            {QStringLiteral("actTnRukDMLctoRukCtb"), QStringLiteral("actTnRukDMLctoRukGer"), QStringLiteral("actTnRukDMListaErro"),
             QStringLiteral("actTnRukDMPeriodoApuradoRuk"), QStringLiteral("actTnRukDPApurarEncObjRuk")});
        por(QStringLiteral("the older model's batch posting and its entry builder, which its posting screen drives"),
            {QStringLiteral("actTnRukDPContabilizacao"), QStringLiteral("actTnRukDPContabiliza")});
        por(QStringLiteral("form action on a register row (Duplicar Adição, Duplicar Configurações, the split's list)"),
            {QStringLiteral("actTnRukDPDuplicarAdicao"), QStringLiteral("actTnRukDPRukTabelaCtb"), QStringLiteral("actTnRukDMDesmembrarBem")});
        por(QStringLiteral("tool bar of Cadastro Bem, for its current asset (its only parameter is hidden)"),
            {QStringLiteral("actTnRukDPConsultaEncargosBem"), QStringLiteral("actTnRukDPConsultaBaixasBem"),
             QStringLiteral("actTnRukDPConsultaTransferenciasBem")});
        por(QStringLiteral("the dialog of a multiple transfer between accounts, opened by the transfer"),
            {QStringLiteral("actTnRukDMTransfMultCtb")});
        return r;
    }();
    return m;
}

// Each test loads the packages afresh and builds the complete menu from them, so no test depends
// on what another one left behind. A fatal failure in SetUp keeps the test body from running,
// which is why the bodies do not check the loading again.
class MenuPrograma : public ::testing::Test {
protected:
    void SetUp() override {
        // Removed before the loader exists, so that the result does not depend on a value
        // inherited from the shell that starts the tests. The change lasts for the rest of the
        // process.
        qunsetenv("RUK_PLUGIN_DIR");
        carregador = std::make_unique<CarregadorPacotes>();
        const QStringList avisos = carregador->carregar();
        // Any loading warning ends the test here with its text; a package that is only partly
        // loaded would otherwise show up later as a long list of unreachable or undeclared
        // actions.
        ASSERT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
        QStringList classes;  // the suite's and the deliverables' classes, not this program's samples
        // The registry is shared by the whole test program, and MenuTest.cpp registers samples
        // such as TnTstMnuBem in it. Without this filter they would add a top menu "Teste",
        // TnTstMnuFalha would add an entry to erros(), and TnTstMnuAmostra would read a case
        // pointer that is null outside its own tests.
        for (const QString& c : nClassesRegistradas())
            if (!c.startsWith(QLatin1String("TnTst"), Qt::CaseInsensitive))
                classes << c;
        // An empty class list would give an empty menu, and the recursive level check would then
        // pass without having looked at anything.
        ASSERT_FALSE(classes.isEmpty());
        // The module set comes from the session, so an action declared only for a module outside
        // it is not expected in these tests.
        menu.construir(Sessao::atual().nDMPersonalizacao().modulos, classes);
    }
    void TearDown() override { carregador.reset(); }

    // The shown titles, one line each (readable when a comparison fails).
    static QString titulos(const MenuNo& no) {
        QStringList t;
        // Direct children only: the titles of deeper levels are not included, so a comparison
        // covers exactly one level and its order.
        for (const auto& f : no.filhos)
            t << f->titulo;
        return t.join(u'\n');
    }
    // Uses the same separator as titulos(), so the expected list and the shown one are compared as
    // two texts in which both the names and their order count.
    static QString linhas(const QStringList& l) { return l.join(u'\n'); }

    std::unique_ptr<CarregadorPacotes> carregador;
    MenuModelo menu;
};

// Checks the children of one node and calls itself for each group among them, so a call on the
// root covers the whole tree. The path serves only the failure messages; it is empty at the root,
// which keeps a leading backslash out of them.
void verificarNiveis(const MenuNo& no, const QString& caminho) {
    QSet<QString> vistos;
    for (const auto& f : no.filhos) {
        const QString c = caminho.isEmpty() ? f->titulo : caminho + u'\\' + f->titulo;
        // Groups and items share one set, and the comparison ignores case: "Bem" beside "BEM" is a
        // failure, and so is an item named like a neighbouring group.
        EXPECT_FALSE(vistos.contains(f->titulo.toUpper())) << "two siblings shown as " << c.toStdString();
        vistos.insert(f->titulo.toUpper());
        // Items stop here. Their captions are free text, so a caption that begins with a number is
        // no failure; the two checks below hold for groups only.
        if (!f->ehGrupo())
            continue;
        // The shown title is parsed again as if it were declared: "02 Consultas" left in the menu
        // would give 2, while "Consultas" gives -1. A title such as "100% Depreciados" also gives
        // -1 and may stay.
        EXPECT_EQ(Menu::nivel(f->titulo).numero, -1) << "number shown in " << c.toStdString();
        EXPECT_FALSE(f->filhos.empty()) << c.toStdString();
        verificarNiveis(*f, c);
    }
}

TEST_F(MenuPrograma, OneMenuPerNameNoNumberShownAndTopMenusInOrder) {
    // Build errors are checked first, because a class that failed while declaring its actions is
    // missing from the tree and would distort the comparisons that follow.
    EXPECT_TRUE(menu.erros().isEmpty()) << menu.erros().join(u'\n').toStdString();
    verificarNiveis(menu.raiz(), {});
    // The order is that of the numbers in the declared paths, which the titles no longer show, so
    // it is not alphabetical. Adding or renumbering a top level in any package changes this list.
    EXPECT_EQ(titulos(menu.raiz()),
              linhas(QStringList{QStringLiteral("Cadastros"), QStringLiteral("Suite"), QStringLiteral("Movimentos"), QStringLiteral("Consultas"),
                                 QStringLiteral("Relatórios"), QStringLiteral("Utilitários"), QStringLiteral("Configurações"),
                                 QStringLiteral("Antigo Patrimonial"), QStringLiteral("Processos")}))
        << menu.texto().toStdString();
}

// Sorts each action into one of three kinds: abstract bases, which must not be in a menu, listed
// actions, which must not be there either, and the rest, which must be. A new action therefore
// needs a menu place or an entry with its reason in foraDoMenu().
TEST_F(MenuPrograma, EveryActionThatIsNotAbstractIsReachableOrListedWithItsReason) {
    QStringList semLugar, listadasNoMenu;
    QSet<QString> declaradas;
    for (const auto& a : menu.acoes()) {
        // Recorded before the abstract check can skip the rest of the loop, so that the final
        // check on the list sees every declared name.
        declaradas.insert(a->name.toUpper());
        const bool noMenu = !menu.caminhosDe(a->name).isEmpty();
        if (MenuModelo::abstrata(*a)) {
            EXPECT_FALSE(noMenu) << a->name.toStdString() << " is an abstract base";
            continue;
        }
        if (foraDoMenu().contains(a->name.toUpper())) {
            if (noMenu)
                listadasNoMenu << a->name;
        } else if (!noMenu) {
            // The declared path goes into the message beside the name, since that is what leads to
            // the declaration to change. Names are collected rather than reported one by one, so a
            // single run shows them all.
            semLugar << a->name + QStringLiteral(" (") + a->menuPath() + u')';
        }
    }
    EXPECT_TRUE(semLugar.isEmpty()) << "unreachable: " << semLugar.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(listadasNoMenu.isEmpty()) << "listed as outside the menu but offered: " << listadasNoMenu.join(u' ').toStdString();
    // The opposite direction: an entry of the list that no class declares any more is reported, so
    // a renamed or removed action cannot leave a stale exception behind. The printed name is in
    // upper case because it is the key.
    for (auto it = foraDoMenu().cbegin(); it != foraDoMenu().cend(); ++it)
        EXPECT_TRUE(declaradas.contains(it.key())) << it.key().toStdString() << " is declared by no class";
    // The abstract bases are the ones their captions say.
    for (const char* base : {"actTnRukDPRazao", "actTnRukDPRelacGeralBem"}) {
        const TnAction* a = menu.acoes().Find(QString::fromLatin1(base));
        // Stops before the pointer is used below, since Find gives null for a name that is not in
        // the list.
        ASSERT_NE(a, nullptr) << base;
        EXPECT_TRUE(MenuModelo::abstrata(*a)) << base;
    }
}

// The places the actions without a menu item get, and the merged groups a person looks in.
TEST_F(MenuPrograma, ReportsCreditRulesLedgersAndMergedGroupsWhereAPersonLooks) {
    // Groups are found by their shown titles, without the numbers of the declared path. When the
    // group is absent the whole menu is printed, which shows where its items went instead.
    const MenuNo* relatorios = menu.grupo(QStringLiteral("Relatórios"));
    ASSERT_NE(relatorios, nullptr) << menu.texto().toStdString();
    EXPECT_EQ(
        titulos(*relatorios),
        linhas(QStringList{QStringLiteral("Relação de Bens Transferidos - Centro de Custo"),
                           QStringLiteral("Relação de Bens Transferidos - Conta Contábil"),
                           QStringLiteral("Relação de Bens Transferidos - Local Físico"), QStringLiteral("Relação Geral de Bens Conta Contábil"),
                           QStringLiteral("Relação Geral de Bens Centro Custo"), QStringLiteral("Relação Geral de Bens Local Físico")}));
    EXPECT_TRUE(relatorios->filhos.at(3)->separador);  // the listing's variants apart from the transfers'
    const MenuNo* creditos = menu.grupo(QStringLiteral("Cadastros\\Bem\\Créditos PIS e COFINS"));
    ASSERT_NE(creditos, nullptr) << menu.texto().toStdString();
    EXPECT_EQ(titulos(*creditos), linhas(QStringList{QStringLiteral("Consulta Créditos Dacon"), QStringLiteral("Configuração Créditos"),
                                                     QStringLiteral("Recalcular Créditos Dacon"), QStringLiteral("Detalhamento dos Créditos")}));
    // Comparing with a list of one path checks two things at once: the action is offered here, and
    // it is offered nowhere else.
    EXPECT_EQ(menu.caminhosDe(QStringLiteral("actTnRukDMRUKCFGBEMUNIDADEPRODUZIDA")),
              QStringList{QStringLiteral("Cadastros\\Bem\\Unidades Produzidas por Bem")});
    // The three ledgers of three declared paths meet in one group.
    const MenuNo* razao = menu.grupo(QStringLiteral("02 Consultas\\20 Razão"));
    // The path above is written with its numbers, unlike the others in this test; the look-up
    // accepts both forms, because numbers only order the levels and do not name them.
    ASSERT_NE(razao, nullptr);
    EXPECT_EQ(titulos(*razao),
              linhas(QStringList{QStringLiteral("Gerar Razão por Centro de Custo"), QStringLiteral("Gerar Razão por Conta Contábil"),
                                 QStringLiteral("Gerar Razão por Local Físico")}));
    // Declared twice under one path: one item each.
    EXPECT_EQ(menu.caminhosDe(QStringLiteral("actTnRukDPBaixarRukBem")), QStringList{QStringLiteral("Movimentos\\Baixas\\Baixar Bem")});
    // Only the number of places is checked: two would mean that the repeated declaration had
    // produced a second item.
    EXPECT_EQ(menu.caminhosDe(QStringLiteral("actTnRukDPAtualizarCIAP")).size(), 1);
    // "99 Exercício Social" and "99 -Exercício Social" are one group.
    const MenuNo* exercicio = menu.grupo(QStringLiteral("Utilitários\\Exercício Social"));
    ASSERT_NE(exercicio, nullptr);
    EXPECT_EQ(exercicio->filhos.size(), 2u);
    // Captions as declared, typo included.
    EXPECT_EQ(menu.caminhosDe(QStringLiteral("actTnRukDPCancelarCustoAtribuido")),
              QStringList{QStringLiteral("Movimentos\\Valor Residual\\Cancelar Alteraração Valor Residual")});
}

}  // namespace
