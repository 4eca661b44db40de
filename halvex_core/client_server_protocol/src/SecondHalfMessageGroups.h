#pragma once

#include "AttachmentRecordMessageGroup.h"
#include "AttachmentTransferMessageGroup.h"
#include "CallMessageGroup.h"
#include "IntercomMessageGroup.h"
#include "InvitationMessageGroup.h"
#include "MediaFrameMessageGroup.h"
#include "PermissionLayerMessageGroup.h"
#include "PresenceMessageGroup.h"
#include "ScreenSharingMessageGroup.h"
#include "ServerAdministrationMessageGroup.h"
#include "ServerOptionEventMessageGroup.h"
#include "TextMessageEventMessageGroup.h"
#include "TextMessagePropertyMessageGroup.h"
#include "UserAndRoomMessageGroup.h"
#include "UserPictureMessageGroup.h"
#include "UserSessionDeviceMessageGroup.h"

namespace client_server_protocol {

// The groups of the server's events, broadcasts and commands and of the
// remaining requests and responses, in one place so that MessageGroups.h
// names them with one line.
template<typename Registry> void addSecondHalfMessages(Registry &registry)
{
    addServerAdministrationMessages(registry);
    addServerOptionEventMessages(registry);
    addInvitationMessages(registry);
    addTextMessagePropertyMessages(registry);
    addTextMessageEventMessages(registry);
    addUserAndRoomMessages(registry);
    addUserPictureMessages(registry);
    addUserSessionDeviceMessages(registry);
    addPermissionLayerMessages(registry);
    addAttachmentRecordMessages(registry);
    addAttachmentTransferMessages(registry);
    addPresenceMessages(registry);
    addCallMessages(registry);
    addMediaFrameMessages(registry);
    addScreenSharingMessages(registry);
    addIntercomMessages(registry);
}

} // namespace client_server_protocol
