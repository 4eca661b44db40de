/*
 * Checks how push notification texts are built. bodyText turns a message of each markup type into
 * plain text and cuts it to 256 UTF-16 units. The fixture seeds an in-memory engine with one user
 * and a server id, and each create factory is compared with a record built by hand. This shows
 * that names and the server id come from the engine, while the other fields pass through from the
 * arguments. A separate test shows the fallback text used when the user id is not in the engine.
 */
#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "TextMessagePushContent.h"
#include "TextMessagePushNotification.h"

#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine_fakes/InMemoryEngine.h"
#include "test_support/QtPrinters.h"
#include "text_messages/TextMessage.h"
#include "users/User.h"

#include <gtest/gtest.h>

namespace {

using namespace persistent_data_entities;

TEST(PushNotificationContentsTest, BodyIsThePlainTextOfTheMessageCutTo256Units)
{
    // At 70,000 units this line is longer than 64 KiB, so in the long Markdown and HTML cases only
    // the text before it is converted. For HTML of a single line, the raw start is used instead.
    const QString longLine(70'000, QLatin1Char('b'));
    // The cases treat these bytes as one character stored as a pair of UTF-16 units. With 255
    // units before it, the pair would straddle the 256-unit cut, so it is dropped whole rather
    // than split.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        const char *name;
        TextMarkupType type;
        QString text;
        QString body;
    } cases[] = {
        {"plain text as it is", TextMarkupType::TextPlain, "a <b>x</b> &amp;", "a <b>x</b> &amp;"},
        {"code as it is", TextMarkupType::TextCode, "**x**", "**x**"},
        {"LaTeX as it is", TextMarkupType::TextLatex, "$<x>$", "$<x>$"},
        {"HTML without tags, entities decoded", TextMarkupType::TextHtml,
         "<p>Fish &amp; <b>chips</b></p>", "Fish & chips"},
        {"HTML of tags only: the raw text", TextMarkupType::TextHtml, "<br><hr/>", "<br><hr/>"},
        {"Markdown without its markup", TextMarkupType::TextMarkdown, "**bold** and *it*",
         "bold and it"},
        {"Markdown keeps typed angle brackets", TextMarkupType::TextMarkdown, "a < b > c",
         "a < b > c"},
        {"Markdown autolink shows its address", TextMarkupType::TextMarkdown,
         "see <https://halvex.example/a?b&c>", "see https://halvex.example/a?b&c"},
        {"Markdown of nothing: the raw text", TextMarkupType::TextMarkdown, "   ", "   "},
        {"300 units: the first 256", TextMarkupType::TextPlain, QString(300, QLatin1Char('x')),
         QString(256, QLatin1Char('x'))},
        {"256 units stay whole", TextMarkupType::TextPlain, QString(255, QLatin1Char('x')) + "y",
         QString(255, QLatin1Char('x')) + "y"},
        {"a pair across the cut goes whole", TextMarkupType::TextPlain,
         QString(255, QLatin1Char('x')) + smiley, QString(255, QLatin1Char('x'))},
        {"a pair before the cut stays", TextMarkupType::TextPlain,
         QString(254, QLatin1Char('x')) + smiley + "z", QString(254, QLatin1Char('x')) + smiley},
        {"long Markdown: only the lines of the first 64 KiB", TextMarkupType::TextMarkdown,
         "first\n" + longLine, "first"},
        {"long HTML: only the lines of the first 64 KiB", TextMarkupType::TextHtml,
         "<i>first</i>\n" + longLine, "first\n"},
        {"long HTML of one line: its start", TextMarkupType::TextHtml, "<i>" + longLine,
         longLine.first(256)},
    };
    // Each case runs on its own, so SCOPED_TRACE names the failing case in the report.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(TextMessagePushContent::bodyText(testCase.text, testCase.type), testCase.body);
    }
}

// The engine is rebuilt for every test, so user 2 with nickname "Ann" and the server id
// "server-id" are the only data the factories can find.
class PushRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserProperties properties;
        properties.setNickname(QStringLiteral("Ann"));
        m_engine.userEngine()->createUser(
            User(2, QStringLiteral("ann"), QString(), UserStatus::Active, false, properties, 1, 1));
        m_engine.serverPropertyEngine()->setServerId("server-id");
    }

    // The body is HTML, so the expected text notification carries "hi" with the tags removed. It
    // also reuses the values 40 and 7 given here.
    TextMessage message(qint64 authorId) const
    {
        return TextMessage(40, authorId, 7, 0, TextMessageType::Regular, TextMarkupType::TextHtml,
                           QStringLiteral("<b>hi</b>"), TextMessageProperties(), 1, 1);
    }

    engine_fakes::InMemoryEngine m_engine;
};

// The engine supplies user 2's nickname for the title, the nudge body and the caller name. It also
// supplies "server-id", which the nudge record does not hold. Device tokens, ids, flags and the
// last argument are copied from the call.
TEST_F(PushRecordsTest, NamesComeFromTheEngineTheRestFromTheArguments)
{
    EXPECT_EQ(
        NudgePushNotification::create(ClientType::iOS, &m_engine, "dt", "sid", 2, 7, true, "k"),
        NudgePushNotification(ClientType::iOS, "Ann", "Ann is calling you", "dt", "sid", 2, 7, true,
                              "k"));
    EXPECT_EQ(TextMessagePushNotification::create(ClientType::Android, &m_engine, "dt", message(2),
                                                  3, false, "k"),
              TextMessagePushNotification(ClientType::Android, "Ann", "hi", "dt", 0, "server-id", 3,
                                          7, 40, false, "k"));
    EXPECT_EQ(CallPushNotification::create(ClientType::iOS, &m_engine, "voip", "call-id", 7, 2, 3,
                                           true, "k"),
              CallPushNotification(ClientType::iOS, "call-id", "server-id", "voip", "Ann", 2, 3, 7,
                                   true, "k"));
}

// User 9 was never created. The nudge body and the text message title fall back to "Unknown User",
// but the call record leaves the caller name empty.
TEST_F(PushRecordsTest, AnUnknownUserIsUnknownUserExceptAsCaller)
{
    EXPECT_EQ(NudgePushNotification::create(ClientType::iOS, &m_engine, "dt", "sid", 9, 7, true, "")
                  .body(),
              "Unknown User is calling you");
    EXPECT_EQ(TextMessagePushNotification::create(ClientType::Android, &m_engine, "dt", message(9),
                                                  3, false, "")
                  .title(),
              "Unknown User");
    EXPECT_EQ(CallPushNotification::create(ClientType::iOS, &m_engine, "voip", "call-id", 7, 9, 3,
                                           true, "")
                  .callerUserName(),
              "");
}

} // namespace
