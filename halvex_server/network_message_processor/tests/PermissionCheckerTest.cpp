/*
 * Tests the permission layer. It checks the request table's stage and rule for each client message
 * type, and the decisions of PermissionChecker for an administrator, a room member and a
 * non-member. It also checks the processor's warning for each denial and how an unexpected message
 * of any length is shortened. Finally, it checks that each request handler factory builds handlers
 * only for its own stage. The rule cases are values, but they build their messages only after
 * SetUp, once the seeded ids exist.
 */
#include "ProcessorFixture.h"

#include "RequestHandler.h"
#include "RequestHandlerFactories.h"
#include "impl/PermissionChecker.h"
#include "impl/RequestTable.h"

#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/server_administration/ServerHealthRequest.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/UserSessionInfosRequest.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/DeleteTextMessageRequest.h"
#include "messages/text_messages/TextMessageIdToLastModifiedRequest.h"
#include "messages/text_messages/UpdateTextMessageRequest.h"

#include "test_support/QtPrinters.h"

#include "prime/TextExcerpt.h"

#include <functional>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using network_message_processor_impl::RequestStage;
using permission_watchers::Permission;
using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessageType;

namespace {

// Every client message type that a logged-in user may send under some rule;
// a type missing here or there is a request that is always refused or one
// that is never checked.
const QList<int> typesWithARule{
        9,   14,  17,  19,  39,  42,  46,  51,  52,  55,  57,  59,  61,  63,  65,  74,  76,  90,
        92,  96,  99,  105, 107, 110, 112, 114, 120, 135, 137, 143, 147, 149, 151, 157, 159, 163,
        166, 167, 171, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192, 194, 198, 200, 202,
        206, 208, 210, 214, 216, 218, 223, 225, 227, 229, 232, 234, 236, 238, 241, 243, 245,
        248, 251, 254, 257, 259, 261, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 286,
        288, 293, 295, 298, 300, 302, 304, 306, 308, 311, 319, 321, 324, 326, 329, 331, 334, 336,
        338, 341, 343, 345, 356, 360, 362, 364, 366, 368, 370, 372, 374, 376};

// Each listed guarded type must have an AfterLogin row with a rule. Each type in the second list
// must have a BeforeLogin row with no rule. HandshakeResponse must have no row at all.
TEST(RequestTableTest, EveryGuardedTypeHasARuleAndTheLoginTypesNone)
{
    for (int type : typesWithARule) {
        // The plain int is narrowed to qint16 to build the enum value, so each entry must fit in
        // 16 bits.
        const auto *row = network_message_processor_impl::requestRowOf(NetworkMessageType(qint16(type)));
        ASSERT_TRUE(row) << type;
        EXPECT_EQ(row->stage, RequestStage::AfterLogin) << type;
        EXPECT_TRUE(row->rule) << type;
    }
    for (int type : {1, 7, 212, 348, 350, 352, 354}) {
        const auto *row = network_message_processor_impl::requestRowOf(NetworkMessageType(qint16(type)));
        ASSERT_TRUE(row) << type;
        EXPECT_EQ(row->stage, RequestStage::BeforeLogin) << type;
        EXPECT_FALSE(row->rule) << type;
    }
    EXPECT_FALSE(network_message_processor_impl::requestRowOf(NetworkMessageType::HandshakeResponse));
}

// alice is an administrator, bob a member of the room, carol of none.
class PermissionCheckerTest : public ProcessorFixture
{
protected:
    // The true argument makes alice an administrator. The room holds alice and bob only, so carol
    // belongs to no room.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a"), true);
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b"));
        m_carolId = createUser(QStringLiteral("carol"), QStringLiteral("c"));
        m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
    }

    Permission check(const NetworkMessage &message, qint64 userId)
    {
        // A new checker is built for each call from the requester's id and the engine, so no
        // decision carries over from one call to the next.
        return PermissionChecker(userId, m_engine).checkPermission(message);
    }

    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_roomId = 0;
};

