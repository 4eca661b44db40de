#pragma once

#include <QString>

class MarkdownElement;

namespace markdown_engine_impl {

// Renders an element tree as an HTML fragment: no head, no wrapper, no line
// breaks between blocks. Code and attribute values are always escaped (&, <,
// > and the double quote); text runs only when escapeText is set.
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
    // Each appends the HTML of its element to out, so a tree is written into
    // one growing text.
    void append(const MarkdownElement &element, QString &out) const;
    void appendChildren(const MarkdownElement &element, QString &out) const;
    void appendList(const MarkdownElement &list, QString &out) const;
    void appendLink(const MarkdownElement &link, QString &out) const;
    void appendEmphasis(const MarkdownElement &emphasis, QString &out) const;
    void appendEnclosed(QStringView tag, const MarkdownElement &element, QString &out) const;
    void appendText(const QString &text, QString &out) const;

    bool m_escapeText;
};

} // namespace markdown_engine_impl
