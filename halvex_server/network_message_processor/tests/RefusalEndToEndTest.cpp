#include "RequestRuleTable.h"
#include "RequesterFixture.h"

#include "framework/MessageRegistry.h"
#include "framework/Response.h"
#include "messages/attachments/UpdateAttachmentStateResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/server_administration/SimulateServerCrashResponse.h"
#include "serialization/ArgList.h"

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

#include <QHash>
#include <QMap>
#include <QtEndian>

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

    // The answer to the request: as the test client reads it, or, for a
    // refusal in a response that this server only sends and its registry
    // therefore does not decode, read by that response's own class.
    static std::unique_ptr<NetworkMessage> answerTo(TestClient &client, int requestId,
                                                    NetworkMessageType copiedResponseType)
    {
        if (copiedResponseType == NetworkMessageType::Unknown)
            return client.expectAnswerTo(requestId);
        for (QByteArray payload = client.nextFramePayload(); !payload.isNull();
             payload = client.nextFramePayload()) {
            if (payload.size() < 2
                || qFromLittleEndian<qint16>(payload.constData()) != copiedResponseType.toInt16())
                continue;
            ArgList args;
            if (!ArgList::fromByteArray(payload.mid(2), &args))
                return nullptr;
            return copiedResponseDecoders().value(copiedResponseType.toInt16())(args);
        }
        return nullptr;
    }

    using Decoder = std::unique_ptr<NetworkMessage> (*)(const ArgList &args);
    template<typename T>
    static std::unique_ptr<NetworkMessage> decodeAs(const ArgList &args)
    {
        T message = T::fromArgs(args);
        return message.isNull() ? nullptr : std::make_unique<T>(std::move(message));
    }
    // Every response that the registry only copies and a refusal may take.
    static const QHash<qint16, Decoder> &copiedResponseDecoders()
    {
        static const QHash<qint16, Decoder> decoders{
                {SimulateServerCrashResponse::messageType, &decodeAs<SimulateServerCrashResponse>},
                {UpdateAttachmentStateResponse::messageType,
                 &decodeAs<UpdateAttachmentStateResponse>},
        };
        return decoders;
    }

    // Indexed as the decision strings, from bob on.
    std::vector<std::unique_ptr<TestClient>> m_clients;
};

// Why a guarded type is not sent by the test below.
const char *const madeByTheWebApiOnly = "made only by the Web API: a client cannot send it";
const char *const sampleNotOnTheWire = "its sample is no valid wire value";

// The guarded types that the test cannot drive, with why: every other
// guarded type is sent by each requester its rule refuses.
const QMap<QString, QString> &undrivenTypes()
{
    static const QMap<QString, QString> types{
            {QStringLiteral("TextMessagesInRoomRequest"), QLatin1String(madeByTheWebApiOnly)},
    };
    return types;
}

QStringList linesOf(const QMap<QString, QString> &types)
{
    QStringList lines;
    for (auto type = types.begin(); type != types.end(); ++type)
        lines << type.key() + QStringLiteral(": ") + type.value();
    return lines;
}

// A refused request is answered in its own response type with CommonError
// where it has one, else with a ServerErrorEvent; a refusal for want of
// administrator rights says so. Nothing that a request names is changed.
TEST_F(RefusalEndToEndTest, EveryRefusedRequestIsAnsweredAsRefusedAndChangesNothing)
{
    const QString before = snapshot();
    int refusals = 0;
    QMap<QString, QString> undriven;
    for (const ExpectedRule &rule : expectedRequestRules()) {
        if (!rule.who || rule.who == &anyone)
            continue;
        const NetworkMessageType type(rule.type);
        if (!MessageRegistry::instance().decodeFunction(type)) {
            undriven.insert(type.name(), QLatin1String(madeByTheWebApiOnly));
            continue;
        }
        const qint64 targetId = rule.target == SampleTarget::Outsider ? m_carolId : m_bobId;
        const auto errorResponse = MessageRegistry::instance().errorResponseFunction(type);
        NetworkMessageType copiedResponseType = NetworkMessageType::Unknown;
        if (errorResponse
            && !MessageRegistry::instance().decodeFunction(errorResponse(0, ResponseError())->type())) {
            copiedResponseType = errorResponse(0, ResponseError())->type();
            ASSERT_TRUE(copiedResponseDecoders().contains(copiedResponseType.toInt16()))
                    << qPrintable(copiedResponseType.name());
        }
        for (int requester = 2; requester < 5; ++requester) {
            if (rule.who->decisions[requester] != '-')
                continue;
            TestClient &client = *m_clients[requester - 2];
            const int requestId = client.nextRequestId();
            const auto message = sampleMessageOf(type, sampleIdsFor(targetId), requestId);
            ASSERT_TRUE(message) << qPrintable(type.name());
            if (!NetworkMessage::createFromByteArray(message->toByteArray(false))) {
                undriven.insert(type.name(), QLatin1String(sampleNotOnTheWire));
                break;
            }
            client.send(*message);
            const auto answer = answerTo(client, requestId, copiedResponseType);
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
    EXPECT_EQ(linesOf(undriven), linesOf(undrivenTypes()));
    EXPECT_GT(refusals, 100);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
