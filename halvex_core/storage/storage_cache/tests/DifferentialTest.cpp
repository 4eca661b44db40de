// The same fixed-seed random sequence of operations runs on the plain SQLite
// storage and on the cache in front of another one; after every step both
// must give the same answers to a random choice of reads. The statements the
// two run show that the cache answers from memory.

#include "StackFixture.h"

#include <QRandomGenerator>

#include <functional>

using namespace persistent_data_entities;

namespace {

using Operation = std::function<QString(storage::Storage *)>;

// Pairs a label with an operation that runOnBoth applies to each stack in turn.
struct Step
{
    // Appended to the run's history and printed when the two stacks disagree.
    QString name;
    // Writes return an empty string, so for them only success or failure is compared. Reads return
    // the text of every answer they gather.
    Operation run;
};

// An answer, or the failure; the failure's text is the same SQLite error on
// both stacks and not compared.
QString outcome(const Operation &operation, storage::Storage *storage)
{
    // Folds every StorageException into one fixed string, so a write that both stacks reject
    // counts as the same answer. Any other exception passes through.
    try {
        return operation(storage);
    } catch (const storage::StorageException &) {
        return QStringLiteral("StorageException");
    }
}

// Draws writes and reads from one seeded QRandomGenerator, so a run is reproducible. Every value a
// step needs is drawn while the Step is built, and its lambda captures those values by value, so
// both stacks get the same arguments. Message writes consult m_truth during that build, which
// happens before runOnBoth clears the traces.
class Scenario
{
public:
    // Ids 1..userCount and 1..roomCount are seeded by the test, and anyUser and anyRoom draw only
    // from these small ranges. Writes therefore keep colliding on the same rows.
    static constexpr qint64 userCount = 6;
    static constexpr qint64 roomCount = 5;

    // Replies are drawn from the truth's top-level messages, as a client
    // replies; the cache keeps discussion charts of well-formed rooms only.
    Scenario(quint32 seed, storage::Storage *truth)
        : m_random(seed)
        , m_truth(truth)
    {
    }

    // Weights out of 100: users 8, rooms 6, memberships 12, messages 36, read marks 8, attachments
    // 16, tasks 8, properties 6.
    Step nextWrite()
    {
        // One draw picks the kind of write; the chosen helper then draws its own values.
        const int pick = int(m_random.bounded(100));
        if (pick < 8)
            return userWrite();
        if (pick < 14)
            return roomWrite();
        if (pick < 26)
            return membershipWrite();
        if (pick < 62)
            return messageWrite();
        if (pick < 70)
            return readMark();
        if (pick < 86)
            return attachmentWrite();
        if (pick < 94)
            return taskWrite();
        return propertyWrite();
    }

    Step nextRead()
    {
        // Ten entries with messageRead and derivedRead listed twice, so each of those two comes up
        // one time in five and every other read one time in ten.
        const QList<std::function<Step()>> reads {
            [this] { return userRead(); },       [this] { return roomRead(); },
            [this] { return membershipRead(); }, [this] { return messageRead(); },
            [this] { return messageRead(); },    [this] { return derivedRead(); },
            [this] { return derivedRead(); },    [this] { return attachmentRead(); },
            [this] { return taskRead(); },       [this] { return propertyRead(); }};
        // bounded(10) gives 0..9, and the chosen factory is called at once to build the Step.
        return reads.at(int(m_random.bounded(qsizetype(reads.size()))))();
    }

