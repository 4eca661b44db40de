#pragma once

#include "framework/BodyReader.h"
#include "framework/RecordFailureLog.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

// The body of a record that travels inside a message: an ArgList of the
// record's fields in a fixed order. A record names its entries once, each a
// getter with the field codec of its entries (FieldCodecs.h), and the reader
// builds the record with the constructor that takes the fields in that order:
//
//     using RoomBody = RecordBody<Room, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
//                                 RecordEntry<&Room::roomId, Int64Entry>, ...>;
//
// Entries after the described ones are ignored, so a newer peer may append.
namespace client_server_protocol {

template<auto Getter, typename Codec> struct RecordEntry
{
    using CodecType = Codec;
    static constexpr auto getter = Getter;
};

// Whether the null record travels as zero bytes (and zero bytes read as it),
// or the record has no null form on the wire and is always written whole.
enum class NullRecord { AsZeroBytes, NotOnWire };

template<typename Record, RecordFailureLog Log, NullRecord NullForm, typename... Entries>
struct RecordBody
{
    using Value = Record;
    static constexpr RecordFailureLog failureLog = Log;

    // Writes the record only on success; logs in the body's style otherwise.
    static bool fromByteArray(const QByteArray &bytes, Record *out)
    {
        std::optional<Record> record = decode(bytes);
        if (!record)
            return false;
        *out = *record;
        return true;
    }

    // The record, or nothing after the log line.
    static std::optional<Record> decode(const QByteArray &bytes)
    {
        if constexpr (NullForm == NullRecord::AsZeroBytes) {
            if (bytes.isEmpty())
                return Record();
        }
        ArgList args;
        if (!parseRecordArgs(bytes, Log, &args))
            return std::nullopt;
        BodyReader reader(args);
        std::tuple<typename Entries::CodecType::Value...> values;
        if (!readEntries(reader, &values, std::index_sequence_for<Entries...>())) {
            logUnreadableRecord(Log, args, reader.errorText());
            return std::nullopt;
        }
        return std::make_from_tuple<Record>(values);
    }

    static QByteArray toByteArray(const Record &record)
    {
        if constexpr (NullForm == NullRecord::AsZeroBytes) {
            if (record.isNull())
                return QByteArray();
        }
        ArgList args;
        (Entries::CodecType::write(args, std::invoke(Entries::getter, record)), ...);
        return args.toByteArray();
    }

private:
    template<std::size_t EntryNumber> static constexpr qint64 entryIndex()
    {
        constexpr std::array<int, sizeof...(Entries)> entryCounts {
            Entries::CodecType::entryCount...};
        qint64 index = 0;
        for (std::size_t entry = 0; entry < EntryNumber; ++entry)
            index += entryCounts[entry];
        return index;
    }

    template<typename Values, std::size_t... EntryNumbers>
    static bool readEntries(BodyReader &reader, Values *values,
                            std::index_sequence<EntryNumbers...>)
    {
        return (std::tuple_element_t<EntryNumbers, std::tuple<Entries...>>::CodecType::read(
                    reader, entryIndex<EntryNumbers>(), &std::get<EntryNumbers>(*values))
                && ...);
    }
};

} // namespace client_server_protocol
