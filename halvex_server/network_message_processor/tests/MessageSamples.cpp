/*
 * Builds one sample instance of each message type a client sends, its fields filled with the given
 * ids and other plausible values. The registry's addAllMessageGroups walks every message group
 * into a SampleCollector, which keeps a maker for each class with a Request or Notification body
 * layout, keyed by its message type. Each maker fills every field through sampleValue, chosen by
 * the field's value type and name. sampleMessageOf looks a maker up by type in a table built once,
 * on first use.
 */
#include "MessageSamples.h"

#include "MessageGroups.h"
#include "messages/attachments/AttachmentMessageGroup.h"
#include "messages/attachments/AttachmentRecordMessageGroup.h"
#include "messages/attachments/AttachmentTransferMessageGroup.h"
#include "messages/calls/CallAndNudgeMessageGroup.h"
#include "messages/calls/CallMessageGroup.h"
#include "messages/calls/IntercomMessageGroup.h"
#include "messages/calls/MediaFrameMessageGroup.h"
#include "messages/connection/ConnectionMessageGroup.h"
#include "messages/permissions/PermissionLayerMessageGroup.h"
#include "messages/permissions/PermissionMessageGroup.h"
#include "messages/presence/PresenceMessageGroup.h"
#include "messages/rooms/InvitationMessageGroup.h"
#include "messages/rooms/RoomMessageGroup.h"
#include "messages/screen_sharing/ScreenSharingMessageGroup.h"
#include "messages/self_registration/SelfRegistrationMessageGroup.h"
#include "messages/server_administration/ServerAdministrationMessageGroup.h"
#include "messages/server_administration/ServerHealthAndOptionsMessageGroup.h"
#include "messages/server_administration/ServerOptionEventMessageGroup.h"
#include "messages/sessions/SessionMessageGroup.h"
#include "messages/sessions/UserSessionDeviceMessageGroup.h"
#include "messages/text_messages/TextMessageEventMessageGroup.h"
#include "messages/text_messages/TextMessageMessageGroup.h"
#include "messages/text_messages/TextMessagePropertyMessageGroup.h"
#include "messages/text_messages/TextMessagesInRoomRequest.h"
#include "messages/users/UserAndRoomMessageGroup.h"
#include "messages/users/UserMessageGroup.h"
#include "messages/users/UserPictureMessageGroup.h"

#include "text_messages/DateTimeDuration.h"

#include <QHash>

#include <functional>
#include <string_view>
#include <type_traits>

using namespace client_server_protocol;
using persistent_data_entities::TextMessageType;
using persistent_data_entities::UserStatus;

namespace {

// Plain linear comparison; an empty list matches nothing.
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view candidate : names)
        if (candidate == name)
            return true;
    return false;
}

// Chosen at compile time by the field's value type, then at run time by its name: a qint64 named
// m_slaveUserId gets ids.targetUserId, while an id with an unlisted name, or a QString other than
// m_text, falls through to the field's null value.
template<typename Field>
typename Field::Value sampleValue(const SampleIds &ids)
{
    using Value = typename Field::Value;
    constexpr std::string_view name = Field::name.view();
    if constexpr (std::is_same_v<Value, qint64>) {
        if (isOneOf(name, {"m_roomId", "m_roomIdToBeCloned"}))
            return ids.roomId;
        if (isOneOf(name, {"m_textMessageId", "m_textMessageIdToMoveInto"}))
            return ids.textMessageId;
        if (isOneOf(name, {"m_attachmentId", "m_attachmentIdToBeMoved"}))
            return ids.attachmentId;
        if (isOneOf(name, {"m_userId", "m_targetUserId", "m_masterUserId", "m_slaveUserId",
                           "m_screenPublisherUserId"}))
            return ids.targetUserId;
    } else if constexpr (std::is_same_v<Value, QList<qint64>>) {
        if (name == "m_roomIds")
            return {ids.roomId};
        if (name == "m_attachmentIds")
            return {ids.attachmentId};
        if (isOneOf(name, {"m_userIds", "m_enabledUserIds"}))
            return {ids.targetUserId};
    } else if constexpr (std::is_same_v<Value, QString>) {
        if (name == "m_text")
            return QStringLiteral("sample text");
    } else if constexpr (std::is_same_v<Value, bool>) {
        // Every flag is set, whatever its name.
        return true;
    } else if constexpr (std::is_same_v<Value, TextMessageType>) {
        return TextMessageType::Issue;
    } else if constexpr (std::is_same_v<Value, UserStatus>) {
        return UserStatus::Suspended;
    } else if constexpr (std::is_same_v<Value, persistent_data_entities::DateTimeDuration>) {
        // Its null value is no valid wire value: a meeting an hour long.
        return persistent_data_entities::DateTimeDuration(1700000000000, 3600000);
    }
    return Field::nullValue();
}

using SampleMaker = std::function<std::unique_ptr<NetworkMessage>(const SampleIds &, int)>;

// The tuple pointer is never dereferenced; it only lets the compiler deduce the field types from
// Message::FieldList, so sampleValue runs once for each field, in declared order.
template<typename Message, typename... Fields>
std::unique_ptr<NetworkMessage> makeSample(const SampleIds &ids, int requestId,
                                           std::tuple<Fields...> *)
{
    // Requests take the request id ahead of the field values; another layout with no fields is
    // built from a single false argument, and one with fields from the values alone.
    if constexpr (Message::bodyLayout == BodyLayout::Request)
        return std::make_unique<Message>(requestId, sampleValue<Fields>(ids)...);
    else if constexpr (sizeof...(Fields) == 0)
        return std::make_unique<Message>(false);
    else
        return std::make_unique<Message>(sampleValue<Fields>(ids)...);
}

// Walks the message groups as the registry does, keeping a maker for every
// class that a client sends.
struct SampleCollector
{
    template<typename... Messages>
    void add()
    {
        (addOne<Messages>(), ...);
    }
    // Copy-only messages and error responses get no maker, so sampleMessageOf returns null for
    // their types.
    template<typename Message>
    void addCopyOnly()
    {
    }
    template<typename Request, typename Response>
    void addErrorResponse()
    {
    }

    template<typename Message>
    void addOne()
    {
        // Response layouts are skipped, leaving makers only for the two layouts a client sends.
        if constexpr (Message::bodyLayout == BodyLayout::Request
                      || Message::bodyLayout == BodyLayout::Notification) {
            // QHash::insert replaces an earlier entry, so a type added twice keeps the maker added
            // last.
            makers.insert(Message::messageType, [](const SampleIds &ids, int requestId) {
                return makeSample<Message>(ids, requestId,
                                           static_cast<typename Message::FieldList *>(nullptr));
            });
        }
    }

    QHash<qint16, SampleMaker> makers;
};

const QHash<qint16, SampleMaker> &sampleMakers()
{
    // A function-local static, built on the first call with thread-safe initialisation and reused
    // after that.
    static const QHash<qint16, SampleMaker> makers = [] {
        SampleCollector collector;
        addAllMessageGroups(collector);
        // Never decoded, as only the Web API makes it, but judged by a rule.
        collector.addOne<TextMessagesInRoomRequest>();
        return collector.makers;
    }();
    return makers;
}

} // namespace

std::unique_ptr<NetworkMessage> sampleMessageOf(NetworkMessageType type, const SampleIds &ids,
                                                int requestId)
{
    // A type with no maker yields null rather than a message.
    const auto maker = sampleMakers().constFind(type.toInt16());
    return maker == sampleMakers().constEnd() ? nullptr : (*maker)(ids, requestId);
}
