#pragma once

#include "MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace email_kit_impl {

// The DATA text of one message (RFC 5322, MIME of RFC 2045/2046, encoded
// words of RFC 2047), ready for the wire: lines end in CR LF, a line that
// starts with "." carries a second one, and the text ends with ".\r\n".
//
// Without attachments the message is a single text part; with any (null ones
// included) it is multipart/mixed, the text part first, then each non-null
// attachment in base64. The text part goes as 8bit, or as base64 when a line
// would pass the 998 octets a line may hold.
class MailTextComposer
{
public:
    MailTextComposer() = delete;

    static constexpr qsizetype kMaxEncodedWordLength = 75;
    static constexpr qsizetype kMaxLineOctets = 998;
    static constexpr qsizetype kBase64LineLength = 76;

    // date gives the Date field with its offset from UTC.
    static QByteArray compose(const MailMessage &message, const QByteArray &boundary,
                              const QDateTime &date);
    // A fresh boundary: 32 lower-case hexadecimal digits of a random UUID.
    static QByteArray newBoundary();
    // Now by the clock seam, in local time.
    static QDateTime currentDate();

    // "=?UTF-8?B?...?=" words of at most kMaxEncodedWordLength characters
    // each, cut between UTF-8 characters; one word (with empty content) for
    // an empty text.
    static QList<QByteArray> encodedWords(const QString &text);
    // "Tue, 14 Nov 2023 22:13:20 +0100".
    static QByteArray dateText(const QDateTime &date);
};

} // namespace email_kit_impl
