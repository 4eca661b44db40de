/*
 * Reads and writes a user intercom summary as five consecutive entries starting at a given index:
 * an int64 user id, then four int64 lists of room ids.
 */
#include "messages/calls/IntercomSummaryEntries.h"

namespace client_server_protocol {

using persistent_data_entities::IntercomPeers;

bool IntercomSummaryEntries::read(BodyReader &reader, qint64 index, Value *out)
{
    qint64 userId = 0;
    QList<qint64> peers[4];
    if (!Int64Entry::read(reader, index, &userId))
        return false;
    // Entries index+1 to index+4 hold the four peer lists. If any one fails to read, the function
    // returns false and leaves *out untouched.
    for (int list = 0; list < 4; ++list) {
        if (!Int64ListEntry::read(reader, index + 1 + list, &peers[list]))
            return false;
    }
    *out = Value(userId, IntercomPeers(peers[0]), IntercomPeers(peers[1]), IntercomPeers(peers[2]),
                 IntercomPeers(peers[3]));
    return true;
}

void IntercomSummaryEntries::write(ArgList &args, const Value &value)
{
    args.appendInt64(value.userId());
    // This order must match the order of the constructor arguments in read; otherwise the peer
    // lists would swap places on a round trip.
    for (const IntercomPeers *peers :
         {&value.peersToReceiveAudioFrom(), &value.peersToStreamAudioTo(),
          &value.peersToReceiveCameraFrom(), &value.peersToStreamCameraTo()})
        args.appendInt64Vector(peers->roomIds());
}

} // namespace client_server_protocol
