#include "storage_impl/SourcePlace.h"

namespace storage_impl {

namespace {

// "virtual void ns::Class::method(const T &) const" gives "ns::Class::method":
// the last word before the parameter list. Clang writes a returned pointer or
// reference against the name ("T *ns::Class::method(...)"), so '*' and '&'
// end the return type as a space does.
QString qualifiedName(const char *signature)
{
    const QString text = QString::fromLatin1(signature);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const QString head = open < 0 ? text : text.left(open);
    qsizetype start = head.size();
    while (start > 0 && !QStringLiteral(" *&").contains(head.at(start - 1)))
        --start;
    return head.mid(start);
}

} // namespace

QString SourcePlace::where() const
{
    return qualifiedName(function) + QLatin1Char(':') + QString::number(line);
}

} // namespace storage_impl
