#pragma once

#include <QString>

class MarkdownElement;

namespace markdown_engine_impl {

// Renders an element tree as an HTML fragment: no head, no wrapper, no line
// breaks between blocks. Code and attribute values are always escaped (&, <,
// > and the double quote); text runs only when escapeText is set. The
// writing is HtmlElementWriter's, which a parser can also feed directly.
class MarkdownToHtmlConverter
{
public:
    explicit MarkdownToHtmlConverter(bool escapeText = false)
        : m_escapeText(escapeText)
    {
    }

    // The HTML of element and its subtree. A list item outside a list writes
    // (and logs, critical) "Unexpected MarkdownElement::Type: 6" in its
    // place; an unknown emphasis style is logged and written as <em>.
    QString toHtml(const MarkdownElement &element) const;
    // The HTML of each child, concatenated in order.
    QString childrenToHtml(const MarkdownElement &element) const;

private:
    bool m_escapeText;
};

} // namespace markdown_engine_impl
