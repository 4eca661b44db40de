/*
 * Builds test message bodies from a list of appender lambdas, each adding one entry of the type
 * its helper names, in list order. Unlike bodyOf, the wire type comes from the helper and not from
 * the C++ type, so i8(5) and i16(5) give Int8 and Int16 where bodyOf(5) would give Int32.
 */
#pragma once

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <initializer_list>

// Bodies written entry by entry, as a peer would send them:
// body({i32(5), text("x"), bytes({})}) is Int32, String, ByteArray.
namespace body_entries {

inline ArgList body(std::initializer_list<std::function<void(ArgList &)>> entries)
{
    ArgList args;
    for (const auto &entry : entries)
        entry(args);
    return args;
}

inline auto i8(qint8 v)
{
    return [v](ArgList &a) {
        a.appendInt8(v);
    };
}

inline auto i16(qint16 v)
{
    return [v](ArgList &a) {
        a.appendInt16(v);
    };
}

inline auto i32(qint32 v)
{
    return [v](ArgList &a) {
        a.appendInt32(v);
    };
}

inline auto i64(qint64 v)
{
    return [v](ArgList &a) {
        a.appendInt64(v);
    };
}

inline auto flag(bool v)
{
    return [v](ArgList &a) {
        a.appendBool(v);
    };
}

inline auto text(const char *v)
{
    return [v](ArgList &a) {
        // Only the pointer is captured and the text is converted when body runs, so it must stay
        // valid until then; each byte becomes one Latin-1 character.
        a.appendString(QString::fromLatin1(v));
    };
}

inline auto bytes(const QByteArray &v)
{
    return [v](ArgList &a) {
        a.appendByteArray(v);
    };
}

inline auto size(QSize v)
{
    return [v](ArgList &a) {
        a.appendSize(v);
    };
}

inline auto times(const QList<qint16> &v)
{
    return [v](ArgList &a) {
        a.appendInt16Vector(v);
    };
}

inline auto ids(const QList<qint64> &v)
{
    return [v](ArgList &a) {
        a.appendInt64Vector(v);
    };
}

} // namespace body_entries
