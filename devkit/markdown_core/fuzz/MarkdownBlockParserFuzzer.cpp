// Parses arbitrary text as a Markdown message: the tree must stay within the
// nesting caps, its clone must print as the original, its escaped HTML must
// hold no markup but the converter's own tags, and unescaped HTML and plain
// text must come out of it without a fault.
#include "../tests/MarkdownInvariants.h"

#include "html_text/HtmlToPlainText.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    [[maybe_unused]] static const QtMessageHandler previous = qInstallMessageHandler(silence);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString fault = markdown_invariants::checkMarkdown(text);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        std::abort();
    }
    htmlToPlainText(markdown_engine_impl::MarkdownToHtmlConverter(false).toHtml(
                        markdown_engine_impl::BlockElementsParser::parse(text)),
                    1);
    return 0;
}
