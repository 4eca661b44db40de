/*
 * Splits fully qualified method names at "::" to get their class parts, and splits text into lines
 * after turning CR LF and lone CR into LF.
 */
#include "prime/StringUtil.h"

#include <QDebug>

namespace {

QStringList methodNameParts(const QString &fullMethodName)
{
    if (fullMethodName.isEmpty()) {
        qCritical() << "fullMethodName is empty";
        return {};
    }
    // Empty parts are skipped, so "a::::b" gives a and b, while "::method" has one part and is
    // refused.
    const QStringList parts = fullMethodName.split(QStringLiteral("::"), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        qCritical() << "Wrong fullMethodName:" << fullMethodName;
        return {};
    }
    return parts;
}

} // namespace

QString StringUtil::fullClassNameFromFullMethodName(const QString &fullMethodName)
{
    const QStringList parts = methodNameParts(fullMethodName);
    if (parts.isEmpty())
        return {};
    // Every part but the last: ["ns", "Class", "method"] gives "ns::Class".
    return parts.first(parts.size() - 1).join(QStringLiteral("::"));
}

QString StringUtil::shortClassNameFromFullMethodName(const QString &fullMethodName)
{
    const QStringList parts = methodNameParts(fullMethodName);
    if (parts.isEmpty())
        return {};
    return parts.at(parts.size() - 2);
}

QStringList StringUtil::splitIntoLines(const QString &text)
{
    QString normalized = text;
    // CR LF is replaced first; the other order would make it two line breaks and an extra empty
    // line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}
