#include "fields/ExpressoesAnalisadas.h"

#include <QHash>
#include <QMutex>

TnExpressao ExpressoesAnalisadas::Da(const QString& texto) {
    static QMutex mutex;
    static QHash<QString, TnExpressao> cache;
    QMutexLocker trava(&mutex);
    auto it = cache.constFind(texto);
    if (it != cache.cend())
        return *it;
    // A deep copy: a literal's QString shares the static data of the library that holds it.
    const QString proprio(texto.constData(), texto.size());
    TnExpressao e(proprio);
    cache.insert(proprio, e);
    return e;
}
