/*
 * Checks the Web API's routes end to end against a running server. The fixture creates users and
 * rooms through the engine; each test makes curl requests and compares status codes, JSON keys,
 * ids and error texts with the engine's data. Table-driven tests make one request per row, under a
 * trace naming the row. Further tests cover Web posts and binary clients seeing each other's
 * messages, posts answered only after their writes are stored or rolled back, storage refusals
 * answered as 500, and pending requests destroyed with their server.
 */
#include "WebApiFixture.h"

#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"

#include "HalvexServer.h"
#include "impl/JsonRequestHandler.h"
#include "impl/JsonRequestHandlerTask.h"
#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"

#include "attachments/Attachment.h"
#include "prime/Clock.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageProperties.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace {

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;

// A missing key gives 0 in its place, so the list also shows how many objects came back.
QList<qint64> idsOf(const QJsonArray &objects, const char *key)
{
    QList<qint64> ids;
    for (const QJsonValue &object : objects)
        ids.append(object.toObject().value(QLatin1String(key)).toInteger());
    return ids;
}

// alice and bob share the public room Workshop and a private room; carol
// has a room of her own; root is an administrator in no room.
class WebApiRoutesTest : public WebApiFixture
{
protected:
    void SetUp() override
    {
        WebApiFixture::SetUp();
        // A skipped test stops here, before any user or room is made.
        if (IsSkipped())
            return;
        m_aliceId = createUser("alice", "a-secret");
        m_bobId = createUser("bob", "b-secret");
        m_carolId = createUser("carol", "c-secret");
        // The third argument makes root an administrator; root is put in no room.
        createUser("root", "r-secret", true);
        m_workshopId = createRoom("Workshop", {m_aliceId, m_bobId});
        m_privateId = createPrivateRoom(m_aliceId, m_bobId);
        m_carolsRoomId = createRoom("Carol's", {m_carolId});
    }

    qint64 createPrivateRoom(qint64 firstId, qint64 secondId)
    {
        // The id is taken first because each relation must name the room. The room itself gets no
        // name, so RoomsAreNamedAsTheCallerSeesThem expects each member to see it under the other
        // member's name.
        const qint64 now = Clock::current().utcMillis();
        const qint64 roomId = m_engine->roomEngine()->nextRoomId();
        UserToRoomRelationList relations;
        relations.append(UserToRoomRelation(firstId, roomId, {}));
        relations.append(UserToRoomRelation(secondId, roomId, {}));
        m_engine->roomEngine()->createRoom(Room(roomId, RoomType::Private, QString(), {}, now, now),
                                           relations);
        return roomId;
    }

    qint64 postAs(qint64 userId, qint64 parentId, const QString &text)
    {
        // Every post goes into Workshop whoever the caller is; a parentId of 0 gives a top-level
        // message, as the binary event for a Web post also reports.
        return m_engine->textMessageEngine()->createNewTextMessage(
            userId, m_workshopId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
            text, TextMessageProperties());
    }

    QString messagesPath(qint64 roomId) const
    {
        return QStringLiteral("/api/v1/rooms/%1/messages").arg(roomId);
    }

    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_workshopId = 0;
    qint64 m_privateId = 0;
    qint64 m_carolsRoomId = 0;
};

