#pragma once

#include "markdown_dom/MarkdownElementOf.h"

// An inline image. The debug text shows none of its texts.
class MarkdownInlineImageElement final
    : public MarkdownElementOf<MarkdownInlineImageElement, MarkdownElement::InlineImage>
{
public:
    MarkdownInlineImageElement(const QString &alt, const QString &src, const QString &title)
        : m_alt(alt)
        , m_src(src)
        , m_title(title)
    {
    }

    QString alt() const { return m_alt; }
    QString src() const { return m_src; }
    // May be empty.
    QString title() const { return m_title; }

private:
    QString m_alt;
    QString m_src;
    QString m_title;
};
