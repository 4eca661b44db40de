#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A horizontal rule, with the character it was drawn with.
class MarkdownHorizontalRuleElement final
    : public MarkdownElementOf<MarkdownHorizontalRuleElement, MarkdownElement::HorizontalRule>
{
public:
    enum HorizontalRuleStyle : int {
        HorizontalRuleStyleHyphens = 0,
        HorizontalRuleStyleAsterisks = 1,
        HorizontalRuleStyleUnderscores = 2,
    };

    explicit MarkdownHorizontalRuleElement(int horizontalRuleStyle)
        : m_horizontalRuleStyle(horizontalRuleStyle)
    {
    }

    int horizontalRuleStyle() const { return m_horizontalRuleStyle; }
    // "m_horizontalRuleStyle=" and the style's name; a style outside 0 to 2
    // logs "Unexpected m_horizontalRuleStyle=N" (critical) and prints no name.
    QString propertiesForToString() const override;

private:
    int m_horizontalRuleStyle;
};
