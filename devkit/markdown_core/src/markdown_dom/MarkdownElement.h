#pragma once

#include "markdown_dom/MarkdownElementList.h"

#include <QString>

#include <memory>

// One node of a parsed Markdown text. A tree never changes after it is built:
// every member is set when the element is made and only read afterwards.
// Each node prints itself as indented debug text (toString) and copies its
// whole subtree (clone). Elements are plain values, not QObjects.
class MarkdownElement
{
public:
    // One value per concrete class; the numbers are fixed.
    enum Type : int {
        Document = 0,
        Text = 1,
        Paragraph = 2,
        Header = 3,
        Blockquote = 4,
        List = 5,
        ListItem = 6,
        CodeBlock = 7,
        HorizontalRule = 8,
        InlineLink = 9,
        Emphasis = 10,
        Code = 11,
        InlineImage = 12,
    };

    virtual ~MarkdownElement();

    // The class name, "[", the properties and, when there are children, each
    // child's text on lines indented by four spaces, ending with "]". Lines
    // end with "\r\n".
    virtual QString toString() const;
    // A deep copy of the subtree.
    virtual std::unique_ptr<MarkdownElement> clone() const = 0;
    // A copy of this element with children in place of its own: how a
    // builder makes an element whose children came after it. Meant for an
    // element built without children (its own would be copied, then dropped).
    virtual std::unique_ptr<MarkdownElement>
    cloneWithChildren(MarkdownElementList children) const = 0;
    // The members that toString shows between the brackets; empty for most.
    virtual QString propertiesForToString() const;

    Type type() const { return m_type; }
    const MarkdownElementList &children() const { return m_children; }

    // "MarkdownDocument" for Document up to "MarkdownInlineImageElement" for
    // InlineImage. Any other value logs a critical line and stops the process.
    static QString classNameByType(Type type);

protected:
    MarkdownElement(Type type, MarkdownElementList children);
    MarkdownElement(const MarkdownElement &other) = default;
    MarkdownElement &operator=(const MarkdownElement &) = delete;

    // The debug form of an element that prints a text instead of children.
    QString textToString(const QString &text) const;
    // For a copy that is not yet handed out (cloneWithChildren).
    void replaceChildren(MarkdownElementList children) { m_children = std::move(children); }

private:
    Type m_type;
    MarkdownElementList m_children;
};
