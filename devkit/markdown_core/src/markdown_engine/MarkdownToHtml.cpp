#include "markdown_engine/MarkdownToHtml.h"

#include "markdown_engine/impl/BlockElementsParser.h"
#include "markdown_engine/impl/MarkdownToHtmlConverter.h"

QString markdownToHtml(const QString &text, int option)
{
    using namespace markdown_engine_impl;
    const MarkdownDocument document = BlockElementsParser::parse(text);
    return MarkdownToHtmlConverter(option == 1).toHtml(document);
}
