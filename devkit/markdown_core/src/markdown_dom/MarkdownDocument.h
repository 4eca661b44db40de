#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// The root of a parsed text; its children are the block elements in text order.
class MarkdownDocument final : public MarkdownElementOf<MarkdownDocument, MarkdownElement::Document>
{
public:
    explicit MarkdownDocument(MarkdownElementList children = {})
        : MarkdownElementOf(std::move(children))
    {
    }
};
