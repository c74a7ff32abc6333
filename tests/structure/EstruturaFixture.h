#pragma once
// The structure registers on a fresh database: the session bound to it, scripted dialogs, and the
// tables of other subsystems that the guards read (declared here when nobody declared them yet).
#include "core/Sessao.h"
#include "db/Connection.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"

#include <QStringList>

class EstruturaTest : public DbTest {
protected:
    const Schema& esquema() override;
    void SetUp() override;
    void TearDown() override;

    void usarLocalFisico(int empresa, bool usa = true);
    void mascarasLocal(int empresa, const QStringList& mascaras);  // nine, or one for all
    void mascarasGrupo(int empresa, const QStringList& mascaras);
    void local(int empresa, qint64 codigo, int tipo, const QString& classif, const QString& descr = QStringLiteral("Local"));
    void grupo(int empresa, int codigo, int tipo, const QString& classif);
    QString classifLocal(int empresa, qint64 codigo);

    DialogosRoteirizados dialogos;  // no answer queued: any question fails the test
};
