/*
 * Turns a tree of markdown elements into HTML text appended to m_buffers[0]; the elements arrive
 * through add or through matched open and close calls. m_open is the stack of elements not yet
 * closed. When its top is a list, the next element opened is an item: its HTML goes to a fresh
 * buffer one level up and comes back as an <li> when it closes. A link's content is buffered the
 * same way, and so is that of an item outside a list, so writeEnd can trim, replace or drop it.
 * takeHtml is valid only once every open has had its close.
 */
#include "markdown_engine/impl/HtmlElementWriter.h"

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

#include <utility>

namespace markdown_engine_impl {

namespace {

// The tag of an element that encloses its children; empty for the others.
QString enclosingTag(const MarkdownElement &element)
{
    switch (element.type()) {
    case MarkdownElement::Paragraph:
        return QStringLiteral("p");
    case MarkdownElement::Header:
        // A header of level 2 gives "h2".
        return u'h'
            + QString::number(static_cast<const MarkdownHeaderElement &>(element).headerLevel());
    case MarkdownElement::Blockquote:
        return QStringLiteral("blockquote");
    case MarkdownElement::List:
        return static_cast<const MarkdownListElement &>(element).listStyle()
                == MarkdownListElement::ListStyleOrdered
            ? QStringLiteral("ol")
            : QStringLiteral("ul");
    // Both doubled styles give strong; the single ones, and any style outside the known range,
    // give em.
    case MarkdownElement::Emphasis: {
        const int style = static_cast<const MarkdownEmphasisElement &>(element).emphasisStyle();
        return style == MarkdownEmphasisElement::EmphasisStyleDoubleAsterisk
                || style == MarkdownEmphasisElement::EmphasisStyleDoubleUnderscore
            ? QStringLiteral("strong")
            : QStringLiteral("em");
    }
    // Document, text, code, code block, image, rule, link and item get no tag here, so writeEnd
    // closes none for them.
    default:
        return QString();
    }
}

// True for each value from EmphasisStyleAsterisk to EmphasisStyleDoubleUnderscore, both ends
// included.
bool isKnownEmphasisStyle(int style)
{
    return style >= MarkdownEmphasisElement::EmphasisStyleAsterisk
        && style <= MarkdownEmphasisElement::EmphasisStyleDoubleUnderscore;
}

} // namespace

void appendHtmlEscaped(QStringView text, QString &out)
{
    // plainStart is the first unit not yet copied, so each run of ordinary characters goes out in
    // one append: "a<b" gives "a", "&lt;", then "b" from the final append.
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case u'<':
            entity = QLatin1String("&lt;");
            break;
        case u'>':
            entity = QLatin1String("&gt;");
            break;
        case u'&':
            entity = QLatin1String("&amp;");
            break;
        case u'"':
            entity = QLatin1String("&quot;");
            break;
        default:
            continue;
        }
        out += text.sliced(plainStart, i - plainStart);
        out += entity;
        plainStart = i + 1;
    }
    // The tail after the last special character, or the whole text when it has none.
    out += text.sliced(plainStart);
}

void HtmlElementWriter::add(const MarkdownElement &element)
{
    // The same element reference reaches open and close, so both see the same type and the same
    // parent.
    open(element);
    const MarkdownElementList &children = element.children();
    for (qsizetype i = 0; i < children.size(); ++i)
        add(children.at(i));
    close(element);
}

// Any child of a list is an item: only its children's HTML is written.
void HtmlElementWriter::open(const MarkdownElement &element)
{
    // The check comes before the push, so it asks whether the parent is a list. The item's own tag
    // is never written, and its children see the item on top, not the list, so they write normally
    // into its buffer.
    if (inList())
        startBuffer();
    else
        writeStart(element);
    m_open.push_back(&element);
}

void HtmlElementWriter::close(const MarkdownElement &element)
{
    // Popping first makes inList look at the parent again, matching the check open made.
    m_open.pop_back();
    if (inList()) {
        // The cast holds because inList found a List on top. endBuffer hands back the item's
        // buffer and drops one level, so the <li> is written into the parent's output.
        const bool ordered = static_cast<const MarkdownListElement *>(m_open.back())->listStyle()
            == MarkdownListElement::ListStyleOrdered;
        writeListItem(endBuffer(), ordered);
    } else {
        writeEnd(element);
    }
}

QString HtmlElementWriter::takeHtml()
{
    Q_ASSERT(m_depth == 0 && m_open.empty());
    // Buffers above level 0 stay allocated for reuse; only the output string is taken and replaced
    // by an empty one.
    return std::exchange(m_buffers.front(), QString());
}

bool HtmlElementWriter::inList() const
{
    return !m_open.empty() && m_open.back()->type() == MarkdownElement::List;
}