TEST_F(WebApiRoutesTest, EveryRouteAnswersItsMembersWhenAllowed)
{
    const QByteArray sessionHex = webLogin("alice", "a-secret");
    ASSERT_FALSE(sessionHex.isEmpty());
    const QStringList alice = bearer(sessionHex);
    const QStringList root = basic("root", "r-secret");
    const QStringList health {"cpuUsageByCurrentProcess",
                              "cpuUsageByMainThread",
                              "diskSpaceUsedByAttachments",
                              "diskSpaceUsedByDatabase",
                              "freeRam",
                              "httpStatusCode",
                              "maxProtocolVersion",
                              "minProtocolVersion",
                              "ramUsedByCurrentProcess",
                              "serverVersion",
                              "timestamp",
                              "totalCpuUsage",
                              "totalDiskSpace",
                              "totalRam",
                              "uptime"};
    const struct
    {
        const char *name;
        const char *method;
        QString path;
        QStringList credentials;
        QStringList keys;
    } rows[] {
        {"rooms", "GET", "/api/v1/rooms", alice, {"httpStatusCode", "rooms"}},
        {"users", "GET", "/api/v1/users", alice, {"httpStatusCode", "users"}},
        {"messages",
         "GET",
         messagesPath(m_workshopId),
         alice,
         {"httpStatusCode", "messages", "roomId"}},
        {"status", "GET", "/api/v1/status", alice, {"httpStatusCode", "userId", "userSessionId"}},
        {"server health of an administrator", "GET", "/api/v1/server-health", root, health},
        {"logout", "POST", "/api/v1/logout", alice, {"httpStatusCode"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // -X sets only the method, so logout is a POST with no body. It is the last row so that
        // the rows before it can still use alice's session.
        const WebAnswer answer
            = webRequest(row.credentials + QStringList {"-X", row.method, url(row.path)});
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        // QJsonObject::keys returns names sorted, so each row lists its keys alphabetically, and
        // any extra or missing field fails the row.
        EXPECT_EQ(answer.json.keys(), row.keys);
        // Exactly one Content-Type header is expected, with no charset parameter.
        EXPECT_EQ(answer.headers("Content-Type"), QList<QByteArray> {"application/json"});
    }
}

TEST_F(WebApiRoutesTest, RefusedAndMalformedRequestsAreAnsweredAsFailures)
{
    const QStringList alice = basic("alice", "a-secret");
    const QString refusal = QStringLiteral("Cannot create RequestHandler for ");
    const QString wrongPath = QStringLiteral("Wrong request path");
    // Twenty digits is beyond the range of qint64; the rows using this path expect 400 without an
    // error text.
    const QString tooLargeId = QStringLiteral("/api/v1/rooms/99999999999999999999/messages");
    // Access refusals answer 403 and name the request type that could not be handled. Malformed
    // requests answer 400: with "Wrong request path" when no route matches, and with no error text
    // when a route matched but its id or body is unusable.
    const struct
    {
        const char *name;
        const char *method;
        QString path;
        QByteArray body;
        int status;
        QString errorText;
    } rows[] {
        {"server health of a non-administrator",
         "GET",
         "/api/v1/server-health",
         {},
         403,
         refusal + "ServerHealthRequest"},
        {"messages of another's room",
         "GET",
         messagesPath(m_carolsRoomId),
         {},
         403,
         refusal + "TextMessagesInRoomRequest"},
        {"messages of no room",
         "GET",
         messagesPath(987654),
         {},
         403,
         refusal + "TextMessagesInRoomRequest"},
        {"post into another's room", "POST", messagesPath(m_carolsRoomId), R"({"content": "hi"})",
         403, refusal + "CreateTextMessageRequest"},
        {"messages of a room id beyond 64 bits", "GET", tooLargeId, {}, 400, QString()},
        {"post into a room id beyond 64 bits", "POST", tooLargeId, R"({"content": "hi"})", 400,
         QString()},
        {"post without JSON", "POST", messagesPath(m_workshopId), "content=hi", 400, QString()},
        {"post without a body", "POST", messagesPath(m_workshopId), "", 400, QString()},
        {"unknown path", "GET", "/api/v1/nosuch", {}, 400, wrongPath},
        {"login by GET", "GET", "/api/v1/login", {}, 400, wrongPath},
        {"rooms by POST", "POST", "/api/v1/rooms", "{}", 400, wrongPath},
        {"other API version", "GET", "/api/v2/rooms", {}, 400, wrongPath},
        {"room id that is no number", "GET", "/api/v1/rooms/x/messages", {}, 400, wrongPath},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList arguments = alice + QStringList {"-X", row.method};
        // Only POST rows carry a body; an empty one is still passed to --data-binary, which gives
        // the "post without a body" row.
        if (row.method == QLatin1String("POST"))
            arguments << "--data-binary" << QString::fromUtf8(row.body);
        const WebAnswer answer = webRequest(arguments + QStringList {url(row.path)});
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.errorText(), row.errorText);
        // Every failure also repeats its status inside the JSON body.
        EXPECT_EQ(answer.json.value("httpStatusCode").toInt(), row.status);
    }
    // The refused posts into carol's room must have stored nothing there.
    EXPECT_TRUE(m_engine->textMessageEngine()
                    ->selectNextTextMessagesInRoom(m_carolsRoomId, 0, 0, 10)
                    .isEmpty());
}

TEST_F(WebApiRoutesTest, RoomsAreNamedAsTheCallerSeesThem)
{
    const WebAnswer alices = get("/api/v1/rooms", basic("alice", "a-secret"));
    const WebAnswer bobs = get("/api/v1/rooms", basic("bob", "b-secret"));
    const WebAnswer carols = get("/api/v1/rooms", basic("carol", "c-secret"));

    // Rooms are keyed by id so that the comparison does not depend on their order in the list.
    const auto namesOf = [](const WebAnswer &answer) {
        QMap<qint64, QString> names;
        for (const QJsonValue &room : answer.json.value("rooms").toArray())
            names.insert(room.toObject().value("roomId").toInteger(),
                         room.toObject().value("displayName").toString());
        return names;
    };
    // The shared room keeps its own name for both members, while the private room is named after
    // the other member.
    EXPECT_EQ(namesOf(alices),
              (QMap<qint64, QString> {{m_workshopId, "Workshop"}, {m_privateId, "bob"}}));
    EXPECT_EQ(namesOf(bobs),
              (QMap<qint64, QString> {{m_workshopId, "Workshop"}, {m_privateId, "alice"}}));
    EXPECT_EQ(namesOf(carols), (QMap<qint64, QString> {{m_carolsRoomId, "Carol's"}}));

    // The second entry of alice's list is expected to be the private room, created after Workshop;
    // the sorted key list pins the exact fields a room carries.
    const QJsonObject privateRoom = alices.json.value("rooms").toArray().at(1).toObject();
    EXPECT_EQ(privateRoom.value("roomType").toString(), "Private");
    EXPECT_EQ(privateRoom.keys(),
              (QStringList {"createdUtc", "displayName", "lastModifiedUtc", "roomId", "roomType"}));
}

TEST_F(WebApiRoutesTest, UsersAreThoseTheCallerMaySee)
{
    const WebAnswer alices = get("/api/v1/users", basic("alice", "a-secret"));
    const WebAnswer carols = get("/api/v1/users", basic("carol", "c-secret"));
    // Each caller sees only users who share a room with them: alice sees bob through Workshop, and
    // carol only herself; root, in no room, appears to neither.
    EXPECT_EQ(idsOf(alices.json.value("users").toArray(), "userId"),
              (QList<qint64> {m_aliceId, m_bobId}));
    EXPECT_EQ(idsOf(carols.json.value("users").toArray(), "userId"), QList<qint64> {m_carolId});

    const QJsonObject bob = alices.json.value("users").toArray().at(1).toObject();
    EXPECT_EQ(bob.value("userName").toString(), "bob");
    // Neither a fresh hash of bob's password nor his stored hash, from its third '$'-separated
    // field on, may appear anywhere in the user list.
    EXPECT_FALSE(alices.body.contains(User::passwordHashFromPassword("b-secret").toLatin1()));
    const QString bobsStoredText = m_engine->userEngine()->findUserByUserId(m_bobId).passwordHash();
    EXPECT_FALSE(alices.body.contains(bobsStoredText.section(QLatin1Char('$'), 2).toLatin1()));
}

// Without a direction the pages run from the oldest message towards newer
// ones, each continuing after the greatest id received; "forward" pages run
// from the newest towards older ones. Every page lists ascending ids.
TEST_F(WebApiRoutesTest, MessagePagesRunAsTheQueryAsks)
{
    // The 0 at index 0 makes m[i] the i-th message posted; alice posts the odd ones and bob the
    // even ones.
    QList<qint64> m {0}; // m[1] .. m[5], oldest first
    for (int i = 1; i <= 5; ++i)
        m.append(postAs(i % 2 ? m_aliceId : m_bobId, 0, QStringLiteral("message %1").arg(i)));
    // Both replies hang under m[2], so pages without a parent leave them out, and ?parent= lists
    // only them.
    const qint64 reply1 = postAs(m_bobId, m[2], QStringLiteral("reply 1"));
    const qint64 reply2 = postAs(m_aliceId, m[2], QStringLiteral("reply 2"));

    // Worked example: ?cursor=m[2]&limit=2 continues after m[2] and gives m[3], m[4]; with
    // direction=forward and cursor m[4] the page runs older and gives m[2], m[3], still ascending.
    // Unusable limits (not a number, 0, negative, 4294967297 which is 2^32 + 1) give empty pages,
    // while cursor=abc or -1 acts as no cursor.
    const struct
    {
        QString query;
        QList<qint64> ids;
    } rows[] {
        {"", {m[1], m[2], m[3], m[4], m[5]}},
        {"?limit=2", {m[1], m[2]}},
        {"?direction=backward&limit=2", {m[1], m[2]}},
        {"?direction=back&limit=1", {m[1]}},
        {"?cursor=-1&limit=2", {m[1], m[2]}},
        {QStringLiteral("?cursor=%1&limit=2").arg(m[2]), {m[3], m[4]}},
        {"?direction=forward&limit=2", {m[4], m[5]}},
        {"?direction=Backward&limit=2", {m[4], m[5]}},
        {QStringLiteral("?direction=forward&cursor=%1&limit=2").arg(m[4]), {m[2], m[3]}},
        {QStringLiteral("?parent=%1").arg(m[2]), {reply1, reply2}},
        {"?parent=-1&limit=1", {m[1]}},
        {"?limit=abc", {}},
        {"?limit=0", {}},
        {"?limit=4294967297", {}},
        {"?limit=-7", {}},
        {"?cursor=abc&limit=1", {m[1]}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.query));
        const WebAnswer answer
            = get(messagesPath(m_workshopId) + row.query, basic("alice", "a-secret"));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        // Every page names its room, an empty one included.
        EXPECT_EQ(answer.json.value("roomId").toInteger(), m_workshopId);
        EXPECT_EQ(idsOf(answer.json.value("messages").toArray(), "messageId"), row.ids);
    }
}

