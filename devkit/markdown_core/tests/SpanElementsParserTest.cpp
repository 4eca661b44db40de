/*
 * Checks the span parser one construct at a time: emphasis, backslash escapes and code spans,
 * links, images and autolinks, and how code and placeholder-like words behave inside them. Most
 * tests give a table of paragraph text against the expected inner HTML. The last two call helpers
 * of the parser and of the emphasis splitter directly on char32_t texts and compare the parts they
 * return. The fixture adds one rule to every test here: no critical message may be captured.
 */
#include "HtmlCase.h"

#include "markdown_engine/impl/EmphasisSplitter.h"
#include "markdown_engine/impl/SpanElementsParser.h"

#include "test_support/LogCapturingTest.h"

using namespace markdown_engine_impl;

namespace {

class SpanElementsParserTest : public test_support::LogCapturingTest
{
protected:
    // The count is checked first, then the base class's own teardown runs.
    void TearDown() override
    {
        EXPECT_EQ(criticalCount(), 0);
        LogCapturingTest::TearDown();
    }
};

// The first marker in the text decides the pairing. In "*a **b** c*" it is a single star, and its
// closer is the nearest non-space followed by a star, which cuts into the double star. Emphasis
// needs a non-space after the opener and before the closer, so "x * a *" stays literal. It is also
// matched inside words, as in snake_case_name.
TEST_F(SpanElementsParserTest, Emphasis)
{
    expectParagraphHtml({
        {"*a* _b_ **c** __d__", "<em>a</em> <em>b</em> <strong>c</strong> <strong>d</strong>"},
        {"**a *b* c**", "<strong>a <em>b</em> c</strong>"},
        {"*a **b** c*", "<em>a *</em>b<em>* c</em>"},
        {"snake_case_name here", "snake<em>case</em>name here"},
        {"2*3*4", "2<em>3</em>4"},
        {"__init__", "<strong>init</strong>"},
        {"a **b", "a **b"},
        {"**", "**"},
        {"x * a *", "x * a *"},
        {"*a\nb*", "<em>a\r\nb</em>"},
        {"***x***", "<strong>*x</strong>*"},
        {"**a __b *c _d_ c* b__ a**",
         "<strong>a <strong>b <em>c <em>d</em> c</em> b</strong> a</strong>"},
    });
}

// A backslash disappears only before characters it escapes, so "\>" and "\q" keep it. Inside a
// code span escapes stay as typed, except an escaped backtick, which becomes a plain backtick and
// does not end the span. Unequal backtick runs pair the nearest single backticks and leave the
// surplus as text.
TEST_F(SpanElementsParserTest, EscapesAndCodeSpans)
{
    expectParagraphHtml({
        {"a\\*b\\*", "a*b*"},
        {"\\>", "\\>"},
        {"a\\\\*b*", "a\\<em>b</em>"},
        {"\\[a\\](b)", "[a](b)"},
        {"\\q \\", "\\q \\"},
        {"`a` b `c`", "<code>a</code> b <code>c</code>"},
        {"``x``", "<code>x</code>"},
        {"``a`", "`<code>a</code>"},
        {"`a``", "<code>a</code>`"},
        {"`a\\*b`", "<code>a\\*b</code>"},
        {"\\`not code\\`", "`not code`"},
        {"`a\\`b`", "<code>a`b</code>"},
        {"` *a* `", "<code> *a* </code>"},
        {"`[a](b)`", "<code>[a](b)</code>"},
        {"*`a*`*", "<em><code>a*</code></em>"},
        {"```", "```"},
    });
}

// Link text takes the widest span, so "[a] [b](c)" is one link with text "a] [b". Titles keep
// single quotes and everything after the url. An autolink needs no space inside, ends at the first
// >, and gets mailto: only for a full address, so "<me@example>" keeps a bare href.
TEST_F(SpanElementsParserTest, LinksImagesAndAutolinks)
{
    expectParagraphHtml({
        {"[*x*](u)", "<a href=\"u\"><em>x</em></a>"},
        {"[\\*a\\*](u)", "<a href=\"u\"><em>a</em></a>"},
        {"[a](u\\_v)", "<a href=\"u_v\">a</a>"},
        {"*[a](b)*", "<em><a href=\"b\">a</a></em>"},
        {"[a](u 'T')", "<a href=\"u\" title=\"'T'\">a</a>"},
        {"[a](u \"T\" x)", "<a href=\"u\" title=\"&quot;T&quot; x\">a</a>"},
        {"[a]( u )", "<a href=\"u\">a</a>"},
        {"[a](b) [c](d)", "<a href=\"b\">a</a> <a href=\"d\">c</a>"},
        {"[a] [b](c)", "<a href=\"c\">a] [b</a>"},
        {"[a](b", "[a](b"},
        {"[a]()", "[a]()"},
        {"![a](u)x", "<img src=\"u\" title=\"\" alt=\"a\"/>x"},
        {"![*a*](u \"t\")", "<img src=\"u\" title=\"t\" alt=\"*a*\"/>"},
        {"<a b>", "<a b>"},
        {"<>", "<>"},
        {"<x>y>", "<a href=\"x\">x</a>y>"},
        {"<me@example.org>", "<a href=\"mailto:me@example.org\">me@example.org</a>"},
        {"<me@example>", "<a href=\"me@example\">me@example</a>"},
        {"<a\\_b>", "<a href=\"a_b\">a_b</a>"},
        {"[<x>](u)", "<a href=\"u\"><a href=\"x\">x</a></a>"},
    });
}

// Code spans and escaped backticks keep their meaning in a link's text and
// show as typed in its other parts; no placeholder ever shows.
TEST_F(SpanElementsParserTest, CodeInsideLinksShowsAsTyped)
{
    expectParagraphHtml({
        {"[`x`](u)", "<a href=\"u\"><code>x</code></a>"},
        {"[`a](b`](c)", "<a href=\"c\"><code>a](b</code></a>"},
        {"[a\\`b](u)", "<a href=\"u\">a`b</a>"},
        {"[a](`u v`)", "<a href=\"`u v`\">a</a>"},
        {"[a](u\\`v)", "<a href=\"u\\`v\">a</a>"},
        {"[a](u \"`t`\")", "<a href=\"u\" title=\"`t`\">a</a>"},
        {"![`x`](u)", "<img src=\"u\" title=\"\" alt=\"`x`\"/>"},
        {"<`x`>", "<a href=\"`x`\">`x`</a>"},
        {"<a\\`b>", "<a href=\"a\\`b\">a\\`b</a>"},
    });
}

// Placeholder-like words typed by the user come out as typed, whether they stand alone or sit
// inside a code span.
TEST_F(SpanElementsParserTest, PlaceholderWordsReadBackAsTyped)
{
    expectParagraphHtml({
        {"MDCODESPAN0 `x` MDLINKSPAN0 [a](b) MDBACKSLASHESCAPEBACKTICK \\*",
         "MDCODESPAN0 <code>x</code> MDLINKSPAN0 <a href=\"b\">a</a> MDBACKSLASHESCAPEBACKTICK *"},
        {"`MDCODESPAN1` MDBACKSLASHESCAPEASTERISK",
         "<code>MDCODESPAN1</code> MDBACKSLASHESCAPEASTERISK"},
    });
}

// Twelve pairs take the indices to two digits. Each code span and each link must come out with its
// own content and url.
TEST_F(SpanElementsParserTest, EveryCodeSpanKeepsItsOwnContent)
{
    QString text;
    QString html;
    for (int i = 0; i < 12; ++i) {
        text += QStringLiteral("`c%1` [l%1](u%1) ").arg(i);
        html += QStringLiteral("<code>c%1</code> <a href=\"u%1\">l%1</a> ").arg(i);
    }
    // trimmed() drops the space the loop leaves at the end, as the paragraph's end is trimmed too.
    EXPECT_EQ(markdownToHtml(text, 0),
              QStringLiteral("<p>") + html.trimmed() + QStringLiteral("</p>"));
}

// Each row gives the chunk, which splitter to call, whether it accepts, and the expected parts;
// parts are compared only for accepted chunks. The text loses leading spaces but keeps trailing
// ones, and the url is trimmed. Double quotes around a title are dropped while single quotes and
// parentheses stay, and a lone opening quote leaves an empty title. splitImage rejects a chunk
// without the leading "!".
TEST_F(SpanElementsParserTest, SplitLinkAndSplitImage)
{
    struct Case
    {
        const char32_t *chunk;
        bool image;
        bool ok;
        const char32_t *text;
        const char32_t *url;
        const char32_t *title;
    };
    const Case cases[] = {
        {U"[a](u)", false, true, U"a", U"u", U""},
        {U"[ a ]( u  \"t t\" )", false, true, U"a ", U"u", U"t t"},
        {U"[a](u \")", false, true, U"a", U"u", U""},
        {U"[a](u 'x')", false, true, U"a", U"u", U"'x'"},
        {U"[a](u (x))", false, true, U"a", U"u", U"(x)"},
        {U"[a] (u)", false, false, U"", U"", U""},
        {U"a](u)", false, false, U"", U"", U""},
        {U"[a](u", false, false, U"", U"", U""},
        {U"![a](u t)", true, true, U"a", U"u", U"t"},
        {U"[a](u)", true, false, U"", U"", U""},
    };
    for (const Case &c : cases) {
        SpanElementsParser::LinkParts parts;
        const bool ok = c.image ? SpanElementsParser::splitImage(c.chunk, &parts)
                                : SpanElementsParser::splitLink(c.chunk, &parts);
        const QString chunk = toQString(c.chunk);
        ASSERT_EQ(ok, c.ok) << qPrintable(chunk);
        if (!ok)
            continue;
        EXPECT_EQ(toQString(parts.text), toQString(c.text)) << qPrintable(chunk);
        EXPECT_EQ(toQString(parts.url), toQString(c.url)) << qPrintable(chunk);
        EXPECT_EQ(toQString(parts.title), toQString(c.title)) << qPrintable(chunk);
    }
}

// The rows show that a double marker is chosen only when it can also close: "**a*" gives the
// single star. "* a *" gives no marker, since a space follows each star.
TEST_F(SpanElementsParserTest, FirstEmphasisMarker)
{
    const struct
    {
        const char32_t *text;
        const char32_t *marker;
    } cases[] = {
        {U"**a**", U"**"}, {U"*a*", U"*"}, {U"_a_ **b**", U"_"}, {U"x __a__", U"__"},
        {U"* a *", U""},   {U"a", U""},    {U"*a **b**", U"*"},  {U"**a*", U"*"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toQString(EmphasisSplitter::findFirstEmphasisMarker(c.text)), toQString(c.marker))
            << qPrintable(toQString(c.text));
    }
    // The span runs from the opening star through the closing one: in "x *a b* y" it starts at
    // index 2 and covers "*a b*", 5 characters.
    const std::optional<EmphasisSpan> span = EmphasisSplitter::findEmphasis(U"x *a b* y", U"*");
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 2u);
    EXPECT_EQ(span->length, 5u);
    // An empty marker finds no span, even in text that holds emphasis.
    EXPECT_FALSE(EmphasisSplitter::findEmphasis(U"*a*", U""));
}

} // namespace