// One row per rule. The message is built by a function because the room and bob ids exist only
// after SetUp, while the cases are fixed when the suite is instantiated.
struct RuleCase
{
    const char *name;
    std::function<std::unique_ptr<NetworkMessage>(qint64 roomId, qint64 bobId)> message;
    // By requester: alice, bob, carol; "+" granted, "-" denied.
    const char *decisions;
    // Checked only when bob is denied. Where bob is granted, as in "++-", it is left empty.
    QString bobsDenial;
    // The denial goes on with the message's text form.
    bool isFollowedByTextForm = false;
};

class PermissionRuleTest : public PermissionCheckerTest, public testing::WithParamInterface<RuleCase>
{
};

TEST_P(PermissionRuleTest, DecidesForEachRequester)
{
    // decisions[i] belongs to requesters[i]. For example, "++-" means alice and bob are granted
    // and carol is denied.
    const RuleCase &rule = GetParam();
    const auto message = rule.message(m_roomId, m_bobId);
    const QList<qint64> requesters{m_aliceId, m_bobId, m_carolId};
    for (int i = 0; i < requesters.size(); ++i) {
        const Permission permission = check(*message, requesters[i]);
        EXPECT_EQ(permission.isGranted(), rule.decisions[i] == '+') << "requester " << i;
        // Only bob's denial text is compared. With isFollowedByTextForm it must equal bobsDenial
        // followed by the message's toString().
        if (requesters[i] == m_bobId && !permission.isGranted()) {
            EXPECT_EQ(permission.text(),
                      rule.bobsDenial + (rule.isFollowedByTextForm ? message->toString() : QString()));
        }
    }
}

// The name generator uses each case's name, so names must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
        Rules, PermissionRuleTest,
        testing::Values(
                RuleCase{"AdminOnly",
                         [](qint64, qint64) { return std::make_unique<ServerHealthRequest>(1); },
                         "+--", "Admin rights required"},
                RuleCase{"OwnSessionsOrAdmin",
                         [](qint64, qint64 bobId) {
                             // bob asks for his own sessions: granted to him and to alice as
                             // administrator, denied to carol.
                             return std::make_unique<UserSessionInfosRequest>(1, bobId);
                         },
                         "++-", ""},
                RuleCase{"PostingNeedsMembership",
                         [](qint64 roomId, qint64) {
                             return std::make_unique<CreateTextMessageRequest>(
                                     1, roomId, 0, TextMessageType::Regular,
                                     TextMarkupType::TextPlain, QStringLiteral("hi"), QByteArray());
                         },
                         "++-", ""},
                RuleCase{"RoomTimesNeedMembership",
                         [](qint64 roomId, qint64) {
                             return std::make_unique<TextMessageIdToLastModifiedRequest>(
                                     1, roomId, persistent_data_entities::EntityIdRange(1, 10));
                         },
                         "++-", ""},
                RuleCase{"UpdateOfAMissingMessage",
                         [](qint64, qint64) {
                             // No text message 77 exists in the freshly seeded database, so even
                             // the administrator is refused, with the lookup failure as the
                             // reason.
                             return std::make_unique<UpdateTextMessageRequest>(
                                     1, 77, TextMessageType::Regular, TextMarkupType::TextPlain,
                                     QStringLiteral("x"), QByteArray());
                         },
                         "---", "TextMessage not found by textMessageId=77."},
                RuleCase{"AttachmentToTheLastMessageOfAnEmptyRoom",
                         [](qint64 roomId, qint64) {
                             // The room has no messages, and the attachment names message -1, so
                             // every requester is refused with that id in the text.
                             return std::make_unique<CreateAttachmentRequest>(
                                     1, roomId, qint64(-1), QStringLiteral("a.txt"), qint64(10));
                         },
                         "---", "TextMessage not found by textMessageId=-1."},
                RuleCase{"TypeWithoutARule",
                         [](qint64, qint64) {
                             // HandshakeResponse has no rule, so all three are refused. The text
                             // is the fixed prefix followed by the message's text form.
                             return std::make_unique<HandshakeResponse>(
                                     4, ResponseError(), 21, 21, HostPort(), QByteArray(),
                                     QList<NetworkMessageType>());
                         },
                         "---", "PermissionManager: Unexpected NetworkMessage: ", true}),
        [](const testing::TestParamInfo<RuleCase> &info) { return info.param.name; });