    // True when a draw from 0..99 falls below percent, so chance(40) holds for 40 of the 100
    // values. The test loop also calls it, so the whole run follows one random sequence.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

private:
    // bounded(6) yields 0..5, so ids run 1..6.
    qint64 anyUser() { return 1 + m_random.bounded(userCount); }
    qint64 anyRoom() { return 1 + m_random.bounded(roomCount); }
    // Ids a little beyond those handed out, so missing rows are asked for too.
    qint64 anyMessage() { return 1 + m_random.bounded(m_lastMessageId + 2); }
    // With m_lastAttachmentId at 3, bounded(5) gives 0..4 and ids 1..5, two past the last one
    // handed out.
    qint64 anyAttachment() { return 1 + m_random.bounded(m_lastAttachmentId + 2); }
    // Zero to four draws, so the list may be empty and may repeat an id. The DAO list methods thus
    // see empty and duplicate inputs.
    QList<qint64> someOf(const std::function<qint64()> &any)
    {
        QList<qint64> ids;
        for (int i = int(m_random.bounded(5)); i > 0; --i)
            ids.append(any());
        return ids;
    }
    QList<qint64> someUsers() { return someOf([this] { return anyUser(); }); }
    // The server id is kept as given; permissions are decoded and written anew.
    ServerPropertyType anyPropertyType()
    {
        // Only these two types are drawn, so property writes and reads keep meeting the same rows.
        static const QList<int> types {11, 1};
        return ServerPropertyType::fromInt(types.at(m_random.bounded(types.size())));
    }
    // Draws its own id, so the name may belong to a different user than the id it is paired with,
    // as in "updateUser 2 as user5".
    QString userName() { return QStringLiteral("user%1").arg(anyUser()); }

    Step userWrite()
    {
        const qint64 id = anyUser();
        const bool admin = chance(40);
        const QString name = userName();
        const qint64 version = m_random.bounded(1000);
        // Insert, update and delete are equally likely. With only six ids, inserts of present
        // users and updates or deletes of absent ones happen, and outcome compares how each stack
        // takes them.
        switch (m_random.bounded(3)) {
        case 0:
            return {QStringLiteral("insertUser %1").arg(id), [=](storage::Storage *s) {
                        // The insert always uses the name derived from the id, not the drawn name.
                        s->userDao()->insertUser(records::user(id, QStringLiteral("user%1").arg(id), admin));
                        return QString();
                    }};
        case 1:
            return {QStringLiteral("updateUser %1 as %2").arg(id).arg(name), [=](storage::Storage *s) {
                        // The update may give a user another user's name and sets a version from
                        // 0..999.
                        s->userDao()->updateUser(records::user(id, name, admin, version));
                        return QString();
                    }};
        default:
            return {QStringLiteral("deleteUser %1").arg(id), [=](storage::Storage *s) {
                        s->userDao()->deleteUserByUserId(id);
                        return QString();
                    }};
        }
    }

    Step roomWrite()
    {
        const qint64 id = anyRoom();
        // The time comes from 0..99999. An update writes a name built from it and a second time
        // one greater than the first.
        const qint64 time = m_random.bounded(100000);
        switch (m_random.bounded(3)) {
        case 0:
            return {QStringLiteral("insertRoom %1").arg(id), [=](storage::Storage *s) {
                        s->roomDao()->insertRoom(records::room(id, {}, time, time));
                        return QString();
                    }};
        case 1:
            return {QStringLiteral("updateRoom %1").arg(id), [=](storage::Storage *s) {
                        s->roomDao()->updateRoom(
                            records::room(id, QStringLiteral("Renamed %1").arg(time), time, time + 1));
                        return QString();
                    }};
        default:
            return {QStringLiteral("deleteRoom %1").arg(id), [=](storage::Storage *s) {
                        s->roomDao()->deleteRoomByRoomId(id);
                        return QString();
                    }};
        }
    }

    Step membershipWrite()
    {
        const qint64 userId = anyUser();
        const qint64 roomId = anyRoom();
        const bool moderator = chance(50);
        // Cases 0-3 insert (half the draws); update, delete, delete-by-user and delete-by-room
        // each take one in eight.
        switch (m_random.bounded(8)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return {QStringLiteral("insertRelation %1 %2").arg(userId).arg(roomId),
                    [=](storage::Storage *s) {
                        s->userToRoomRelationDao()->insertUserToRoomRelation(
                            records::relation(userId, roomId, moderator));
                        return QString();
                    }};
        case 4:
            return {QStringLiteral("updateRelation %1 %2").arg(userId).arg(roomId),
                    [=](storage::Storage *s) {
                        s->userToRoomRelationDao()->updateUserToRoomRelation(
                            records::relation(userId, roomId, moderator));
                        return QString();
                    }};
        case 5:
            return {QStringLiteral("deleteRelation %1 %2").arg(userId).arg(roomId),
                    [=](storage::Storage *s) {
                        s->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(userId,
                                                                                              roomId);
                        return QString();
                    }};
        case 6:
            return {QStringLiteral("deleteRelationsOfUser %1").arg(userId), [=](storage::Storage *s) {
                        s->userToRoomRelationDao()->deleteAllUserToRoomRelationsByUserId(userId);
                        return QString();
                    }};
        default:
            return {QStringLiteral("deleteRelationsOfRoom %1").arg(roomId), [=](storage::Storage *s) {
                        s->userToRoomRelationDao()->deleteAllUserToRoomRelationsByRoomId(roomId);
                        return QString();
                    }};
        }
    }

