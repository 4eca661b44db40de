#pragma once

#include <QString>
#include <QStringView>

// One conversion of HTML to plain text, one pass over the input appending to
// the output (see htmlToPlainText).
class HtmlToPlainTextConverter
{
public:
    // Bit 0 of options: decode character references.
    explicit HtmlToPlainTextConverter(int options)
        : m_options(options)
    {
    }

    QString convert(QStringView html);

    // The longest reference, ampersand and ";" included, that is looked up.
    static constexpr qsizetype kMaxReferenceLength = 32;

private:
    bool decodes() const { return (m_options & 1) != 0; }
    qsizetype appendReference(QStringView html, qsizetype position);
    static qsizetype markupEnd(QStringView html, qsizetype position);

    int m_options;
    QString m_output;
};
