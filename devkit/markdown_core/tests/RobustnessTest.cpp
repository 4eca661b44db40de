// Any text renders without a crash, within the nesting caps, with clones that
// print as their originals and with escaped HTML that holds no foreign
// markup: the CommonMark examples (inputs only; this dialect differs on
// purpose) and shapes that make naive renderers deep or quadratic.
#include "MarkdownInvariants.h"

#include "html_text/HtmlToPlainText.h"
#include "markdown_engine/MarkdownToHtml.h"
#include "markdown_engine/impl/SpanElementsParser.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The name only labels a failing expectation.
struct Shape
{
    const char *name;
    QString text;
};

// The sizes run from 10000 to 100000 characters, large enough that depth or time growing with the
// input shows up as a crash or a hang.
QList<Shape> hostileShapes()
{
    // Quote depth climbs from 0 to 99 and drops back to 0, 100 times over, so depth goes far past
    // kNestingCap and falls again within one document.
    QString nestedLines;
    for (int i = 0; i < 10000; ++i)
        nestedLines += QStringLiteral("> ").repeated(i % 100) + QStringLiteral("x\n");
    // The last shape repeats placeholder-like words next to real code spans.
    return {
        {"10000 nested quotes", QString(10000, u'>') + QStringLiteral(" x")},
        {"10000 spaced quotes", QStringLiteral("> ").repeated(10000) + u'x'},
        {"quote lines", nestedLines},
        {"50000 stars", QString(50000, u'*')},
        {"50000 underscores", QString(50000, u'_')},
        {"single stars", QStringLiteral("*a ").repeated(20000)},
        {"alternating markers",
         QStringLiteral("*_").repeated(20000) + u'x' + QStringLiteral("_*").repeated(20000)},
        {"runs of [", QString(50000, u'[')},
        {"open links", QStringLiteral("[a](").repeated(20000)},
        {"images", QStringLiteral("![").repeated(20000) + QStringLiteral("](x)")},
        {"autolink starts", QStringLiteral("<a ").repeated(20000) + u'>'},
        {"100000 backticks", QString(100000, u'`')},
        {"shrinking backtick runs", QStringLiteral("``a`").repeated(20000)},
        {"10000 code spans", QStringLiteral("`x` ").repeated(10000)},
        {"code spans in links", QStringLiteral("[`a`](`b`) ").repeated(10000)},
        {"escapes", QStringLiteral("\\*\\`\\\\").repeated(20000)},
        {"runs of &", QString(50000, u'&')},
        {"runs of <", QString(50000, u'<')},
        {"tags", QStringLiteral("<a").repeated(20000)},
        {"references", QStringLiteral("&#").repeated(20000)},
        {"tabs", QString(50000, u'\t') + u'x'},
        {"tabbed items", QStringLiteral("-\ta\t\n").repeated(10000)},
        {"loose list", QStringLiteral("1. a\n\n    b\n").repeated(10000)},
        {"rules and headers", QStringLiteral("a\n---\n# b\n***\n").repeated(10000)},
        {"placeholder words",
         QStringLiteral("MDCODESPAN1 MDLINKSPAN0 MDBACKSLASHESCAPEBACKTICK `x` ").repeated(5000)},
    };
}

// Reads every commonmark_*.md seed in the block parser fuzzer's corpus. A file that fails to open
// is skipped without notice, which is why the test asserts a minimum count.
QList<Shape> commonMarkExamples()
{
    const QDir seeds(QStringLiteral(MARKDOWN_SEED_DIR "/MarkdownBlockParserFuzzer"));
    QList<Shape> examples;
    for (const QString &name : seeds.entryList({QStringLiteral("commonmark_*.md")}, QDir::Files)) {
        QFile file(seeds.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            examples.append({"CommonMark example", QString::fromUtf8(file.readAll())});
    }
    return examples;
}

// Besides the invariants, each shape is also run through the span parser, and its streamed HTML
// through htmlToPlainText. Those results are discarded, so these calls are checked only for
// finishing.
void expectSound(const QList<Shape> &shapes)
{
    for (const Shape &shape : shapes) {
        const QString fault = markdown_invariants::checkMarkdown(shape.text);
        // Only the first 200 characters are printed, since a shape can reach 100000.
        EXPECT_TRUE(fault.isEmpty()) << shape.name << ": " << fault.toStdString() << "\n"
                                     << shape.text.left(200).toStdString();
        markdown_engine_impl::SpanElementsParser::parse(shape.text);
        htmlToPlainText(markdownToHtml(shape.text, 0), 1);
    }
}

TEST(RobustnessTest, CommonMarkExamples)
{
    const QList<Shape> examples = commonMarkExamples();
    // Fewer files than this means the corpus was not generated. The test stops here rather than
    // passing on too few inputs.
    ASSERT_GE(examples.size(), 652) << "run scripts/write-seed-corpora.py";
    expectSound(examples);
}

TEST(RobustnessTest, HostileShapes)
{
    expectSound(hostileShapes());
}

// What the shapes must still say: nothing typed is lost.
TEST(RobustnessTest, HostileShapesKeepTheirText)
{
    // The counts and exact outputs show that long runs of markers survive: either as literal text,
    // or as every span they hold.
    EXPECT_EQ(markdownToHtml(QStringLiteral("`x` ").repeated(10000), 0)
                  .count(QStringLiteral("<code>x</code>")),
              10000);
    EXPECT_EQ(markdownToHtml(QString(100000, u'`'), 0),
              QStringLiteral("<p>") + QString(100000, u'`') + QStringLiteral("</p>"));
    EXPECT_EQ(markdownToHtml(QString(50000, u'['), 0),
              QStringLiteral("<p>") + QString(50000, u'[') + QStringLiteral("</p>"));
    // Three stars with no closing partner stay literal, and the trailing space is trimmed from the
    // paragraph.
    EXPECT_EQ(markdownToHtml(QStringLiteral("*a ").repeated(3), 0),
              QStringLiteral("<p>*a *a *a</p>"));
    for (const QString &text :
         {QString(50000, u'&'), QString(50000, u'<'), QStringLiteral("a < b &").repeated(5000)}) {
        // Text holding no tag and no valid entity comes back unchanged under both options.
        EXPECT_EQ(htmlToPlainText(text, 1), text);
        EXPECT_EQ(htmlToPlainText(text, 0), text);
    }
    // The 20000 "&lt;" entities decode to exactly 20000 "<".
    EXPECT_EQ(htmlToPlainText(QStringLiteral("&lt;").repeated(20000), 1), QString(20000, u'<'));
}

} // namespace
