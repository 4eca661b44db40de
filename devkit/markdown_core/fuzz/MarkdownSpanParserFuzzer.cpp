// Parses arbitrary text as the inline text of one paragraph: the elements must
// stay within the nesting caps, survive a clone, and render as escaped HTML
// with no markup but the converter's own tags.
#include "../tests/MarkdownInvariants.h"

#include "markdown_dom/MarkdownParagraphElement.h"
#include "markdown_engine/impl/SpanElementsParser.h"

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
    using namespace markdown_engine_impl;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const MarkdownParagraphElement paragraph(SpanElementsParser::parse(text));
    for (const QString &fault :
         {markdown_invariants::checkDepths(paragraph), markdown_invariants::checkClone(paragraph),
          markdown_invariants::checkEscapedHtml(MarkdownToHtmlConverter(true).toHtml(paragraph))}) {
        if (!fault.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(fault));
            std::abort();
        }
    }
    return 0;
}
