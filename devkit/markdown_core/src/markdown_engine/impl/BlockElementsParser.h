#pragma once

#include "markdown_dom/MarkdownDocument.h"

#include <QStringList>

namespace markdown_engine_impl {

// Turns Markdown text into the block elements of a document, in four levels
// that each cut their lines into chunks of their own kind and pass the rest
// down: lists, then indented code blocks, then block quotes (whose lines go
// back to the list level), then headers, rules and paragraphs line by line.
// Inline text goes to SpanElementsParser. There are no nested lists, no
// fenced code and no HTML blocks.
//
// Quotes nest at most kMaxQuoteDepth deep: inside the deepest quote a ">"
// is text, so no input makes the levels recurse further.
class BlockElementsParser
{
public:
    static constexpr int kMaxQuoteDepth = 32;

    static MarkdownDocument parse(const QString &text);

    // quoteDepth: the number of quotes around the lines.
    static MarkdownElementList parseLists(const QStringList &lines, int quoteDepth = 0);
    static MarkdownElementList parseCodeBlocks(const QStringList &lines, int quoteDepth = 0);
    static MarkdownElementList parseBlockquotes(const QStringList &lines, int quoteDepth = 0);
    static MarkdownElementList parseLines(const QStringList &lines);

private:
    static QStringList preparedLines(const QString &text);
};

} // namespace markdown_engine_impl
