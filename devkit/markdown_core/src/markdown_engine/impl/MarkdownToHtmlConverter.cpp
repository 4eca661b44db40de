#include "markdown_engine/impl/MarkdownToHtmlConverter.h"

#include "markdown_dom/MarkdownCodeBlockElement.h"
#include "markdown_dom/MarkdownCodeElement.h"
#include "markdown_dom/MarkdownEmphasisElement.h"
#include "markdown_dom/MarkdownHeaderElement.h"
#include "markdown_dom/MarkdownInlineImageElement.h"
#include "markdown_dom/MarkdownInlineLinkElement.h"
#include "markdown_dom/MarkdownListElement.h"
#include "markdown_dom/MarkdownTextElement.h"
#include "markdown_engine/impl/ListMarker.h"

#include <QDebug>

namespace markdown_engine_impl {

namespace {

void appendAttribute(const char *name, const QString &value, QString &out)
{
    out += u' ';
    out += QLatin1String(name);
    out += QLatin1String("=\"");
    out += value.toHtmlEscaped();
    out += u'"';
}

} // namespace

QString MarkdownToHtmlConverter::toHtml(const MarkdownElement &element) const
{
    QString out;
    append(element, out);
    return out;
}

QString MarkdownToHtmlConverter::childrenToHtml(const MarkdownElement &element) const
{
    QString out;
    appendChildren(element, out);
    return out;
}

void MarkdownToHtmlConverter::append(const MarkdownElement &element, QString &out) const
{
    switch (element.type()) {
    case MarkdownElement::Document:
        appendChildren(element, out);
        return;
    case MarkdownElement::Text:
        appendText(static_cast<const MarkdownTextElement &>(element).text(), out);
        return;
    case MarkdownElement::Paragraph:
        appendEnclosed(u"p", element, out);
        return;
    case MarkdownElement::Header: {
        const QString tag = u'h'
            + QString::number(static_cast<const MarkdownHeaderElement &>(element).headerLevel());
        appendEnclosed(tag, element, out);
        return;
    }
    case MarkdownElement::Blockquote:
        appendEnclosed(u"blockquote", element, out);
        return;
    case MarkdownElement::List:
        appendList(element, out);
        return;
    case MarkdownElement::CodeBlock:
        out += QLatin1String("<pre>");
        out += static_cast<const MarkdownCodeBlockElement &>(element).text().toHtmlEscaped();
        out += QLatin1String("</pre>");
        return;
    case MarkdownElement::HorizontalRule:
        out += QLatin1String("<hr/>");
        return;
    case MarkdownElement::InlineLink:
        appendLink(element, out);
        return;
    case MarkdownElement::Emphasis:
        appendEmphasis(element, out);
        return;
    case MarkdownElement::Code:
        out += QLatin1String("<code>");
        out += static_cast<const MarkdownCodeElement &>(element).text().toHtmlEscaped();
        out += QLatin1String("</code>");
        return;
    case MarkdownElement::InlineImage: {
        const auto &image = static_cast<const MarkdownInlineImageElement &>(element);
        out += QLatin1String("<img");
        appendAttribute("src", image.src(), out);
        appendAttribute("title", image.title(), out);
        appendAttribute("alt", image.alt(), out);
        out += QLatin1String("/>");
        return;
    }
    case MarkdownElement::ListItem:
        break;
    }
    const QString unexpected
        = QStringLiteral("Unexpected MarkdownElement::Type: ") + QString::number(element.type());
    qCritical().noquote() << unexpected;
    out += unexpected;
}

void MarkdownToHtmlConverter::appendChildren(const MarkdownElement &element, QString &out) const
{
    const MarkdownElementList &children = element.children();
    for (qsizetype i = 0; i < children.size(); ++i)
        append(children.at(i), out);
}

void MarkdownToHtmlConverter::appendText(const QString &text, QString &out) const
{
    if (m_escapeText)
        out += text.toHtmlEscaped();
    else
        out += text;
}

void MarkdownToHtmlConverter::appendEnclosed(QStringView tag, const MarkdownElement &element,
                                             QString &out) const
{
    out += u'<';
    out += tag;
    out += u'>';
    appendChildren(element, out);
    out += QLatin1String("</");
    out += tag;
    out += u'>';
}

// An ordered item's HTML still starts with its number ("1. first", as the
// block parser left it): the number becomes the value attribute and the text
// loses everything up to its first space. In a loose list the HTML starts
// with "<p>" and keeps its number as text.
void MarkdownToHtmlConverter::appendList(const MarkdownElement &list, QString &out) const
{
    const bool ordered = static_cast<const MarkdownListElement &>(list).listStyle()
        == MarkdownListElement::ListStyleOrdered;
    const QStringView tag = ordered ? QStringView(u"ol") : QStringView(u"ul");
    out += u'<';
    out += tag;
    out += u'>';
    const MarkdownElementList &items = list.children();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString html = childrenToHtml(items.at(i));
        QStringView text = html;
        qsizetype digits = 0;
        if (ordered && ListMarker::orderedMarkerLength(html, &digits) > 0) {
            text = text.sliced(html.indexOf(u' ') + 1);
        }
        if (digits > 0) {
            out += QLatin1String("<li value=\"");
            out += QStringView(html).first(digits);
            out += QLatin1String("\">");
        } else {
            out += QLatin1String("<li>");
        }
        out += text;
        out += QLatin1String("</li>");
    }
    out += QLatin1String("</");
    out += tag;
    out += u'>';
}

void MarkdownToHtmlConverter::appendLink(const MarkdownElement &element, QString &out) const
{
    const auto &link = static_cast<const MarkdownInlineLinkElement &>(element);
    out += QLatin1String("<a");
    appendAttribute("href", link.href(), out);
    if (!link.title().isEmpty())
        appendAttribute("title", link.title(), out);
    out += u'>';
    const QString content = childrenToHtml(link);
    const QStringView trimmedContent = QStringView(content).trimmed();
    if (trimmedContent.isEmpty())
        out += link.href().toHtmlEscaped();
    else
        out += trimmedContent;
    out += QLatin1String("</a>");
}

void MarkdownToHtmlConverter::appendEmphasis(const MarkdownElement &element, QString &out) const
{
    const int style = static_cast<const MarkdownEmphasisElement &>(element).emphasisStyle();
    switch (style) {
    case MarkdownEmphasisElement::EmphasisStyleAsterisk:
    case MarkdownEmphasisElement::EmphasisStyleUnderscore:
        appendEnclosed(u"em", element, out);
        return;
    case MarkdownEmphasisElement::EmphasisStyleDoubleAsterisk:
    case MarkdownEmphasisElement::EmphasisStyleDoubleUnderscore:
        appendEnclosed(u"strong", element, out);
        return;
    }
    qCritical().nospace() << "Unexpected MarkdownEmphasisElement::EmphasisStyle:" << style;
    appendEnclosed(u"em", element, out);
}

} // namespace markdown_engine_impl
