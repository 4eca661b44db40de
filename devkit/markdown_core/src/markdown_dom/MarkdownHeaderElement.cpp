/*
 * Prints a header's level and style for its debug text.
 */
#include "markdown_dom/MarkdownHeaderElement.h"

QString MarkdownHeaderElement::propertiesForToString() const
{
    // E.g. level 2, style 1: "m_headerLevel=2, m_headerStyle=HeaderStyleSetext".
    return QStringLiteral("m_headerLevel=") + QString::number(m_headerLevel)
        + QStringLiteral(", m_headerStyle=")
        + (m_headerStyle == HeaderStyleAtx ? QStringLiteral("HeaderStyleAtx")
                                           : QStringLiteral("HeaderStyleSetext"));
}