    // lastModified rises with the id and stays inside that id's hundred: id 3 gets 310 or
    // 320..369, always below 400, where id 4 starts. Author, mentions and the flag are drawn
    // fresh.
    TextMessage messageRecord(qint64 id, qint64 roomId, qint64 parentId)
    {
        const qint64 lastModified = chance(50) ? 100 * id + 10 : 100 * id + 20 + m_random.bounded(50);
        return records::message(id, anyUser(), roomId, parentId, someUsers(), chance(25),
                                lastModified);
    }

    // Reads the plain storage's discussion chart for the room. A result of 0 makes the new message
    // top-level.
    qint64 anyTopLevelMessageIn(qint64 roomId)
    {
        const QList<qint64> ids
            = m_truth->textMessageDao()->discussionChartByRoomId(roomId).topLevelTextMessageIds().list();
        return ids.isEmpty() ? 0 : ids.at(m_random.bounded(ids.size()));
    }

    // Looks in the chart of the message's own room.
    bool hasReplies(const TextMessage &message)
    {
        return m_truth->textMessageDao()
            ->discussionChartByRoomId(message.roomId())
            .hasChildTextMessages(message.textMessageId());
    }

    // The counter is incremented before use, so the first message gets id 1. Three in ten new
    // messages reply to a top-level message of the same room, so replies never nest deeper and
    // never cross rooms.
    TextMessage newMessage()
    {
        const qint64 roomId = anyRoom();
        return messageRecord(++m_lastMessageId, roomId, chance(30) ? anyTopLevelMessageIn(roomId) : 0);
    }

    // A stored message keeps its place in its discussion; one without
    // replies may move to another room.
    TextMessage changedMessage()
    {
        // The id may name no stored message; the update then targets a missing row with a random
        // room and no parent.
        const qint64 id = anyMessage();
        const TextMessage stored = m_truth->textMessageDao()->findTextMessageByTextMessageId(id);
        if (stored.isNull())
            return messageRecord(id, anyRoom(), 0);
        // Only a top-level message with no replies may change room; a reply keeps its parent and
        // its room.
        const bool movable = stored.parentTextMessageId() == 0 && !hasReplies(stored);
        return messageRecord(id, movable && chance(30) ? anyRoom() : stored.roomId(),
                             stored.parentTextMessageId());
    }

    // Never a message with replies: the engine removes a discussion whole.
    qint64 deletableMessage()
    {
        const qint64 id = anyMessage();
        const TextMessage stored = m_truth->textMessageDao()->findTextMessageByTextMessageId(id);
        // A message with replies is swapped for m_lastMessageId + 100, beyond anyMessage's reach.
        // With the last id at 10, anyMessage yields 1..12, while the swap gives 110, so the delete
        // targets a missing row.
        return !stored.isNull() && hasReplies(stored) ? m_lastMessageId + 100 : id;
    }

    Step messageWrite()
    {
        // Out of 20: insert 9, update 6, delete 4, delete of a whole room 1.
        const int pick = int(m_random.bounded(20));
        if (pick < 9) {
            const TextMessage message = newMessage();
            return {QStringLiteral("insertMessage ") + message.toString(), [=](storage::Storage *s) {
                        s->textMessageDao()->insertTextMessage(message);
                        return QString();
                    }};
        }
        if (pick < 15) {
            const TextMessage message = changedMessage();
            return {QStringLiteral("updateMessage ") + message.toString(), [=](storage::Storage *s) {
                        s->textMessageDao()->updateTextMessage(message);
                        return QString();
                    }};
        }
        if (pick < 19) {
            const qint64 id = deletableMessage();
            return {QStringLiteral("deleteMessage %1").arg(id), [=](storage::Storage *s) {
                        s->textMessageDao()->deleteTextMessageByTextMessageId(id);
                        return QString();
                    }};
        }
        // Deleting by author or id range would leave replies without their
        // parent, which no client can make.
        const qint64 roomId = anyRoom();
        return {QStringLiteral("deleteMessagesOfRoom %1").arg(roomId), [=](storage::Storage *s) {
                    s->textMessageDao()->deleteTextMessagesByRoomId(roomId);
                    return QString();
                }};
    }

