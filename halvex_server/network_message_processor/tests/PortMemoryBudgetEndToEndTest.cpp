#include "RoomMatesFixture.h"

#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "HalvexServerSettings.h"

#include "MemoryBudget.h"
#include "serialization/DataFrame.h"
#include "test_support/WaitUntil.h"

#include <functional>
#include <vector>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;
using test_support::waitUntil;

namespace {

// A port whose memory budget a few large frames can spend.
class PortMemoryBudgetEndToEndTest : public RoomMatesFixture
{
protected:
    static constexpr qint64 budgetBytes = 8 * 1024 * 1024;

    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = RoomMatesFixture::serverSettings();
        settings.setWebMemoryBudgetBytes(budgetBytes);
        return settings;
    }

    const MemoryBudget &budget() const { return *m_server->memoryBudget(); }
};

// Clients that each begin the largest frame and send half of it would
// hold three times the budget: reading stops where the budget is spent,
// while a client that posts is still answered and its room mate told;
// when the hoarders go, their memory comes back.
TEST_F(PortMemoryBudgetEndToEndTest, PartialFramesSpendTheBudgetWhileAClientPostsAndIsAnswered)
{
    constexpr qint32 frameSize = 8 * 1024 * 1024;
    std::vector<std::unique_ptr<TestClient>> hoarders;
    hoarders.push_back(std::move(m_carol));
    hoarders.push_back(std::move(m_root));
    hoarders.push_back(loggedInClient(QStringLiteral("carol"), QStringLiteral("c-secret")));
    ASSERT_TRUE(hoarders.back());
    qint64 mostUsed = 0;
    // Looks at what is held as often as the event loop turns, until done.
    const auto watchUntil = [&](const std::function<bool()> &done, int timeoutMs) {
        return waitUntil(
                [&] {
                    mostUsed = qMax(mostUsed, budget().used());
                    return done();
                },
                timeoutMs);
    };
    for (const auto &hoarder : hoarders) {
        hoarder->sendRaw(TestClient::frameHeader(frameSize) + QByteArray(frameSize / 2, 'h'));
        watchUntil([] { return false; }, 200);
    }
    ASSERT_TRUE(watchUntil([this] { return budget().refusalCount() > 0; }, 20000));

    m_alice->send(CreateTextMessageRequest(m_alice->nextRequestId(), m_roomId, 0,
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("still served"), QByteArray()));
    const auto response = m_alice->expectPassingOver<CreateTextMessageResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(errorOf(response.get()), QString());
    const auto event = m_bob->expectPassingOver<TextMessageCreatedEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->textMessage().text(), "still served");
    mostUsed = qMax(mostUsed, budget().used());
    EXPECT_LE(mostUsed, budgetBytes);
    EXPECT_GE(mostUsed, budgetBytes / 2);
    for (const auto &hoarder : hoarders)
        EXPECT_TRUE(hoarder->isConnected());

    hoarders.clear();
    ASSERT_TRUE(waitUntil([this] { return budget().used() < DataFrame::headerSize; }))
            << budget().used();
}

} // namespace
