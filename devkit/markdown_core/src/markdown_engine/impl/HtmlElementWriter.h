#pragma once

#include "markdown_engine/impl/ElementSink.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace markdown_engine_impl {

// Writes the HTML of the elements put into it as they come, into one growing
// text: no element outlives the call that put it. A list item's or a link's
// HTML waits in a buffer of its nesting level until the element closes (the
// item's number and the link's trimming look at all of it); each level's
// buffer is kept and reused, so a long run of items costs no allocation per
// item. The rules are those of MarkdownToHtmlConverter.
class HtmlElementWriter final : public ElementSink
{
public:
    explicit HtmlElementWriter(bool escapeText)
        : m_escapeText(escapeText)
    {
    }

    void add(const MarkdownElement &element) override;
    void open(const MarkdownElement &element) override;
    void close(const MarkdownElement &element) override;

    // The HTML written so far; the writer starts over empty. Every opened
    // element must be closed.
    QString takeHtml();

private:
    QString &out() { return m_buffers[m_depth]; }
    bool inList() const;
    void writeStart(const MarkdownElement &element);
    void writeEnd(const MarkdownElement &element);
    void writeAttribute(const char *name, const QString &value);
    void writeText(const QString &text);
    void writeListItem(QStringView html, bool ordered);
    void writeLinkEnd(QStringView html, const MarkdownElement &link);
    // Further writing goes to the next level's buffer, emptied.
    void startBuffer();
    // The buffer's HTML; writing goes back to the level below. The view holds
    // until the next startBuffer.
    QStringView endBuffer();

    bool m_escapeText;
    // The output first, then one buffer per level of buffered elements.
    std::vector<QString> m_buffers {1};
    size_t m_depth = 0;
    // The elements opened and not yet closed, the innermost last.
    std::vector<const MarkdownElement *> m_open;
};

// text with &, <, > and " written as entities, appended to out, as
// QString::toHtmlEscaped gives it but without a text in between.
void appendHtmlEscaped(QStringView text, QString &out);

} // namespace markdown_engine_impl
