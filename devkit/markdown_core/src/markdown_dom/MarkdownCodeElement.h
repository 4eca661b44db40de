#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// The text of an inline code span, as written between the backticks.
class MarkdownCodeElement final
    : public MarkdownElementOf<MarkdownCodeElement, MarkdownElement::Code>
{
public:
    explicit MarkdownCodeElement(const QString &text)
        : m_text(text)
    {
    }

    QString text() const { return m_text; }
    // The class name and the trimmed text on indented lines; no properties.
    QString toString() const override { return textToString(m_text); }

private:
    QString m_text;
};
