#pragma once

#include "framework/BodyReader.h"
#include "framework/FixedString.h"

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <type_traits>
#include <QStringList>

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
using StringListEntry = PlainEntry<QStringList, &ArgList::getStringList,
                                   &ArgList::appendStringList, "QStringList">;

// An enumeration carried as its number in an integer entry of the given
// codec. A number outside the enumeration is the enumeration's business:
// its fromInt logs and falls back, and the message stays valid. Unchecked,
// the number is kept as read, for a class that converts it only once the
// whole body has been read (see completeDecoded in Message.h).
template<typename Enumeration, typename IntegerCodec, bool Checked = true>
struct EnumEntry
{
    using Value = Enumeration;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        typename IntegerCodec::Value number = 0;
        if (!IntegerCodec::read(reader, index, &number))
            return false;
        if constexpr (Checked)
            *out = Enumeration::fromInt(number);
        else
            *out = Enumeration(number);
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

// What a record read from a ByteArray entry means for its message.
enum class BlobReading {
    // Reader is T(const QByteArray &) and never fails: bad bytes give the
    // record's own fallback, and the message stays valid.
    Lenient,
    // Reader is bool(const QByteArray &, T *); its failure fails the message.
    Strict,
    // Reader is T(const QByteArray &) and gives the null record for bytes it
    // cannot read (after its own log line); a null record fails the message,
    // so the message always carries a real one.
    NonNull,
};

// A record in a ByteArray entry, read and written by the given functions.
// RecordName names the record in the reader's failure text.
template<typename T, auto Reader, auto Writer, BlobReading Reading, FixedString RecordName = "">
struct BlobEntry
{
    using Value = T;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray bytes;
        if (!BytesEntry::read(reader, index, &bytes))
            return false;
        if constexpr (Reading == BlobReading::Strict) {
            return std::invoke(Reader, bytes, out) || reader.fail(index, RecordName.chars);
        } else {
            *out = std::invoke(Reader, bytes);
            if constexpr (Reading == BlobReading::NonNull)
                return !out->isNull() || reader.fail(index, RecordName.chars);
            return true;
        }
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(std::invoke(Writer, value));
    }
};

template<typename T, auto Reader, auto Writer>
using LenientBlobEntry = BlobEntry<T, Reader, Writer, BlobReading::Lenient>;

template<typename T, auto Reader, auto Writer, FixedString RecordName>
using StrictBlobEntry = BlobEntry<T, Reader, Writer, BlobReading::Strict, RecordName>;

template<typename T, auto Reader, auto Writer, FixedString RecordName>
using NonNullBlobEntry = BlobEntry<T, Reader, Writer, BlobReading::NonNull, RecordName>;

// A record with the usual pair T::fromByteArray(bytes) and toByteArray(),
// read leniently.
template<typename T>
using RecordBlobEntry
        = LenientBlobEntry<T, static_cast<T (*)(const QByteArray &)>(&T::fromByteArray),
                           &T::toByteArray>;

// A record with the usual pair bool T::fromByteArray(bytes, T *) and
// toByteArray(), whose failure fails the message.
template<typename T, FixedString RecordName>
using StrictRecordBlobEntry
        = StrictBlobEntry<T, static_cast<bool (*)(const QByteArray &, T *)>(&T::fromByteArray),
                          &T::toByteArray, RecordName>;

// T in a ByteArray entry through the Serializer's overloads for T.
template<typename Serializer, typename T, FixedString Name>
using SerializedEntry
    = StrictBlobEntry<T, static_cast<bool (*)(const QByteArray &, T *)>(&Serializer::fromByteArray),
                      static_cast<QByteArray (*)(const T &)>(&Serializer::toByteArray), Name>;

// A field behind a ByteArray entry that must be there but whose content is
// ignored; it is written empty.
template<typename Codec>
struct AfterIgnoredEntry
{
    using Value = typename Codec::Value;
    static constexpr int entryCount = Codec::entryCount + 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray ignored;
        return BytesEntry::read(reader, index, &ignored) && Codec::read(reader, index + 1, out);
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(QByteArray());
        Codec::write(args, value);
    }
};