TEST_F(WebApiRoutesTest, MessagesCarryTheirOwnAttachmentsOnly)
{
    const qint64 withFiles = postAs(m_aliceId, 0, "two files");
    const qint64 plain = postAs(m_bobId, 0, "no files");
    const qint64 elsewhere = postAs(m_aliceId, 0, "a file on the next page");
    // The attachments are created straight in the engine, with no file stored, since only their
    // listing is checked.
    engine::AttachmentEngine *attachments = m_engine->attachmentEngine();
    const qint64 first = attachments->createNewAttachment(withFiles, "a.pdf", 10).attachmentId();
    const qint64 second = attachments->createNewAttachment(withFiles, "b.png", 20).attachmentId();
    attachments->createNewAttachment(elsewhere, "c.txt", 30);

    // limit=2 stops after the second message, so c.txt, attached to the third, must be absent from
    // the whole body.
    const WebAnswer answer
        = get(messagesPath(m_workshopId) + "?limit=2", basic("alice", "a-secret"));
    const QJsonArray messages = answer.json.value("messages").toArray();
    ASSERT_EQ(idsOf(messages, "messageId"), (QList<qint64> {withFiles, plain}));
    const QJsonArray files = messages.at(0).toObject().value("attachments").toArray();
    EXPECT_EQ(idsOf(files, "attachmentId"), (QList<qint64> {first, second}));
    EXPECT_EQ(files.at(1).toObject().value("fileName").toString(), "b.png");
    EXPECT_EQ(files.at(1).toObject().value("textMessageId").toInteger(), withFiles);
    EXPECT_EQ(messages.at(1).toObject().value("attachments").toArray(), QJsonArray());
    EXPECT_FALSE(answer.body.contains("c.txt"));
}

