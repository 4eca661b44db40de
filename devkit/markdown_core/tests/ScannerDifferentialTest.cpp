// Each hand-written scanner answers as the QRegExp pattern it stands for,
// over texts from the seed corpus and random texts made of the characters
// the patterns care about.
#include "markdown_engine/impl/EmailAddress.h"
#include "markdown_engine/impl/EmphasisSearch.h"
#include "markdown_engine/impl/LinkPatternScanner.h"
#include "markdown_engine/impl/ListMarker.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegExp>

#include <random>

using namespace markdown_engine_impl;

namespace {

// The length is uniform over 0..maxLength inclusive, so empty texts also occur. Each character is
// drawn uniformly from the alphabet, with repeats.
QString randomText(std::mt19937 &random, const QString &alphabet, int maxLength)
{
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[pick(random)];
    return text;
}

// Random texts over the scanners' characters, then the CommonMark examples
// (not the hostile seeds: QRegExp itself needs minutes on those).
QStringList differentialTexts()
{
    // The no-break space and the line separator are non-ASCII whitespace. They test whether each
    // scanner classifies whitespace the way \s and \S do.
    const QString alphabet
        = QStringLiteral("[]()!<>*_`\\ \n\tab.@") + QChar(0x00A0) + QChar(0x2028);
    // A fixed seed gives the same texts on every run, so a failure reproduces.
    std::mt19937 random(20240611);
    QStringList texts;
    for (int i = 0; i < 4000; ++i)
        texts.append(randomText(random, alphabet, i % 10 == 0 ? 200 : 24));
    const QDir seeds(QStringLiteral(MARKDOWN_SEED_DIR "/MarkdownBlockParserFuzzer"));
    for (const QString &name : seeds.entryList({QStringLiteral("commonmark_*.md")}, QDir::Files)) {
        QFile file(seeds.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts.append(QString::fromUtf8(file.readAll()));
    }
    return texts;
}

// Visits increasing start positions, as a splitter does, with random steps.
template<typename Compare>
void forEachStart(const QString &text, std::mt19937 &random, Compare compare)
{
    std::uniform_int_distribution<int> step(1, 3);
    // from runs up to and including text.size(), so a search starting past the last character is
    // compared as well.
    for (qsizetype from = 0; from <= text.size(); from += step(random))
        compare(from);
}

TEST(ScannerDifferentialTest, LinkPatternsMatchLikeQRegExp)
{
    // Each scanner pattern is paired with the QRegExp it must agree with, on both position and
    // length.
    const struct
    {
        LinkPatternScanner::Pattern pattern;
        const char *regExp;
        Qt::CaseSensitivity caseSensitivity;
    } patterns[] = {
        {LinkPatternScanner::Link, R"(\[.*\]\(.+\))", Qt::CaseSensitive},
        {LinkPatternScanner::Image, R"(\!\[.*\]\(.+\))", Qt::CaseSensitive},
        {LinkPatternScanner::Autolink, R"(<\S+>)", Qt::CaseInsensitive},
    };
    std::mt19937 random(7);
    int matches = 0;
    for (const QString &text : differentialTexts()) {
        // The text is converted to the scanner's units once and shared by all three patterns.
        const SpanText units = toSpanText(text);
        for (const auto &p : patterns) {
            QRegExp regExp(QString::fromLatin1(p.regExp), p.caseSensitivity);
            // Minimal matching makes .* and .+ as short as possible. QRegExp then reports the
            // shortest match at the leftmost start, and the scanner's length must equal it.
            regExp.setMinimal(true);
            LinkPatternScanner scanner(units, p.pattern);
            forEachStart(text, random, [&](qsizetype from) {
                const int expected = regExp.indexIn(text, int(from));
                const std::optional<PatternMatch> match = scanner.find(size_t(from));
                // -1 is QRegExp's answer for no match; on the scanner's side an empty optional
                // stands for it.
                ASSERT_EQ(match ? qsizetype(match->position) : -1, expected)
                    << p.regExp << " from " << from << " in " << text.toStdString();
                if (match) {
                    ASSERT_EQ(qsizetype(match->length), regExp.matchedLength())
                        << p.regExp << " in " << text.toStdString();
                    ++matches;
                }
            });
        }
    }
    // This guards against texts so poor in matches that agreement would be tested mostly on
    // misses.
    EXPECT_GT(matches, 1000);
}

TEST(ScannerDifferentialTest, EmphasisMarkersMatchLikeQRegExp)
{
    std::mt19937 random(11);
    for (const QString &text : differentialTexts()) {
        const SpanText units = toSpanText(text);
        for (const char32_t *marker : {U"**", U"__", U"*", U"_"}) {
            const QString escapedMarker = QRegExp::escape(toQString(marker));
            // An opening is the marker followed by a non-space; a closing is a non-space followed
            // by the marker. Both report where the match starts, so for a closing that is the
            // non-space: in "a*" searched from 0, closing gives 0, the "a".
            QRegExp opening(escapedMarker + QStringLiteral(R"(\S)"));
            QRegExp closing(QStringLiteral(R"(\S)") + escapedMarker);
            EmphasisSearch search(units, marker);
            forEachStart(text, random, [&](qsizetype from) {
                const size_t open = search.opening(size_t(from));
                // npos is mapped to -1, so both sides use QRegExp's convention.
                ASSERT_EQ(open == ForwardSearch::npos ? -1 : qsizetype(open),
                          opening.indexIn(text, int(from)))
                    << opening.pattern().toStdString() << " from " << from << " in "
                    << text.toStdString();
                const size_t close = search.closing(size_t(from));
                ASSERT_EQ(close == ForwardSearch::npos ? -1 : qsizetype(close),
                          closing.indexIn(text, int(from)))
                    << closing.pattern().toStdString() << " from " << from << " in "
                    << text.toStdString();
            });
        }
    }
}

TEST(ScannerDifferentialTest, EmailAddressMatchesLikeQRegExp)
{
    // exactMatch requires the whole text to be one address. That means a local part of word
    // characters and ._%+-, an @, a domain, a dot and a last part of 1 to 16 word characters, with
    // word boundaries at both ends.
    const QRegExp email(QStringLiteral(R"(\b[\w._%+-]+@[\w.-]+\.[\w]{1,16}\b)"));
    // é and a combining acute accent test what counts as a word character for \w and for \b.
    const QString alphabet = QStringLiteral("ab1_.%+-@ #") + QChar(0x00E9) + QChar(0x0301);
    std::mt19937 random(13);
    // Hand-picked edge cases: a last part of exactly 16 and of 17 characters, an empty label, a
    // doubled dot, and a dot at either end.
    QStringList texts = {QStringLiteral("me@example.org"),
                         QStringLiteral("a.b+c@d-e.f.gh"),
                         QStringLiteral("_@a.b"),
                         QStringLiteral("a@b.") + QString(16, u'c'),
                         QStringLiteral("a@b.") + QString(17, u'c'),
                         QStringLiteral("a@.b"),
                         QStringLiteral("a@b..c"),
                         QStringLiteral(".a@b.c"),
                         QStringLiteral("a@b.c.")};
    // Half of the texts are shaped like addresses, so that both answers come up.
    const QString word = QStringLiteral("ab1_") + QChar(0x00E9) + QChar(0x0301);
    for (int i = 0; i < 20000; ++i) {
        texts.append(randomText(random, alphabet, 20));
        texts.append(randomText(random, alphabet, 4) + u'@' + randomText(random, alphabet, 6) + u'.'
                     + randomText(random, word, 18));
    }
    int addresses = 0;
    for (const QString &text : texts) {
        const bool expected = email.exactMatch(text);
        ASSERT_EQ(isEmailAddress(text), expected) << text.toStdString();
        addresses += expected;
    }
    // This makes sure accepted addresses come up often, so agreement is tested on them and not
    // only on rejections.
    EXPECT_GT(addresses, 100);
}

TEST(ScannerDifferentialTest, ListMarkersMatchLikeQRegExp)
{
    // \d accepts any Unicode digit, so the Arabic-Indic digit three in the alphabet requires the
    // marker scanner to count it as a digit too; \s meets the no-break space in the same way.
    QRegExp ordered(QStringLiteral(R"(\d*\.\s+)"));
    QRegExp bullet(QStringLiteral(R"([\*\+\-]\s+)"));
    const QString alphabet = QStringLiteral("0123.*+- \tx") + QChar(0x0663) + QChar(0x00A0);
    std::mt19937 random(17);
    for (int i = 0; i < 40000; ++i) {
        const QString text = randomText(random, alphabet, 8);
        for (auto [regExp, length] : {std::pair {&ordered, ListMarker::orderedMarkerLength(text)},
                                      std::pair {&bullet, ListMarker::bulletMarkerLength(text)}}) {
            // A marker counts only at position 0; a match further in, or none, means length 0. \d*
            // allows zero digits, so ". " alone is an ordered marker of length 2, and the greedy
            // \s+ makes "12.\t x" give 5.
            const qsizetype expected = regExp->indexIn(text) == 0 ? regExp->matchedLength() : 0;
            ASSERT_EQ(length, expected)
                << regExp->pattern().toStdString() << " on " << text.toStdString();
        }
    }
}

} // namespace
