/*
 * Collects name and value texts pairwise in m_parts as the add methods are chained, then toString
 * joins them into ClassName[name=value, ...]. Each typed add method only formats its value and
 * passes it to addString, which also trims a trailing ".toString()" from the name. A first pair
 * named m_isNull decides between the Null form and the normal form.
 */
#include "prime/ToStringBuilder.h"

namespace {

const QString toStringSuffix = QStringLiteral(".toString()");
const QString isNullName = QStringLiteral("m_isNull");

template<typename T>
QString numberListText(const QList<T> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (T value : values)
        texts.append(QString::number(value));
    // Values are separated by a comma and a blank inside braces: {1, 2, 3}.
    return QLatin1Char('{') + texts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

ToStringBuilder::ToStringBuilder(const QString &className)
    : m_className(className)
{
}

ToStringBuilder &ToStringBuilder::addString(const QString &name, const QString &value)
{
    // "m_host.toString()" is shown as "m_host".
    m_parts.append(name.endsWith(toStringSuffix) ? name.chopped(toStringSuffix.size()) : name);
    m_parts.append(value);
    return *this;
}

ToStringBuilder &ToStringBuilder::addBool(const QString &name, bool value)
{
    return addString(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

ToStringBuilder &ToStringBuilder::addInt(const QString &name, int value)
{
    return addString(name, QString::number(value));
}

ToStringBuilder &ToStringBuilder::addInt64(const QString &name, qint64 value)
{
    return addString(name, QString::number(value));
}

ToStringBuilder &ToStringBuilder::addDouble(const QString &name, double value)
{
    // Six significant digits, so 3.14159265 shows as 3.14159.
    return addString(name, QString::number(value, 'g', 6));
}

ToStringBuilder &ToStringBuilder::addInt16List(const QString &name, const QList<qint16> &value)
{
    return addString(name, numberListText(value));
}

ToStringBuilder &ToStringBuilder::addInt64List(const QString &name, const QList<qint64> &value)
{
    return addString(name, numberListText(value));
}

ToStringBuilder &ToStringBuilder::addSize(const QString &name, const QSize &value)
{
    return addString(name, QStringLiteral("QSize[%1x%2]").arg(value.width()).arg(value.height()));
}

QString ToStringBuilder::toString() const
{
    qsizetype first = 0;
    // Only the first pair is examined: m_isNull=false is dropped from the output, while an
    // m_isNull pair further on prints like any other.
    if (m_parts.size() >= 2 && m_parts.at(0) == isNullName) {
        if (m_parts.at(1) == QLatin1String("true"))
            return m_className + QLatin1String("[Null]");
        first = 2;
    }
    QString line = m_className + QLatin1Char('[');
    // Steps over name and value pairs; the first pair printed gets no comma before it.
    for (qsizetype i = first; i + 1 < m_parts.size(); i += 2) {
        if (i > first)
            line += QLatin1String(", ");
        line += m_parts.at(i) + QLatin1Char('=') + m_parts.at(i + 1);
    }
    return line + QLatin1Char(']');
}
