#pragma once

#include <QString>
#include <QStringList>

// Class names for text forms and object names, and line splitting.
class StringUtil
{
public:
    StringUtil() = delete;

    // "ns::Class::method" gives "ns::Class"; logs and gives a null string
    // when the name has fewer than two parts.
    static QString fullClassNameFromFullMethodName(const QString &fullMethodName);
    // "ns::Class::method" gives "Class".
    static QString shortClassNameFromFullMethodName(const QString &fullMethodName);
    // CR LF and lone CR count as LF; empty lines, a trailing one included, are kept.
    static QStringList splitIntoLines(const QString &text);
};