    Step readMark()
    {
        // The reader is drawn before the branch, so both kinds use it; the timestamp is the fixed
        // value 9000.
        const qint64 reader = anyUser();
        if (chance(50)) {
            // The ids may be empty, repeated or missing.
            const QList<qint64> ids = someOf([this] { return anyMessage(); });
            return {QStringLiteral("markRead %1 by %2").arg(records::text(ids)).arg(reader),
                    [=](storage::Storage *s) {
                        s->textMessageDao()->setTextMessageReadTimestampsByTextMessageIds(ids, reader,
                                                                                         9000);
                        return QString();
                    }};
        }
        const qint64 roomId = anyRoom();
        return {QStringLiteral("markRoomRead %1 by %2").arg(roomId).arg(reader),
                [=](storage::Storage *s) {
                    // The method's return value is turned into text, so what each stack reports is
                    // compared as well as its effect.
                    return records::text(
                        s->textMessageDao()->setReadTimestampsForUnreadTextMessagesInRoom(roomId, reader,
                                                                                         9000));
                }};
    }

    Attachment anyAttachmentRecord(qint64 id)
    {
        // lastModified is 8000 + id plus 0..2, so id 4 gets 8004..8006. Message and room are drawn
        // apart, so an attachment's room need not be its message's room.
        const qint64 lastModified = 8000 + id + m_random.bounded(3);
        return records::attachment(id, anyMessage(), anyRoom(), lastModified);
    }

    Step attachmentWrite()
    {
        // Out of 12: 0-4 insert with a fresh id, 5-7 update, 8-9 delete by id, 10 delete by
        // message, 11 delete by room or by user with equal odds.
        const int pick = int(m_random.bounded(12));
        if (pick < 5) {
            const Attachment attachment = anyAttachmentRecord(++m_lastAttachmentId);
            return {QStringLiteral("insertAttachment ") + attachment.toString(),
                    [=](storage::Storage *s) {
                        s->attachmentDao()->insertAttachment(attachment);
                        return QString();
                    }};
        }
        if (pick < 8) {
            const Attachment attachment = anyAttachmentRecord(anyAttachment());
            return {QStringLiteral("updateAttachment ") + attachment.toString(),
                    [=](storage::Storage *s) {
                        s->attachmentDao()->updateAttachment(attachment);
                        return QString();
                    }};
        }
        // All delete targets are drawn before the switch, whichever case then uses them.
        const qint64 id = anyAttachment();
        const qint64 messageId = anyMessage();
        const qint64 roomId = anyRoom();
        const qint64 userId = anyUser();
        switch (pick) {
        case 8:
        case 9:
            return {QStringLiteral("deleteAttachment %1").arg(id), [=](storage::Storage *s) {
                        s->attachmentDao()->deleteAttachmentByAttachmentId(id);
                        return QString();
                    }};
        case 10:
            return {QStringLiteral("deleteAttachmentsOfMessage %1").arg(messageId),
                    [=](storage::Storage *s) {
                        s->attachmentDao()->deleteAttachmentsByTextMessageId(messageId);
                        return QString();
                    }};
        default:
            if (chance(50))
                return {QStringLiteral("deleteAttachmentsOfRoom %1").arg(roomId),
                        [=](storage::Storage *s) {
                            s->attachmentDao()->deleteAttachmentsByRoomId(roomId);
                            return QString();
                        }};
            return {QStringLiteral("deleteAttachmentsOfUser %1").arg(userId), [=](storage::Storage *s) {
                        s->attachmentDao()->deleteAttachmentsByUserId(userId);
                        return QString();
                    }};
        }
    }

