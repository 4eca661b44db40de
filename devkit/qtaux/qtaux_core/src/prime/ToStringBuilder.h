#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Builds the one-line text form of records and messages:
// ClassName[m_a=1, m_b=x], or ClassName[Null] when the first pair is
// m_isNull=true. Names are the member expressions of the caller; a trailing
// ".toString()" is cut from them.
class ToStringBuilder
{
public:
    explicit ToStringBuilder(const QString &className);

    ToStringBuilder &addString(const QString &name, const QString &value);
    ToStringBuilder &addBool(const QString &name, bool value);
    ToStringBuilder &addInt(const QString &name, int value);
    ToStringBuilder &addInt64(const QString &name, qint64 value);
    ToStringBuilder &addDouble(const QString &name, double value);
    ToStringBuilder &addInt16List(const QString &name, const QList<qint16> &value);
    ToStringBuilder &addInt64List(const QString &name, const QList<qint64> &value);
    ToStringBuilder &addSize(const QString &name, const QSize &value);

    QString toString() const;

private:
    QString m_className;
    QStringList m_parts; // name, value, name, value, ...
};
