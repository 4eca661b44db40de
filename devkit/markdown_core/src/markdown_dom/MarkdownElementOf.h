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
    std::unique_ptr<MarkdownElement> cloneWithChildren(MarkdownElementList children) const override
    {
        auto copy = std::make_unique<Derived>(static_cast<const Derived &>(*this));
        copy->replaceChildren(std::move(children));
        return copy;
    }

protected:
    explicit MarkdownElementOf(MarkdownElementList children = {})
        : MarkdownElement(kType, std::move(children))
    {
    }
};
