/*
 * Tests conversion of HTML to plain text: tags and comments are dropped while their text stays.
 * Character references are decoded only when the options argument is 1, and a reference is sought
 * only within 32 characters of its ampersand. The helpers that decode one reference and one code
 * point are also checked directly.
 */
#include "html_text/HtmlToPlainText.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char16_t *html;
    const char16_t *text;
};

// options goes unchanged to every case; the tables below use 1 to decode references and 0 to keep
// them.
void expectPlainText(std::initializer_list<TextCase> cases, int options)
{
    for (const TextCase &c : cases) {
        EXPECT_EQ(htmlToPlainText(QString::fromUtf16(c.html), options), QString::fromUtf16(c.text))
            << "html: " << QString::fromUtf16(c.html).toStdString();
    }
}

QString decoded(const QString &reference)
{
    return decodeHtmlEntity(reference.constData(), reference.constData() + reference.size());
}

TEST(HtmlToPlainTextTest, TagsVanishAndTextStays)
{
    // A '<' followed by a space or a digit, or at the end of the text, stays as text, while an
    // unclosed tag at the end is dropped. '<<b>>' shows that only the inner '<b>' counts as a tag.
    expectPlainText(
        {
            {u"", u""},
            {u"<p>Hello&nbsp;<b>World</b></p>", u"Hello\u00A0World"},
            {u"one<br>two", u"onetwo"},
            {u"<p>a</p>\r\n<p> b  c </p>", u"a\r\n b  c "},
            {u"<!-- note -->x<!DOCTYPE html><?xml v?>y", u"xy"},
            {u"<script>var a = 1;</script>", u"var a = 1;"},
            {u"x <b y", u"x "},
            {u"a < b > c", u"a < b > c"},
            {u"a<", u"a<"},
            {u"1<2 and 3 <= 4", u"1<2 and 3 <= 4"},
            {u"<<b>>", u"<>"},
            {u"</>x", u"x"},
        },
        1);
}

TEST(HtmlToPlainTextTest, ReferencesDecodeOnlyWhenAsked)
{
    // Names are matched case by case, and zero, negative, too large or malformed numbers stay as
    // typed. A reference without ';' is decoded only when it ends the text.
    expectPlainText(
        {
            {u"&lt;&amp;&gt;", u"<&>"},
            {u"&lt;b&gt;bold&lt;/b&gt;", u"<b>bold</b>"},
            {u"&amp;lt;", u"&lt;"},
            {u"&#65;&#x42;&#X43;", u"ABC"},
            {u"&#8364; &euro;", u"\u20AC \u20AC"},
            {u"&#128512;", u"\U0001F600"},
            {u"&#0; &#-65; &#x110000; &#x; &#12a;", u"&#0; &#-65; &#x110000; &#x; &#12a;"},
            {u"&AMP; &Nbsp;", u"&AMP; &Nbsp;"},
            {u"&apos;&lang;&rang;", u"'\u3008\u3009"},
            {u"a &amp", u"a &"},
            {u"&T rocks;", u"&T rocks;"},
            {u"a & b &lt; c", u"a & b < c"},
            {u"&&&lt;", u"&&<"},
            {u"&", u"&"},
            {u"&amp x", u"&amp x"},
        },
        1);
    expectPlainText(
        {
            {u"&lt;i&gt; <i>x</i> &amp;", u"&lt;i&gt; x &amp;"},
        },
        0);
}

// Only the 32 characters after an ampersand are searched for its end.
TEST(HtmlToPlainTextTest, ReferencesAreAtMostThirtyTwoCharacters)
{
    // 2 + 27 + 3 makes exactly 32 characters, the longest that still decodes; one more zero puts
    // the ';' out of reach and the text stays.
    const QString longest = QStringLiteral("&#") + QString(27, u'0') + QStringLiteral("65;");
    ASSERT_EQ(longest.size(), 32);
    EXPECT_EQ(htmlToPlainText(longest, 1), QStringLiteral("A"));
    const QString tooLong = QStringLiteral("&#") + QString(28, u'0') + QStringLiteral("65;");
    EXPECT_EQ(htmlToPlainText(tooLong, 1), tooLong);
    // Without ';' the reference decodes when the text ends inside the 32-character window, and
    // stays as typed when it ends past it.
    const QString untilTheEnd = QStringLiteral("x&#") + QString(27, u'0') + QStringLiteral("065");
    EXPECT_EQ(htmlToPlainText(untilTheEnd, 1), QStringLiteral("xA"));
    const QString pastTheWindow = QStringLiteral("x&#") + QString(28, u'0') + QStringLiteral("065");
    EXPECT_EQ(htmlToPlainText(pastTheWindow, 1), pastTheWindow);
}

TEST(HtmlToPlainTextTest, DecodeHtmlEntity)
{
    const struct
    {
        const char16_t *reference;
        const char16_t *text;
    } cases[] = {
        {u"", u""},
        {u"&", u""},
        {u"amp", u"&"},
        {u"&amp", u"&"},
        {u"&amp;", u"&"},
        {u"&amp;x", u"&"},
        {u"#65", u"A"},
        {u"&#x41;", u"A"},
        {u"&#X41", u"A"},
        {u"&#", u""},
        {u"&#x", u""},
        {u"&# 65;", u"A"},
        {u"&#+65;", u"A"},
        {u"&#-1;", u""},
        {u"&#4294967295;", u""},
        {u"&#4294967296;", u""},
        {u"&#99999999999999999999;", u""},
        {u"&#1114111;", u"\U0010FFFF"},
        {u"&nosuch;", u""},
        {u"&shy;", u"\u00AD"},
        {u"&zwnj;&zwj;", u"\u200C"},
    };
    // decodeHtmlEntity reads one reference from the range. The '&' and the final ';' are optional,
    // and a space or '+' after '#' is accepted. Anything invalid, unknown or too large gives empty
    // text, and text after the first reference is ignored.
    for (const auto &c : cases) {
        EXPECT_EQ(decoded(QString::fromUtf16(c.reference)), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.reference).toStdString();
    }
}

TEST(HtmlToPlainTextTest, CodePointToText)
{
    EXPECT_EQ(codePointToText(0x41), QStringLiteral("A"));
    EXPECT_EQ(codePointToText(0xE9), QString::fromUtf16(u"\u00E9"));
    EXPECT_EQ(codePointToText(0x20AC), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(codePointToText(0x1F600), QString::fromUtf16(u"\U0001F600"));
    EXPECT_EQ(codePointToText(0x110000), QString());
    // Lone surrogates are not refused; each gives three replacement characters, while a value past
    // 0x10FFFF gives empty text.
    for (const quint32 surrogate : {0xD800u, 0xDFFFu}) {
        const QString text = codePointToText(surrogate);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, QString(3, QChar(0xFFFD)));
    }
}

} // namespace
