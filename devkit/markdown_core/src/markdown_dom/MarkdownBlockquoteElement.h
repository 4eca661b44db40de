#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A block quote; its children are block elements, quotes among them.
class MarkdownBlockquoteElement final
    : public MarkdownElementOf<MarkdownBlockquoteElement, MarkdownElement::Blockquote>
{
public:
    explicit MarkdownBlockquoteElement(MarkdownElementList children = {})
        : MarkdownElementOf(std::move(children))
    {
    }
};
