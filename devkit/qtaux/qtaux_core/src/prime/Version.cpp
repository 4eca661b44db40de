/*
 * Builds, parses and prints four-part versions; fromString fills the parts from the left and
 * leaves the missing ones at zero.
 */
#include "prime/Version.h"

#include <QDebug>
#include <QStringList>

Version::Version(int major, int minor, int patch, int build)
    : m_isNull(false)
    , m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_build(build)
{
}

Version Version::fromString(const QString &text)
{
    constexpr int kPartCount = 4;
    const QStringList pieces = text.split(QLatin1Char('.'));
    int numbers[kPartCount] = {};
    bool ok = !pieces.isEmpty() && pieces.size() <= kPartCount;
    for (int i = 0; ok && i < pieces.size(); ++i)
        numbers[i] = pieces[i].toInt(&ok, 10);
    if (!ok) {
        qCritical() << "Invalid version format:" << text;
        return {};
    }
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString Version::toString() const
{
    return toShortString() + QLatin1Char('.') + QString::number(m_build);
}

QString Version::toShortString() const
{
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}
