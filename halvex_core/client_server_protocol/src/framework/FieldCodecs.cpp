/*
 * Converts a list of 64-bit ids to and from one ByteArray entry. The ids are packed back to back
 * as raw bytes, with no count before them.
 */
#include "framework/FieldCodecs.h"

#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

namespace client_server_protocol {

bool RawIdListEntry::read(BodyReader &reader, qint64 index, Value *out)
{
    QByteArray bytes;
    if (!BytesEntry::read(reader, index, &bytes))
        return false;
    Value ids;
    // Reserves one slot per whole id: for example, 20 bytes reserve 2.
    ids.reserve(bytes.size() / qsizetype(sizeof(qint64)));
    RawByteReader rawReader(&bytes);
    qint64 id = 0;
    // Stops at the first id that readInt64To cannot read, so a short tail never fails the entry.
    while (rawReader.readInt64To(&id))
        ids.append(id);
    *out = ids;
    return true;
}

void RawIdListEntry::write(ArgList &args, const Value &value)
{
    QByteArray bytes;
    bytes.reserve(value.size() * qsizetype(sizeof(qint64)));
    for (qint64 id : value)
        appendRawInt64(bytes, id);
    args.appendByteArray(bytes);
}

} // namespace client_server_protocol
