#include "markdown_engine/impl/ListSplitter.h"

#include "markdown_dom/MarkdownListElement.h"
#include "markdown_engine/impl/ListMarker.h"

namespace markdown_engine_impl {

bool ListSplitter::next()
{
    if (m_position >= m_lines.size())
        return false;
    m_chunk.clear();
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
        m_chunk.append(m_lines.at(m_position++));
    }
}

void ListSplitter::takeListItems()
{
    while (m_position < m_lines.size()) {
        const QString &line = m_lines.at(m_position);
        if (line.isEmpty()) {
            ++m_position;
            if (m_position >= m_lines.size())
                return;
            const QString &following = m_lines.at(m_position);
            if (ListMarker::styleOf(following) == m_style) {
                m_isLoose = true;
            } else if (following.startsWith(QStringLiteral("    "))) {
                m_chunk.last() += QStringLiteral("\r\n");
                m_isLoose = true;
            } else {
                return;
            }
            continue;
        }
        const int style = ListMarker::styleOf(line);
        if (style == MarkdownListElement::ListStyleNone) {
            m_chunk.last() += QStringLiteral("\r\n") + line.trimmed();
        } else if (style == m_style) {
            m_chunk.append(ListMarker::itemText(line));
        } else {
            return;
        }
        ++m_position;
    }
}

} // namespace markdown_engine_impl
