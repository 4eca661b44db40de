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
#include "markdown_engine/impl/ListSplitter.h"
#include "markdown_engine/impl/SpanElementsParser.h"

namespace markdown_engine_impl {

namespace {

constexpr QStringView kLineBreak = u"\r\n";

QStringView withoutTrailingSpace(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return line.first(end);
}

QString withTabsExpanded(QStringView line)
{
    QString result;
    result.reserve(line.size());
    for (const QChar c : line) {
        if (c == u'\t')
            result.resize(result.size() + 4 - result.size() % 4, u' ');
        else
            result += c;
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

std::unique_ptr<MarkdownElement> listElement(const ListSplitter &splitter)
{
    MarkdownElementList items;
    for (const QString &itemText : splitter.items()) {
        MarkdownElementList children;
        if (!splitter.isLoose()) {
            children = SpanElementsParser::parse(itemText);
        } else {
            for (const QString &part :
                 itemText.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts))
                children.append(
                    std::make_unique<MarkdownParagraphElement>(SpanElementsParser::parse(part)));
        }
        items.append(std::make_unique<MarkdownListItemElement>(std::move(children)));
    }
    return std::make_unique<MarkdownListElement>(splitter.style(), std::move(items));
}

// "# Title ##": the level is the count of leading "#"; the text loses the
// trailing ones and is trimmed. Null when the line is no header.
std::unique_ptr<MarkdownElement> atxHeader(QStringView line)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    if (level == 0)
        return nullptr;
    QStringView rest = line.sliced(level);
    while (rest.endsWith(u'#'))
        rest.chop(1);
    rest = rest.trimmed();
    if (rest.isEmpty())
        return nullptr;
    return std::make_unique<MarkdownHeaderElement>(int(level),
                                                   MarkdownHeaderElement::HeaderStyleAtx,
                                                   SpanElementsParser::parse(rest.toString()));
}

// 1 for a line of "=", 2 for a line of "-", 0 otherwise.
int setextLevel(QStringView line)
{
    if (line.isEmpty())
        return 0;
    for (const auto &[marker, level] : {std::pair {u'=', 1}, std::pair {u'-', 2}}) {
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
    if (line.startsWith(u"    "))
        return -1;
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

void flush(QList<QStringView> &pending, MarkdownElementList &result)
{
    const QString text = joined(pending).trimmed();
    pending.clear();
    if (!text.isEmpty())
        result.append(std::make_unique<MarkdownParagraphElement>(SpanElementsParser::parse(text)));
}

} // namespace

MarkdownDocument BlockElementsParser::parse(const QString &text)
{
    QStringList expandedLines;
    return MarkdownDocument(parseLists(preparedLines(text, expandedLines)));
}

QList<QStringView> BlockElementsParser::preparedLines(const QString &text,
                                                      QStringList &expandedLines)
{
    QList<QStringView> lines;
    qsizetype start = 0;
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
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).isEmpty())
        ++first;
    qsizetype end = lines.size();
    while (end > first && lines.at(end - 1).isEmpty())
        --end;
    return lines.mid(first, end - first);
}

MarkdownElementList BlockElementsParser::parseLists(const QList<QStringView> &lines, int quoteDepth)
{
    MarkdownElementList result;
    ListSplitter splitter(lines);
    while (splitter.next()) {
        if (splitter.style() == MarkdownListElement::ListStyleNone)
            result.append(parseCodeBlocks(splitter.lines(), quoteDepth));
        else
            result.append(listElement(splitter));
    }
    return result;
}

MarkdownElementList BlockElementsParser::parseCodeBlocks(const QList<QStringView> &lines,
                                                         int quoteDepth)
{
    MarkdownElementList result;
    CodeBlockSplitter splitter(lines);
    while (splitter.next()) {
        if (splitter.isCode())
            result.append(
                std::make_unique<MarkdownCodeBlockElement>(joined(splitter.chunk())));
        else
            result.append(parseBlockquotes(splitter.chunk(), quoteDepth));
    }
    return result;
}

MarkdownElementList BlockElementsParser::parseBlockquotes(const QList<QStringView> &lines,
                                                          int quoteDepth)
{
    if (quoteDepth >= kMaxQuoteDepth)
        return parseLines(lines);
    MarkdownElementList result;
    BlockquoteSplitter splitter(lines);
    while (splitter.next()) {
        if (splitter.isQuote()) {
            result.append(std::make_unique<MarkdownBlockquoteElement>(
                parseLists(splitter.chunk(), quoteDepth + 1)));
        } else {
            result.append(parseLines(splitter.chunk()));
        }
    }
    return result;
}

MarkdownElementList BlockElementsParser::parseLines(const QList<QStringView> &lines)
{
    MarkdownElementList result;
    QList<QStringView> pending;
    for (const QStringView line : lines) {
        pending.append(line);
        std::unique_ptr<MarkdownElement> header = atxHeader(line);
        if (header) {
            pending.removeLast();
        } else if (const int level = setextLevel(line);
                   level > 0 && pending.size() >= 2 && !pending.at(pending.size() - 2).isEmpty()) {
            const QString text = pending.at(pending.size() - 2).toString();
            pending.resize(pending.size() - 2);
            header = std::make_unique<MarkdownHeaderElement>(
                level, MarkdownHeaderElement::HeaderStyleSetext, SpanElementsParser::parse(text));
        }
        if (header) {
            flush(pending, result);
            result.append(std::move(header));
        } else if (const int style = ruleStyle(line); style >= 0) {
            pending.removeLast();
            flush(pending, result);
            result.append(std::make_unique<MarkdownHorizontalRuleElement>(style));
        } else if (line.isEmpty()) {
            flush(pending, result);
        }
    }
    flush(pending, result);
    return result;
}

} // namespace markdown_engine_impl
