/*
 * Picks the database URL from the first source that is not empty and gives the version text fixed
 * at build time.
 */
#include "app/Environment.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Ambiente {

QString urlBancoPadrao() {
    const QString env = qEnvironmentVariable("RUK_DB");
    if (!env.isEmpty())
        return env;
    const QString salvo = QSettings(QStringLiteral("nRuk"), QStringLiteral("nRuk")).value(QStringLiteral("banco/url")).toString();
    if (!salvo.isEmpty())
        return salvo;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    // Only the text is built here; neither the folder nor the file is created or checked at this
    // point.
    return QStringLiteral("sqlite:") + dir + QStringLiteral("/nRuk/nRuk.db");
}

QString versao() {
#ifdef RUK_VERSION
    return QStringLiteral(RUK_VERSION);
#else
    return QStringLiteral("0");
#endif
}

}  // namespace Ambiente
