/*
 * Checks that each kept watcher is evaluated again by the engine event its answer depends on, and
 * stays silent otherwise. Each table row builds one watcher and checks its first answer. It then
 * applies a set of unrelated changes that must not emit changed, and finally applies its trigger.
 * After the trigger it expects exactly one changed signal, read as the new answer. The rows cover
 * user, membership, room, setting, message and attachment events, both creations and deletions.
 */
#include "WatcherWorld.h"

#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"
#include "permission_watchers/AdminActionPermissionWatcher.h"
#include "permission_watchers/CanCallPermissionWatcher.h"
#include "permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h"
#include "permission_watchers/CreatePublicRoomPermissionWatcher.h"
#include "permission_watchers/DownloadAttachmentPermissionWatcher.h"
#include "permission_watchers/ReadRoomContentPermissionWatcher.h"
#include "permission_watchers/SetIssuePropertyPermissionWatcher.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

#include <functional>
#include <memory>

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

class ReevaluationTest : public WatcherWorld
{
};

// A kept watcher answers anew after the engine change it depends on, and
// stays quiet after changes that leave its answer alone.
TEST_F(ReevaluationTest, EachTriggerChangesTheAnswerOnceAndOtherChangesDoNot)
{
    using K = RoomKey;
    using Make = std::function<std::unique_ptr<PermissionWatcher>(ReevaluationTest *)>;
    using Change = std::function<void(ReevaluationTest *)>;
    // Each row names its trigger, gives a factory for the watcher and the change to apply, and
    // lists the answers before and after in the answer() form "granted", "denied" or "denied:
    // text".
    const struct
    {
        const char *trigger;
        Make make;
        Change change;
        const char *before;
        const char *after;
    } cases[] = {
        {"user updated",
         [](ReevaluationTest *t) {
             return std::make_unique<AdminActionPermissionWatcher>(admin, t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->updateUser(admin, UserStatus::Suspended, true, {}); },
         "granted", "denied: Admin rights required"},
        {"user created",
         [](ReevaluationTest *t) {
             // User 7 does not exist yet, so adding it to publicRoom starts denied, and creating
             // that user is the trigger.
             return std::make_unique<AddUserToPublicRoomPermissionWatcher>(7, publicRoom, moderator,
                                                                           t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->addUser(7, UserStatus::Active, false); },
         "denied: User is not exists", "granted"},
        {"membership created",
         [](ReevaluationTest *t) {
             // The outsider has no membership, so reading publicRoom is denied with the
             // lookup-failure text until the membership is created.
             return std::make_unique<ReadRoomContentPermissionWatcher>(publicRoom, outsider,
                                                                       t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->addMember(outsider, publicRoom); },
         "denied: UserToRoomRelation not found by userId=4 and roomId=10.", "granted"},
        {"membership deleted",
         [](ReevaluationTest *t) {
             return std::make_unique<ReadRoomContentPermissionWatcher>(publicRoom, member,
                                                                       t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->removeMember(member, publicRoom); }, "granted",
         "denied: UserToRoomRelation not found by userId=3 and roomId=10."},
        {"membership updated",
         [](ReevaluationTest *t) {
             // Denying intercom listening on member's own membership is enough to deny the call.
             return std::make_unique<CanCallPermissionWatcher>(publicRoom, member, t->engine(),
                                                               nullptr);
         },
         [](ReevaluationTest *t) {
             t->updateMember(member, publicRoom, false,
                             roomPermissions(PermissionState::Inherited,
                                             {{K::canIntercomListen, PermissionState::Denied}}));
         },
         "granted", "denied"},
        {"room updated",
         [](ReevaluationTest *t) {
             // member may not add itself while the room's self-add flag is off, and the room
             // update turns that flag on.
             return std::make_unique<CanUserSelfAddToRoomPermissionWatcher>(publicRoom, member,
                                                                            t->engine(), nullptr);
         },
         [](ReevaluationTest *t) {
             RoomProperties properties;
             properties.setCanUserSelfAddToThisRoom(true);
             t->updateRoomProperties(publicRoom, properties);
         },
         "denied", "granted"},
        {"room deleted",
         [](ReevaluationTest *t) {
             // admin may add itself even with the flag off, so only deleting the room changes the
             // answer, to a not-found text.
             return std::make_unique<CanUserSelfAddToRoomPermissionWatcher>(publicRoom, admin,
                                                                            t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->m_engine->roomEngine()->deleteRoom(publicRoom); }, "granted",
         "denied: Room not found by roomId=10."},
        {"basic global permissions changed",
         [](ReevaluationTest *t) {
             return std::make_unique<CreatePublicRoomPermissionWatcher>(member, t->engine(),
                                                                        nullptr);
         },
         [](ReevaluationTest *t) {
             t->setBasicGlobalPermissions(globalPermissions(PermissionState::Denied));
         },
         "granted", "denied: Denied by permission settings."},
        {"basic private room permissions changed",
         [](ReevaluationTest *t) {
             // A call in the private room follows the basic private set, so denying the intercom
             // there denies the call.
             return std::make_unique<CanCallPermissionWatcher>(privateRoom, member, t->engine(),
                                                               nullptr);
         },
         [](ReevaluationTest *t) {
             t->setBasicPrivateRoomPermissions(roomPermissions(
                 PermissionState::Granted, {{K::canUseIntercom, PermissionState::Denied}}));
         },
         "granted", "denied"},
        {"message updated",
         [](ReevaluationTest *t) {
             // Message 1 is added as a regular message before each row, so the issue-property
             // watcher starts denied. Rewriting the message as an Issue is its trigger.
             return std::make_unique<SetIssuePropertyPermissionWatcher>(1, suspended, t->engine(),
                                                                        nullptr);
         },
         [](ReevaluationTest *t) {
             t->m_engine->textMessageEngine()->updateTextMessage(
                 TextMessage(1, member, publicRoom, 0, TextMessageType::Issue,
                             TextMarkupType::TextPlain, {}, {}, 0, 0));
         },
         "denied: Issue expected", "granted"},
        {"message deleted",
         [](ReevaluationTest *t) {
             return std::make_unique<UpdateTextMessagePermissionWatcher>(1, member, t->engine(),
                                                                         nullptr);
         },
         [](ReevaluationTest *t) { t->m_engine->textMessageEngine()->deleteTextMessage(1); },
         "granted", "denied: TextMessage not found by textMessageId=1."},
        {"attachment created",
         [](ReevaluationTest *t) {
             // Attachment 12 is stored only when the trigger adds it to message 1. Attachment 11
             // is added before every row, so deleting it is the following trigger.
             return std::make_unique<DownloadAttachmentPermissionWatcher>(qint64(12), member,
                                                                          t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->addAttachment(12, 1, publicRoom); },
         "denied: Attachment not found by attachmentId=12.", "granted"},
        {"attachment deleted",
         [](ReevaluationTest *t) {
             return std::make_unique<DownloadAttachmentPermissionWatcher>(qint64(11), member,
                                                                          t->engine(), nullptr);
         },
         [](ReevaluationTest *t) { t->m_engine->attachmentEngine()->deleteAttachment(11); },
         "granted", "denied: Attachment not found by attachmentId=11."},
    };
    for (const auto &c : cases) {
        // SetUp and TearDown run for each row, so every row starts from a fresh fixture and sees
        // none of the previous row's changes.
        SetUp();
        // Message 1 and attachment 11 exist before the watcher is built, because the message and
        // attachment rows depend on them.
        addTextMessage(1, member, publicRoom);
        addAttachment(11, 1, publicRoom);
        const std::unique_ptr<PermissionWatcher> watcher = c.make(this);
        ASSERT_EQ(answer(watcher->permission()), QString::fromLatin1(c.before)) << c.trigger;
        QStringList seen;
        // Reading permission() inside the slot records the answer as it is stored at the moment
        // changed is emitted.
        QObject::connect(watcher.get(), &PermissionWatcher::changed,
                         [&] { seen.append(answer(watcher->permission())); });

        // Changes elsewhere: another room, another user, a setting of no concern.
        addRoom(40, RoomType::Public);
        // None of these changes may alter any row's answer, so no signal may have arrived yet.
        addMember(suspended, 40);
        updateMember(suspended, 40, true);
        updateUser(suspended, UserStatus::Active, false, {});
        addTextMessage(50, suspended, 40);
        setBasicPublicRoomPermissions(roomPermissions(
            PermissionState::Granted, {{K::canSendNudge, PermissionState::Denied}}));
        EXPECT_TRUE(seen.isEmpty()) << c.trigger;

        c.change(this);
        // Exactly one signal must arrive, carrying the new answer, so a watcher that emits twice
        // or not at all fails.
        EXPECT_EQ(seen, QStringList {QString::fromLatin1(c.after)}) << c.trigger;
        TearDown();
    }
}

} // namespace
