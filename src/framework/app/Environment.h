#pragma once
#include <QString>

namespace Ambiente {
// The database used when none is named: RUK_DB, or the embedded file in the user's data folder.
QString urlBancoPadrao();
QString versao();
}
