#pragma once

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// A message body from its entries in order, as a peer would send them, each
// appended with the ArgType of its C++ type: bodyOf(5, qint64(9), true) is
// Int32, Int64, Bool. The one way the tests build bodies.
inline void appendEntry(ArgList &args, bool value)
{
    args.appendBool(value);
}
inline void appendEntry(ArgList &args, qint8 value)
{
    args.appendInt8(value);
}
inline void appendEntry(ArgList &args, qint16 value)
{
    args.appendInt16(value);
}
inline void appendEntry(ArgList &args, qint32 value)
{
    args.appendInt32(value);
}
inline void appendEntry(ArgList &args, qint64 value)
{
    args.appendInt64(value);
}
inline void appendEntry(ArgList &args, const QString &value)
{
    args.appendString(value);
}
inline void appendEntry(ArgList &args, const QByteArray &value)
{
    args.appendByteArray(value);
}
inline void appendEntry(ArgList &args, const QList<qint16> &value)
{
    args.appendInt16Vector(value);
}
inline void appendEntry(ArgList &args, const QList<qint64> &value)
{
    args.appendInt64Vector(value);
}
inline void appendEntry(ArgList &args, QSize value)
{
    args.appendSize(value);
}

template<typename... Entries> ArgList bodyOf(const Entries &...entries)
{
    ArgList args;
    (appendEntry(args, entries), ...);
    return args;
}
