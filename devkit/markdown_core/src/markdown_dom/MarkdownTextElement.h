#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A run of plain text.
class MarkdownTextElement final
    : public MarkdownElementOf<MarkdownTextElement, MarkdownElement::Text>
{
public:
    explicit MarkdownTextElement(const QString &text)
        : m_text(text)
    {
    }

    QString text() const { return m_text; }
    // The class name and the trimmed text on indented lines; no properties.
    QString toString() const override { return textToString(m_text); }

private:
    QString m_text;
};
