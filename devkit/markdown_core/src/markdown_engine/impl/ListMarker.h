#pragma once

#include <QString>
#include <QStringView>

namespace markdown_engine_impl {

// What starts a list item. An ordered marker is \d*\.\s+ (any digits, even
// none, a dot, white space), an unordered one [\*\+\-]\s+, each matched at
// the start of a text the way QRegExp matches them.
class ListMarker
{
public:
    // The MarkdownListElement::ListStyle of a prepared line: ListStyleNone for
    // a line indented by four spaces or without a marker at the start of its
    // trimmed text.
    static int styleOf(QStringView line);
    // The text an item line contributes, a view into it: an unordered item's
    // text without its marker, every other line (ordered items included,
    // number and all) as it is.
    static QStringView itemText(QStringView line);

    // Length of the ordered marker at the start of text, 0 when there is none;
    // *digits receives the length of its digits.
    static qsizetype orderedMarkerLength(QStringView text, qsizetype *digits = nullptr);
    // Length of the unordered marker at the start of text, 0 when none.
    static qsizetype bulletMarkerLength(QStringView text);
};

} // namespace markdown_engine_impl
