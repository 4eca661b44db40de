#pragma once

#include "AttachmentMessageGroup.h"
#include "CallAndNudgeMessageGroup.h"
#include "ConnectionMessageGroup.h"
#include "PermissionMessageGroup.h"
#include "RoomMessageGroup.h"
#include "SecondHalfMessageGroups.h"
#include "SelfRegistrationMessageGroup.h"
#include "ServerHealthAndOptionsMessageGroup.h"
#include "SessionMessageGroup.h"
#include "TextMessageMessageGroup.h"
#include "UserMessageGroup.h"

namespace client_server_protocol {

// Every message group, for the registry and for the conformance test, which
// walk the same list. A new group is added here.
template<typename Registry>
void addAllMessageGroups(Registry &registry)
{
    addConnectionMessages(registry);
    addSessionMessages(registry);
    addTextMessageMessages(registry);
    addAttachmentMessages(registry);
    addUserMessages(registry);
    addSelfRegistrationMessages(registry);
    addRoomMessages(registry);
    addPermissionMessages(registry);
    addCallAndNudgeMessages(registry);
    addServerHealthAndOptionsMessages(registry);
    addSecondHalfMessages(registry);
}

} // namespace client_server_protocol
