/*
 * Builds seed request sequences for the server fuzz target from the server's initial data, such as
 * user ids, a room id and that room's last text message id, so that each request reaches a real
 * handler. The fixture starts a live server instance, and failedRequests replays each seed over a
 * fresh client after the set-up its role needs, matching answers to request ids. When an
 * environment variable names a folder, the seeds are written there as corpus files along with a
 * dictionary of message type bytes. A separate test checks how Input::fromBytes splits raw bytes
 * at separators.
 */
#include "../fuzz/ServerFuzzInput.h"

#include "HalvexServer.h"
#include "HalvexServerInstance.h"
#include "TestCertificateStorage.h"

#include "TestClient.h"
#include "framework/Request.h"
#include "framework/Response.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/rooms/CreatePublicRoomRequest.h"
#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/server_administration/ServerHealthRequest.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/SetPresenceStatusRequest.h"
#include "messages/sessions/UserSessionInfosRequest.h"
#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionRequest.h"
#include "messages/text_messages/TextMessagesInRoomRequest.h"
#include "messages/users/CreateUserRequest.h"
#include "messages/users/SearchUserRequest.h"
#include "messages/users/UsersByUserIdsRequest.h"

#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "prime/Clock.h"
#include "prime/HostPort.h"
#include "serialization/DataFrame.h"
#include "test_support/LogCapturingTest.h"
#include "text_messages/TextMessage.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>
#include <vector>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using server_fuzz_input::Role;

namespace {

// The folder that HALVEX_WRITE_SERVER_FUZZ_FILES names (the fuzz/ folder of
// this library) receives the seeds of ServerFuzzer in corpus/ServerFuzzer/
// and its dictionary, ServerFuzzer.dict.
const char *const outputVariable = "HALVEX_WRITE_SERVER_FUZZ_FILES";
// Serves as both the corpus subfolder name and the base name of the dictionary file.
const char *const fuzzerName = "ServerFuzzer";

// A named message sequence sent under one role; the name becomes the seed's corpus file name.
struct Seed
{
    QString name;
    Role role;
    std::vector<std::shared_ptr<NetworkMessage>> messages;

