#pragma once

class MarkdownElement;

namespace markdown_engine_impl {

// Where the parsers put the elements they find, in text order, so that a
// caller can build a tree or write each element out as it comes without ever
// holding the whole tree. An element is either added whole, or opened, then
// followed by its children, then closed; opened elements nest as the tree
// does, and the parsers' nesting caps bound how deep.
class ElementSink
{
public:
    virtual ~ElementSink() = default;

    // The next child of the innermost open element, with its subtree.
    virtual void add(const MarkdownElement &element) = 0;
    // Makes element, built without children, the innermost open element.
    // The same object, alive and unchanged, is passed to the matching close.
    virtual void open(const MarkdownElement &element) = 0;
    virtual void close(const MarkdownElement &element) = 0;

    // Opens element, lets putChildren add its children, and closes it.
    template<typename PutChildren>
    void enclose(const MarkdownElement &element, PutChildren putChildren)
    {
        open(element);
        putChildren();
        close(element);
    }
};

} // namespace markdown_engine_impl
