/*
 * Compares the built-in table of named entities with the HTML 4.01 declarations read from three
 * files. The two bracket names are first changed to their expected new code points and apos is
 * added. Both sides must then hold exactly the same names with the same text.
 */
#include "html_text/HtmlNamedEntities.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

// name -> code point, from the HTML 4.01 entity files of Debian's sgml-data.
QHash<QString, QString> html401Entities()
{
    QHash<QString, QString> entities;
    // Only decimal references in CDATA declarations match, and each value is cast to a single
    // UTF-16 unit, so this reader suits only code points up to 0xFFFF.
    const QRegularExpression declaration(
        QStringLiteral(R"(<!ENTITY\s+(\w+)\s+CDATA\s+"&#(\d+);")"));
    for (const char *file : {"HTMLlat1.ent", "HTMLsymbol.ent", "HTMLspecial.ent"}) {
        QFile entityFile(QStringLiteral(MARKDOWN_ENTITY_FILE_DIR "/") + QLatin1String(file));
        // A file that cannot be opened is reported as a failure and the others are still read, so
        // the count check below fails too.
        if (!entityFile.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << entityFile.fileName().toStdString()
                          << " (install sgml-data: scripts/install-deps.sh)";
            continue;
        }
        const QString text = QString::fromLatin1(entityFile.readAll());
        for (const QRegularExpressionMatch &match : declaration.globalMatch(text))
            entities.insert(match.captured(1),
                            QString(QChar(char16_t(match.captured(2).toUInt()))));
    }
    return entities;
}

TEST(HtmlNamedEntitiesTest, HoldsHtml401WithAposAndTheTwoChangedBrackets)
{
    QHash<QString, QString> expected = html401Entities();
    // 252 declarations are expected; the table adds one name, apos, to reach 253.
    ASSERT_EQ(expected.size(), 252);
    EXPECT_EQ(expected.value(QStringLiteral("lang")), QString(QChar(0x2329)));
    EXPECT_EQ(expected.value(QStringLiteral("rang")), QString(QChar(0x232A)));
    expected.insert(QStringLiteral("lang"), QString(QChar(0x3008)));
    expected.insert(QStringLiteral("rang"), QString(QChar(0x3009)));
    expected.insert(QStringLiteral("apos"), QStringLiteral("'"));

    EXPECT_EQ(htmlNamedEntities.size(), 253);
    // Checking both directions catches names that are missing, names mapped to other text, and
    // names present only in the table.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(htmlNamedEntities.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = htmlNamedEntities.cbegin(); it != htmlNamedEntities.cend(); ++it)
        EXPECT_TRUE(expected.contains(it.key())) << "unknown name " << it.key().toStdString();
}

} // namespace
