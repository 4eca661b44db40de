/*
 * Declares the emphasis node, whose marker style is a plain int set once in the constructor.
 */
#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// Emphasis (single marker) or strong emphasis (double marker); its children
// are inline elements.
class MarkdownEmphasisElement final
    : public MarkdownElementOf<MarkdownEmphasisElement, MarkdownElement::Emphasis>
{
public:
    enum EmphasisStyle : int {
        EmphasisStyleAsterisk = 0,
        EmphasisStyleUnderscore = 1,
        EmphasisStyleDoubleAsterisk = 2,
        EmphasisStyleDoubleUnderscore = 3,
    };

    // The style is stored unchecked; a value outside the enum is kept as given.
    MarkdownEmphasisElement(int emphasisStyle, MarkdownElementList children)
        : MarkdownElementOf(std::move(children))
        , m_emphasisStyle(emphasisStyle)
    {
    }

    int emphasisStyle() const { return m_emphasisStyle; }

private:
    int m_emphasisStyle;
};
