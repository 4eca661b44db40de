#pragma once

#include <QByteArray>

class RandomUtil
{
public:
    RandomUtil() = delete;

    // From the operating system's cryptographically secure source: these
    // bytes become session ids, tokens and keys. Empty for count <= 0.
    static QByteArray randomBytes(int count);
    // True with the given probability, clamped to [0, 1] (NaN counts as 0).
    static bool randomBool(double probability);
};
