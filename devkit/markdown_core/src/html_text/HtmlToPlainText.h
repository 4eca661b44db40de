#pragma once

#include <QString>

// The plain text of an HTML text: tags, comments, doctype lines and
// processing instructions vanish (each ends at its first ">", or with the
// text), the text between them stays as it is, without layout (no breaks for
// blocks, blanks as they are). A "<" starts markup only before an ASCII
// letter, "/", "!" or "?"; otherwise it is text. With bit 0 of options set,
// character references (named, decimal, hexadecimal; with or without the
// closing ";" at the very end) are replaced by their characters; a reference
// runs to the next ";" within 32 characters, and an ampersand that starts no
// known reference is copied alone. A decoded character is never read again.
QString htmlToPlainText(const QString &html, int options);

// The text of one reference written from first up to last (exclusive), with
// or without its ampersand and its closing ";"; empty when it is not known.
QString decodeHtmlEntity(const QChar *first, const QChar *last);
// The characters after "&#": "x" or "X" and hexadecimal digits, or decimal
// digits, up to the first ";", read as QString::toLongLong reads them. Empty
// for a text it rejects, 0, a negative value or one above 0x10FFFF.
QString decodeNumericHtmlEntity(const QChar *first, const QChar *last);
// The characters after "&": the name up to the first ";", looked up exactly
// in htmlNamedEntities; empty when unknown.
QString decodeNamedHtmlEntity(const QChar *first, const QChar *last);
// The code point as QString::fromUtf8 reads its UTF-8 form: one character,
// two for one above U+FFFF, the replacement character for a surrogate; empty
// above U+10FFFF.
QString codePointToText(quint32 codePoint);
