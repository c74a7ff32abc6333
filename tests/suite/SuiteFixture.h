#pragma once
// A fresh database with the session bound to it and the settings caches emptied.
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "suite/ControleContaCtb.h"
#include "suite/ControleEstab.h"
#include "support/DbFixture.h"

class SuiteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        ControleEstab().Refresh();
        ControleContaCtb().Refresh();
    }
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& params = {}) { db().ExecutarSQLDireto(texto, params); }
    DialogosRoteirizados dialogos;  // no answer queued: any question fails the test
};
