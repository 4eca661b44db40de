/*
 * Tests the element tree: the indented debug text of each element kind, and text kept apart from
 * its trimmed debug form. It also covers the logging of an unknown rule style and the class name
 * of each type. Finally it checks that a clone copies all members and the whole subtree, and that
 * lists copy elements on append and assignment instead of sharing them.
 */
#include "markdown_dom/MarkdownBlockquoteElement.h"
#include "markdown_dom/MarkdownCodeBlockElement.h"
#include "markdown_dom/MarkdownCodeElement.h"
#include "markdown_dom/MarkdownDocument.h"
#include "markdown_dom/MarkdownEmphasisElement.h"
#include "markdown_dom/MarkdownHeaderElement.h"
#include "markdown_dom/MarkdownHorizontalRuleElement.h"
#include "markdown_dom/MarkdownInlineImageElement.h"
#include "markdown_dom/MarkdownInlineLinkElement.h"
#include "markdown_dom/MarkdownListElement.h"
#include "markdown_dom/MarkdownListItemElement.h"
#include "markdown_dom/MarkdownParagraphElement.h"
#include "markdown_dom/MarkdownTextElement.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

// The base provides criticalCount and criticalCountStartingWith, used below to count logged
// critical messages.
class MarkdownDomTest : public test_support::LogCapturingTest
{
};

// Wraps one element in a list for constructors that take children; the list holds its own copy, as
// ListsHoldIndependentCopies checks.
MarkdownElementList listOf(const MarkdownElement &element)
{
    MarkdownElementList list;
    list.append(element);
    return list;
}

