/*
 * Prints a horizontal rule's style for its debug text.
 */
#include "markdown_dom/MarkdownHorizontalRuleElement.h"

#include <QDebug>

QString MarkdownHorizontalRuleElement::propertiesForToString() const
{
    static const char *const names[] = {
        "HorizontalRuleStyleHyphens",
        "HorizontalRuleStyleAsterisks",
        "HorizontalRuleStyleUnderscores",
    };
    const QString prefix = QStringLiteral("m_horizontalRuleStyle=");
    // The range is checked before indexing names, whose order follows the enum numbers; out of
    // range, only the prefix is returned.
    if (m_horizontalRuleStyle < HorizontalRuleStyleHyphens
        || m_horizontalRuleStyle > HorizontalRuleStyleUnderscores) {
        qCritical().nospace() << "Unexpected m_horizontalRuleStyle=" << m_horizontalRuleStyle;
        return prefix;
    }
    return prefix + QString::fromLatin1(names[m_horizontalRuleStyle]);
}
