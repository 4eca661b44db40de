#pragma once

#include "framework/BodyReader.h"
#include "framework/FieldCodecs.h"
#include "framework/RecordFailureLog.h"

#include <QList>

#include <optional>
#include <type_traits>

// A list of records: an ArgList with one ByteArray entry per record holding
// the record's body (RecordBody.h), in list order, with no count, so an empty
// list is zero bytes. A list is read whole or not at all.
namespace client_server_protocol {

template<typename Body> struct RecordList
{
    using Record = typename Body::Value;

    static bool fromByteArray(const QByteArray &bytes, QList<Record> *out)
    {
        ArgList args;
        if (!parseRecordArgs(bytes, Body::failureLog, &args))
            return false;
        QList<Record> records;
        BodyReader reader(args);
        for (qint64 index = 0; index < args.count(); ++index) {
            QByteArray recordBytes;
            if (!BytesEntry::read(reader, index, &recordBytes)) {
                logUnreadableRecord(Body::failureLog, args, reader.errorText());
                return false;
            }
            const std::optional<Record> record = Body::decode(recordBytes);
            if (!record) {
                logRejectedRecord(args);
                return false;
            }
            records.append(*record);
        }
        *out = records;
        return true;
    }

    template<typename Records> static QByteArray toByteArray(const Records &records)
    {
        ArgList args;
        for (const Record &record : records)
            args.appendByteArray(Body::toByteArray(record));
        return args.toByteArray();
    }

    // The leading records whose list stays within byteBudget bytes; the first
    // record that does not fit ends the list. count, when given, receives the
    // number of records written.
    template<typename Records>
    static QByteArray toByteArray(const Records &records, int byteBudget, int *count)
    {
        ArgList args;
        int written = 0;
        for (const Record &record : records) {
            args.appendByteArray(Body::toByteArray(record));
            if (args.data().size() > byteBudget) {
                args.removeLast();
                break;
            }
            ++written;
        }
        if (count)
            *count = written;
        return args.toByteArray();
    }

private:
    // The record's own reader has logged; the wrong-args style names the list too.
    static void logRejectedRecord(const ArgList &args)
    {
        if constexpr (Body::failureLog == RecordFailureLog::WrongArgs)
            logUnreadableRecord(RecordFailureLog::WrongArgs, args, QString());
    }
};

// The collection built from records read in list order: a set sorts them
// and keeps one record of each id, a list keeps them as they came.
template<typename Collection, typename Record>
Collection collectionFromRecords(const QList<Record> &records)
{
    if constexpr (std::is_constructible_v<Collection, const QList<Record> &>) {
        return Collection(records);
    } else {
        Collection collection;
        collection.append(records);
        return collection;
    }
}

// Reads and writes both a record and a collection of them, as the
// serializers of the entity records do.
template<typename Body, typename Collection> struct RecordSerializer
{
    using Record = typename Body::Value;

    static bool fromByteArray(const QByteArray &bytes, Record *out)
    {
        return Body::fromByteArray(bytes, out);
    }
    static QByteArray toByteArray(const Record &record) { return Body::toByteArray(record); }

    static bool fromByteArray(const QByteArray &bytes, Collection *out)
    {
        QList<Record> records;
        if (!RecordList<Body>::fromByteArray(bytes, &records))
            return false;
        *out = collectionFromRecords<Collection>(records);
        return true;
    }
    static QByteArray toByteArray(const Collection &collection)
    {
        return RecordList<Body>::toByteArray(collection);
    }
};

} // namespace client_server_protocol
