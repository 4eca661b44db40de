#pragma once

#include "markdown_engine/MarkdownToHtml.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

// One Markdown text and the HTML it must give.
struct HtmlCase
{
    const char *markdown;
    const char *html;
};

inline void expectHtml(const QList<HtmlCase> &cases, int option = 0)
{
    for (const HtmlCase &c : cases) {
        EXPECT_EQ(markdownToHtml(QString::fromUtf8(c.markdown), option), QString::fromUtf8(c.html))
            << "markdown: " << c.markdown;
    }
}

// The same, for texts that make one paragraph: only its content is given.
inline void expectParagraphHtml(const QList<HtmlCase> &cases, int option = 0)
{
    for (const HtmlCase &c : cases) {
        EXPECT_EQ(markdownToHtml(QString::fromUtf8(c.markdown), option),
                  QStringLiteral("<p>") + QString::fromUtf8(c.html) + QStringLiteral("</p>"))
            << "markdown: " << c.markdown;
    }
}
