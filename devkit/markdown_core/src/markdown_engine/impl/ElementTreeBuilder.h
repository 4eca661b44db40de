#pragma once

#include "markdown_dom/MarkdownElementList.h"
#include "markdown_engine/impl/ElementSink.h"

#include <vector>

namespace markdown_engine_impl {

// Builds the tree of the elements put into it: the top-level ones, each with
// its subtree, are taken at the end.
class ElementTreeBuilder final : public ElementSink
{
public:
    ElementTreeBuilder();

    void add(const MarkdownElement &element) override;
    void open(const MarkdownElement &element) override;
    void close(const MarkdownElement &element) override;

    // The top-level elements put so far; the builder starts over empty. Every
    // opened element must be closed.
    MarkdownElementList take();

private:
    // The children gathered for each open element, the top level first.
    std::vector<MarkdownElementList> m_open;
};

} // namespace markdown_engine_impl
