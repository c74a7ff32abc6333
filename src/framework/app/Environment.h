#pragma once
#include <QString>

namespace Ambiente {
// The database used when none is named: RUK_DB, the setting banco/url, or the embedded file in the
// user's data folder.
QString urlBancoPadrao();
QString versao();
}  // namespace Ambiente