// A trailing field that is not written while it holds Omitted; the reader's
// presence option gives Omitted back for a body without it.
template<typename Codec, auto Omitted>
struct OmittedWhenEqual
{
    using Value = typename Codec::Value;
    static constexpr int entryCount = Codec::entryCount;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        return Codec::read(reader, index, out);
    }
    static void write(ArgList &args, const Value &value)
    {
        if (value != Value(Omitted))
            Codec::write(args, value);
    }
};

// The fallback of FallbackWhenUnreadable that stands for the codec's empty
// value, for values that cannot be template arguments (texts, records).
struct EmptyValue
{
};

// A field that an entry of another type, or none, leaves at Fallback without
// failing the message and without a log line.
template<typename Codec, auto Fallback = EmptyValue {}>
struct FallbackWhenUnreadable
{
    using Value = typename Codec::Value;
    static constexpr int entryCount = Codec::entryCount;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        // A probe of its own, so that the skipped entry leaves no error text.
        BodyReader probe(reader.args());
        if (!Codec::read(probe, index, out))
            *out = absentValue();
        return true;
    }
    static void write(ArgList &args, const Value &value) { Codec::write(args, value); }
    static Value absentValue()
    {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(Fallback)>, EmptyValue>)
            return Value();
        else
            return Value(Fallback);
    }
};

// An entry that never fails the message: when it is missing or of another
// type, the member gets the codec's empty value, as for an entry that reads
// empty (properties blobs that some peers leave out or fill otherwise).
template<typename Codec>
using EntryOrEmpty = FallbackWhenUnreadable<Codec>;

// Groups of entries, one value each, from the field's index to the end of
// the body; a group that cannot be read fails the message. The number of
// groups follows from the entries present, so nothing is reserved ahead.
template<typename ElementCodec>
struct RunToEndEntries
{
    using Value = QList<typename ElementCodec::Value>;
    static constexpr int entryCount = ElementCodec::entryCount; // per group

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        Value values;
        for (qint64 at = index; at < reader.count(); at += ElementCodec::entryCount) {
            typename ElementCodec::Value element{};
            if (!ElementCodec::read(reader, at, &element))
                return false;
            values.append(element);
        }
        *out = values;
        return true;
    }
    static void write(ArgList &args, const Value &values)
    {
        for (const auto &element : values)
            ElementCodec::write(args, element);
    }
};

// A count entry, then that many key and value pairs; a repeated key keeps
// the later value. A pair that cannot be read fails the message, and the
// count sizes nothing: pairs are read one by one as they are there.
template<typename KeyCodec, typename ValueCodec>
struct CountedPairEntries
{
    using Value = QMap<typename KeyCodec::Value, typename ValueCodec::Value>;
    static constexpr int entryCount = 1; // the count; the pairs follow

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        qint32 count = 0;
        if (!Int32Entry::read(reader, index, &count))
            return false;
        Value pairs;
        qint64 at = index + 1;
        for (qint32 pair = 0; pair < count;
             ++pair, at += KeyCodec::entryCount + ValueCodec::entryCount) {
            typename KeyCodec::Value key{};
            typename ValueCodec::Value value{};
            if (!KeyCodec::read(reader, at, &key)
                || !ValueCodec::read(reader, at + KeyCodec::entryCount, &value))
                return false;
            pairs.insert(key, value);
        }
        *out = pairs;
        return true;
    }
    static void write(ArgList &args, const Value &pairs)
    {
        args.appendInt32(qint32(pairs.size()));
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            KeyCodec::write(args, it.key());
            ValueCodec::write(args, it.value());
        }
    }
};

template<typename Enumeration, typename IntegerCodec>
using UncheckedEnumEntry = EnumEntry<Enumeration, IntegerCodec, false>;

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
