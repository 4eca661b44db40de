#include "markdown_engine/impl/ListSplitter.h"

#include "markdown_dom/MarkdownListElement.h"
#include "markdown_engine/impl/ListMarker.h"

namespace markdown_engine_impl {

bool ListSplitter::next()
{
    if (m_position >= m_lines.size())
        return false;
    m_items.clear();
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
        if (line.isEmpty()) {
            ++m_position;
            if (m_position >= m_lines.size())
                return;
            const QStringView following = m_lines.at(m_position);
            if (ListMarker::styleOf(following) == m_style) {
                m_isLoose = true;
            } else if (following.startsWith(u"    ")) {
                m_items.last() += u"\r\n";
                m_isLoose = true;
            } else {
                return;
            }
            continue;
        }
        const int style = ListMarker::styleOf(line);
        if (style == MarkdownListElement::ListStyleNone) {
            m_items.last() += u"\r\n";
            m_items.last() += line.trimmed();
        } else if (style == m_style) {
            m_items.append(ListMarker::itemText(line).toString());
        } else {
            return;
        }
        ++m_position;
    }
}

} // namespace markdown_engine_impl
