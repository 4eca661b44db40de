/*
 * Pins down the exact HTML that markdownToHtml and MarkdownToHtmlConverter produce. Table-driven
 * cases pair each Markdown text with its full output, with no option argument, with option 1 and
 * with other options. One test hands the converter elements built by hand that it has no rule for,
 * then checks both the text written and the messages captured by the LogCapturingTest fixture. The
 * last test runs the same 200 texts on four threads and compares each thread's results with a run
 * on one thread, so any state kept between calls would show as a difference.
 */
#include "HtmlCase.h"

#include "markdown_dom/MarkdownEmphasisElement.h"
#include "markdown_dom/MarkdownListItemElement.h"
#include "markdown_dom/MarkdownTextElement.h"
#include "markdown_engine/impl/MarkdownToHtmlConverter.h"

#include "test_support/LogCapturingTest.h"

#include <thread>

using markdown_engine_impl::MarkdownToHtmlConverter;

namespace {

class MarkdownToHtmlTest : public test_support::LogCapturingTest
{
};

// Each pair is the input, then the expected HTML. Several cases lock in this dialect's own
// behaviour: seven hashes give h7, a line break inside a paragraph is written as \r\n, and a lone
// "." starts an ordered list. A blank line between ordered items turns them into paragraphs that
// keep their "1." and "2.".
TEST_F(MarkdownToHtmlTest, RendersEachBlockAndSpan)
{
    expectHtml({
        {"", ""},
        {"# Title", "<h1>Title</h1>"},
        {"####### x", "<h7>x</h7>"},
        {"a\nb", "<p>a\r\nb</p>"},
        {"- a\n- b", "<ul><li>a</li><li>b</li></ul>"},
        {"1. one\n2. two", "<ol><li value=\"1\">one</li><li value=\"2\">two</li></ol>"},
        {"1. a\n\n2. b", "<ol><li><p>1. a</p></li><li><p>2. b</p></li></ol>"},
        {". item", "<ol><li>item</li></ol>"},
        {"  1. a", "<ol><li>  1. a</li></ol>"},
        {"1.  two spaces", "<ol><li value=\"1\"> two spaces</li></ol>"},
        {"3. a\nb c", "<ol><li value=\"3\">a\r\nb c</li></ol>"},
        {"x & y", "<p>x & y</p>"},
        {"`<b>`", "<p><code>&lt;b&gt;</code></p>"},
        {"a <b> c", "<p>a <a href=\"b\">b</a> c</p>"},
        {"[](page.html)", "<p><a href=\"page.html\">page.html</a></p>"},
        {"[ ](a&b)", "<p><a href=\"a&amp;b\">a&amp;b</a></p>"},
        {"[text](page.html \"T\")", "<p><a href=\"page.html\" title=\"T\">text</a></p>"},
        {"![logo](a.png)", "<p><img src=\"a.png\" title=\"\" alt=\"logo\"/></p>"},
        {"![\"<&>](a.png)", "<p><img src=\"a.png\" title=\"\" alt=\"&quot;&lt;&amp;&gt;\"/></p>"},
        {"---", "<hr/>"},
        {"***", "<hr/>"},
        {"___", "<hr/>"},
        {"    <x> & \"y\"", "<pre>&lt;x&gt; &amp; &quot;y&quot;</pre>"},
    });
}

// Option 1 escapes &, <, > and double quotes in plain text but leaves the single quote. "<h>" in a
// header still becomes an autolink rather than escaped text.
TEST_F(MarkdownToHtmlTest, OptionOneEscapesTextRunsOnly)
{
    const HtmlCase escaped[] = {
        {"x & y", "<p>x &amp; y</p>"},
        {"`<b>`", "<p><code>&lt;b&gt;</code></p>"},
        {"a < b > \"c\" 'd'", "<p>a &lt; b &gt; &quot;c&quot; 'd'</p>"},
        {"# <h>", "<h1><a href=\"h\">h</a></h1>"},
    };
    expectHtml(QList<HtmlCase>(std::begin(escaped), std::end(escaped)), 1);
    // Every option but 1 leaves text as it is.
    expectHtml({{"a < b & c", "<p>a < b & c</p>"}}, 2);
    // 2 and -1 lie on both sides of 1, so any value other than 1 is shown to leave text unescaped.
    expectHtml({{"a < b & c", "<p>a < b & c</p>"}}, -1);
}

TEST_F(MarkdownToHtmlTest, ElementsWithoutARuleAreWrittenAndLogged)
{
    // A list item with one text child, converted on its own rather than inside a list.
    MarkdownElementList children;
    children.append(MarkdownTextElement(QStringLiteral("x")));
    const MarkdownToHtmlConverter converter;

    // For a bare list item the converter writes the message text itself as its output. The same
    // text must appear exactly once among the captured critical messages.
    EXPECT_EQ(converter.toHtml(MarkdownListItemElement(children)),
              QStringLiteral("Unexpected MarkdownElement::Type: 6"));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected MarkdownElement::Type: 6")), 1);

    // An emphasis style the converter does not know still renders as <em>, so the text survives;
    // only the log records the unknown style.
    EXPECT_EQ(converter.toHtml(MarkdownEmphasisElement(7, children)), QStringLiteral("<em>x</em>"));
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("Unexpected MarkdownEmphasisElement::EmphasisStyle:7")),
              1);
}

// The parsers and the converter share nothing between calls.
TEST_F(MarkdownToHtmlTest, FourThreadsGiveTheResultsOfOne)
{
    // Each text carries its number in the header and the code block, so a result landing in the
    // wrong place would be caught. Each text also mixes a quote, emphasis, a code span, a titled
    // link, an email autolink, an ordered list, strong emphasis and indented code.
    QStringList texts;
    for (int i = 0; i < 200; ++i) {
        texts.append(
            QStringLiteral(
                "# T%1\n\n> *q* `c` [l](u \"t\") <a@b.cd>\n\n1. x\n2. __y__\n\n    code %1\n")
                .arg(i));
    }
    // The reference results are computed before any worker thread starts.
    QStringList expected;
    for (const QString &text : texts)
        expected.append(markdownToHtml(text, 1));

    // One result list per thread; each lambda appends only to its own list, so the threads share
    // only the texts, which they read.
    QList<QStringList> results(4);
    std::vector<std::thread> threads;
    for (QStringList &result : results) {
        threads.emplace_back([&texts, &result] {
            for (const QString &text : texts)
                result.append(markdownToHtml(text, 1));
        });
    }
    // The join must come before the comparison, because the lists may be read only after every
    // thread has stopped writing.
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &result : results)
        EXPECT_EQ(result, expected);
}

} // namespace
