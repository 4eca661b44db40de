#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Thumbnails of the requested users; the text form shows only their number.
class UserThumbnailsResponse
    : public ResponseWithoutErrorEntryMessage<
          UserThumbnailsResponse, NetworkMessageType::UserThumbnailsResponse,
          Field<"m_userThumbnails", CountedPairEntries<Int64Entry, BytesEntry>, AsCount>>
{
public:
    using Message::Message;
    const QMap<qint64, QByteArray> &userThumbnails() const { return value<"m_userThumbnails">(); }
};

} // namespace client_server_protocol
