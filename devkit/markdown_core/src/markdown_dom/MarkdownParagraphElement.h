#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A paragraph; its children are inline elements.
class MarkdownParagraphElement final
    : public MarkdownElementOf<MarkdownParagraphElement, MarkdownElement::Paragraph>
{
public:
    explicit MarkdownParagraphElement(MarkdownElementList children = {})
        : MarkdownElementOf(std::move(children))
    {
    }
};