// The processor logs each denial with the operation, the user and the reason.
TEST_F(PermissionCheckerTest, DenialIsLoggedWithTheUserAndTheReason)
{
    // Three denials in order: bob on an administrator-only request, bob asking for alice's
    // sessions (reason "Not specified"), and an unknown user 999, whose name is logged empty.
    m_processor->checkPermission(ServerHealthRequest(1), m_bobId);
    m_processor->checkPermission(UserSessionInfosRequest(2, m_aliceId), m_bobId);
    m_processor->checkPermission(UserSessionInfosRequest(3, m_aliceId), 999);
    QStringList warnings;
    for (const auto &line : logs().linesOfType(QtWarningMsg))
        warnings.append(line.text);
    EXPECT_EQ(warnings,
              (QStringList{"\"Permission denied, operation 'ServerHealthRequest', user 'bob', denial "
                           "reason: 'Admin rights required'\"",
                           "\"Permission denied, operation 'UserSessionInfosRequest', user 'bob', "
                           "denial reason: 'Not specified'\"",
                           "\"Permission denied, operation 'UserSessionInfosRequest', user '', "
                           "denial reason: 'Not specified'\""}));
}

// A message of a type without a rule is the peer's: logged and answered as
// an excerpt, however long it is.
TEST_F(PermissionCheckerTest, AnUnexpectedMessageIsShownAsAnExcerpt)
{
    // A 100000-character text. Both the denial text and the logged warning must stay under twice
    // TextExcerpt::defaultMaxLength, so the message's text form is cut to an excerpt.
    const ServerErrorEvent huge(QString(100000, QLatin1Char('x')));
    const Permission permission = check(huge, m_bobId);
    EXPECT_FALSE(permission.isGranted());
    EXPECT_TRUE(permission.text().startsWith(
            QStringLiteral("PermissionManager: Unexpected NetworkMessage: ServerErrorEvent")));
    EXPECT_LT(permission.text().size(), 2 * TextExcerpt::defaultMaxLength);
    const auto warnings = logs().linesOfType(QtWarningMsg);
    // The unexpected message is logged once, as a single warning.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_LT(warnings.front().text.size(), 2 * TextExcerpt::defaultMaxLength);
}

// Each factory returns null for a message of the other stage: the after-login factory for a
// handshake, the before-login factory for a deletion.
TEST_F(PermissionCheckerTest, EachFactoryMakesOnlyTheHandlersOfItsStage)
{
    const HandshakeRequest handshake(1, 21, HostPort(), {});
    const DeleteTextMessageRequest deletion(2, 1);
    using namespace network_message_processor;
    EXPECT_FALSE(createAfterLoginRequestHandler(handshake, m_bobId, "session", m_server.get(), {}));
    EXPECT_FALSE(createBeforeLoginRequestHandler(deletion, m_server.get(), {}));

    RequestHandler *before = createBeforeLoginRequestHandler(handshake, m_server.get(), "connection");
    ASSERT_TRUE(before);
    // A before-login handler has user id -1, no session id and, here, no connection object, but it
    // keeps the connection id it was given.
    EXPECT_EQ(before->userId(), -1);
    EXPECT_EQ(before->connectionId(), "connection");
    EXPECT_TRUE(before->userSessionId().isEmpty());
    EXPECT_FALSE(before->connection());
    // The factories return raw pointers that the caller must delete.
    delete before;

    RequestHandler *after = createAfterLoginRequestHandler(deletion, m_bobId, "session", m_server.get(), {});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->userId(), m_bobId);
    // The session id is kept as given, and no session object is attached.
    EXPECT_EQ(after->userSessionId(), "session");
    EXPECT_FALSE(after->userSession());
    delete after;
}

} // namespace
