#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// One item of a list: inline elements in a tight list, paragraphs in a loose one.
class MarkdownListItemElement final
    : public MarkdownElementOf<MarkdownListItemElement, MarkdownElement::ListItem>
{
public:
    explicit MarkdownListItemElement(MarkdownElementList children = {})
        : MarkdownElementOf(std::move(children))
    {
    }
};
