// Reduces arbitrary text to plain text with and without decoding. Nothing is
// invented: without decoding the output is a subsequence of the input, and a
// text without "<" and "&" comes back unchanged. decodeHtmlEntity reads
// slices of the input and gives at most three characters: a surrogate code
// point's three UTF-8 bytes each read as U+FFFD.
#include "html_text/HtmlToPlainText.h"

#include <QString>

#include <cstdlib>

namespace {

bool isSubsequence(const QString &part, const QString &whole)
{
    qsizetype at = 0;
    for (const QChar c : part) {
        while (at < whole.size() && whole[at] != c)
            ++at;
        if (at++ >= whole.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = htmlToPlainText(html, 1);
    const QString copied = htmlToPlainText(html, 0);
    if (!isSubsequence(copied, html) || decoded.size() > html.size())
        std::abort();
    if (!html.contains(u'<') && !html.contains(u'&') && (decoded != html || copied != html))
        std::abort();
    for (qsizetype first = 0; first < html.size(); first += 7) {
        const qsizetype length = qMin<qsizetype>(first % 13, html.size() - first);
        const QChar *begin = html.constData() + first;
        if (decodeHtmlEntity(begin, begin + length).size() > 3)
            std::abort();
    }
    return 0;
}
