// `nRuk demo` run twice on one database: the second run says the demo is there and adds nothing.
#include "launcher/NRukJobFixture.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using DemoJob = NRukJobTest;

TEST_F(DemoJob, ASecondRunSaysTheDemoIsLoadedAndAddsNothing) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Empresa de demonstração carregada."))) << saida.toStdString();
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("A empresa de demonstração já está carregada; nada foi acrescentado."))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Empresa de demonstração carregada."))) << saida.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

}  // namespace