    // The attachment id may name no row. The path is one of 100, and upload and download are
    // equally likely; pick 0 inserts, 1 updates and 2 deletes.
    Step taskWrite()
    {
        const qint64 id = anyAttachment();
        const QString path = QStringLiteral("/tmp/file%1").arg(m_random.bounded(100));
        const bool upload = chance(50);
        const int pick = int(m_random.bounded(3));
        // The label carries the pick number rather than the operation's name.
        return {QStringLiteral("%1Task %2 %3").arg(upload ? "upload" : "download").arg(pick).arg(id),
                [=](storage::Storage *s) {
                    if (upload) {
                        // The task is built inside run, so each stack receives its own object made
                        // from the same values.
                        const AttachmentUploadTask task(id, path, AttachmentUploadTaskState::Active);
                        auto *dao = s->attachmentUploadTaskDao();
                        if (pick == 0)
                            dao->insertAttachmentUploadTask(task);
                        else if (pick == 1)
                            dao->updateAttachmentUploadTask(task);
                        else
                            dao->deleteAttachmentUploadTaskByAttachmentId(id);
                    } else {
                        const AttachmentDownloadTask task(id, path,
                                                          AttachmentDownloadTaskState::Active);
                        auto *dao = s->attachmentDownloadTaskDao();
                        if (pick == 0)
                            dao->insertAttachmentDownloadTask(task);
                        else if (pick == 1)
                            dao->updateAttachmentDownloadTask(task);
                        else
                            dao->deleteAttachmentDownloadTaskByAttachmentId(id);
                    }
                    return QString();
                }};
    }

    Step propertyWrite()
    {
        const ServerPropertyType type = anyPropertyType();
        // The data is the decimal text of a number from 0..999.
        const QByteArray data = QByteArray::number(m_random.bounded(1000));
        const bool insert = chance(50);
        return {QStringLiteral("%1Property %2").arg(insert ? "insert" : "update").arg(type.name()),
                [=](storage::Storage *s) {
                    // Built inside run from the captured type and data, once for each stack.
                    const ServerProperty property = ServerProperty::fromTypeAndData(type, data);
                    if (insert)
                        s->serverPropertyDao()->insertServerProperty(property);
                    else
                        s->serverPropertyDao()->updateServerProperty(property);
                    return QString();
                }};
    }

    // Four queries joined into one string; a difference in any part fails the step. The name is
    // drawn apart from the id.
    Step userRead()
    {
        const qint64 id = anyUser();
        const QString name = userName();
        const bool admin = chance(50);
        return {QStringLiteral("users %1 %2").arg(id).arg(name), [=](storage::Storage *s) {
                    storage::UserDao *dao = s->userDao();
                    return records::text(dao->findUserByUserId(id)) + records::text(dao->findUserByUserName(name))
                           + records::text(dao->selectAllUsers())
                           + records::text(dao->selectUsersByAdminRole(admin));
                }};
    }

    Step roomRead()
    {
        const qint64 id = anyRoom();
        return {QStringLiteral("rooms %1").arg(id), [=](storage::Storage *s) {
                    return records::text(s->roomDao()->findRoomByRoomId(id))
                           + records::text(s->roomDao()->selectAllRooms());
                }};
    }

    // Includes a lookup by a possibly empty or duplicated room list and the users sharing rooms
    // with userId.
    Step membershipRead()
    {
        const qint64 userId = anyUser();
        const qint64 roomId = anyRoom();
        const QList<qint64> roomIds = someOf([this] { return anyRoom(); });
        return {QStringLiteral("memberships %1 %2").arg(userId).arg(roomId), [=](storage::Storage *s) {
                    storage::UserToRoomRelationDao *dao = s->userToRoomRelationDao();
                    return records::text(dao->selectUserToRoomRelationsByUserId(userId))
                           + records::text(dao->selectUserToRoomRelationsByRoomId(roomId))
                           + records::text(dao->selectUserToRoomRelationsByRoomIds(roomIds))
                           + records::text(dao->findUserToRoomRelationByUserIdAndRoomId(userId, roomId))
                           + records::text(dao->userIdsByMutualRooms(userId))
                           + records::text(dao->selectAllUserToRoomRelations());
                }};
    }

    // Besides lookups by id and by list, it asks for the latest messages of a room with the fixed
    // arguments 0 and 5, and for the total count.
    Step messageRead()
    {
        const qint64 id = anyMessage();
        const QList<qint64> ids = someOf([this] { return anyMessage(); });
        const qint64 roomId = anyRoom();
        return {QStringLiteral("messages %1 in %2").arg(id).arg(roomId), [=](storage::Storage *s) {
                    storage::TextMessageDao *dao = s->textMessageDao();
                    return records::text(dao->findTextMessageByTextMessageId(id))
                           + records::text(dao->selectTextMessagesByTextMessageIds(ids))
                           + records::text(dao->selectLatestTextMessagesInRoom(roomId, 0, 5))
                           + records::text(dao->textMessageCount());
                }};
    }

