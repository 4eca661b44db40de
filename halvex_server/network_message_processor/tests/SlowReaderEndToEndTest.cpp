#include "RoomMatesFixture.h"

#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/RoomsByRoomIdsResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "text_messages/TextMessage.h"

#include "test_support/WaitUntil.h"

#include <random>

using namespace client_server_protocol;

namespace {

// Letters in no pattern, so that the texts stay large when compressed.
QString lettersWithoutPattern(int size, quint32 seed)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
    std::mt19937 generator(seed);
    QString text(size, Qt::Uninitialized);
    for (QChar &letter : text)
        letter = QLatin1Char(alphabet[generator() % 64]);
    return text;
}

using SlowReaderEndToEndTest = RoomMatesFixture;

// Megabytes pile up for a client that reads a message now and then: the
// room's answers and the events of posts in it, to alice alone and to the
// whole room. They wait on the server until the client reads, then reach it
// whole and in the order in which they were sent, while the connection
// stays.
TEST_F(SlowReaderEndToEndTest, ASlowReaderGetsEveryMessageInOrder)
{
    constexpr int postCount = 12;
    constexpr int textSize = 1024 * 1024;
    m_alice->stopReading();
    const int firstRequestId = m_alice->nextRequestId();
    m_alice->send(RoomsByRoomIdsRequest(firstRequestId, QList<qint64> {m_roomId}));
    QStringList texts;
    for (int i = 0; i < postCount; ++i) {
        texts.append(lettersWithoutPattern(textSize, quint32(i)));
        postAs(m_bobId, m_roomId, texts.last());
    }
    const int lastRequestId = m_alice->nextRequestId();
    m_alice->send(RoomsByRoomIdsRequest(lastRequestId, QList<qint64> {m_roomId}));

    QStringList postsRead;
    QList<int> answersRead;
    while (postsRead.size() < postCount || answersRead.size() < 2) {
        m_alice->resumeReading();
        const std::unique_ptr<NetworkMessage> message = m_alice->nextMessage();
        m_alice->stopReading();
        ASSERT_TRUE(message) << postsRead.size() << " posts and " << answersRead.size()
                             << " answers arrived";
        if (message->type() == NetworkMessageType::TextMessageCreatedEvent) {
            const QString &text
                    = static_cast<const TextMessageCreatedEvent &>(*message).textMessage().text();
            postsRead.append(texts.contains(text) ? QString::number(texts.indexOf(text))
                                                  : QStringLiteral("a text never posted"));
        } else if (message->type() == NetworkMessageType::RoomsByRoomIdsResponse) {
            const auto &answer = static_cast<const RoomsByRoomIdsResponse &>(*message);
            EXPECT_EQ(answer.userToRoomRelations().size(), 2);
            answersRead.append(answer.requestId());
        }
        // A pause between two reads, for the server to find the client
        // still slow.
        test_support::waitUntil([] { return false; }, 10);
    }

    QStringList postedOrder;
    for (int i = 0; i < postCount; ++i)
        postedOrder.append(QString::number(i));
    EXPECT_EQ(postsRead, postedOrder);
    EXPECT_EQ(answersRead, (QList<int> {firstRequestId, lastRequestId}));
    EXPECT_TRUE(m_alice->isConnected());
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
