/*
 * Keeps a stack of children lists whose bottom holds the top level: open pushes a list, and close
 * pops it and attaches it to a clone of the element.
 */
#include "markdown_engine/impl/ElementTreeBuilder.h"

#include "markdown_dom/MarkdownElement.h"

#include <utility>

namespace markdown_engine_impl {

ElementTreeBuilder::ElementTreeBuilder()
    : m_open(1)
{
}

void ElementTreeBuilder::add(const MarkdownElement &element)
{
    m_open.back().append(element);
}

void ElementTreeBuilder::open(const MarkdownElement &)
{
    // The element is not kept here; close is given it again.
    m_open.emplace_back();
}

void ElementTreeBuilder::close(const MarkdownElement &element)
{
    MarkdownElementList children = std::move(m_open.back());
    m_open.pop_back();
    m_open.back().append(element.cloneWithChildren(std::move(children)));
}

MarkdownElementList ElementTreeBuilder::take()
{
    Q_ASSERT(m_open.size() == 1);
    return std::exchange(m_open.front(), MarkdownElementList());
}

} // namespace markdown_engine_impl
