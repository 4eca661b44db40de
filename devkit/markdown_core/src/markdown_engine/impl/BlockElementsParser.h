#pragma once

#include "markdown_dom/MarkdownDocument.h"
#include "markdown_engine/impl/ElementSink.h"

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
// expanded), so a line is copied once however deep it is quoted. Elements go
// to a sink as they are found, so a caller that writes them out never holds
// the whole tree.
class BlockElementsParser
{
public:
    static constexpr int kMaxQuoteDepth = 32;

    static MarkdownDocument parse(const QString &text);
    // The document's children, put into sink.
    static void parse(const QString &text, ElementSink &sink);

private:
    // quoteDepth: the number of quotes around the lines.
    static void parseLists(const QList<QStringView> &lines, int quoteDepth, ElementSink &sink);
    static void parseCodeBlocks(const QList<QStringView> &lines, int quoteDepth, ElementSink &sink);
    static void parseBlockquotes(const QList<QStringView> &lines, int quoteDepth,
                                 ElementSink &sink);
    static void parseLines(const QList<QStringView> &lines, ElementSink &sink);

    // The lines of text without trailing white space, tabs expanded, empty
    // lines at both ends dropped: views into text, or into expandedLines for
    // lines that held a tab.
    static QList<QStringView> preparedLines(const QString &text, QStringList &expandedLines);
};

} // namespace markdown_engine_impl
