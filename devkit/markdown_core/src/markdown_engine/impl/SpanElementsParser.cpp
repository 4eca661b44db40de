#include "markdown_engine/impl/SpanElementsParser.h"

#include "markdown_dom/MarkdownCodeElement.h"
#include "markdown_dom/MarkdownEmphasisElement.h"
#include "markdown_dom/MarkdownInlineImageElement.h"
#include "markdown_dom/MarkdownInlineLinkElement.h"
#include "markdown_dom/MarkdownTextElement.h"
#include "markdown_engine/impl/CodeSpanSplitter.h"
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

// The text with each backslash that stands before one of the escapable
// characters replaced, together with that character, by replacement(it).
template<typename Replacement>
SpanText replaceEscapes(SpanTextView text, SpanTextView escapable, Replacement replacement)
{
    SpanText result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size()
            && escapable.find(text[i + 1]) != SpanTextView::npos) {
            result += replacement(text[i + 1]);
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

struct SpanElementsParser::Tables
{
    StringReplaceTable codeSpans {Placeholder::CodeSpan};
    StringReplaceTable linkSpans {Placeholder::LinkSpan};
};

MarkdownElementList SpanElementsParser::parse(const QString &text)
{
    // Most message text holds none of the syntax: it is one text run, as the
    // steps below would find at greater cost, and shares the caller's text.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return kSyntax.find(c.unicode()) != SpanTextView::npos;
    });
    if (!plain)
        return parseText(toSpanText(text));
    MarkdownElementList result;
    if (!text.isEmpty())
        result.append(std::make_unique<MarkdownTextElement>(text));
    return result;
}

MarkdownElementList SpanElementsParser::parseText(SpanTextView text)
{
    // The same shortcut for a link's text.
    if (text.find_first_of(kSyntax) == SpanTextView::npos) {
        MarkdownElementList plain;
        if (!text.empty())
            plain.append(std::make_unique<MarkdownTextElement>(toQString(text)));
        return plain;
    }
    Tables tables;
    SpanText hidden = hideEscapedBackticks(text);
    hidden = hideCodeSpans(hidden, tables.codeSpans);
    hidden = hideBackslashEscapes(hidden);
    hidden = hideLinkSpans(hidden, tables.linkSpans);
    return parseEmphasis(hidden, tables);
}

SpanText SpanElementsParser::hideEscapedBackticks(SpanTextView text)
{
    return replaceEscapes(text, U"`", [](char32_t) { return kEscapedBacktick; });
}

SpanText SpanElementsParser::hideCodeSpans(SpanTextView text, StringReplaceTable &codeSpans)
{
    SpanText result;
    result.reserve(text.size());
    CodeSpanSplitter splitter(text);
    while (splitter.next()) {
        if (splitter.kind() == CodeSpanSplitter::CodeSpan)
            result += codeSpans.add(SpanText(splitter.chunk()));
        else
            result += splitter.chunk();
    }
    return result;
}

SpanText SpanElementsParser::hideBackslashEscapes(SpanTextView text)
{
    return replaceEscapes(text, kEscapable, [](char32_t escaped) {
        return Placeholder::make(Placeholder::Escape, quint32(escaped));
    });
}

SpanText SpanElementsParser::hideLinkSpans(SpanTextView text, StringReplaceTable &linkSpans)
{
    SpanText result;
    result.reserve(text.size());
    LinkSpanSplitter splitter(text);
    while (splitter.next()) {
        if (splitter.kind() == LinkSpanSplitter::Plain)
            result += splitter.chunk();
        else
            result += linkSpans.add(SpanText(splitter.chunk()));
    }
    return result;
}

// The span closing a marker is the first one after its opening, so the
// enclosed text holds no closing of the same marker, nor of its double when
// the marker is single. Each level thus leaves fewer markers to the next, and
// emphasis nests at most four deep ("**", then "*" or "__", then "_") without
// a counter.
MarkdownElementList SpanElementsParser::parseEmphasis(SpanTextView text, const Tables &tables)
{
    MarkdownElementList result;
    EmphasisSplitter splitter(text);
    while (splitter.next()) {
        if (splitter.isEmphasis()) {
            result.append(std::make_unique<MarkdownEmphasisElement>(
                splitter.style(), parseEmphasis(splitter.enclosed(), tables)));
        } else {
            // A plain chunk ends where the first span starts, so it holds no
            // span of its own.
            result.append(parseCodeSpans(tables.codeSpans.restore(splitter.chunk()), tables));
        }
    }
    return result;
}

MarkdownElementList SpanElementsParser::parseCodeSpans(SpanTextView text, const Tables &tables)
{
    MarkdownElementList result;
    CodeSpanSplitter splitter(text);
    while (splitter.next()) {
        if (splitter.kind() == CodeSpanSplitter::CodeSpan) {
            result.append(
                std::make_unique<MarkdownCodeElement>(typedText(splitter.content(), tables, U"`")));
            continue;
        }
        SpanText chunk(splitter.chunk());
        std::replace(chunk.begin(), chunk.end(), kEscapedBacktick, U'`');
        result.append(parseLinkSpans(chunk, tables));
    }
    return result;
}

MarkdownElementList SpanElementsParser::parseLinkSpans(SpanTextView text, const Tables &tables)
{
    MarkdownElementList result;
    const SpanText restored = tables.linkSpans.restore(text);
    LinkSpanSplitter splitter(restored);
    while (splitter.next())
        result.append(linkElement(splitter.kind(), restoreEscapes(splitter.chunk()), tables));
    return result;
}

std::unique_ptr<MarkdownElement> SpanElementsParser::linkElement(int kind, SpanTextView chunk,
                                                                 const Tables &tables)
{
    LinkParts parts;
    switch (kind) {
    case LinkSpanSplitter::Link:
        if (!splitLink(chunk, &parts))
            break;
        return std::make_unique<MarkdownInlineLinkElement>(
            parseText(toSpanText(typedText(parts.text, tables))), typedText(parts.url, tables),
            typedText(parts.title, tables));
    case LinkSpanSplitter::Image:
        if (!splitImage(chunk, &parts))
            break;
        return std::make_unique<MarkdownInlineImageElement>(typedText(parts.text, tables),
                                                            typedText(parts.url, tables),
                                                            typedText(parts.title, tables));
    case LinkSpanSplitter::Autolink: {
        const QString address = typedText(trimmed(chunk.substr(1, chunk.size() - 2)), tables);
        MarkdownElementList children;
        children.append(std::make_unique<MarkdownTextElement>(address));
        return std::make_unique<MarkdownInlineLinkElement>(
            std::move(children),
            isEmailAddress(address) ? QStringLiteral("mailto:") + address : address, QString());
    }
    default:
        return std::make_unique<MarkdownTextElement>(typedText(chunk, tables));
    }
    qCritical() << "Prase error";
    return std::make_unique<MarkdownTextElement>(typedText(chunk, tables));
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

SpanText SpanElementsParser::restoreEscapes(SpanTextView text)
{
    SpanText result(text);
    for (char32_t &unit : result) {
        if (Placeholder::isPlaceholder(unit) && Placeholder::kind(unit) == Placeholder::Escape)
            unit = Placeholder::payload(unit);
    }
    return result;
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
