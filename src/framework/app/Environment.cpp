#include "app/Environment.h"

#include <QDir>
#include <QStandardPaths>

namespace Ambiente {

QString urlBancoPadrao() {
    const QString env = qEnvironmentVariable("RUK_DB");
    if (!env.isEmpty())
        return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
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
