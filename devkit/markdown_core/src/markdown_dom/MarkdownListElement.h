#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A list; its children are MarkdownListItemElements.
class MarkdownListElement final
    : public MarkdownElementOf<MarkdownListElement, MarkdownElement::List>
{
public:
    // ListStyleNone is no list: the block parser's answer for a line that
    // starts no item. A list element holds one of the other four.
    enum ListStyle : int {
        ListStyleNone = -1,
        ListStyleOrdered = 0,
        ListStyleAsterisk = 1,
        ListStylePlus = 2,
        ListStyleHyphen = 3,
    };

    MarkdownListElement(int listStyle, MarkdownElementList items)
        : MarkdownElementOf(std::move(items))
        , m_listStyle(listStyle)
    {
    }

    int listStyle() const { return m_listStyle; }

private:
    int m_listStyle;
};
