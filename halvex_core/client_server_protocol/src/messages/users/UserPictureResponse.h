#pragma once

#include "framework/Message.h"
#include "messages/users/UserPictureStatus.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A user's picture unless the client holds the current one. An unknown
// status is replaced only in a body that otherwise reads.
class UserPictureResponse
    : public ResponseWithoutErrorEntryMessage<
          UserPictureResponse, NetworkMessageType::UserPictureResponse,
          Field<"m_status", UncheckedEnumEntry<UserPictureStatus, Int8Entry>,
                Label<"displayName(m_status)">, AsName>,
          Field<"m_userId", Int64Entry>, Field<"m_userPicture", UserPictureEntry>>
{
public:
    static constexpr MessageTraits traits{.completesDecoded = true};
    using Message::Message;
    using Status = UserPictureStatus;

    static bool completeDecoded(Values &values)
    {
        auto &status = valueIn<"m_status">(values);
        status = UserPictureStatus::fromInt(status.toInt());
        return true;
    }
    UserPictureStatus status() const { return value<"m_status">(); }
    qint64 userId() const { return value<"m_userId">(); }
    const persistent_data_entities::UserPicture &userPicture() const
    {
        return value<"m_userPicture">();
    }
};

} // namespace client_server_protocol
