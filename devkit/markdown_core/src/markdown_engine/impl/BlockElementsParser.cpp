/*
 * Cuts the message into prepared lines, then runs them through nested splitter loops that each
 * emit their own kind of chunk to the sink and hand the rest down: lists, then code, then quotes,
 * then single lines. A quote's lines return to the list level one depth deeper. The tab-expanded
 * copies live in a list owned by parse(text, sink), and every level reads views into them or into
 * text, so that list must outlive the whole call chain.
 */
#include "markdown_engine/impl/BlockElementsParser.h"

#include "markdown_dom/MarkdownBlockquoteElement.h"
#include "markdown_dom/MarkdownCodeBlockElement.h"
#include "markdown_dom/MarkdownHeaderElement.h"
#include "markdown_dom/MarkdownHorizontalRuleElement.h"
#include "markdown_dom/MarkdownListElement.h"
#include "markdown_dom/MarkdownListItemElement.h"
#include "markdown_dom/MarkdownParagraphElement.h"
#include "markdown_engine/impl/BlockquoteSplitter.h"
#include "markdown_engine/impl/CodeBlockSplitter.h"
#include "markdown_engine/impl/ElementTreeBuilder.h"
#include "markdown_engine/impl/ListSplitter.h"
#include "markdown_engine/impl/SpanElementsParser.h"

namespace markdown_engine_impl {

namespace {

constexpr QStringView kLineBreak = u"\r\n";

// Trailing space goes so that a line of spaces tests as empty and a line such as "=== " still
// passes the setext and rule tests below.
QStringView withoutTrailingSpace(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return line.first(end);
}

// A tab moves to the next multiple of four columns. Sized in a first pass:
// a line of tabs grows fourfold, and growing would copy it at every step.
QString withTabsExpanded(QStringView line)
{
    qsizetype size = 0;
    for (const QChar c : line)
        size += c == u'\t' ? 4 - size % 4 : 1;
    // Filled with spaces, so the second pass only has to skip the columns a tab covers.
    QString result(size, u' ');
    qsizetype column = 0;
    for (const QChar c : line) {
        if (c == u'\t')
            column += 4 - column % 4;
        else
            result[column++] = c;
    }
    return result;
}

// The lines joined with "\r\n", in one allocation.
QString joined(const QList<QStringView> &lines)
{
    qsizetype size = 0;
    for (const QStringView line : lines)
        size += line.size() + kLineBreak.size();
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += kLineBreak;
        result += lines.at(i);
    }
    return result;
}

void putList(const ListSplitter &splitter, ElementSink &sink)
{
    sink.enclose(MarkdownListElement(splitter.style(), {}), [&] {
        for (qsizetype i = 0; i < splitter.itemCount(); ++i) {
            const QString itemText = splitter.itemText(i);
            sink.enclose(MarkdownListItemElement(), [&] {
                // A tight item is one run of inline text; a loose item is cut at blank lines into
                // paragraphs, and SkipEmptyParts keeps empty pieces from becoming empty
                // paragraphs.
                if (!splitter.isLoose()) {
                    SpanElementsParser::parse(itemText, sink);
                    return;
                }
                for (const QString &part :
                     itemText.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
                    sink.enclose(MarkdownParagraphElement(),
                                 [&] { SpanElementsParser::parse(part, sink); });
                }
            });
        }
    });
}

struct HeaderLine
{
    int level = 0; // 0: no header
    int style = MarkdownHeaderElement::HeaderStyleAtx;
    QStringView text;
};

// "# Title ##": the level is the count of leading "#"; the text loses the
// trailing ones and is trimmed. Level 0 when the line is no header.
HeaderLine atxHeader(QStringView line)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    // No space is needed after the marks: "#Title" is a level-1 header.
    if (level == 0)
        return {};
    QStringView rest = line.sliced(level);
    // Example: "## Title ##" gives level 2 and, once the trailing "#" and the spaces go, "Title";
    // a line of only "#" has no text left and is no header.
    while (rest.endsWith(u'#'))
        rest.chop(1);
    rest = rest.trimmed();
    if (rest.isEmpty())
        return {};
    return {int(level), MarkdownHeaderElement::HeaderStyleAtx, rest};
}

void putHeader(const HeaderLine &header, ElementSink &sink)
{
    sink.enclose(MarkdownHeaderElement(header.level, header.style, {}),
                 [&] { SpanElementsParser::parse(header.text.toString(), sink); });
}

// 1 for a line of "=", 2 for a line of "-", 0 otherwise.
int setextLevel(QStringView line)
{
    // An empty line would pass both counts below, as 0 == 0.
    if (line.isEmpty())
        return 0;
    for (const auto &[marker, level] : {std::pair {u'=', 1}, std::pair {u'-', 2}}) {
        // The line must be the marker alone: "===" gives 1, but "= =" gives 0, since its space
        // counts in size.
        if (line.count(QChar(marker)) == line.size())
            return level;
    }
    return 0;
}

// A MarkdownHorizontalRuleElement::HorizontalRuleStyle, or -1.
// The marks must be at least three, all alike; spaces between them count
// for nothing.
int ruleStyle(QStringView line)
{
    // A line indented by four spaces stays text, as it can reach here when it sits right under a
    // paragraph line.
    if (line.startsWith(u"    "))
        return -1;
    // Example: "* * *" has 5 characters and 2 spaces, so 3 marks, all "*": style 1, the index in
    // styleMarks.
    const qsizetype marks = line.size() - line.count(u' ');
    if (marks < 3)
        return -1;
    const QChar styleMarks[] = {u'-', u'*', u'_'};
    for (int style = 0; style < 3; ++style) {
        if (line.count(styleMarks[style]) == marks)
            return style;
    }
    return -1;
}

