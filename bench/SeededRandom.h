#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <random>

// Random choices for the data generator that depend only on the seed: the engine is the standard
// Mersenne Twister, and ranges are mapped by our own arithmetic, not by the library's distributions,
// whose results differ between standard libraries.
class SeededRandom
{
public:
    explicit SeededRandom(std::uint32_t seed)
        : m_engine(seed)
    {}

    // A whole number from low to high, both included.
    int between(int low, int high)
    {
        const std::uint64_t range = std::uint64_t(std::int64_t(high) - low + 1);
        return int(std::int64_t(low) + std::int64_t((std::uint64_t(m_engine()) * range) >> 32));
    }

    // True with the given probability.
    bool chance(double probability) { return double(m_engine()) / 4294967296.0 < probability; }

    template <std::size_t N> QStringView pick(const QStringView (&list)[N]) { return list[between(0, int(N) - 1)]; }

    template <typename T, std::size_t N> const T &pickItem(const T (&list)[N]) { return list[between(0, int(N) - 1)]; }

    // A string of random decimal digits.
    QString digits(int count)
    {
        QString text;
        text.reserve(count);
        for (int i = 0; i < count; ++i)
            text += QChar(char16_t(u'0' + between(0, 9)));
        return text;
    }

private:
    std::mt19937 m_engine;
};
