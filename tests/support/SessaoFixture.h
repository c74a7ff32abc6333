#pragma once
// A fresh database bound to a fresh session, with scripted dialogs (a question nobody scripted fails
// the test) and no company unless a test sets one.
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"

class DbSessaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
    }
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    DialogosRoteirizados dialogos;
};
