#pragma once

// What must hold for the rendering of any text, checked by the robustness
// test and the fuzz targets: bounded nesting, clones equal to their
// originals, escaped HTML whose every "<" opens one of the converter's own
// tags, and the HTML written while parsing equal to the parsed tree's. Each
// check returns the first fault found, or an empty text.

#include "markdown_dom/MarkdownElement.h"
#include "markdown_engine/MarkdownToHtml.h"
#include "markdown_engine/impl/BlockElementsParser.h"
#include "markdown_engine/impl/MarkdownToHtmlConverter.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace markdown_invariants {

// Emphasis and quotes are capped at this depth; a document adds at most these
// fixed levels: itself, a list, an item, a paragraph, a link, an autolink in
// the link's text, and the text at the bottom.
constexpr int kNestingCap = 32;
constexpr int kFixedLevels = 7;

struct Depths
{
    int tree = 0;
    int quotes = 0;
    int emphasis = 0;
};

inline Depths depthsOf(const MarkdownElement &element)
{
    Depths deepest;
    for (qsizetype i = 0; i < element.children().size(); ++i) {
        const Depths child = depthsOf(element.children().at(i));
        deepest.tree = qMax(deepest.tree, child.tree);
        deepest.quotes = qMax(deepest.quotes, child.quotes);
        deepest.emphasis = qMax(deepest.emphasis, child.emphasis);
    }
    deepest.tree += 1;
    deepest.quotes += element.type() == MarkdownElement::Blockquote ? 1 : 0;
    deepest.emphasis += element.type() == MarkdownElement::Emphasis ? 1 : 0;
    return deepest;
}

inline QString checkDepths(const MarkdownElement &document)
{
    const Depths depths = depthsOf(document);
    if (depths.quotes > kNestingCap)
        return QStringLiteral("quotes nest %1 deep").arg(depths.quotes);
    if (depths.emphasis > kNestingCap)
        return QStringLiteral("emphasis nests %1 deep").arg(depths.emphasis);
    if (depths.tree > 2 * kNestingCap + kFixedLevels)
        return QStringLiteral("the tree is %1 deep").arg(depths.tree);
    return QString();
}

inline QString checkClone(const MarkdownElement &document)
{
    const QString original = document.toString();
    if (document.clone()->toString() != original)
        return QStringLiteral("the clone prints differently");
    return QString();
}

// Every "<" of escaped HTML opens or closes one of the converter's tags.
inline QString checkEscapedHtml(const QString &html)
{
    static const QStringList tags
        = {QStringLiteral("p"),      QStringLiteral("blockquote"), QStringLiteral("ol"),
           QStringLiteral("ul"),     QStringLiteral("li"),         QStringLiteral("pre"),
           QStringLiteral("hr"),     QStringLiteral("a"),          QStringLiteral("em"),
           QStringLiteral("strong"), QStringLiteral("code"),       QStringLiteral("img")};
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        qsizetype nameStart = at + 1;
        if (nameStart < html.size() && html[nameStart] == u'/')
            ++nameStart;
        qsizetype nameEnd = nameStart;
        while (nameEnd < html.size() && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart);
        const bool header = name.size() >= 2 && name[0] == u'h'
            && std::all_of(name.begin() + 1, name.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
        const QChar after = nameEnd < html.size() ? html[nameEnd] : QChar();
        if ((!tags.contains(name) && !header)
            || (after != u'>' && after != u' ' && after != u'/')) {
            return QStringLiteral("foreign markup at %1: %2").arg(at).arg(html.mid(at, 40));
        }
    }
    return QString();
}

// markdownToHtml writes each element as the parser finds it, without a tree;
// it must give the tree's HTML, as the escaped one (option 1) or not.
inline QString checkStreamedHtml(const QString &text, const QString &treeHtml, int option)
{
    if (markdownToHtml(text, option) != treeHtml)
        return QStringLiteral("option %1: the HTML written while parsing differs").arg(option);
    return QString();
}

// All checks on the rendering of one Markdown text.
inline QString checkMarkdown(const QString &text)
{
    using namespace markdown_engine_impl;
    const MarkdownDocument document = BlockElementsParser::parse(text);
    const QString escapedHtml = MarkdownToHtmlConverter(true).toHtml(document);
    const QString html = MarkdownToHtmlConverter(false).toHtml(document);
    for (const QString &fault :
         {checkDepths(document), checkClone(document), checkEscapedHtml(escapedHtml),
          checkStreamedHtml(text, escapedHtml, 1), checkStreamedHtml(text, html, 0)}) {
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

} // namespace markdown_invariants
