#include "markdown_engine/impl/SpanElementsParser.h"

#include "markdown_dom/MarkdownCodeElement.h"
#include "markdown_dom/MarkdownEmphasisElement.h"
#include "markdown_dom/MarkdownInlineImageElement.h"
#include "markdown_dom/MarkdownInlineLinkElement.h"
#include "markdown_dom/MarkdownTextElement.h"
#include "markdown_engine/impl/CodeSpanSplitter.h"
#include "markdown_engine/impl/ElementTreeBuilder.h"
#include "markdown_engine/impl/EmailAddress.h"
#include "markdown_engine/impl/EmphasisSplitter.h"
#include "markdown_engine/impl/LinkSpanSplitter.h"
#include "markdown_engine/impl/StringReplaceTable.h"

#include <QDebug>

#include <algorithm>

namespace markdown_engine_impl {

namespace {

// The characters a backslash escapes (the backtick is hidden on its own,
// before code spans). A doubled backslash is taken first, left to right.
constexpr SpanTextView kEscapable = U"\\*_{}[]()#+-.!";

// Every character that starts an escape, a code span, emphasis, a link, an
// image or an autolink.
constexpr SpanTextView kSyntax = U"\\`*_[<";

constexpr char32_t kEscapedBacktick = Placeholder::make(Placeholder::EscapedBacktick, 0);

// Each backslash that stands before one of the escapable characters is
// replaced, together with that character, by replacement(it). The text
// shrinks in place.
template<typename Replacement>
void replaceEscapes(SpanText &text, SpanTextView escapable, Replacement replacement)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size()
            && escapable.find(text[i + 1]) != SpanTextView::npos) {
            text[kept++] = replacement(text[i + 1]);
            ++i;
        } else {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
}

// Each chunk the splitter does not call plain is hidden behind a placeholder
// of table. The text shrinks in place: every chunk is written over text
// already read, and the splitters only look ahead of what they handed out.
template<typename Splitter>
void hideSpans(SpanText &text, StringReplaceTable &table, typename Splitter::Kind plain)
{
    size_t kept = 0;
    Splitter splitter(text);
    while (splitter.next()) {
        const SpanTextView chunk = splitter.chunk();
        if (splitter.kind() == plain) {
            std::char_traits<char32_t>::move(text.data() + kept, chunk.data(), chunk.size());
            kept += chunk.size();
        } else {
            const char32_t placeholder = table.add(chunk);
            text[kept++] = placeholder;
        }
    }
    text.resize(kept);
}

// text with each unit mapped; text itself when no unit changes (the common
// case, and no copy of a long text), otherwise a view of buffer.
template<typename Map> SpanTextView mappedUnits(SpanTextView text, SpanText &buffer, Map map)
{
    if (std::all_of(text.begin(), text.end(), [&](char32_t unit) { return map(unit) == unit; }))
        return text;
    buffer.resize(text.size());
    std::transform(text.begin(), text.end(), buffer.begin(), map);
    return buffer;
}

} // namespace

struct SpanElementsParser::Tables
{
    StringReplaceTable codeSpans {Placeholder::CodeSpan};
    StringReplaceTable linkSpans {Placeholder::LinkSpan};
};

MarkdownElementList SpanElementsParser::parse(const QString &text)
{
    ElementTreeBuilder builder;
    parse(text, builder);
    return builder.take();
}

void SpanElementsParser::parse(const QString &text, ElementSink &sink)
{
    // Most message text holds none of the syntax: it is one text run, as the
    // steps below would find at greater cost, and shares the caller's text.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return kSyntax.find(c.unicode()) != SpanTextView::npos;
    });
    if (!plain)
        parseText(toSpanText(text), sink);
    else if (!text.isEmpty())
        sink.add(MarkdownTextElement(text));
}

void SpanElementsParser::parseText(SpanText text, ElementSink &sink)
{
    // The same shortcut for a link's text.
    if (text.find_first_of(kSyntax) == SpanTextView::npos) {
        if (!text.empty())
            sink.add(MarkdownTextElement(toQString(text)));
        return;
    }
    // Each step rewrites the one text in place, so a long message costs one
    // copy, not one per step.
    Tables tables;
    hideEscapedBackticks(text);
    hideCodeSpans(text, tables.codeSpans);
    hideBackslashEscapes(text);
    hideLinkSpans(text, tables.linkSpans);
    parseEmphasis(text, tables, sink);
}

void SpanElementsParser::hideEscapedBackticks(SpanText &text)
{
    replaceEscapes(text, U"`", [](char32_t) { return kEscapedBacktick; });
}

void SpanElementsParser::hideCodeSpans(SpanText &text, StringReplaceTable &codeSpans)
{
    hideSpans<CodeSpanSplitter>(text, codeSpans, CodeSpanSplitter::Plain);
}

void SpanElementsParser::hideBackslashEscapes(SpanText &text)
{
    replaceEscapes(text, kEscapable, [](char32_t escaped) {
        return Placeholder::make(Placeholder::Escape, quint32(escaped));
    });
}

void SpanElementsParser::hideLinkSpans(SpanText &text, StringReplaceTable &linkSpans)
{
    hideSpans<LinkSpanSplitter>(text, linkSpans, LinkSpanSplitter::Plain);
}