    // The range runs from first to first plus 0..5, so first 7 covers up to 7..12; the page size
    // is 1..4.
    Step derivedRead()
    {
        const qint64 roomId = anyRoom();
        const qint64 userId = anyUser();
        const qint64 first = anyMessage();
        const EntityIdRange range(first, first + m_random.bounded(6));
        const int pageSize = 1 + int(m_random.bounded(4));
        const QList<qint64> issueRooms = someOf([this] { return anyRoom(); });
        return {QStringLiteral("derived room %1 user %2").arg(roomId).arg(userId),
                [=](storage::Storage *s) {
                    storage::TextMessageDao *dao = s->textMessageDao();
                    // Only the rooms argument varies; the other filter arguments are fixed, and
                    // the filter is built inside run.
                    const IssueFilter filter({}, issueRooms, {}, {}, {}, {}, false);
                    return dao->textMessageIdToLastModifiedMap(roomId).toString()
                           + dao->textMessageIdToLastModifiedMap(roomId, range).toString()
                           + records::text(dao->textMessageSummaryChecksum(roomId, pageSize))
                           + records::text(dao->unreadTextMessagesSummaryByUserId(userId))
                           + records::text(dao->selectUserIdsWhoCreatedTextMessagesInRoom(roomId))
                           + records::text(dao->discussionChartByRoomId(roomId))
                           + records::text(dao->issueChart(filter));
                }};
    }

    // Mixes lookups by id, message and list with a room's last-modified maps, checksum and the
    // total count.
    Step attachmentRead()
    {
        const qint64 id = anyAttachment();
        const qint64 messageId = anyMessage();
        const QList<qint64> ids = someOf([this] { return anyAttachment(); });
        const qint64 roomId = anyRoom();
        const qint64 first = anyAttachment();
        const EntityIdRange range(first, first + m_random.bounded(6));
        const int pageSize = 1 + int(m_random.bounded(4));
        return {QStringLiteral("attachments %1 of %2 in %3").arg(id).arg(messageId).arg(roomId),
                [=](storage::Storage *s) {
                    storage::AttachmentDao *dao = s->attachmentDao();
                    return records::text(dao->findAttachmentByAttachmentId(id))
                           + records::text(dao->selectAttachmentsByTextMessageId(messageId))
                           + records::text(dao->selectAttachmentsByAttachmentIds(ids))
                           + dao->attachmentIdToLastModifiedMap(roomId).toString()
                           + dao->attachmentIdToLastModifiedMap(roomId, range).toString()
                           + records::text(dao->attachmentSummaryChecksum(roomId, pageSize))
                           + records::text(dao->attachmentCount());
                }};
    }

    // Looks up both task kinds for one attachment id and lists all tasks of each kind.
    Step taskRead()
    {
        const qint64 id = anyAttachment();
        return {QStringLiteral("tasks %1").arg(id), [=](storage::Storage *s) {
                    return s->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(id).toString()
                           + records::text(s->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks())
                           + s->attachmentDownloadTaskDao()->findAttachmentDownloadTaskByAttachmentId(id).toString()
                           + records::text(s->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks());
                }};
    }

    Step propertyRead()
    {
        const ServerPropertyType type = anyPropertyType();
        return {QStringLiteral("property %1").arg(type.name()), [=](storage::Storage *s) {
                    return records::text(s->serverPropertyDao()->findServerPropertyByServerPropertyType(type));
                }};
    }

