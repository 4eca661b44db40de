#pragma once

#include "prime/HostPort.h"
#include "serialization/ArgReader.h"

#include <QDebug>

#include <tuple>

namespace persistent_data_entities {

// The option blobs are ArgLists of the members in member order. Each record
// describes its entries once, as a tuple of ArgListField values (member,
// entry kind), and writeArgListFields/readArgListFields turn that description
// into the blob and back:
//
//     struct PushNotificationOptions::BlobEntries
//     {
//         static constexpr std::tuple fields{
//                 ArgListField{&PushNotificationOptions::m_isPushNotificationsEnabled, BoolArg{}}};
//     };
//
// Entries after the described ones are not looked at.

template<typename Record, typename Member, typename Kind> struct ArgListField
{
    Member Record::*member;
    Kind kind;
};

// Spelled out for compilers without deduction from aggregate initialisers.
template<typename Record, typename Member, typename Kind>
ArgListField(Member Record::*, Kind) -> ArgListField<Record, Member, Kind>;

struct BoolArg
{
    void write(ArgList &args, bool value) const { args.appendBool(value); }
    bool read(ArgReader &reader) const { return reader.readBool(); }
};

struct StringArg
{
    void write(ArgList &args, const QString &value) const { args.appendString(value); }
    QString read(ArgReader &reader) const { return reader.readString(); }
};

struct UInt16Arg
{
    void write(ArgList &args, quint16 value) const { args.appendUInt16(value); }
    quint16 read(ArgReader &reader) const { return reader.readUInt16(); }
};

struct Int64Arg
{
    void write(ArgList &args, qint64 value) const { args.appendInt64(value); }
    qint64 read(ArgReader &reader) const { return reader.readInt64(); }
};

struct ByteArrayArg
{
    void write(ArgList &args, const QByteArray &value) const { args.appendByteArray(value); }
    QByteArray read(ArgReader &reader) const { return reader.readByteArray(); }
};

// Two entries: the host as String, then the port as UInt16. The value read
// is never null, also for an empty host.
struct HostPortArg
{
    void write(ArgList &args, const HostPort &value) const
    {
        args.appendString(value.host());
        args.appendUInt16(value.port());
    }
    HostPort read(ArgReader &reader) const
    {
        const QString host = reader.readString();
        return HostPort(host, reader.readUInt16());
    }
};

// A nested value stored as its own blob in a ByteArray entry.
template<typename T> struct NestedBlobArg
{
    void write(ArgList &args, const T &value) const { args.appendByteArray(value.toByteArray()); }
    T read(ArgReader &reader) const { return T::fromByteArray(reader.readByteArray()); }
};

template<typename Record, typename... Fields>
QByteArray writeArgListFields(const Record &record, const std::tuple<Fields...> &fields)
{
    ArgList args;
    std::apply([&](const auto &...field) { (field.kind.write(args, record.*field.member), ...); },
               fields);
    return args.toByteArray();
}

// Reads every described entry; the first entry that cannot be read is logged
// with the reader's text and gives the null record. Otherwise the record has
// the values read and isNull false.
template<typename Record, typename... Fields>
Record readArgListFields(const QByteArray &bytes, const std::tuple<Fields...> &fields,
                         bool Record::*isNull)
{
    ArgReader reader(bytes);
    Record record;
    std::apply(
        [&](const auto &...field) {
            ((reader.hasError() ? void() : void(record.*field.member = field.kind.read(reader))),
             ...);
        },
        fields);
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return Record();
    }
    record.*isNull = false;
    return record;
}

} // namespace persistent_data_entities
