#pragma once

#include "markdown_dom/MarkdownElement.h"

// The part every concrete element shares: its fixed type and its clone, a
// copy of the concrete class (the children list copies deeply).
template<typename Derived, MarkdownElement::Type kType>
class MarkdownElementOf : public MarkdownElement
{
public:
    std::unique_ptr<MarkdownElement> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }

protected:
    explicit MarkdownElementOf(MarkdownElementList children = {})
        : MarkdownElement(kType, std::move(children))
    {
    }
};
