#pragma once

#include "markdown_dom/MarkdownElementList.h"
#include "markdown_engine/impl/ElementSink.h"
#include "markdown_engine/impl/SpanText.h"

#include <QString>

namespace markdown_engine_impl {

class StringReplaceTable;

// Turns the inline text of a paragraph, header or list item into text runs,
// code spans, emphasis, links, images and autolinks.
//
// Constructs that later steps must not cut are hidden behind placeholders in
// the order of their precedence: escaped backticks, code spans, backslash
// escapes, then links; emphasis is then found around them, and each
// placeholder comes back where its construct becomes an element. Nothing
// inside a code span is an escape, link or marker; an escaped character is
// never a marker or bracket; a link's text is parsed again on its own. A
// code span or escaped backtick in a link's text is parsed there; in a URL,
// a title, an image's alternative text or an autolink it shows as typed.
//
// Placeholders are units no typed character can equal (SpanText), so any
// text, placeholder-like words included, reads back as typed. Each scan runs
// forward once over its text; the whole parse is near linear, and emphasis
// nests at most four deep (see parseEmphasis).
class SpanElementsParser
{
public:
    static MarkdownElementList parse(const QString &text);
    // The same elements, put into sink as they are found.
    static void parse(const QString &text, ElementSink &sink);

    // The parts of a link chunk, views into it.
    struct LinkParts
    {
        SpanTextView text;
        SpanTextView url;
        SpanTextView title;
    };
    // Splits "[text](url title)": false unless the chunk starts with "[",
    // ends with ")" and holds "](". The URL runs to the first white space,
    // the title is the rest, trimmed, without one pair of double quotes
    // around it (single quotes and parentheses stay).
    static bool splitLink(SpanTextView chunk, LinkParts *parts);
    // As splitLink after a leading "!"; the text is the alternative text.
    static bool splitImage(SpanTextView chunk, LinkParts *parts);

private:
    struct Tables;

    static void parseText(SpanText text, ElementSink &sink);
    static void hideEscapedBackticks(SpanText &text);
    static void hideCodeSpans(SpanText &text, StringReplaceTable &codeSpans);
    static void hideBackslashEscapes(SpanText &text);
    static void hideLinkSpans(SpanText &text, StringReplaceTable &linkSpans);
    static void parseEmphasis(SpanTextView text, const Tables &tables, ElementSink &sink);
    static void parseCodeSpans(SpanTextView text, const Tables &tables, ElementSink &sink);
    static void parseLinkSpans(SpanTextView text, const Tables &tables, ElementSink &sink);
    static void putLinkSpan(int kind, SpanTextView chunk, const Tables &tables, ElementSink &sink);
    // A view of text or of buffer, as mappedUnits gives it.
    static SpanTextView restoreEscapes(SpanTextView text, SpanText &buffer);
    static QString typedText(SpanTextView text, const Tables &tables,
                             SpanTextView escapedBacktick = U"\\`");
};

} // namespace markdown_engine_impl