    // Serializes each message with toByteArray(false) into one payload, keeping the order of
    // messages.
    server_fuzz_input::Input input() const
    {
        server_fuzz_input::Input input{role, {}};
        for (const auto &message : messages)
            input.payloads.append(message->toByteArray(false));
        return input;
    }
};

// Lets one seed list hold different message types as shared_ptr<NetworkMessage>, forwarding the
// arguments to T's constructor.
template<typename T, typename... Args>
std::shared_ptr<NetworkMessage> message(Args &&...args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The server the fuzz target runs, over the same initial data: the seeds'
// ids are those of that data.
class ServerFuzzSeedTest : public test_support::LogCapturingTest
{
protected:
    // Port 0 lets the system choose a free port, which failedRequests later reads back through
    // listeningHostPort. The certificate must be stored in the storage folder before start.
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        CommandLineArgs args;
        args.m_listen = HostPort(QStringLiteral("127.0.0.1"), 0);
        args.m_storageDir = tempPath() + QStringLiteral("/storage");
        ASSERT_TRUE(storeTestCertificateIn(args.m_storageDir));
        m_instance = std::make_unique<HalvexServerInstance>(args, nullptr);
        ASSERT_TRUE(m_instance->start());
    }
    // Destroys the server before the base class tears down.
    void TearDown() override
    {
        m_instance.reset();
        LogCapturingTest::TearDown();
    }

    engine::Engine *engine() const { return m_instance->engine(); }
    // Relies on the role's account already existing in the initial data; the id comes from looking
    // up its user name.
    qint64 userIdOf(Role role) const
    {
        return engine()->userEngine()->findUserByUserName(server_fuzz_input::accountOf(role).userName).userId();
    }

    // Sequences as a client sends them, in the order they run: the later
    // ones may change what the earlier ones read.
    std::vector<Seed> seeds() const
    {
        const qint64 bobId = userIdOf(Role::User);
        const qint64 adminId = userIdOf(Role::Administrator);
        // Bob's rooms feed the room list request, and the first of them becomes the room that
        // every later request targets.
        const QList<qint64> roomIds = engine()->userToRoomRelationEngine()->roomIdsByUserId(bobId);
        // Falls back to room id 1 when Bob has no rooms.
        const qint64 roomId = roomIds.value(0, 1);
        // The last message in the room is the target of the reaction, and one above its id is the
        // starting point for backward paging.
        const qint64 textMessageId = engine()->textMessageEngine()->lastTextMessageInRoom(roomId).textMessageId();
        const qint64 now = Clock::current().utcMillis();
        const QString bob = server_fuzz_input::accountOf(Role::User).userName;
        const QString bobsPassword = server_fuzz_input::accountOf(Role::User).password;
        // Request ids start again at 1 in each seed because each seed runs on its own client. The
        // Raw seed does its own handshake and login inside its payloads.
        return {
                {QStringLiteral("handshake_login_ping"), Role::Raw,
                 {message<HandshakeRequest>(1, 21, HostPort("127.0.0.1", 0),
                                            QList<NetworkMessageType>{
                                                    NetworkMessageType::NetworkMessageWithCompressedArgsDataMark}),
                  message<LoginRequest>(2, bob, bobsPassword, ClientType::Windows, QString(), true),
                  message<PingRequest>(3, now, qint16(0))}},
                {QStringLiteral("wrong_password"), Role::Handshaken,
                 {message<LoginRequest>(1, bob, QStringLiteral("wrong"), ClientType::Android,
                                        QStringLiteral("device"), false)}},
                {QStringLiteral("read_rooms_users_and_messages"), Role::User,
                 {message<RoomsByRoomIdsRequest>(1, roomIds),
                  message<UsersByUserIdsRequest>(2, QList<qint64>{bobId, adminId}),
                  message<LatestTextMessagesInRoomRequest>(3, roomId, 0, 100),
                  message<TextMessagesInRoomRequest>(4, roomId, 0, textMessageId + 1, 50,
                                                     TextMessagesInRoomDirection::Backward),
                  message<SearchUserRequest>(5, QStringLiteral("al")),
                  message<SetPresenceStatusRequest>(6, PresenceStatus::Away)}},
                {QStringLiteral("write_and_react"), Role::User,
                 {message<CreateTextMessageRequest>(1, roomId, 0, TextMessageType::Regular,
                                                    TextMarkupType::TextPlain, QStringLiteral("hello *all*"),
                                                    QByteArray()),
                  message<SetTextMessageUserReactionRequest>(2, textMessageId, QStringLiteral("👍")),
                  message<CreateAttachmentRequest>(3, roomId, -1, QStringLiteral("notes.txt"), qint64(5))}},
                {QStringLiteral("administer"), Role::Administrator,
                 {message<CreateUserRequest>(1, QStringLiteral("carol"), QStringLiteral("c4r0l!"),
                                             UserProperties()),
                  message<CreatePublicRoomRequest>(2, QStringLiteral("fuzz room")),
                  message<UserSessionInfosRequest>(3, bobId),
                  message<ServerHealthRequest>(4)}},
        };
    }

    // Sends the seed as the fuzz target does, after the same set-up for its
    // role; the request types answered with an error, or never.
    QStringList failedRequests(const Seed &seed)
    {
        // A new client per seed keeps sessions and request ids from carrying over between seeds.
        halvex_test_client::TestClient client;
        if (!client.connectTo(m_instance->server()->listeningHostPort().port()))
            return {QStringLiteral("connection")};
        // Raw skips all set-up, Handshaken stops after the handshake, and User and Administrator
        // also log in.
        if (seed.role != Role::Raw && !client.handshake())
            return {QStringLiteral("handshake")};
        if (seed.role == Role::User || seed.role == Role::Administrator) {
            const server_fuzz_input::Account account = server_fuzz_input::accountOf(seed.role);
            const auto login = client.login(account.userName, account.password);
            // Set-up fails both when no login answer arrives and when the answer's status is not
            // Success.
            if (!login || login->status() != LoginResponseStatus::Success)
                return {QStringLiteral("login")};
        }
        // Maps request id to type name; two requests with the same id would leave only the later
        // one here.
        QHash<int, QString> pending;
        for (const QByteArray &payload : seed.input().payloads) {
            // Every payload is framed and sent before any answer is read.
            client.sendRaw(DataFrame(payload).toByteArray());
            // Parses the payload again to learn its request id; messages that are not requests are
            // not awaited.
            const auto sent = NetworkMessage::createFromByteArray(payload);
            if (sent && sent->isRequest())
                pending.insert(static_cast<const Request &>(*sent).requestId(), sent->type().name());
        }
        QStringList failed;
        while (!pending.isEmpty()) {
            const std::unique_ptr<NetworkMessage> message = client.nextMessage();
            // When no further message arrives, every request still pending is reported as failed.
            if (!message)
                return failed + pending.values();
            // A server error event is recorded, but the loop keeps waiting for the pending
            // requests.
            if (message->type() == ServerErrorEvent::messageType)
                failed.append(message->toString());
            if (!message->isResponse())
                continue;
            const auto &response = static_cast<const Response &>(*message);
            // An answer whose id is not pending yields an empty type and is skipped.
            const QString type = pending.take(response.requestId());
            if (!type.isEmpty() && response.error().errorCode() != ResponseErrorCode::NoError)
                failed.append(type + QStringLiteral(": ") + response.error().errorText());
        }
        return failed;
    }

    std::unique_ptr<HalvexServerInstance> m_instance;
};

// Produces a fuzzer dictionary: a comment line, then one name="\xHH..." entry for the separator
// and one for each message type.
QByteArray dictionary()
{
    QByteArray text = "# Message type numbers (int16, little-endian) and the payload separator of "
                      "ServerFuzzer; written by ServerFuzzSeedTest.\n";
    const auto quoted = [](const QByteArray &bytes) {
        QByteArray word = "\"";
        for (char byte : bytes)
            word += "\\x" + QByteArray::number(quint8(byte), 16).rightJustified(2, '0').toUpper();
        return word + "\"";
    };
    text += "separator=" + quoted(server_fuzz_input::separator()) + "\n";
    for (const NetworkMessageType type : NetworkMessageType::allValues()) {
        const qint16 value = type.toInt16();
        // Stores the low byte first, so a value of 0x0102 gives "\x02\x01".
        const char bytes[] = {char(value & 0xff), char((value >> 8) & 0xff)};
        text += type.name().toLatin1() + "=" + quoted(QByteArray(bytes, 2)) + "\n";
    }
    return text;
}

// A failed assertion here returns only from this helper, and the calling test then goes on to its
// next step.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate replaces any earlier seed of the same name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every seed reaches its handlers: each request is answered without an
// error, none is turned away for want of a login or a right. The input form
// gives the seed back as it was made.
TEST_F(ServerFuzzSeedTest, seedsAreAnsweredWithoutErrorsAndWrittenWhenAsked)
{
    // All ids are taken once before any seed runs, so later seeds use values read before earlier
    // seeds changed the data.
    const std::vector<Seed> sequences = seeds();
    for (const Seed &seed : sequences) {
        SCOPED_TRACE(seed.name.toStdString());
        const server_fuzz_input::Input input = seed.input();
        // A round trip through toBytes and fromBytes must give back both the role and the payloads
        // unchanged.
        const server_fuzz_input::Input readBack = server_fuzz_input::Input::fromBytes(input.toBytes());
        EXPECT_EQ(readBack.role, seed.role);
        EXPECT_EQ(readBack.payloads, input.payloads);
        EXPECT_EQ(failedRequests(seed), QStringList());
    }

    const QString folder = qEnvironmentVariable(outputVariable);
    // Without the variable, the test ends after the checks and writes nothing.
    if (folder.isEmpty())
        return;
    const QString corpus = QDir(folder).filePath(QStringLiteral("corpus/") + fuzzerName);
    // mkpath also creates any missing parent folders.
    ASSERT_TRUE(QDir().mkpath(corpus));
    for (const Seed &seed : sequences)
        write(QDir(corpus).filePath(seed.name), seed.input().toBytes());
    write(QDir(folder).filePath(QString::fromLatin1(fuzzerName) + QStringLiteral(".dict")), dictionary());
}

// The split keeps empty payloads out and takes every byte after the role
// byte into some payload, whatever the separators around it.
TEST(ServerFuzzInputTest, inputsSplitAtSeparatorsWithoutEmptyPayloads)
{
    // Empty input gives Raw with no payloads. A lone role byte gives no payloads either, and byte
    // 5 gives Handshaken. Leading, doubled and trailing separators add no empty payloads. A
    // partial separator (its first three bytes) stays inside the payload.
    const QByteArray s = server_fuzz_input::separator();
    const struct
    {
        QByteArray bytes;
        Role role;
        QList<QByteArray> payloads;
    } cases[] = {
            {QByteArray(), Role::Raw, {}},
            {QByteArray("\x05", 1), Role::Handshaken, {}},
            {"\x02" "ab" + s + "cd", Role::User, {"ab", "cd"}},
            {"\x03" + s + s + "ab" + s, Role::Administrator, {"ab"}},
            {QByteArray(1, '\0') + "a" + s.left(3) + "b", Role::Raw, {"a" + s.left(3) + "b"}},
    };
    // The input's hex is printed when a case fails, so the failing case can be identified.
    for (const auto &testCase : cases) {
        const server_fuzz_input::Input input = server_fuzz_input::Input::fromBytes(testCase.bytes);
        EXPECT_EQ(input.role, testCase.role) << testCase.bytes.toHex().constData();
        EXPECT_EQ(input.payloads, testCase.payloads) << testCase.bytes.toHex().constData();
    }
}

} // namespace
