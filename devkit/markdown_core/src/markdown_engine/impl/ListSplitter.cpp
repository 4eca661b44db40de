/*
 * Walks prepared lines one chunk per next call. The first line's style decides whether
 * takeOtherLines gathers a run of lines without markers or takeListItems gathers one list,
 * recording the line where each item starts. Both share m_position, which only advances; itemText
 * later rebuilds an item from the recorded range.
 */
#include "markdown_engine/impl/ListSplitter.h"

#include "markdown_dom/MarkdownListElement.h"
#include "markdown_engine/impl/ListMarker.h"

namespace markdown_engine_impl {

bool ListSplitter::next()
{
    if (m_position >= m_lines.size())
        return false;
    // Per-chunk state is reset so that the previous chunk's items or lines don't carry over.
    m_itemStarts.clear();
    m_otherLines.clear();
    m_isLoose = false;
    m_style = ListMarker::styleOf(m_lines.at(m_position));
    if (m_style == MarkdownListElement::ListStyleNone)
        takeOtherLines();
    else
        takeListItems();
    return true;
}

void ListSplitter::takeOtherLines()
{
    while (m_position < m_lines.size()
           && ListMarker::styleOf(m_lines.at(m_position)) == MarkdownListElement::ListStyleNone) {
        m_otherLines.append(m_lines.at(m_position++));
    }
}

void ListSplitter::takeListItems()
{
    while (m_position < m_lines.size()) {
        const QStringView line = m_lines.at(m_position);
        // The empty line is consumed either way. When the list ends after it, it stays inside the
        // list's range, and the last item's text leaves it out.
        if (line.isEmpty()) {
            ++m_position;
            if (m_position >= m_lines.size())
                return;
            const QStringView following = m_lines.at(m_position);
            if (ListMarker::styleOf(following) == m_style || following.startsWith(u"    "))
                m_isLoose = true;
            else
                return;
            continue;
        }
        const int style = ListMarker::styleOf(line);
        if (style == m_style)
            m_itemStarts.append(m_position);
        else if (style != MarkdownListElement::ListStyleNone)
            return;
        ++m_position;
    }
}

// Inside an item an empty line is followed by an indented continuation,
// which starts a new paragraph of the item, or ends the item and adds
// nothing.
QString ListSplitter::itemText(qsizetype index) const
{
    const qsizetype start = m_itemStarts.at(index);
    const qsizetype end = index + 1 < m_itemStarts.size() ? m_itemStarts.at(index + 1) : m_position;
    QString text = ListMarker::itemText(m_lines.at(start)).toString();
    for (qsizetype i = start + 1; i < end; ++i) {
        const QStringView line = m_lines.at(i);
        if (!line.isEmpty()) {
            text += u"\r\n";
            text += line.trimmed();
        } else if (i + 1 < end) {
            text += u"\r\n";
        }
    }
    return text;
}

} // namespace markdown_engine_impl
