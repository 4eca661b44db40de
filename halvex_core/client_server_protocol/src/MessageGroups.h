/*
 * Declares the 26 group function templates and defines addAllMessageGroups, which calls each of
 * them once on the same registry, in the order they are declared. MessageGroups.cpp instantiates
 * it for MessageRegistry. Because the groups are templates over Registry, they accept any type
 * that offers the calls they make. This header defines none of the groups, so it can be included
 * without the message headers.
 */
#pragma once

// Every message group, for the registry and for the conformance test, which
// walk the same list. Each group is defined beside its messages (the
// messages/*/…MessageGroup.h headers) and instantiated for the registry in
// its own unit, so that no unit includes every message class. A new group is
// declared and called here.
namespace client_server_protocol {

// Declarations only: a call compiles against them, but it links only if some unit instantiates
// that group for the same Registry type.
template<typename Registry> void addConnectionMessages(Registry &registry);
template<typename Registry> void addSessionMessages(Registry &registry);
template<typename Registry> void addTextMessageMessages(Registry &registry);
template<typename Registry> void addAttachmentMessages(Registry &registry);
template<typename Registry> void addUserMessages(Registry &registry);
template<typename Registry> void addSelfRegistrationMessages(Registry &registry);
template<typename Registry> void addRoomMessages(Registry &registry);
template<typename Registry> void addPermissionMessages(Registry &registry);
template<typename Registry> void addCallAndNudgeMessages(Registry &registry);
template<typename Registry> void addServerHealthAndOptionsMessages(Registry &registry);
template<typename Registry> void addServerAdministrationMessages(Registry &registry);
template<typename Registry> void addServerOptionEventMessages(Registry &registry);
template<typename Registry> void addInvitationMessages(Registry &registry);
template<typename Registry> void addTextMessagePropertyMessages(Registry &registry);
template<typename Registry> void addTextMessageEventMessages(Registry &registry);
template<typename Registry> void addUserAndRoomMessages(Registry &registry);
template<typename Registry> void addUserPictureMessages(Registry &registry);
template<typename Registry> void addUserSessionDeviceMessages(Registry &registry);
template<typename Registry> void addPermissionLayerMessages(Registry &registry);
template<typename Registry> void addAttachmentRecordMessages(Registry &registry);
template<typename Registry> void addAttachmentTransferMessages(Registry &registry);
template<typename Registry> void addPresenceMessages(Registry &registry);
template<typename Registry> void addCallMessages(Registry &registry);
template<typename Registry> void addMediaFrameMessages(Registry &registry);
template<typename Registry> void addScreenSharingMessages(Registry &registry);
template<typename Registry> void addIntercomMessages(Registry &registry);

// A group declared above but not called here would never reach the registry; the calls below match
// the declarations one for one.
template<typename Registry>
void addAllMessageGroups(Registry &registry)
{
    // Connection messages come first. The calls run in this fixed order, so the registry receives
    // the groups in the same order every time.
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
    // Intercom, the twenty-sixth and last call, matching the last declaration.
    addIntercomMessages(registry);
}

} // namespace client_server_protocol
