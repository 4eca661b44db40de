#include "markdown_engine/MarkdownToHtml.h"

#include "markdown_engine/impl/BlockElementsParser.h"
#include "markdown_engine/impl/HtmlElementWriter.h"

// The elements are written out as the parser finds them: a long message
// never has its whole tree in memory at once.
QString markdownToHtml(const QString &text, int option)
{
    using namespace markdown_engine_impl;
    HtmlElementWriter writer(option == 1);
    BlockElementsParser::parse(text, writer);
    return writer.takeHtml();
}
