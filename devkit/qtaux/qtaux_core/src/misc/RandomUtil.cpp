/*
 * Random helpers: bytes from the system generator and biased coin flips from the global one.
 */
#include "misc/RandomUtil.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>

QByteArray RandomUtil::randomBytes(int count)
{
    if (count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    // Rounds up to whole 32-bit words: 5 bytes take 2 words, and only the first 5 of their 8 bytes
    // are copied.
    QList<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::memcpy(bytes.data(), words.constData(), size_t(count));
    return bytes;
}

bool RandomUtil::randomBool(double probability)
{
    const double clamped = std::isnan(probability) ? 0.0 : std::clamp(probability, 0.0, 1.0);
    // generateDouble lies in [0, 1), so probability 1 always gives true and 0 never does.
    return clamped > QRandomGenerator::global()->generateDouble();
}
