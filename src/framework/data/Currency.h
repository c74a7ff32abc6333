#pragma once
// The older model's money: four decimals in a 64-bit integer. Every rounding (from a double, a
// product, a quotient or to fewer decimals) goes to the nearest value with halves to even, as that
// model's computation was written against.
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <compare>

class Currency {
public:
    static constexpr qint64 Escala = 10000;

    constexpr Currency() = default;
    constexpr Currency(int unidades) : m_raw(qint64(unidades) * Escala) {}  // NOLINT: 5 is 5.0000
    static constexpr Currency fromRaw(qint64 raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // The double scaled by 10,000 is rounded with the default mode of the floating point unit:
    // to nearest, halves to even.
    static Currency fromDouble(double v) { return fromRaw(qint64(std::nearbyint(v * double(Escala)))); }

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Escala); }
    QString toString() const {  // "-12.3450": always four decimals, '.' separator
        const qint64 a = m_raw < 0 ? -m_raw : m_raw;
        return QStringLiteral("%1%2.%3").arg(m_raw < 0 ? QStringLiteral("-") : QString()).arg(a / Escala).arg(a % Escala, 4, 10, QChar(u'0'));
    }

    // Rounded to `decimais` (0..4) places, halves to even.
    Currency arredondar(int decimais) const {
        if (decimais >= 4)
            return *this;
        qint64 passo = 1;
        for (int i = decimais; i < 4; ++i)
            passo *= 10;
        return fromRaw(dividirPar(m_raw, passo) * passo);
    }

    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    friend constexpr Currency operator-(Currency a) { return fromRaw(-a.m_raw); }
    friend Currency operator*(Currency a, Currency b) { return fromRaw(qint64(dividirPar(Int128(a.m_raw) * b.m_raw, Escala))); }
    friend Currency operator*(Currency a, int b) { return fromRaw(a.m_raw * b); }
    // Division by zero is a programmer error here; the rules guard it with Dividir.
    friend Currency operator/(Currency a, Currency b) {
        Q_ASSERT(b.m_raw != 0);
        return fromRaw(qint64(dividirPar(Int128(a.m_raw) * Escala, b.m_raw)));
    }
    friend Currency operator/(Currency a, int b) { return fromRaw(qint64(dividirPar(Int128(a.m_raw), b))); }
    Currency& operator+=(Currency o) {
        m_raw += o.m_raw;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_raw -= o.m_raw;
        return *this;
    }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    __extension__ typedef __int128 Int128;
    // n / d rounded to nearest, halves to even (d != 0, either sign).
    template <typename T>
    static T dividirPar(T n, T d) {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        T q = n / d;
        T r = n % d;  // same sign as n
        const T r2 = (r < 0 ? -r : r) * 2;
        if (r2 > d || (r2 == d && (q % 2 != 0)))
            q += (n < 0 ? -1 : 1);
        return q;
    }
    static Int128 dividirPar(Int128 n, qint64 d) { return dividirPar<Int128>(n, Int128(d)); }
    static qint64 dividirPar(qint64 n, qint64 d) { return dividirPar<qint64>(n, d); }

    qint64 m_raw = 0;
};