// The span closing a marker is the first one after its opening, so the
// enclosed text holds no closing of the same marker, nor of its double when
// the marker is single. Each level thus leaves fewer markers to the next, and
// emphasis nests at most four deep ("**", then "*" or "__", then "_") without
// a counter.
void SpanElementsParser::parseEmphasis(SpanTextView text, const Tables &tables, ElementSink &sink)
{
    EmphasisSplitter splitter(text);
    SpanText restored;
    while (splitter.next()) {
        if (splitter.isEmphasis()) {
            sink.enclose(MarkdownEmphasisElement(splitter.style(), {}),
                         [&] { parseEmphasis(splitter.enclosed(), tables, sink); });
        } else {
            // A plain chunk ends where the first span starts, so it holds no
            // span of its own.
            parseCodeSpans(tables.codeSpans.restore(splitter.chunk(), restored), tables, sink);
        }
    }
}

void SpanElementsParser::parseCodeSpans(SpanTextView text, const Tables &tables, ElementSink &sink)
{
    CodeSpanSplitter splitter(text);
    SpanText buffer;
    while (splitter.next()) {
        if (splitter.kind() == CodeSpanSplitter::CodeSpan) {
            sink.add(MarkdownCodeElement(typedText(splitter.content(), tables, U"`")));
            continue;
        }
        parseLinkSpans(
            mappedUnits(splitter.chunk(), buffer,
                        [](char32_t unit) { return unit == kEscapedBacktick ? U'`' : unit; }),
            tables, sink);
    }
}

void SpanElementsParser::parseLinkSpans(SpanTextView text, const Tables &tables, ElementSink &sink)
{
    SpanText restored;
    LinkSpanSplitter splitter(tables.linkSpans.restore(text, restored));
    SpanText buffer;
    while (splitter.next())
        putLinkSpan(splitter.kind(), restoreEscapes(splitter.chunk(), buffer), tables, sink);
}

void SpanElementsParser::putLinkSpan(int kind, SpanTextView chunk, const Tables &tables,
                                     ElementSink &sink)
{
    LinkParts parts;
    switch (kind) {
    case LinkSpanSplitter::Link:
        if (!splitLink(chunk, &parts))
            break;
        sink.enclose(MarkdownInlineLinkElement({}, typedText(parts.url, tables),
                                               typedText(parts.title, tables)),
                     [&] { parseText(toSpanText(typedText(parts.text, tables)), sink); });
        return;
    case LinkSpanSplitter::Image:
        if (!splitImage(chunk, &parts))
            break;
        sink.add(MarkdownInlineImageElement(typedText(parts.text, tables),
                                            typedText(parts.url, tables),
                                            typedText(parts.title, tables)));
        return;
    case LinkSpanSplitter::Autolink: {
        const QString address = typedText(trimmed(chunk.substr(1, chunk.size() - 2)), tables);
        sink.enclose(MarkdownInlineLinkElement(
                         {},
                         isEmailAddress(address) ? QStringLiteral("mailto:") + address : address,
                         QString()),
                     [&] { sink.add(MarkdownTextElement(address)); });
        return;
    }
    default:
        sink.add(MarkdownTextElement(typedText(chunk, tables)));
        return;
    }
    qCritical() << "Prase error";
    sink.add(MarkdownTextElement(typedText(chunk, tables)));
}

bool SpanElementsParser::splitLink(SpanTextView chunk, LinkParts *parts)
{
    if (!chunk.starts_with(U'[') || !chunk.substr(1).ends_with(U')'))
        return false;
    const SpanTextView inner = trimmed(chunk.substr(1, chunk.size() - 2));
    const size_t middle = inner.find(U"](");
    if (middle == SpanTextView::npos)
        return false;
    parts->text = inner.substr(0, middle);
    const SpanTextView rest = trimmed(inner.substr(middle + 2));
    size_t space = 0;
    while (space < rest.size() && !isSpaceUnit(rest[space]))
        ++space;
    parts->url = rest.substr(0, space);
    SpanTextView title = trimmed(rest.substr(space));
    if (title.starts_with(U'"') && title.ends_with(U'"'))
        title = title.substr(1, title.size() >= 2 ? title.size() - 2 : 0);
    parts->title = title;
    return true;
}

bool SpanElementsParser::splitImage(SpanTextView chunk, LinkParts *parts)
{
    return chunk.starts_with(U'!') && splitLink(chunk.substr(1), parts);
}

SpanTextView SpanElementsParser::restoreEscapes(SpanTextView text, SpanText &buffer)
{
    return mappedUnits(text, buffer, [](char32_t unit) {
        return Placeholder::isPlaceholder(unit) && Placeholder::kind(unit) == Placeholder::Escape
            ? char32_t(Placeholder::payload(unit))
            : unit;
    });
}

// Every placeholder back to what was typed: a code or link span as written,
// an escape as backslash and character, an escaped backtick as
// escapedBacktick. Link spans hold code spans, which hold escaped backticks;
// nothing deeper.
QString SpanElementsParser::typedText(SpanTextView text, const Tables &tables,
                                      SpanTextView escapedBacktick)
{
    QString result;
    result.reserve(qsizetype(text.size()));
    for (const char32_t unit : text) {
        if (!Placeholder::isPlaceholder(unit)) {
            result += QChar(char16_t(unit));
            continue;
        }
        switch (Placeholder::kind(unit)) {
        case Placeholder::EscapedBacktick:
            result += toQString(escapedBacktick);
            break;
        case Placeholder::CodeSpan:
            result += typedText(tables.codeSpans.hiddenText(unit), tables, escapedBacktick);
            break;
        case Placeholder::Escape:
            result += u'\\';
            result += QChar(char16_t(Placeholder::payload(unit)));
            break;
        case Placeholder::LinkSpan:
            result += typedText(tables.linkSpans.hiddenText(unit), tables, escapedBacktick);
            break;
        }
    }
    return result;
}

} // namespace markdown_engine_impl
