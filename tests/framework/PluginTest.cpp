// Deliverables as plug-ins: classes appear while a library is loaded and are gone after unload;
// the four deliverables are found beside the program, in order, and a missing one is a warning.
#include "registry/Pacotes.h"
#include "registry/Registry.h"
#include "registry/Utilitarios.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loads real shared libraries through CarregadorPacotes and checks what the class registry and the
// utility objects hold before, during and after. The registry outlives each loader, so a test that
// checks a class is absent needs earlier ones to have left it unregistered. The test library's
// folder comes from a path fixed at build time, while the deliverables are sought beside the
// program or in the folder named by RUK_PLUGIN_DIR. Loading reports trouble as a list of warnings,
// and an empty list means everything asked for was loaded.
QString pastaTestePlugin() { return QFileInfo(QStringLiteral(RUK_TESTE_PLUGIN)).absolutePath(); }

TEST(Plugin, ClassRegistersOnLoadAndIsGoneWithItsInstancesAfterUnload) {
    const QString classe = QStringLiteral("TnTstDMPlugin");
    ASSERT_FALSE(nClasseRegistrada(classe));

    CarregadorPacotes carregador(pastaTestePlugin());
    EXPECT_TRUE(carregador.carregar({QStringLiteral("rukTestePlugin")}).isEmpty());
    // Asked for without the leading T, unlike the name in classe: both spellings find the same
    // class.
    ASSERT_TRUE(nClasseRegistrada(QStringLiteral("nTstDMPlugin")));
    EXPECT_EQ(carregador.modulo(QStringLiteral("rukTestePlugin")), QStringLiteral("npmnTst"));
    // A QPointer turns null when its object is destroyed, so it can be tested after the unload,
    // where a plain pointer would dangle.
    QPointer<TnDM> shared = CriarDM(classe);
    ASSERT_FALSE(shared.isNull());
    EXPECT_EQ(shared->PegarTipoObjeto(), 1);

    carregador.descarregar();
    EXPECT_FALSE(nClasseRegistrada(classe));
    EXPECT_TRUE(shared.isNull());
    // An unregistered class gives null here, not an exception.
    EXPECT_EQ(PrepararDM(classe), nullptr);
    EXPECT_TRUE(carregador.carregados().isEmpty());

    // And back again: the library's static registrar runs on every load.
    EXPECT_TRUE(carregador.carregar({QStringLiteral("rukTestePlugin")}).isEmpty());
    EXPECT_TRUE(nClasseRegistrada(classe));
    carregador.descarregar();
    EXPECT_FALSE(nClasseRegistrada(classe));
}

// Defined in the test program and not in the library, so its object can vanish only because
// descarregar frees it.
class Servico : public nUtilitario {};

TEST(Plugin, UnloadFreesTheUtilityObjectsFirst) {
    CarregadorPacotes carregador(pastaTestePlugin());
    carregador.carregar({QStringLiteral("rukTestePlugin")});
    CriarUtilitarios().Obter<Servico>(QStringLiteral("nRukFieldExpressions"));
    carregador.descarregar();
    EXPECT_EQ(CriarUtilitarios().Buscar(QStringLiteral("nRukFieldExpressions")), nullptr);
}

TEST(Plugin, DeliverablesLoadFromBesideTheProgramInTheirOrderWithTheirModule) {
    // A value inherited from the shell would replace the program's folder.
    qunsetenv("RUK_PLUGIN_DIR");
    CarregadorPacotes carregador;
    EXPECT_TRUE(carregador.carregar().isEmpty());
    EXPECT_EQ(carregador.carregados(), CarregadorPacotes::pacotesPadrao());
    EXPECT_EQ(carregador.modulo(QStringLiteral("nRukPk")), QStringLiteral("npmnRuk"));
    EXPECT_EQ(carregador.modulo(QStringLiteral("nRukPkPb")), QStringLiteral("npmnRuk"));
    EXPECT_EQ(carregador.modulo(QStringLiteral("nRukPkGrid")), QStringLiteral("npmnKol"));
    EXPECT_EQ(carregador.modulo(QStringLiteral("nRukPkPbCfg")), QStringLiteral("npmnRuk"));
}

TEST(Plugin, AMissingDeliverableIsAWarningAndTheOthersStillLoad) {
    CarregadorPacotes carregador;
    const QStringList avisos = carregador.carregar(
        {QStringLiteral("nRukPk"), QStringLiteral("nRukPkInexistente"), QStringLiteral("nRukPkGrid")});
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.front().startsWith(QStringLiteral("Pacote nRukPkInexistente não encontrado em "))) << avisos.front().toStdString();
    // The missing name leaves no gap, and the others keep the order they were asked in.
    EXPECT_EQ(carregador.carregados(), (QStringList{QStringLiteral("nRukPk"), QStringLiteral("nRukPkGrid")}));
}

TEST(Plugin, PluginDirFromTheEnvironmentOverridesTheProgramFolder) {
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    // A file with the right name but no library inside is found and then fails to load, which must
    // give a different warning from a file that is absent.
    QFile quebrado(vazia.filePath(QStringLiteral("libnRukPkPb.so")));
    ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
    quebrado.write("não é uma biblioteca");
    quebrado.close();
    qputenv("RUK_PLUGIN_DIR", vazia.path().toUtf8());
    CarregadorPacotes carregador;
    // The folder is read when the loader is built, so the variable can be cleared at once and does
    // not reach later tests.
    qunsetenv("RUK_PLUGIN_DIR");
    EXPECT_EQ(carregador.pasta(), vazia.path());
    const QStringList avisos = carregador.carregar();
    // One warning for each default deliverable, in loading order: index 0 is absent from the
    // folder, index 1 is the broken file.
    ASSERT_EQ(avisos.size(), 4);
    EXPECT_TRUE(avisos.at(0).startsWith(QStringLiteral("Pacote nRukPk não encontrado em ")));
    EXPECT_TRUE(avisos.at(1).startsWith(QStringLiteral("Pacote nRukPkPb não carregado de "))) << avisos.at(1).toStdString();
    EXPECT_TRUE(carregador.carregados().isEmpty());
}

}  // namespace