// The Web API and the binary protocol share one room: each hears the other.
TEST_F(WebApiRoutesTest, WebPostsReachBinaryClientsAndTheirPostsAreRead)
{
    settleDataSync();
    const std::unique_ptr<TestClient> bob = loggedInClient("bob", "b-secret");
    ASSERT_TRUE(bob);
    const QStringList alice = basic("alice", "a-secret");
    // Non-ASCII letters and a character outside the Basic Multilingual Plane check that the round
    // trip through the JSON body and the binary event keeps every code point.
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \U0001F600 from the web");

    const WebAnswer posted = post(messagesPath(m_workshopId),
                                  QJsonDocument(QJsonObject {{"content", text}}).toJson(), alice);
    EXPECT_EQ(posted.status, 200) << posted.body.constData();
    // A successful post answers with the status alone and no message id.
    EXPECT_EQ(posted.json, QJsonObject({{"httpStatusCode", 200}}));
    // bob, a Workshop member on the binary protocol, is told of the Web post with alice as sender
    // and plain-text markup.
    const auto event = bob->expectPassingOver<TextMessageCreatedEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->textMessage().text(), text);
    EXPECT_EQ(event->textMessage().userId(), m_aliceId);
    EXPECT_EQ(event->textMessage().roomId(), m_workshopId);
    EXPECT_EQ(event->textMessage().textMarkupType(), TextMarkupType::TextPlain);
    EXPECT_EQ(event->textMessage().parentTextMessageId(), 0);

    bob->send(CreateTextMessageRequest(bob->nextRequestId(), m_workshopId, 0,
                                       TextMessageType::Regular, TextMarkupType::TextMarkdown,
                                       "*answer* from bob", QByteArray()));
    const auto created = bob->expectPassingOver<CreateTextMessageResponse>();
    ASSERT_TRUE(created);

    // Messages come oldest first, so bob's Markdown post is the second; its markup type is given
    // by the enum's name.
    const QJsonArray messages
        = get(messagesPath(m_workshopId), alice).json.value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    const QJsonObject last = messages.at(1).toObject();
    EXPECT_EQ(last.value("messageId").toInteger(), created->createdTextMessageId());
    EXPECT_EQ(last.value("userId").toInteger(), m_bobId);
    EXPECT_EQ(last.value("text").toString(), "*answer* from bob");
    EXPECT_EQ(last.value("markupType").toString(), "TextMarkdown");
}

