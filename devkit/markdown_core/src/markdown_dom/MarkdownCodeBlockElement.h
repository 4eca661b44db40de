#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// An indented code block: its lines joined by "\r\n". The debug text does not
// show the code.
class MarkdownCodeBlockElement final
    : public MarkdownElementOf<MarkdownCodeBlockElement, MarkdownElement::CodeBlock>
{
public:
    explicit MarkdownCodeBlockElement(const QString &text)
        : m_text(text)
    {
    }

    QString text() const { return m_text; }

private:
    QString m_text;
};
