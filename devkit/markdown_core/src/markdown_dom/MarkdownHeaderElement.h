#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A header of any level from 1 up (levels above six are kept); its children
// are inline elements.
class MarkdownHeaderElement final
    : public MarkdownElementOf<MarkdownHeaderElement, MarkdownElement::Header>
{
public:
    enum HeaderStyle : int {
        HeaderStyleAtx = 0,
        HeaderStyleSetext = 1,
    };

    MarkdownHeaderElement(int headerLevel, int headerStyle, MarkdownElementList children)
        : MarkdownElementOf(std::move(children))
        , m_headerLevel(headerLevel)
        , m_headerStyle(headerStyle)
    {
    }

    int headerLevel() const { return m_headerLevel; }
    int headerStyle() const { return m_headerStyle; }
    // "m_headerLevel=N, m_headerStyle=HeaderStyleAtx"; any style but 0 prints
    // as HeaderStyleSetext.
    QString propertiesForToString() const override;

private:
    int m_headerLevel;
    int m_headerStyle;
};
