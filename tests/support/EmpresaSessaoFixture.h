#pragma once
// The registers' usual setting: the global schema with the stand-in tables, the session bound to the
// test database with company 1 as "gCodigoEmpresa", and the company-configuration cache emptied
// around each test.
#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"
#include "support/TabelasProvisorias.h"

class EmpresaSessaoTest : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaComProvisorias();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
        ControleRuk().Limpar();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // What posting the row said: empty when it was stored, "<abort>" for a silent abort.
    static QString mensagemDoPost(TnClientDataSet& ds) {
        try {
            ds.Post();
        } catch (const EAbort&) {
            return QStringLiteral("<abort>");
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    DialogosRoteirizados dialogos;  // no answer queued: any question fails the test
};