// An answer reports a change only once it is stored: when the turn's writes
// are rolled back, the post that made them is answered as failed, with 507
// for a full disk; a read whose answer waited with them is answered as it is.
TEST_F(WebApiRoutesTest, APostWhoseWritesAreRolledBackIsAnsweredAsFailedAReadIsNot)
{
    tcp_connection::OutgoingMessageGate *gate
        = m_server->tcpConnectionPool()->outgoingMessageGate();
    // A commit that does not come: the answer waits until the timer below
    // rolls the writes back.
    QObject::disconnect(m_engine, &engine::Engine::writesCommitted, gate,
                        &tcp_connection::OutgoingMessageGate::release);
    // Every answer is now held; the timer below discards whatever is held every 5 ms, as if a full
    // disk had forced a rollback.
    gate->setHoldCondition([] { return true; });
    QTimer rollback;
    // A rollback happens only while an answer is held, so the critical lines count held answers:
    // one after the post, two after the read.
    QObject::connect(&rollback, &QTimer::timeout, gate, [gate] {
        if (gate->heldCount() > 0)
            gate->discardAfterRollBack(storage::StorageFailureCause::DiskFull);
    });
    rollback.start(5);

    const WebAnswer posted = post(messagesPath(m_workshopId),
                                  QJsonDocument(QJsonObject {{"content", "lost"}}).toJson(),
                                  basic("alice", "a-secret"));
    // 507 corresponds to the DiskFull cause given to the rollback.
    EXPECT_EQ(posted.status, 507) << posted.body.constData();
    EXPECT_EQ(posted.errorText(), "The server could not store the change: the disk is full");
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the disk is full):"), 1)
        << qPrintable(logs().dump());

    // The read is held and rolled back as well, but since it changed nothing it is answered 200.
    const WebAnswer read = get(messagesPath(m_workshopId), basic("alice", "a-secret"));
    EXPECT_EQ(read.status, 200) << read.body.constData();
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the disk is full):"), 2);
}

