#include "storage_impl/SourcePlace.h"

namespace storage_impl {

namespace {

// "virtual void ns::Class::method(const T &) const" gives "ns::Class::method":
// the last word before the parameter list.
QString qualifiedName(const char *signature)
{
    const QString text = QString::fromLatin1(signature);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const QString head = open < 0 ? text : text.left(open);
    return head.mid(head.lastIndexOf(QLatin1Char(' ')) + 1);
}

} // namespace

QString SourcePlace::where() const
{
    return qualifiedName(function) + QLatin1Char(':') + QString::number(line);
}

} // namespace storage_impl
