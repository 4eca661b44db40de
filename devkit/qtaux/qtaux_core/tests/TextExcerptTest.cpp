#include "prime/TextExcerpt.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(TextExcerptTest, KeepsTheHeadAndStatesTheWholeLength)
{
    struct Case
    {
        QString text;
        qsizetype maxLength;
        QString excerpt;
    };
    const QString pair = QStringLiteral("ab\U0001F600"); // a, b, then a surrogate pair
    const QList<Case> cases = {
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abcd"), 3, QStringLiteral("abc\u2026 (4 characters in all)")},
        {QString(), 0, QString()},
        {QStringLiteral("x"), 0, QStringLiteral("\u2026 (1 characters in all)")},
        // A cut never leaves half a surrogate pair behind.
        {pair + QStringLiteral("z"), 3, QStringLiteral("ab\u2026 (5 characters in all)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextExcerpt::of(c.text, c.maxLength), c.excerpt) << c.text.toStdString() << " " << c.maxLength;
}

TEST(TextExcerptTest, Utf8IsDecodedAsAWholeWouldBeAndCountedPastTheHead)
{
    // Multi-byte characters across every slice boundary, and a broken sequence.
    QByteArray utf8;
    for (int i = 0; i < 50000; ++i)
        utf8 += "\xC3\xBC\xE4\xB8\x96\xF0\x9F\x98\x80x";
    utf8 += "\xE4\xB8";
    const QString whole = QString::fromUtf8(utf8);

    TextExcerpt unlimited(TextExcerpt::unlimited);
    unlimited.appendUtf8(utf8);
    EXPECT_EQ(unlimited.toString(), whole);

    TextExcerpt excerpt(10);
    excerpt.append(QLatin1String("S["));
    excerpt.appendUtf8(utf8);
    excerpt.append(QLatin1Char(']'));
    EXPECT_EQ(excerpt.fullLength(), whole.size() + 3);
    EXPECT_TRUE(excerpt.isCut());
    // Ten characters would end inside the first surrogate pair of the second round.
    EXPECT_EQ(excerpt.toString(), (QStringLiteral("S[") + whole).left(9)
                                      + QStringLiteral("\u2026 (%1 characters in all)")
                                            .arg(whole.size() + 3));
}

} // namespace
