/*
 * Recognises list markers at the start of a line by hand. styleOf classifies a line, itemText
 * strips an unordered marker, and the two length functions measure a marker from its first unit.
 */
#include "markdown_engine/impl/ListMarker.h"

#include "markdown_dom/MarkdownListElement.h"

namespace markdown_engine_impl {

namespace {

// A line starting with four spaces is a continuation, never an item.
constexpr QStringView kIndent = u"    ";

qsizetype spaceRunLength(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end].isSpace())
        ++end;
    return end - from;
}

} // namespace

int ListMarker::styleOf(QStringView line)
{
    if (line.startsWith(kIndent))
        return MarkdownListElement::ListStyleNone;
    const QStringView text = line.trimmed();
    // Ordered is tested first: "  3. x" trims to "3. x" and counts as ordered. The bullet tests
    // below need a literal space after the marker.
    if (orderedMarkerLength(text) > 0)
        return MarkdownListElement::ListStyleOrdered;
    if (text.startsWith(u"* "))
        return MarkdownListElement::ListStyleAsterisk;
    if (text.startsWith(u"+ "))
        return MarkdownListElement::ListStylePlus;
    if (text.startsWith(u"- "))
        return MarkdownListElement::ListStyleHyphen;
    return MarkdownListElement::ListStyleNone;
}

QStringView ListMarker::itemText(QStringView line)
{
    if (line.startsWith(kIndent))
        return line;
    const QStringView text = line.trimmed();
    const qsizetype space = text.indexOf(u' ');
    // "- a b" gives "a b". A marker followed only by a tab contains no space, so that line comes
    // back whole.
    if (bulletMarkerLength(text) > 0 && space >= 0)
        return text.sliced(space + 1).trimmed();
    return line;
}

qsizetype ListMarker::orderedMarkerLength(QStringView text, qsizetype *digits)
{
    // "12. x" stops at the dot at 2, finds one space, and returns 4 with 2 digits; "1.x" gives 0,
    // and ". x" gives 2 with no digits.
    qsizetype dot = 0;
    while (dot < text.size() && text[dot].isDigit())
        ++dot;
    if (dot >= text.size() || text[dot] != u'.')
        return 0;
    const qsizetype spaces = spaceRunLength(text, dot + 1);
    if (spaces == 0)
        return 0;
    if (digits)
        *digits = dot;
    return dot + 1 + spaces;
}

qsizetype ListMarker::bulletMarkerLength(QStringView text)
{
    if (text.isEmpty() || (text[0] != u'*' && text[0] != u'+' && text[0] != u'-'))
        return 0;
    // "*  x" gives 3; "*x" gives 0.
    const qsizetype spaces = spaceRunLength(text, 1);
    return spaces == 0 ? 0 : 1 + spaces;
}

} // namespace markdown_engine_impl
