#pragma once
// The program itself run on the test database, as a batch would run it: exit code and all it printed.
#include "support/DbFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

class NRukJobTest : public DbTest {
protected:
    int nRuk(const QStringList& args, QString* saida) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RUK_NRUK), QStringList{QStringLiteral("--db"), url()} + args);
        EXPECT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        *saida = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};
