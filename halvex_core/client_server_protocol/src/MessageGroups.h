#pragma once

#include "AttachmentTransferMessageGroup.h"
#include "CallMessageGroup.h"
#include "ConnectionMessageGroup.h"
#include "IntercomMessageGroup.h"
#include "InvitationMessageGroup.h"
#include "MediaFrameMessageGroup.h"
#include "PermissionLayerMessageGroup.h"
#include "PresenceMessageGroup.h"
#include "ScreenSharingMessageGroup.h"
#include "ServerAdministrationMessageGroup.h"
#include "ServerOptionEventMessageGroup.h"
#include "SessionMessageGroup.h"
#include "TextMessagePropertyMessageGroup.h"

namespace client_server_protocol {

// Every message group, for the registry and for the conformance test, which
// walk the same list. A new group is added here.
template<typename Registry>
void addAllMessageGroups(Registry &registry)
{
    addConnectionMessages(registry);
    addSessionMessages(registry);
    addServerAdministrationMessages(registry);
    addServerOptionEventMessages(registry);
    addInvitationMessages(registry);
    addTextMessagePropertyMessages(registry);
    addPermissionLayerMessages(registry);
    addAttachmentTransferMessages(registry);
    addPresenceMessages(registry);
    addCallMessages(registry);
    addMediaFrameMessages(registry);
    addScreenSharingMessages(registry);
    addIntercomMessages(registry);
}

} // namespace client_server_protocol
