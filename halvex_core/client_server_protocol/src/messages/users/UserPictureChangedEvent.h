#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A user's picture was created, changed or removed (then its data is empty).
class UserPictureChangedEvent
    : public NotificationMessage<UserPictureChangedEvent,
                                 NetworkMessageType::UserPictureChangedEvent,
                                 Field<"m_userPicture", UserPictureEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::UserPicture &userPicture() const
    {
        return value<"m_userPicture">();
    }
};

} // namespace client_server_protocol