    // Shared with the test loop through chance, so one generator drives the whole run.
    QRandomGenerator m_random;
    // The plain stack, used only to shape message writes; Scenario does not own it.
    storage::Storage *m_truth;
    // Highest id newMessage has handed out. It never goes down when messages are deleted, so
    // deleted ids keep being drawn.
    qint64 m_lastMessageId = 0;
    qint64 m_lastAttachmentId = 0;
};

// Opens a plain and a cached stack on separate files in the temp directory and traces the SQL run
// on each file.
class DifferentialTest : public test_support::LogCapturingTest
{
protected:
    // The base SetUp runs first; each trace is attached to the same file its stack uses.
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_plain = openStack(StackKind::Plain, path(QStringLiteral("plain.db")));
        m_cached = openStack(StackKind::Cached, path(QStringLiteral("cached.db")));
        m_plainTrace.attach(path(QStringLiteral("plain.db")));
        m_cachedTrace.attach(path(QStringLiteral("cached.db")));
    }

    // Traces are detached before the stacks are destroyed, the cached stack before the plain one,
    // and the base TearDown runs last.
    void TearDown() override
    {
        m_plainTrace.detach();
        m_cachedTrace.detach();
        m_cached.reset();
        m_plain.reset();
        LogCapturingTest::TearDown();
    }

    QString path(const QString &name) { return tempPath() + QLatin1Char('/') + name; }

    // Runs on both; a different answer fails with the steps that led there.
    void runOnBoth(const Step &step)
    {
        // The name is appended before running, so the failing step is the last line printed.
        m_history.append(step.name);
        m_plainTrace.clear();
        m_cachedTrace.clear();
        // Plain runs first, then cached, with the same Step and so the same captured arguments.
        const QString plain = outcome(step.run, m_plain.get());
        const QString cached = outcome(step.run, m_cached.get());
        // SELECT counts accumulate per step, after both stacks have run.
        m_plainSelects += m_plainTrace.selects().size();
        m_cachedSelects += m_cachedTrace.selects().size();
        // Prints the latest 25 step names, newest last. ASSERT_EQ only returns from this method,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(plain, cached) << "after:\n" << m_history.mid(m_history.size() - 25).join(QLatin1Char('\n')).toStdString();
    }

    // Casts the cached stack's storage to StorageCache; used only to clear its caches.
    storage_cache::StorageCache *cache() { return static_cast<storage_cache::StorageCache *>(m_cached.get()); }

    std::unique_ptr<storage::Storage> m_plain;
    std::unique_ptr<storage::Storage> m_cached;
    SqlTrace m_plainTrace;
    SqlTrace m_cachedTrace;
    QStringList m_history;
    qsizetype m_plainSelects = 0;
    qsizetype m_cachedSelects = 0;
};

TEST_F(DifferentialTest, CacheAnswersAsThePlainStorageAtEveryStep)
{
    // The plain stack is the truth for message shapes, and the fixed seed makes every run draw the
    // same steps.
    Scenario scenario(20261212, m_plain.get());
    // Seeding goes through runOnBoth, so these inserts are compared and their queries counted too.
    for (qint64 id = 1; id <= Scenario::userCount; ++id)
        runOnBoth({QStringLiteral("seed user"), [id](storage::Storage *s) {
                       s->userDao()->insertUser(records::user(id, QStringLiteral("user%1").arg(id)));
                       return QString();
                   }});
    for (qint64 id = 1; id <= Scenario::roomCount; ++id)
        runOnBoth({QStringLiteral("seed room"), [id](storage::Storage *s) {
                       s->roomDao()->insertRoom(records::room(id));
                       return QString();
                   }});

    // 2000 rounds of one write followed by four reads: 2000 writes and 8000 reads in all.
    for (int step = 0; step < 2000; ++step) {
        ASSERT_NO_FATAL_FAILURE(runOnBoth(scenario.nextWrite()));
        for (int read = 0; read < 4; ++read)
            ASSERT_NO_FATAL_FAILURE(runOnBoth(scenario.nextRead()));
        // Lets queued Qt events be delivered between steps in about one round in five.
        if (scenario.chance(20))
            QCoreApplication::processEvents();
        // Forgetting must never change an answer, only its cost.
        if (scenario.chance(1))
            cache()->clearAllCaches();
    }

    // Many reads of the mix pass through, and each checked message write
    // reads its row twice; still the cache runs far fewer queries.
    std::printf("SELECT statements: plain %lld, cached %lld\n", qint64(m_plainSelects),
                qint64(m_cachedSelects));
    // Integer arithmetic: with 30000 plain SELECTs the cached stack must stay below 20000.
    EXPECT_LT(m_cachedSelects, m_plainSelects * 2 / 3);
}

} // namespace
