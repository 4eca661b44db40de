#pragma once

#include "framework/BodyReader.h"
#include "framework/FixedString.h"

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// The wire codecs of message fields. A codec names the member's Value type,
// the number of body entries it takes, reads them at a given index (false
// when an entry is missing or of another type) and appends them. A codec may
// also give the value of its entries when an older peer did not send them
// (absentValue).
namespace client_server_protocol {

template<typename T, auto Getter, auto Appender, FixedString TypeText>
struct PlainEntry
{
    using Value = T;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        return reader.read(index, Getter, TypeText.chars, out);
    }
    static void write(ArgList &args, const Value &value) { (args.*Appender)(value); }
};

using BoolEntry = PlainEntry<bool, &ArgList::getBool, &ArgList::appendBool, "bool">;
using Int8Entry = PlainEntry<qint8, &ArgList::getInt8, &ArgList::appendInt8, "qint8">;
using Int16Entry = PlainEntry<qint16, &ArgList::getInt16, &ArgList::appendInt16, "qint16">;
using UInt16Entry = PlainEntry<quint16, &ArgList::getUInt16, &ArgList::appendUInt16, "quint16">;
using Int32Entry = PlainEntry<qint32, &ArgList::getInt32, &ArgList::appendInt32, "qint32">;
using UInt32Entry = PlainEntry<quint32, &ArgList::getUInt32, &ArgList::appendUInt32, "quint32">;
using Int64Entry = PlainEntry<qint64, &ArgList::getInt64, &ArgList::appendInt64, "qint64">;
using DoubleEntry = PlainEntry<double, &ArgList::getDouble, &ArgList::appendDouble, "double">;
using StringEntry = PlainEntry<QString, &ArgList::getString, &ArgList::appendString, "QString">;
using BytesEntry
        = PlainEntry<QByteArray, &ArgList::getByteArray, &ArgList::appendByteArray, "QByteArray">;
using Int16ListEntry = PlainEntry<QList<qint16>, &ArgList::getInt16Vector,
                                  &ArgList::appendInt16Vector, "QVector<qint16>">;
using Int64ListEntry = PlainEntry<QList<qint64>, &ArgList::getInt64Vector,
                                  &ArgList::appendInt64Vector, "QVector<qint64>">;
using SizeEntry = PlainEntry<QSize, &ArgList::getSize, &ArgList::appendSize, "QSize">;

// An enumeration carried as its number in an integer entry of the given
// codec. A number outside the enumeration is the enumeration's business:
// its fromInt logs and falls back, and the message stays valid.
template<typename Enumeration, typename IntegerCodec>
struct EnumEntry
{
    using Value = Enumeration;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        typename IntegerCodec::Value number = 0;
        if (!IntegerCodec::read(reader, index, &number))
            return false;
        *out = Enumeration::fromInt(number);
        return true;
    }
    static void write(ArgList &args, const Value &value)
    {
        IntegerCodec::write(args, typename IntegerCodec::Value(value.toInt()));
    }
};

template<typename Enumeration>
using Int8EnumEntry = EnumEntry<Enumeration, Int8Entry>;
template<typename Enumeration>
using Int16EnumEntry = EnumEntry<Enumeration, Int16Entry>;
template<typename Enumeration>
using Int32EnumEntry = EnumEntry<Enumeration, Int32Entry>;

// One value spread over two entries, such as a host and a port. Compose
// builds the value from the two parts; First and Second take them apart.
template<typename T, typename FirstCodec, typename SecondCodec, auto Compose, auto First,
         auto Second>
struct CompositeEntries
{
    using Value = T;
    static constexpr int entryCount = FirstCodec::entryCount + SecondCodec::entryCount;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        typename FirstCodec::Value first{};
        typename SecondCodec::Value second{};
        if (!FirstCodec::read(reader, index, &first)
            || !SecondCodec::read(reader, index + FirstCodec::entryCount, &second))
            return false;
        *out = Compose(first, second);
        return true;
    }
    static void write(ArgList &args, const Value &value)
    {
        FirstCodec::write(args, std::invoke(First, value));
        SecondCodec::write(args, std::invoke(Second, value));
    }
    // What an older peer that sends neither part means: the empty parts.
    static Value absentValue() { return Compose({}, {}); }
};

// 64-bit ids back to back in one ByteArray entry, without count or header;
// 1 to 7 bytes left over at the end are ignored.
struct RawIdListEntry
{
    using Value = QList<qint64>;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
};

// A record in a ByteArray entry whose reader never fails: bad bytes give the
// record's own fallback, and the message stays valid.
template<typename T, auto Reader, auto Writer>
struct LenientBlobEntry
{
    using Value = T;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray bytes;
        if (!BytesEntry::read(reader, index, &bytes))
            return false;
        *out = std::invoke(Reader, bytes);
        return true;
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(std::invoke(Writer, value));
    }
};

// A record in a ByteArray entry whose reader reports failure; a failure
// fails the message. Reader is bool(const QByteArray &, T *).
template<typename T, auto Reader, auto Writer, FixedString RecordName>
struct StrictBlobEntry
{
    using Value = T;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray bytes;
        if (!BytesEntry::read(reader, index, &bytes))
            return false;
        return std::invoke(Reader, bytes, out) || reader.fail(index, RecordName.chars);
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(std::invoke(Writer, value));
    }
};

// An entry that never fails the message: when it is missing or of another
// type, the member gets the codec's empty value, as for an entry that reads
// empty (properties blobs that some peers leave out or fill otherwise).
template<typename Codec>
struct EntryOrEmpty
{
    using Value = typename Codec::Value;
    static constexpr int entryCount = Codec::entryCount;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        // A probe of its own, so that the skipped entry leaves no error text.
        BodyReader probe = reader;
        if (!Codec::read(probe, index, out))
            *out = Value();
        return true;
    }
    static void write(ArgList &args, const Value &value) { Codec::write(args, value); }
};

// A field followed by a ByteArray entry that is always written empty and
// never read.
template<typename Codec>
struct ThenEmptyEntry
{
    using Value = typename Codec::Value;
    static constexpr int entryCount = Codec::entryCount + 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        return Codec::read(reader, index, out);
    }
    static void write(ArgList &args, const Value &value)
    {
        Codec::write(args, value);
        args.appendByteArray(QByteArray());
    }
};

} // namespace client_server_protocol
