/*
 * Each call makes a fresh HtmlElementWriter with the converter's escape setting, feeds it, and
 * takes its HTML, so calls share no state. childrenToHtml writes nothing for the element itself.
 */
#include "markdown_engine/impl/MarkdownToHtmlConverter.h"

#include "markdown_dom/MarkdownElement.h"
#include "markdown_engine/impl/HtmlElementWriter.h"

namespace markdown_engine_impl {

QString MarkdownToHtmlConverter::toHtml(const MarkdownElement &element) const
{
    HtmlElementWriter writer(m_escapeText);
    writer.add(element);
    return writer.takeHtml();
}

QString MarkdownToHtmlConverter::childrenToHtml(const MarkdownElement &element) const
{
    HtmlElementWriter writer(m_escapeText);
    const MarkdownElementList &children = element.children();
    for (qsizetype i = 0; i < children.size(); ++i)
        writer.add(children.at(i));
    return writer.takeHtml();
}

} // namespace markdown_engine_impl