// A change the storage refuses is answered as a server error, and the server
// goes on serving: the failure does not reach the event loop.
TEST_F(WebApiRoutesTest, APostTheStorageRefusesIsAnsweredAsAServerError)
{
    const auto refuseMessages = [this](bool refuse) {
        // The temporary trigger aborts each insert into TEXT_MESSAGE on that connection, so the
        // storage refuses the post; dropping the trigger lets the next post through.
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        ASSERT_TRUE(query.exec(
                refuse ? QStringLiteral("CREATE TEMP TRIGGER REFUSE_MESSAGES BEFORE INSERT ON "
                                        "TEXT_MESSAGE BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                       : QStringLiteral("DROP TRIGGER REFUSE_MESSAGES")));
    };
    const QStringList alice = basic("alice", "a-secret");
    const QByteArray body = QJsonDocument(QJsonObject {{"content", "refused"}}).toJson();
    refuseMessages(true);
    const WebAnswer refused = post(messagesPath(m_workshopId), body, alice);
    EXPECT_EQ(refused.status, 500) << refused.body.constData();
    EXPECT_EQ(refused.errorText(), "The server could not store the change.");
    EXPECT_EQ(criticalCountStartingWith("Request failed: CreateTextMessageRequest"), 1)
        << qPrintable(logs().dump());

    refuseMessages(false);
    // The same body now answers 200, showing that the server still serves after the failure.
    EXPECT_EQ(post(messagesPath(m_workshopId), body, alice).status, 200);
}

// A Web API request still at work when its server is destroyed (an upload's
// hash on its thread, a step still to start) goes with the server, and its
// tasks with it: their next step would reach the engine through the server.
TEST_F(WebApiRoutesTest, ARequestAtWorkGoesWithItsServer)
{
    class WaitingTask : public http_request_processor_impl::JsonRequestHandlerTask
    {
    public:
        using JsonRequestHandlerTask::JsonRequestHandlerTask;
        // start does nothing, so the task stays pending like a step not yet started.
        void start() override {}
    };
    auto *handler = new http_request_processor_impl::JsonRequestHandler;
    // The handler gets the server's request processor and an otherwise empty context; the test
    // keeps only QPointers, which turn null once their objects are deleted.
    handler->setContext(-1, QByteArray(), nullptr, m_processor, QString());
    const QPointer<QObject> watchedHandler(handler);
    const QPointer<QObject> watchedTask(new WaitingTask(handler));

    // Destroying the server must delete both objects; if either survives, its pointer stays set
    // and the test fails.
    m_server.reset();

    EXPECT_TRUE(watchedHandler.isNull());
    EXPECT_TRUE(watchedTask.isNull());
}

} // namespace
