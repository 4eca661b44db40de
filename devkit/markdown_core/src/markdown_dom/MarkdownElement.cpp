/*
 * Implements the debug text that all element classes share. toString prints the name from
 * classNameByType and the subclass's properties, then each child's text re-indented as a block;
 * textToString puts the same frame around a text in place of children.
 */
#include "markdown_dom/MarkdownElement.h"

#include <QDebug>

namespace {

const QString kElementLineBreak = QStringLiteral("\r\n");

// Trimmed, with every line moved four columns to the right.
QString indented(const QString &text)
{
    QString result = QStringLiteral("    ") + text.trimmed();
    // Every line break inside a nested child's text gains four spaces, so each level of depth adds
    // four columns.
    return result.replace(kElementLineBreak, QStringLiteral("\r\n    "));
}

} // namespace

MarkdownElement::MarkdownElement(Type type, MarkdownElementList children)
    : m_type(type)
    , m_children(std::move(children))
{
}

MarkdownElement::~MarkdownElement() = default;

QString MarkdownElement::toString() const
{
    QString result = classNameByType(m_type) + u'[' + propertiesForToString();
    if (m_children.isEmpty())
        return result + u']';
    QString childrenText;
    for (qsizetype i = 0; i < m_children.size(); ++i)
        childrenText += m_children.at(i).toString() + kElementLineBreak;
    // A paragraph with one child printing "C[]" gives "MarkdownParagraphElement[\r\n    C[]\r\n]";
    // trimming drops the last child's trailing break.
    return result + kElementLineBreak + indented(childrenText) + QStringLiteral("\r\n]");
}

QString MarkdownElement::propertiesForToString() const
{
    return QString();
}

QString MarkdownElement::textToString(const QString &text) const
{
    if (text.isEmpty())
        return classNameByType(m_type) + QStringLiteral("[]");
    return classNameByType(m_type) + QStringLiteral("[\r\n") + indented(text)
        + QStringLiteral("\r\n]");
}

// Shared texts: an element's name costs no allocation, and a document may
// hold hundreds of thousands of elements.
QString MarkdownElement::classNameByType(Type type)
{
    static const QString names[] = {
        QStringLiteral("MarkdownDocument"),          QStringLiteral("MarkdownTextElement"),
        QStringLiteral("MarkdownParagraphElement"),  QStringLiteral("MarkdownHeaderElement"),
        QStringLiteral("MarkdownBlockquoteElement"), QStringLiteral("MarkdownListElement"),
        QStringLiteral("MarkdownListItemElement"),   QStringLiteral("MarkdownCodeBlockElement"),
        QStringLiteral("MarkdownHorizontalRuleElement"), QStringLiteral("MarkdownInlineLinkElement"),
        QStringLiteral("MarkdownEmphasisElement"),   QStringLiteral("MarkdownCodeElement"),
        QStringLiteral("MarkdownInlineImageElement"),
    };
    // Checked before indexing, so no value outside the enum reads past the 13 names; the array
    // order must follow the enum numbers.
    if (type < Document || type > InlineImage) {
        qCritical().nospace() << "Unexpected MarkdownNode::Type; m_type=" << int(type);
        qFatal("Unexpected MarkdownNode::Type");
    }
    return names[type];
}
