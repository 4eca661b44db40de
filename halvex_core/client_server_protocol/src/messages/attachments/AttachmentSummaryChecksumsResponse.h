/*
 * Declares the answer to AttachmentSummaryChecksumsRequest, a map from room id to checksum, with a
 * text form of its own.
 */
#pragma once

#include "framework/Message.h"
#include "framework/TypeNameText.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// One summary checksum of the attachments per room of the requester.
class AttachmentSummaryChecksumsResponse
    : public ResponseWithoutErrorEntryMessage<
          AttachmentSummaryChecksumsResponse,
          NetworkMessageType::AttachmentSummaryChecksumsResponse,
          Field<"m_roomIdToChecksumMap", ChecksumByRoomIdEntry, NotShown>>
{
public:
    using Message::Message;
    // The map is marked NotShown, so the generic text would leave it out; this override prints it
    // through typeNameText instead.
    QString toString() const override
    {
        // checksumEntryTexts gives one text per room; typeNameText joins them with commas inside
        // m_roomIdToChecksumMap{...}.
        return typeNameText(*this, QStringLiteral("m_roomIdToChecksumMap{"),
                            checksumEntryTexts(roomIdToChecksumMap()));
    }
    const ChecksumByRoomId &roomIdToChecksumMap() const { return value<"m_roomIdToChecksumMap">(); }
};

} // namespace client_server_protocol
