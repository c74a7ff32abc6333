#pragma once
// "yyyy-MM-dd" at the start of a column's text, read without building a string (both databases
// hand dates back as that text).
#include <QDate>

inline QDate DataIso(const char* p, int n) {
    if (!p || n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    int v[3] = {0, 0, 0};
    const int inicio[3] = {0, 5, 8}, tam[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = inicio[k]; i < inicio[k] + tam[k]; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return {};
            v[k] = v[k] * 10 + (p[i] - '0');
        }
    return QDate(v[0], v[1], v[2]);
}
