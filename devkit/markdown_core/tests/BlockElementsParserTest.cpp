/*
 * Checks the block parser through full Markdown-to-HTML conversion. Headers, rules, paragraphs,
 * lists, code blocks and quotes are each given as a table of input and expected HTML. Further
 * tests cover blank input, the debug text of the resulting tree and the cap on quote depth.
 */
#include "HtmlCase.h"

#include "markdown_engine/impl/BlockElementsParser.h"

#include "test_support/LogCapturingTest.h"

using markdown_engine_impl::BlockElementsParser;

namespace {

class BlockElementsParserTest : public test_support::LogCapturingTest
{
};

TEST_F(BlockElementsParserTest, HeadersRulesAndParagraphs)
{
    // A setext underline needs text on the line just above it. An ATX header needs no space after
    // its hashes and loses closing hashes and trailing spaces. A lone hash line stays a paragraph,
    // and so does a line with a space before '#'. Every line break inside a paragraph comes out as
    // CRLF, whatever the input used.
    expectHtml({
        {"para\n---", "<h2>para</h2>"},
        {"text\n\n===", "<p>text</p><p>===</p>"},
        {"a\nb\n===\nc", "<p>a</p><h1>b</h1><p>c</p>"},
        {"  Title\n===", "<h1>  Title</h1>"},
        {"# Title #  ", "<h1>Title</h1>"},
        {"#", "<p>#</p>"},
        {"## #", "<p>## #</p>"},
        {" # x", "<p># x</p>"},
        {"# C#", "<h1>C</h1>"},
        {"#hashtag", "<h1>hashtag</h1>"},
        {"***", "<hr/>"},
        {"---", "<hr/>"},
        {"___", "<hr/>"},
        {"_ _ _", "<hr/>"},
        {"--", "<p>--</p>"},
        {"a\n***\nb", "<p>a</p><hr/><p>b</p>"},
        {"    ---", "<pre>---</pre>"},
        {"line1\r\nline2\rline3", "<p>line1\r\nline2\r\nline3</p>"},
        {"text\n    indented", "<p>text\r\n    indented</p>"},
        {"a  \n\n\n\nb", "<p>a</p><p>b</p>"},
    });
}

TEST_F(BlockElementsParserTest, Lists)
{
    // '* * *' and '- - -' are list items, not rules as '_ _ _' is. An ordered item keeps its
    // number as value, and a change of marker or list type starts a new list. One empty line
    // between items wraps each item in paragraphs, while two empty lines end the list. A deeper
    // marker without a blank line stays text of the item.
    expectHtml({
        {"* * *", "<ul><li>* *</li></ul>"},
        {"- - -", "<ul><li>- -</li></ul>"},
        {"2024. was", "<ol><li value=\"2024\">was</li></ol>"},
        {". item", "<ol><li>item</li></ol>"},
        {"  1. a\n  2. b", "<ol><li>  1. a</li><li>  2. b</li></ol>"},
        {"- a\n* b", "<ul><li>a</li></ul><ul><li>b</li></ul>"},
        {"1. a\n- b", "<ol><li value=\"1\">a</li></ol><ul><li>b</li></ul>"},
        {"- a\n\n\n- b", "<ul><li>a</li></ul><ul><li>b</li></ul>"},
        {"- a\n\n- b", "<ul><li><p>a</p></li><li><p>b</p></li></ul>"},
        {"- a\n\n    more\n- b", "<ul><li><p>a</p><p>more</p></li><li><p>b</p></li></ul>"},
        // An empty line inside a list ends an item or parts its paragraphs,
        // and is no text of its own.
        {"- a\n\n    more\n\n- b", "<ul><li><p>a</p><p>more</p></li><li><p>b</p></li></ul>"},
        {"- a\n  b\n\n    c\n\ntext", "<ul><li><p>a\r\nb</p><p>c</p></li></ul><p>text</p>"},
        {"1. a\n\n    b\n\n\n- c", "<ol><li><p>1. a</p><p>b</p></li></ol><ul><li>c</li></ul>"},
        {"- a\n    - sub", "<ul><li>a\r\n- sub</li></ul>"},
        {"- item\ntext", "<ul><li>item\r\ntext</li></ul>"},
        {"- a\n\ntext", "<ul><li>a</li></ul><p>text</p>"},
        {"+ a\n+   b", "<ul><li>a</li><li>b</li></ul>"},
        {"text\n- a", "<p>text</p><ul><li>a</li></ul>"},
    });
}

TEST_F(BlockElementsParserTest, CodeBlocksAndQuotes)
{
    // Four spaces or a tab start a code block, even before a list marker, and code text is
    // HTML-escaped. Inside a quote five spaces after '>' give code and four do not. A tab in a
    // paragraph becomes two spaces, and an unmarked line continues the quote's paragraph.
    expectHtml({
        {"    - four", "<pre>- four</pre>"},
        {"\t- tab item", "<pre>- tab item</pre>"},
        {"text\n\n    code", "<p>text</p><pre>code</pre>"},
        {"    code\n\n    more", "<pre>code\r\n\r\nmore</pre>"},
        {"    a < b", "<pre>a &lt; b</pre>"},
        {"ab\tc", "<p>ab  c</p>"},
        {"> a\nb", "<blockquote><p>a\r\nb</p></blockquote>"},
        {"> q\n\n> r", "<blockquote><p>q</p></blockquote><blockquote><p>r</p></blockquote>"},
        {">     code", "<blockquote><pre>code</pre></blockquote>"},
        {">    code", "<blockquote><p>code</p></blockquote>"},
        {"> > x", "<blockquote><blockquote><p>x</p></blockquote></blockquote>"},
        {"> - a\n> - b", "<blockquote><ul><li>a</li><li>b</li></ul></blockquote>"},
        {"> # T\n>\n> p", "<blockquote><h1>T</h1><p>p</p></blockquote>"},
    });
}

TEST_F(BlockElementsParserTest, BlankTextGivesAnEmptyDocument)
{
    // Empty text, bare line breaks and lines made only of spaces, tabs and CR all give a document
    // with no children.
    for (const char *text : {"", "\n", "  \n\t\n \r\n"}) {
        EXPECT_EQ(BlockElementsParser::parse(QString::fromUtf8(text)).children().size(), 0) << text;
    }
}

TEST_F(BlockElementsParserTest, DebugTextShowsHeaderLevelsAndRuleStyles)
{
    // Seven hashes still give a header of level 7. The expected string shows the debug layout:
    // four spaces of indent per level, CRLF line ends and the attributes on the opening line.
    const QString text
        = BlockElementsParser::parse(QStringLiteral("x\n=\n####### y\n_ _ _")).toString();
    EXPECT_EQ(text,
              QStringLiteral(
                  "MarkdownDocument[\r\n"
                  "    MarkdownHeaderElement[m_headerLevel=1, m_headerStyle=HeaderStyleSetext\r\n"
                  "        MarkdownTextElement[\r\n"
                  "            x\r\n"
                  "        ]\r\n"
                  "    ]\r\n"
                  "    MarkdownHeaderElement[m_headerLevel=7, m_headerStyle=HeaderStyleAtx\r\n"
                  "        MarkdownTextElement[\r\n"
                  "            y\r\n"
                  "        ]\r\n"
                  "    ]\r\n"
                  "    "
                  "MarkdownHorizontalRuleElement[m_horizontalRuleStyle="
                  "HorizontalRuleStyleUnderscores]\r\n"
                  "]"));
}

// Inside the deepest quote a ">" is text, whatever the depth asked for.
TEST_F(BlockElementsParserTest, QuotesNestThirtyTwoDeep)
{
    // The cap is read from the parser and pinned at 32, so any change to the constant fails here
    // first.
    const int cap = BlockElementsParser::kMaxQuoteDepth;
    ASSERT_EQ(cap, 32);
    const QString opening = QStringLiteral("<blockquote>").repeated(cap);
    const QString closing = QStringLiteral("</blockquote>").repeated(cap);
    EXPECT_EQ(markdownToHtml(QString(cap, u'>') + QStringLiteral(" x"), 0),
              opening + QStringLiteral("<p>x</p>") + closing);
    // With 40 markers the 8 beyond the cap stay as text, escaped to &gt; inside the innermost
    // paragraph.
    EXPECT_EQ(markdownToHtml(QString(cap + 8, u'>') + QStringLiteral(" x"), 1),
              opening + QStringLiteral("<p>") + QStringLiteral("&gt;").repeated(8)
                  + QStringLiteral(" x</p>") + closing);
    QStringList lines;
    // A hundred lines, each one level deeper, must still nest only 32 quotes and keep the text of
    // the last line.
    for (int depth = 1; depth <= 100; ++depth)
        lines.append(QStringLiteral("> ").repeated(depth) + QString::number(depth));
    const QString html = markdownToHtml(lines.join(u'\n'), 0);
    EXPECT_EQ(html.count(QStringLiteral("<blockquote>")), cap);
    EXPECT_TRUE(html.contains(QStringLiteral("100"))) << qPrintable(html.right(200));
}

} // namespace
