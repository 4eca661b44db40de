#pragma once

#include "serialization/ArgMap.h"

#include <QDate>

#include <tuple>

namespace persistent_data_entities {

// The properties and permission blobs are ArgMaps with one numbered key per
// member. Each record describes its keys once, as a tuple of ArgMapField
// values (key, member, entry kind), and writeArgMapFields/readArgMapFields
// turn that description into the blob and back:
//
//     struct RoomProperties::BlobKeys
//     {
//         static constexpr std::tuple fields{
//                 ArgMapField{2, &RoomProperties::m_autoAddNewUsersToThisRoom, BoolKey{false}},
//                 ...};
//     };
//
// The writer stores every key; the reader starts from the record's default
// form and reads every key with the default of its entry kind, which is what a
// missing key or a key holding another kind of value gives.
//
// These key codecs are of another kind than the entry codecs of message
// bodies and ArgList records (client_server_protocol's FieldCodecs.h): they
// address a value by key, not by position, and never fail, a missing or
// mistyped key giving the default. Hence their own names, ...Key.

template<typename Record, typename Member, typename Kind> struct ArgMapField
{
    qint16 key;
    Member Record::*member;
    Kind kind;
};

// Spelled out for compilers without deduction from aggregate initialisers.
template<typename Record, typename Member, typename Kind>
ArgMapField(qint16, Member Record::*, Kind) -> ArgMapField<Record, Member, Kind>;

struct BoolKey
{
    bool readDefault;
    void write(ArgMap &map, qint16 key, bool value) const { map.insertBool(key, value); }
    bool read(const ArgMap &map, qint16 key) const { return map.boolValue(key, readDefault); }
};

struct StringKey
{
    void write(ArgMap &map, qint16 key, const QString &value) const
    {
        map.insertString(key, value);
    }
    QString read(const ArgMap &map, qint16 key) const { return map.stringValue(key, {}); }
};

struct StringListKey
{
    void write(ArgMap &map, qint16 key, const QStringList &value) const
    {
        map.insertStringList(key, value);
    }
    QStringList read(const ArgMap &map, qint16 key) const { return map.stringListValue(key, {}); }
};

struct Int64Key
{
    qint64 readDefault;
    void write(ArgMap &map, qint16 key, qint64 value) const { map.insertInt64(key, value); }
    qint64 read(const ArgMap &map, qint16 key) const { return map.int64Value(key, readDefault); }
};

struct Int64VectorKey
{
    void write(ArgMap &map, qint16 key, const QList<qint64> &value) const
    {
        map.insertInt64Vector(key, value);
    }
    QList<qint64> read(const ArgMap &map, qint16 key) const
    {
        return map.int64VectorValue(key, {});
    }
};

// An enumeration stored as its Int8 number. A missing key (or one holding
// another kind of value) is no error – blobs of older writers and clients
// leave keys out – and reads silently as the enumeration's fallback; a
// stored number outside the table goes through fromInt, which logs it and
// gives the fallback as well.
template<typename E> struct Int8EnumerationKey
{
    void write(ArgMap &map, qint16 key, E value) const
    {
        map.insertInt8(key, qint8(value.toInt()));
    }
    E read(const ArgMap &map, qint16 key) const
    {
        qint8 number = 0;
        return map.getInt8(key, &number) ? E::fromInt(number) : E();
    }
};

// A nested value stored as its own blob in a ByteArray entry; a missing key
// gives the nested reader an empty array.
template<typename T> struct NestedBlobKey
{
    void write(ArgMap &map, qint16 key, const T &value) const
    {
        map.insertByteArray(key, value.toByteArray());
    }
    T read(const ArgMap &map, qint16 key) const
    {
        return T::fromByteArray(map.byteArrayValue(key, {}));
    }
};

// A date as its Julian day in an Int32, -1 for no date. A missing key reads
// as day 0, not as no date, which stored blobs rely on.
struct JulianDayKey
{
    static constexpr qint32 noDate = -1;
    void write(ArgMap &map, qint16 key, const QDate &value) const
    {
        map.insertInt32(key, value.isValid() ? qint32(value.toJulianDay()) : noDate);
    }
    QDate read(const ArgMap &map, qint16 key) const
    {
        const qint32 day = map.int32Value(key, 0);
        return day == noDate ? QDate() : QDate::fromJulianDay(day);
    }
};

template<typename Record, typename... Fields>
QByteArray writeArgMapFields(const Record &record, const std::tuple<Fields...> &fields)
{
    ArgMap map;
    std::apply(
        [&](const auto &...field) {
            (field.kind.write(map, field.key, record.*field.member), ...);
        },
        fields);
    return map.toByteArray();
}

// Bytes that are no ArgMap give the record's default form without a log line.
template<typename Record, typename... Fields>
Record readArgMapFields(const QByteArray &bytes, const std::tuple<Fields...> &fields)
{
    Record record;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return record;
    std::apply(
        [&](const auto &...field) {
            ((record.*field.member = field.kind.read(map, field.key)), ...);
        },
        fields);
    return record;
}

} // namespace persistent_data_entities
