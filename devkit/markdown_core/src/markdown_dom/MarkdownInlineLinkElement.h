#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// A link, written inline or as an autolink; its children are the link text.
class MarkdownInlineLinkElement final
    : public MarkdownElementOf<MarkdownInlineLinkElement, MarkdownElement::InlineLink>
{
public:
    MarkdownInlineLinkElement(MarkdownElementList children, const QString &href,
                              const QString &title)
        : MarkdownElementOf(std::move(children))
        , m_href(href)
        , m_title(title)
    {
    }

    QString href() const { return m_href; }
    // May be empty.
    QString title() const { return m_title; }

private:
    QString m_href;
    QString m_title;
};
