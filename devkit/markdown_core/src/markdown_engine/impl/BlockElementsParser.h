#pragma once

#include "markdown_dom/MarkdownDocument.h"

#include <QList>
#include <QStringList>
#include <QStringView>

namespace markdown_engine_impl {

// Turns Markdown text into the block elements of a document, in four levels
// that each cut their lines into chunks of their own kind and pass the rest
// down: lists, then indented code blocks, then block quotes (whose lines go
// back to the list level), then headers, rules and paragraphs line by line.
// Inline text goes to SpanElementsParser. There are no nested lists, no
// fenced code and no HTML blocks.
//
// Quotes nest at most kMaxQuoteDepth deep: inside the deepest quote a ">"
// is text, so no input makes the levels recurse further. The levels pass
// lines down as views into the message (or into its lines with tabs
// expanded), so a line is copied once however deep it is quoted.
class BlockElementsParser
{
public:
    static constexpr int kMaxQuoteDepth = 32;

    static MarkdownDocument parse(const QString &text);

    // quoteDepth: the number of quotes around the lines.
    static MarkdownElementList parseLists(const QList<QStringView> &lines, int quoteDepth = 0);
    static MarkdownElementList parseCodeBlocks(const QList<QStringView> &lines, int quoteDepth = 0);
    static MarkdownElementList parseBlockquotes(const QList<QStringView> &lines,
                                                int quoteDepth = 0);
    static MarkdownElementList parseLines(const QList<QStringView> &lines);

private:
    // The lines of text without trailing white space, tabs expanded, empty
    // lines at both ends dropped: views into text, or into expandedLines for
    // lines that held a tab.
    static QList<QStringView> preparedLines(const QString &text, QStringList &expandedLines);
};

} // namespace markdown_engine_impl
