#include "RequestRuleTable.h"
#include "RequesterFixture.h"

#include "framework/MessageRegistry.h"
#include "framework/Response.h"
#include "messages/connection/ServerErrorEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "attachments/Attachment.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"
#include "users/User.h"

#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using halvex_test_client::TestClient;

namespace {

// bob, erin and carol, logged in, send every request that their decision
// string refuses them.
class RefusalEndToEndTest : public RequesterFixture
{
protected:
    void SetUp() override
    {
        RequesterFixture::SetUp();
        settleDataSync();
        for (const char *name : {"bob", "erin", "carol"}) {
            m_clients.push_back(loggedInClient(QLatin1String(name), passwordOf(QLatin1String(name))));
            ASSERT_TRUE(m_clients.back());
        }
    }

    void TearDown() override
    {
        m_clients.clear();
        RequesterFixture::TearDown();
    }

    // What the refusals must have left alone.
    QString snapshot() const
    {
        engine::UserEngine *users = m_engine->userEngine();
        QString text;
        for (qint64 userId : requesters()) {
            const persistent_data_entities::User user = users->findUserByUserId(userId);
            text += user.userName() + QString::number(user.isAdmin())
                    + user.status().name() + user.properties().toString() + QLatin1Char(';');
        }
        text += m_engine->roomEngine()->findRoomByRoomId(m_roomId).toString();
        text += QString::number(
                m_engine->userToRoomRelationEngine()->userIdsByRoomId(m_roomId).size());
        text += m_engine->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId).toString();
        text += m_engine->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId).toString();
        return text;
    }

    // Indexed as the decision strings, from bob on.
    std::vector<std::unique_ptr<TestClient>> m_clients;
};

// A refused request is answered in its own response type with CommonError
// where it has one, else with a ServerErrorEvent; a refusal for want of
// administrator rights says so. Nothing that a request names is changed.
TEST_F(RefusalEndToEndTest, EveryRefusedRequestIsAnsweredAsRefusedAndChangesNothing)
{
    const QString before = snapshot();
    int refusals = 0;
    for (const ExpectedRule &rule : expectedRequestRules()) {
        if (!rule.who || rule.who == &anyone)
            continue;
        const NetworkMessageType type(rule.type);
        // Made only by the Web API: a client cannot send it.
        if (!MessageRegistry::instance().decodeFunction(type))
            continue;
        const qint64 targetId = rule.target == SampleTarget::Outsider ? m_carolId : m_bobId;
        // The refusal of a type whose response clients decode but this
        // server's registry does not (it only copies it) cannot be read here.
        const auto errorResponse = MessageRegistry::instance().errorResponseFunction(type);
        if (errorResponse
            && !MessageRegistry::instance().decodeFunction(errorResponse(0, ResponseError())->type()))
            continue;
        for (int requester = 2; requester < 5; ++requester) {
            if (rule.who->decisions[requester] != '-')
                continue;
            TestClient &client = *m_clients[requester - 2];
            const int requestId = client.nextRequestId();
            const auto message = sampleMessageOf(type, sampleIdsFor(targetId), requestId);
            ASSERT_TRUE(message) << qPrintable(type.name());
            // A sample whose null record is no valid wire value is dropped
            // undecoded, before any rule: nothing to answer.
            if (!NetworkMessage::createFromByteArray(message->toByteArray(false)))
                continue;
            client.send(*message);
            const auto answer = client.expectAnswerTo(requestId);
            ASSERT_TRUE(answer) << qPrintable(type.name());
            ++refusals;
            QString text;
            if (message->isRequest() && errorResponse) {
                ASSERT_TRUE(answer->isResponse()) << qPrintable(answer->toString());
                const auto &response = static_cast<const Response &>(*answer);
                EXPECT_EQ(response.type(), errorResponse(requestId, ResponseError())->type())
                        << qPrintable(type.name());
                EXPECT_EQ(response.error().errorCode(), ResponseErrorCode::CommonError)
                        << qPrintable(type.name());
                text = response.error().errorText();
            } else {
                ASSERT_EQ(answer->type(), NetworkMessageType(NetworkMessageType::ServerErrorEvent))
                        << qPrintable(type.name()) << " answered " << qPrintable(answer->toString());
                text = static_cast<const ServerErrorEvent &>(*answer).explanation();
            }
            if (rule.who == &administrators) {
                EXPECT_TRUE(text.contains(QStringLiteral("Admin rights required")))
                        << qPrintable(type.name()) << ": " << qPrintable(text);
            }
        }
    }
    EXPECT_GT(refusals, 100);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