TEST_F(MarkdownDomTest, DebugText)
{
    // hi is captured by reference in several lambdas, so it must live until the loop below has
    // called them.
    const MarkdownTextElement hi(QStringLiteral("hi"));
    // Code blocks and images print an empty body, and text and code print trimmed lines. Header
    // style 0 prints as Atx and 5 as Setext, and rule styles 0 and 1 print by name. Children nest
    // four spaces deeper, with CRLF line ends, and a header without children prints on one line.
    const struct
    {
        std::function<QString()> print;
        const char *expected;
    } cases[] = {
        {[&] { return MarkdownDocument(listOf(MarkdownParagraphElement(listOf(hi)))).toString(); },
         "MarkdownDocument[\r\n    MarkdownParagraphElement[\r\n        MarkdownTextElement[\r\n"
         "            hi\r\n        ]\r\n    ]\r\n]"},
        {[] { return MarkdownHorizontalRuleElement(0).toString(); },
         "MarkdownHorizontalRuleElement[m_horizontalRuleStyle=HorizontalRuleStyleHyphens]"},
        {[] { return MarkdownHorizontalRuleElement(1).toString(); },
         "MarkdownHorizontalRuleElement[m_horizontalRuleStyle=HorizontalRuleStyleAsterisks]"},
        {[] { return MarkdownCodeBlockElement(QStringLiteral("int x;")).toString(); },
         "MarkdownCodeBlockElement[]"},
        {[] { return MarkdownInlineImageElement("a", "b", "c").toString(); },
         "MarkdownInlineImageElement[]"},
        {[] { return MarkdownTextElement(QString()).toString(); }, "MarkdownTextElement[]"},
        {[] { return MarkdownTextElement(QStringLiteral("a\r\nb")).toString(); },
         "MarkdownTextElement[\r\n    a\r\n    b\r\n]"},
        {[] { return MarkdownCodeElement(QStringLiteral("  x  ")).toString(); },
         "MarkdownCodeElement[\r\n    x\r\n]"},
        {[&] { return MarkdownHeaderElement(7, 0, listOf(hi)).toString(); },
         "MarkdownHeaderElement[m_headerLevel=7, m_headerStyle=HeaderStyleAtx\r\n"
         "    MarkdownTextElement[\r\n        hi\r\n    ]\r\n]"},
        {[] { return MarkdownHeaderElement(2, 5, {}).toString(); },
         "MarkdownHeaderElement[m_headerLevel=2, m_headerStyle=HeaderStyleSetext]"},
        {[&] {
             // The list style, 3 here, does not appear in the debug text.
             return MarkdownListElement(3, listOf(MarkdownListItemElement(listOf(hi)))).toString();
         },
         "MarkdownListElement[\r\n    MarkdownListItemElement[\r\n        MarkdownTextElement[\r\n"
         "            hi\r\n        ]\r\n    ]\r\n]"},
        {[&] { return MarkdownInlineLinkElement(listOf(hi), "u", "t").toString(); },
         "MarkdownInlineLinkElement[\r\n    MarkdownTextElement[\r\n        hi\r\n    ]\r\n]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.print(), QString::fromUtf8(c.expected));
    // None of these prints may log a critical message.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(MarkdownDomTest, TextKeepsWhatTheDebugTextTrims)
{
    const MarkdownTextElement text(QStringLiteral("  a  "));
    // text() returns the spaces intact; only the debug text trims each line.
    EXPECT_EQ(text.text(), QStringLiteral("  a  "));
    EXPECT_EQ(text.toString(), QStringLiteral("MarkdownTextElement[\r\n    a\r\n]"));
}

TEST_F(MarkdownDomTest, UnknownRuleStyleIsLoggedAndPrintsNoName)
{
    // Style 3 has no name, so the attribute prints empty and exactly one critical message starting
    // with the shown text is logged.
    EXPECT_EQ(MarkdownHorizontalRuleElement(3).toString(),
              QStringLiteral("MarkdownHorizontalRuleElement[m_horizontalRuleStyle=]"));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected m_horizontalRuleStyle=3")), 1);
}

TEST_F(MarkdownDomTest, ClassNames)
{
    const char *names[] = {
        "MarkdownDocument",           "MarkdownTextElement",       "MarkdownParagraphElement",
        "MarkdownHeaderElement",      "MarkdownBlockquoteElement", "MarkdownListElement",
        "MarkdownListItemElement",    "MarkdownCodeBlockElement",  "MarkdownHorizontalRuleElement",
        "MarkdownInlineLinkElement",  "MarkdownEmphasisElement",   "MarkdownCodeElement",
        "MarkdownInlineImageElement",
    };
    // Types 0 to 12 map in order to the names above, so the array must follow the order of the
    // enum.
    for (int type = 0; type <= 12; ++type) {
        EXPECT_EQ(MarkdownElement::classNameByType(MarkdownElement::Type(type)),
                  QString::fromLatin1(names[type]));
    }
}

TEST(MarkdownDomDeathTest, UnknownTypeStopsTheProcess)
{
    // Type 13, one past the last, must end the process with a message holding the quoted text;
    // gtest runs the death test in a child process.
    EXPECT_DEATH(MarkdownElement::classNameByType(MarkdownElement::Type(13)),
                 "Unexpected MarkdownNode::Type");
}

// Every element kind, with its members, survives a clone.
TEST_F(MarkdownDomTest, CloneCopiesEveryMemberAndTheWholeSubtree)
{
    // The same inline list goes into a header, into a paragraph inside a quote and into a list
    // item, so each of them holds its own copy.
    MarkdownElementList inline_;
    inline_.append(MarkdownTextElement(QStringLiteral("t")));
    inline_.append(MarkdownCodeElement(QStringLiteral("c")));
    inline_.append(MarkdownEmphasisElement(2, listOf(MarkdownTextElement(QStringLiteral("e")))));
    inline_.append(MarkdownInlineLinkElement(listOf(MarkdownTextElement(QStringLiteral("l"))),
                                             QStringLiteral("h"), QStringLiteral("ti")));
    inline_.append(
        MarkdownInlineImageElement(QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("it")));
    MarkdownElementList blocks;
    blocks.append(MarkdownHeaderElement(9, 1, inline_));
    blocks.append(MarkdownBlockquoteElement(listOf(MarkdownParagraphElement(inline_))));
    blocks.append(MarkdownListElement(2, listOf(MarkdownListItemElement(inline_))));
    blocks.append(MarkdownCodeBlockElement(QStringLiteral("code")));
    blocks.append(MarkdownHorizontalRuleElement(2));
    const MarkdownDocument document(blocks);

    // The debug text does not print code block text, image fields, a link's href and title, or
    // list style, so equal debug text alone cannot prove those were copied; they are checked one
    // by one below.
    const std::unique_ptr<MarkdownElement> copy = document.clone();
    EXPECT_EQ(copy->toString(), document.toString());
    const MarkdownElementList &copied = copy->children();
    ASSERT_EQ(copied.size(), 5);
    const auto &header = static_cast<const MarkdownHeaderElement &>(copied.at(0));
    EXPECT_EQ(header.headerLevel(), 9);
    EXPECT_EQ(header.headerStyle(), 1);
    const MarkdownElementList &spans = header.children();
    ASSERT_EQ(spans.size(), 5);
    // Indexes follow the order appended above: 2 is the emphasis, 3 the link and 4 the image.
    EXPECT_EQ(static_cast<const MarkdownEmphasisElement &>(spans.at(2)).emphasisStyle(), 2);
    const auto &link = static_cast<const MarkdownInlineLinkElement &>(spans.at(3));
    EXPECT_EQ(link.href(), QStringLiteral("h"));
    EXPECT_EQ(link.title(), QStringLiteral("ti"));
    const auto &image = static_cast<const MarkdownInlineImageElement &>(spans.at(4));
    EXPECT_EQ(QStringList({image.alt(), image.src(), image.title()}),
              QStringList({"a", "s", "it"}));
    EXPECT_EQ(static_cast<const MarkdownListElement &>(copied.at(2)).listStyle(), 2);
    EXPECT_EQ(static_cast<const MarkdownCodeBlockElement &>(copied.at(3)).text(),
              QStringLiteral("code"));
    EXPECT_EQ(
        static_cast<const MarkdownHorizontalRuleElement &>(copied.at(4)).horizontalRuleStyle(), 2);
    // Different addresses show that the copy is deep and holds none of the original's children.
    EXPECT_NE(&copied.at(0), &document.children().at(0));
}

TEST_F(MarkdownDomTest, ListsHoldIndependentCopies)
{
    MarkdownTextElement element(QStringLiteral("shared"));
    // first lives on the heap so it can be destroyed while second is still checked.
    auto first = std::make_unique<MarkdownElementList>();
    MarkdownElementList second;
    first->append(element);
    second.append(element);
    EXPECT_NE(&first->at(0), &second.at(0));
    EXPECT_NE(&first->at(0), static_cast<const MarkdownElement *>(&element));
    // Destroying first must leave second's element readable, which holds only if the two never
    // shared it.
    first.reset();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(static_cast<const MarkdownTextElement &>(second.at(0)).text(),
              QStringLiteral("shared"));

    MarkdownElementList target = listOf(MarkdownTextElement(QStringLiteral("old")));
    // Assignment replaces target's old element with a copy of second's; appending a whole list
    // then adds its elements one by one.
    target = second;
    ASSERT_EQ(target.size(), 1);
    EXPECT_NE(&target.at(0), &second.at(0));
    target.append(second);
    EXPECT_EQ(target.size(), 2);
    // Clearing target leaves second untouched.
    target.clear();
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(second.size(), 1);
}

} // namespace
