/*
 * Feeds five undecodable inputs to the decoders and checks the critical log that each one leaves.
 * The inputs are a deeply nested LogoutRequest body, sent plain and compressed, a login body with
 * millions of entries after its password, and an 8-million-character String given to
 * logUnreadableRecord and to ResponseError. For each input, exactly one critical line starts with
 * the expected prefix. Every captured line stays within maxLineLength, none contains the password,
 * and the prefixed line states the full character count of the text it cut.
 */
#include "MessageBytes.h"

#include "framework/NetworkMessage.h"
#include "framework/RecordFailureLog.h"
#include "framework/ResponseError.h"

#include "test_support/LogCapturingTest.h"

#include <functional>

using namespace client_server_protocol;

namespace {

class FailureLogBoundsTest : public test_support::LogCapturingTest
{
};

// A line of the excerpt's size, its quotes and its opening words.
constexpr qsizetype maxLineLength = TextExcerpt::defaultMaxLength + 200;

// Whatever a peer puts into a body that does not decode, its failure line
// keeps to a few KiB, states the full length of the text it cuts and still
// hides what the class holds secret.
TEST_F(FailureLogBoundsTest, undecodableBodiesGiveOneBoundedLine)
{
    // The 8-character password appears in the expected prefix only as "String[hidden, length 8]",
    // and each line is searched for it.
    const QString password = QStringLiteral("p4ssw0rd");
    ArgList login;
    login.appendInt32(3);
    login.appendString(QStringLiteral("alice"));
    login.appendString(password);
    // From the fourth entry on, every entry is an Int8, so decoding fails at the device token,
    // entry 4. The two million entries after it make the body very long to print in full.
    for (int i = 0; i < 2'000'000; ++i)
        login.appendInt8(1); // the device token must be a String
    ArgList longText;
    // At 8,000,000 characters, the String is far beyond maxLineLength, so any line that shows it
    // must cut it.
    longText.appendString(QString(8'000'000, QLatin1Char('t')));

    struct Case
    {
        const char *description;
        std::function<void()> decode;
        QString linePrefix;
    };
    // The prefix has one "ArgList[" for the outer body list and one for each of the
    // maxNestingDepth nested lists, then the start of the String of 'x'.
    const QString nest = QStringLiteral("Wrong args: \"")
            + QStringLiteral("ArgList[").repeated(ArgList::maxNestingDepth + 1)
            + QStringLiteral("String[xxxx");
    const QList<Case> cases = {
        {"64-deep nest in one 8 MiB frame",
         [] { EXPECT_FALSE(NetworkMessage::createFromByteArray(message_bytes::nestedLogoutInOneFrame())); },
         nest},
        {"the nest compressed, inflating to 32 MiB",
         [] { EXPECT_FALSE(NetworkMessage::createFromByteArray(message_bytes::nestedLogoutCompressed())); },
         nest},
        {"millions of entries after a secret",
         [&] {
             EXPECT_FALSE(NetworkMessage::createFromByteArray(
                     message_bytes::plainMessage(NetworkMessageType::LoginRequest, login.toByteArray())));
         },
         QStringLiteral("Wrong args: \"ArgList[Int32:3, String[hidden, length 5], String[hidden, length 8], Int8:1")},
        {"a record of one long String",
         [&] { logUnreadableRecord(RecordFailureLog::WrongArgs, longText, QString()); },
         QStringLiteral("Wrong args: \"ArgList[String[tttt")},
        {"a response error of one long String",
         [&] { EXPECT_EQ(ResponseError::fromByteArray(longText.toByteArray()).errorCode(), ResponseErrorCode::NoError); },
         QStringLiteral("\"Wrong args; it=ArgReader[m_args=ArgList[String[tttt")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Clearing the captured lines first makes the count and the bounds below apply only to
        // this case's output.
        logs().clear();
        testCase.decode();
        EXPECT_EQ(criticalCountStartingWith(testCase.linePrefix), 1);
        for (const test_support::CapturedLogLine &logLine : logs().lines()) {
            const QString &line = logLine.text;
            EXPECT_LE(line.size(), maxLineLength);
            EXPECT_FALSE(line.contains(password));
            if (line.startsWith(testCase.linePrefix)) {
                // Prints the end of the line on failure, where the total length would be stated.
                EXPECT_TRUE(line.contains(QStringLiteral(" characters in all)")))
                        << qPrintable(line.right(200));
            }
        }
    }
}

} // namespace
