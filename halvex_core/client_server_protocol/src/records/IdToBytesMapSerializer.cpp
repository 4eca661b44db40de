/*
 * Reads and writes maps of ids to byte values as flat ArgLists that alternate an Int64 key with a
 * ByteArray value. fromByteArray parses the bytes into an ArgList, requires an even count, then
 * hands it to fromArgs. The writers run the other way through toArgs.
 */
#include "records/IdToBytesMapSerializer.h"

#include "framework/RecordFailureLog.h"

namespace client_server_protocol {

bool IdToBytesMapSerializer::fromArgs(const ArgList &args, QMap<qint64, QByteArray> *out)
{
    QMap<qint64, QByteArray> map;
    // Steps two args at a time: a key at even indices, a value at odd ones. A type mismatch at
    // either logs the whole ArgList and fails with *out untouched, and a repeated key keeps its
    // later value because QMap::insert replaces.
    for (qint64 index = 0; index < args.count(); index += 2) {
        qint64 key = 0;
        QByteArray value;
        if (!args.getInt64(index, &key) || !args.getByteArray(index + 1, &value)) {
            logUnreadableRecord(RecordFailureLog::WrongArgs, args, QString());
            return false;
        }
        map.insert(key, value);
    }
    *out = map;
    return true;
}

bool IdToBytesMapSerializer::fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *out)
{
    ArgList args;
    if (!parseRecordArgs(bytes, RecordFailureLog::WrongArgs, &args))
        return false;
    // An odd count leaves a key without a value, so the data is refused before any pair is read.
    if (args.count() % 2 != 0) {
        logUnreadableRecord(RecordFailureLog::WrongArgs, args, QString());
        return false;
    }
    return fromArgs(args, out);
}

ArgList IdToBytesMapSerializer::toArgs(const QMap<qint64, QByteArray> &map)
{
    ArgList args;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args;
}

QByteArray IdToBytesMapSerializer::toByteArray(const QMap<qint64, QByteArray> &map)
{
    // Encoding always goes through toArgs, so both writers produce the same layout.
    return toArgs(map).toByteArray();
}

} // namespace client_server_protocol