void flush(QList<QStringView> &pending, ElementSink &sink)
{
    // An empty line flushes at once, so it can only be the last pending line; trimmed() drops it
    // with its break, and nothing is emitted if no text is left.
    const QString text = joined(pending).trimmed();
    pending.clear();
    if (!text.isEmpty())
        sink.enclose(MarkdownParagraphElement(), [&] { SpanElementsParser::parse(text, sink); });
}

} // namespace

MarkdownDocument BlockElementsParser::parse(const QString &text)
{
    ElementTreeBuilder builder;
    parse(text, builder);
    return MarkdownDocument(builder.take());
}

void BlockElementsParser::parse(const QString &text, ElementSink &sink)
{
    // Owns the tab-expanded lines that the views point into; it has to live until every level has
    // returned.
    QStringList expandedLines;
    parseLists(preparedLines(text, expandedLines), 0, sink);
}

QList<QStringView> BlockElementsParser::preparedLines(const QString &text,
                                                      QStringList &expandedLines)
{
    // Sized once: a list of a line per character would otherwise be copied
    // as it grows.
    QList<QStringView> lines;
    // A "\r\n" is counted twice, so this is an upper bound.
    lines.reserve(text.count(u'\n') + text.count(u'\r') + 1);
    qsizetype start = 0;
    // i runs one past the end so that the last line, with no break after it, is cut too; "\r\n",
    // "\r" and "\n" each end a line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QStringView line = withoutTrailingSpace(QStringView(text).sliced(start, i - start));
        if (line.contains(u'\t')) {
            // The list's strings move as it grows; the text they hold stays put.
            expandedLines.append(withTabsExpanded(line));
            lines.append(expandedLines.last());
        } else {
            lines.append(line);
        }
        // A "\r\n" pair is one break; skipping its "\n" keeps it from ending an extra empty line.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Example: "\n\nab\n" gives "", "", "ab", "": first 2, end 3, leaving "ab"; "" gives one empty
    // line and so no lines.
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).isEmpty())
        ++first;
    qsizetype end = lines.size();
    while (end > first && lines.at(end - 1).isEmpty())
        --end;
    // In place: a list loses its first items without a copy.
    lines.remove(end, lines.size() - end);
    lines.remove(0, first);
    return lines;
}

void BlockElementsParser::parseLists(const QList<QStringView> &lines, int quoteDepth,
                                     ElementSink &sink)
{
    // Only chunks outside lists reach the code level; putList parses items as inline text and
    // paragraphs only.
    ListSplitter splitter(lines);
    while (splitter.next()) {
        if (splitter.style() == MarkdownListElement::ListStyleNone)
            parseCodeBlocks(splitter.lines(), quoteDepth, sink);
        else
            putList(splitter, sink);
    }
}

void BlockElementsParser::parseCodeBlocks(const QList<QStringView> &lines, int quoteDepth,
                                          ElementSink &sink)
{
    CodeBlockSplitter splitter(lines);
    while (splitter.next()) {
        // The code lines, with their indent already gone, become one code block, and its text is
        // not parsed further.
        if (splitter.isCode())
            sink.add(MarkdownCodeBlockElement(joined(splitter.chunk())));
        else
            parseBlockquotes(splitter.chunk(), quoteDepth, sink);
    }
}

void BlockElementsParser::parseBlockquotes(const QList<QStringView> &lines, int quoteDepth,
                                           ElementSink &sink)
{
    // This check is the only bound on the recursion back through parseLists.
    if (quoteDepth >= kMaxQuoteDepth) {
        parseLines(lines, sink);
        return;
    }
    BlockquoteSplitter splitter(lines);
    while (splitter.next()) {
        if (splitter.isQuote()) {
            // The quote's lines, with their markers gone, start again at the list level, so lists,
            // code and nested quotes work inside it.
            sink.enclose(MarkdownBlockquoteElement(),
                         [&] { parseLists(splitter.chunk(), quoteDepth + 1, sink); });
        } else {
            parseLines(splitter.chunk(), sink);
        }
    }
}

void BlockElementsParser::parseLines(const QList<QStringView> &lines, ElementSink &sink)
{
    QList<QStringView> pending;
    for (const QStringView line : lines) {
        // Appended first, so that a setext underline finds the line above it at pending.size() -
        // 2.
        pending.append(line);
        HeaderLine header = atxHeader(line);
        if (header.level > 0) {
            // The ATX line is no paragraph text; the lines above it become a paragraph of their
            // own.
            pending.removeLast();
        } else if (const int level = setextLevel(line);
                   level > 0 && pending.size() >= 2 && !pending.at(pending.size() - 2).isEmpty()) {
            header
                = {level, MarkdownHeaderElement::HeaderStyleSetext, pending.at(pending.size() - 2)};
            pending.resize(pending.size() - 2);
        }
        // Setext is tested before rules, so "---" under text is a level-2 header, while after an
        // empty line it is a rule.
        if (header.level > 0) {
            flush(pending, sink);
            putHeader(header, sink);
        } else if (const int style = ruleStyle(line); style >= 0) {
            // The rule line leaves pending, and the lines above it become a paragraph.
            pending.removeLast();
            flush(pending, sink);
            sink.add(MarkdownHorizontalRuleElement(style));
        } else if (line.isEmpty()) {
            flush(pending, sink);
        }
    }
    // The last paragraph may have no empty line after it.
    flush(pending, sink);
}

} // namespace markdown_engine_impl
