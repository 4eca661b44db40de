/*
 * Checks SmtpLine::parse against a table of raw reply lines, each paired with the SmtpLine it
 * should give; lines the parser must reject are paired with a default-constructed SmtpLine.
 */
#include "impl/SmtpLine.h"

#include <gtest/gtest.h>

using email_kit_impl::SmtpLine;

namespace {

TEST(SmtpLineTest, ReplyLinesReadAsTheyShould)
{
    struct Case
    {
        QByteArray line;
        SmtpLine expected;
    };
    // The table expects false as the first argument after a hyphen and true after a space or at
    // the end of the line. It expects the first word split from the rest at a space or tab, and
    // only codes from 200 to 599.
    const Case cases[] = {
        {"250-AUTH PLAIN LOGIN", SmtpLine(false, 250, "AUTH", "PLAIN LOGIN")},
        {"250 OK", SmtpLine(true, 250, "OK", "")},
        {"250", SmtpLine(true, 250, "", "")},
        {"220 mail.example.org ESMTP ready", SmtpLine(true, 220, "mail.example.org",
                                                      "ESMTP ready")},
        {"334 VXNlcm5hbWU6", SmtpLine(true, 334, "VXNlcm5hbWU6", "")},
        {"250 ", SmtpLine(true, 250, "", "")},
        {"250-8BITMIME\tx", SmtpLine(false, 250, "8BITMIME", "x")},
        {"599 z", SmtpLine(true, 599, "z", "")},
        {"200 z", SmtpLine(true, 200, "z", "")},
        {"250 caf\xc3\xa9 ok", SmtpLine(true, 250, QString::fromUtf8("café"), "ok")},
        // Dropped:
        {"250-", SmtpLine()},
        {"250- x", SmtpLine()},
        {"199 low", SmtpLine()},
        {"600 high", SmtpLine()},
        {"abc def", SmtpLine()},
        {"25", SmtpLine()},
        {"", SmtpLine()},
        {"250+x", SmtpLine()},
        {"-25 x", SmtpLine()},
    };
    for (const Case &c : cases) {
        // Puts the raw line into any failure message, so a failing row can be found in the table.
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(SmtpLine::parse(c.line), c.expected);
    }
}

} // namespace
