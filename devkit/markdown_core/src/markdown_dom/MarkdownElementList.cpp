/*
 * Every copying path goes through clone, so two lists never share an element, while the rvalue
 * append hands elements over without cloning.
 */
#include "markdown_dom/MarkdownElementList.h"

#include "markdown_dom/MarkdownElement.h"

MarkdownElementList::MarkdownElementList() = default;

MarkdownElementList::MarkdownElementList(const MarkdownElementList &other)
{
    append(other);
}

MarkdownElementList::MarkdownElementList(MarkdownElementList &&other) noexcept = default;

MarkdownElementList &MarkdownElementList::operator=(const MarkdownElementList &other)
{
    // Without this check, clear() would delete the elements before append could read them.
    if (this != &other) {
        clear();
        append(other);
    }
    return *this;
}

MarkdownElementList &MarkdownElementList::operator=(MarkdownElementList &&other) noexcept = default;

MarkdownElementList::~MarkdownElementList() = default;

void MarkdownElementList::append(const MarkdownElement &element)
{
    m_elements.push_back(element.clone());
}

void MarkdownElementList::append(std::unique_ptr<MarkdownElement> element)
{
    if (element)
        m_elements.push_back(std::move(element));
}

void MarkdownElementList::append(const MarkdownElementList &other)
{
    // Reserving first means at most one reallocation for the whole copy.
    m_elements.reserve(m_elements.size() + other.m_elements.size());
    for (const std::unique_ptr<MarkdownElement> &element : other.m_elements)
        m_elements.push_back(element->clone());
}

void MarkdownElementList::append(MarkdownElementList &&other)
{
    // An empty target takes over the whole vector; otherwise the pointers move over one by one in
    // order.
    if (m_elements.empty()) {
        m_elements = std::move(other.m_elements);
    } else {
        for (std::unique_ptr<MarkdownElement> &element : other.m_elements)
            m_elements.push_back(std::move(element));
    }
    // Leaves other empty whichever branch ran.
    other.m_elements.clear();
}

void MarkdownElementList::clear()
{
    m_elements.clear();
}