void HtmlElementWriter::writeStart(const MarkdownElement &element)
{
    switch (element.type()) {
    // The document adds only its children's HTML.
    case MarkdownElement::Document:
        return;
    case MarkdownElement::Text:
        writeText(static_cast<const MarkdownTextElement &>(element).text());
        return;
    case MarkdownElement::CodeBlock:
        out() += QLatin1String("<pre>");
        appendHtmlEscaped(static_cast<const MarkdownCodeBlockElement &>(element).text(), out());
        out() += QLatin1String("</pre>");
        return;
    case MarkdownElement::HorizontalRule:
        out() += QLatin1String("<hr/>");
        return;
    case MarkdownElement::Code:
        out() += QLatin1String("<code>");
        appendHtmlEscaped(static_cast<const MarkdownCodeElement &>(element).text(), out());
        out() += QLatin1String("</code>");
        return;
    case MarkdownElement::InlineImage: {
        const auto &image = static_cast<const MarkdownInlineImageElement &>(element);
        out() += QLatin1String("<img");
        // All three attributes are written even when empty; a link's title is written only when
        // set.
        writeAttribute("src", image.src());
        writeAttribute("title", image.title());
        writeAttribute("alt", image.alt());
        out() += QLatin1String("/>");
        return;
    }
    case MarkdownElement::InlineLink: {
        const auto &link = static_cast<const MarkdownInlineLinkElement &>(element);
        out() += QLatin1String("<a");
        writeAttribute("href", link.href());
        if (!link.title().isEmpty())
            writeAttribute("title", link.title());
        out() += u'>';
        // The content is buffered so that writeLinkEnd can trim it and fall back to the address.
        startBuffer();
        return;
    }
    case MarkdownElement::ListItem: {
        // Outside a list: the item and its children give way to the message.
        const QString unexpected = QStringLiteral("Unexpected MarkdownElement::Type: ")
            + QString::number(element.type());
        qCritical().noquote() << unexpected;
        // The message goes into the output. The buffer started next collects the item's children,
        // which writeEnd then discards.
        out() += unexpected;
        startBuffer();
        return;
    }
    case MarkdownElement::Emphasis:
        if (const int style = static_cast<const MarkdownEmphasisElement &>(element).emphasisStyle();
            !isKnownEmphasisStyle(style)) {
            // Only logged: the break still writes a tag, which enclosingTag makes em.
            qCritical().nospace() << "Unexpected MarkdownEmphasisElement::EmphasisStyle:" << style;
        }
        break;
    case MarkdownElement::Paragraph:
    case MarkdownElement::Header:
    case MarkdownElement::Blockquote:
    case MarkdownElement::List:
        break;
    }
    // Only the cases that break, not those that return, reach this start tag.
    out() += u'<';
    out() += enclosingTag(element);
    out() += u'>';
}

void HtmlElementWriter::writeEnd(const MarkdownElement &element)
{
    switch (element.type()) {
    case MarkdownElement::InlineLink:
        // endBuffer lowers the level first, so the content is read from the link's buffer and
        // written after the "<a ...>" already in the level below.
        writeLinkEnd(endBuffer(), element);
        return;
    case MarkdownElement::ListItem:
        // Throws away the children of an item met outside a list.
        endBuffer();
        return;
    default:
        break;
    }
    const QString tag = enclosingTag(element);
    // Text, code, image and rule elements wrote their whole HTML in writeStart.
    if (tag.isEmpty())
        return;
    out() += QLatin1String("</");
    out() += tag;
    out() += u'>';
}

void HtmlElementWriter::writeAttribute(const char *name, const QString &value)
{
    out() += u' ';
    // The name is written unescaped; only the value is escaped.
    out() += QLatin1String(name);
    out() += QLatin1String("=\"");
    appendHtmlEscaped(value, out());
    out() += u'"';
}

void HtmlElementWriter::writeText(const QString &text)
{
    if (m_escapeText)
        appendHtmlEscaped(text, out());
    else
        out() += text;
}

// An ordered item's HTML still starts with its number ("1. first", as the
// block parser left it): the number becomes the value attribute and the text
// loses everything up to its first space. In a loose list the HTML starts
// with "<p>" and keeps its number as text.
void HtmlElementWriter::writeListItem(QStringView html, bool ordered)
{
    QStringView text = html;
    qsizetype digits = 0;
    // "12. first" gives a marker of four units and two digits, hence <li value="12">first</li>. ".
    // x" is still cut but gives a plain <li>. Loose HTML such as "<p>1. a</p>" fails at "<" and is
    // kept whole.
    if (ordered && ListMarker::orderedMarkerLength(html, &digits) > 0)
        text = text.sliced(html.indexOf(u' ') + 1);
    if (digits > 0) {
        out() += QLatin1String("<li value=\"");
        out() += html.first(digits);
        out() += QLatin1String("\">");
    } else {
        out() += QLatin1String("<li>");
    }
    out() += text;
    out() += QLatin1String("</li>");
}

// A link whose text gives no HTML but white space shows its address.
void HtmlElementWriter::writeLinkEnd(QStringView html, const MarkdownElement &link)
{
    // Content of only spaces, as in "[ ](x)", gives <a href="x">x</a>, with the address escaped.
    const QStringView content = html.trimmed();
    if (content.isEmpty())
        appendHtmlEscaped(static_cast<const MarkdownInlineLinkElement &>(link).href(), out());
    else
        out() += content;
    out() += QLatin1String("</a>");
}

void HtmlElementWriter::startBuffer()
{
    // A level's buffer is created the first time nesting reaches it; after that it is only
    // emptied, and it keeps its capacity.
    ++m_depth;
    if (m_buffers.size() <= m_depth)
        m_buffers.emplace_back();
    m_buffers[m_depth].resize(0);
}

QStringView HtmlElementWriter::endBuffer()
{
    // The view is taken before the decrement. The vector grows only in startBuffer, so writing to
    // the lower level leaves the view valid.
    return m_buffers[m_depth--];
}

} // namespace markdown_engine_impl
