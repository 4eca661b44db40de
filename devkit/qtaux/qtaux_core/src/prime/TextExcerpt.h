#pragma once

#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <limits>

// The head of a text of any length, with the length of the whole. Log lines
// about what a peer sent show an excerpt: the writer offers the whole text
// piece by piece, the excerpt keeps at most maxLength characters and only
// counts the rest, so memory stays bounded whatever the peer sent.
class TextExcerpt
{
public:
    // A few KiB: enough to recognise what was sent.
    static constexpr qsizetype defaultMaxLength = 4096;
    // Keeps everything: the writer then builds the exact whole text.
    static constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

    explicit TextExcerpt(qsizetype maxLength = defaultMaxLength);

    // The excerpt of a finished text, as toString gives it.
    static QString of(QStringView text, qsizetype maxLength = defaultMaxLength);

    void append(QStringView text);
    void append(QLatin1String text);
    void append(QChar character);
    // Decodes as the texts' readers do (a leading U+FEFF stays a character),
    // without decoding more than the excerpt keeps at once.
    void appendUtf8(QByteArrayView utf8);

    // The characters offered so far, kept or not.
    qsizetype fullLength() const { return m_fullLength; }
    // True once something offered was not kept; a writer may skip work whose
    // only result would be text.
    bool isCut() const { return m_fullLength > m_text.size(); }

    // The whole text when it fits; otherwise its first maxLength characters
    // (never half a surrogate pair), then "… (N characters in all)".
    QString toString() const;

private:
    qsizetype room() const { return m_maxLength - m_text.size(); }

    qsizetype m_maxLength;
    qsizetype m_fullLength = 0;
    QString m_text;
};
