/*
 * Scans the HTML once and copies runs of plain text to m_output as whole slices; a run breaks only
 * at markup or, when decoding is on, at an ampersand. markupEnd says where a tag ends and
 * appendReference writes a reference's text or a lone "&"; convert resumes after either.
 */
#include "html_text/HtmlToPlainTextConverter.h"

#include "html_text/HtmlToPlainText.h"

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString HtmlToPlainTextConverter::convert(QStringView html)
{
    m_output.clear();
    m_output.reserve(html.size());
    qsizetype position = 0;
    qsizetype runStart = 0;
    // runStart marks the first character not yet copied; a "<" that starts no markup gets -1 and
    // stays inside the run.
    while (position < html.size()) {
        const QChar c = html[position];
        const qsizetype end = c == u'<' ? markupEnd(html, position)
            : c == u'&' && decodes()    ? position
                                        : -1;
        if (end < 0) {
            ++position;
            continue;
        }
        m_output += html.sliced(runStart, position - runStart);
        // Markup is skipped without writing anything; a reference has already been appended by
        // appendReference.
        position = c == u'<' ? end : appendReference(html, position);
        runStart = position;
    }
    m_output += html.sliced(runStart);
    return m_output;
}

// Past the markup that starts at position, or -1 when the "<" is text.
qsizetype HtmlToPlainTextConverter::markupEnd(QStringView html, qsizetype position)
{
    if (position + 1 >= html.size())
        return -1;
    const QChar next = html[position + 1];
    if (!isAsciiLetter(next) && next != u'/' && next != u'!' && next != u'?')
        return -1;
    const qsizetype closing = html.indexOf(u'>', position + 2);
    // With no ">", everything from the "<" to the end is dropped.
    return closing < 0 ? html.size() : closing + 1;
}

// Appends the reference at position, or the ampersand alone, and returns
// where the scan goes on.
qsizetype HtmlToPlainTextConverter::appendReference(QStringView html, qsizetype position)
{
    const QStringView window
        = html.sliced(position, qMin(kMaxReferenceLength, html.size() - position));
    const qsizetype semicolon = window.indexOf(u';');
    const bool reachesEnd = position + window.size() == html.size();
    // E.g. "&lt;b": ";" is at 3, "&lt;" decodes to "<" and the scan resumes 4 later. Without a ";"
    // a reference is tried only when the window reaches the end of the input, so a trailing "&amp"
    // still decodes.
    if (semicolon >= 0 || reachesEnd) {
        const QStringView reference = semicolon >= 0 ? window.first(semicolon + 1) : window;
        const QString text
            = decodeHtmlEntity(reference.data(), reference.data() + reference.size());
        if (!text.isEmpty()) {
            m_output += text;
            return position + reference.size();
        }
    }
    m_output += u'&';
    return position + 1;
}
