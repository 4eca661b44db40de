/*
 * Checks the text that sqlErrorToString makes from a QSqlError for logs, with one parameterized
 * case per shape of error.
 */
#include "storage_impl/SqlErrorToString.h"

#include "test_support/QtPrinters.h"

#include <QSqlError>

#include <gtest/gtest.h>

namespace {

struct ErrorCase
{
    const char *label;
    QSqlError error;
    QString expected;
};

class SqlErrorToStringTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(SqlErrorToStringTest, GivesTheLoggedForm)
{
    EXPECT_EQ(storage_impl::sqlErrorToString(GetParam().error), GetParam().expected);
}

// Parts are joined with "; ": first the description of the type, then the driver text if there is
// one, then the database text, and last the database text followed by the driver text. A type with
// no description shows as its number, here 7.
INSTANTIATE_TEST_SUITE_P(
    Errors, SqlErrorToStringTest,
    ::testing::Values(
        ErrorCase {"none", QSqlError(), QStringLiteral("No error occurred")},
        ErrorCase {"unknownType", QSqlError({}, {}, QSqlError::ErrorType(7)),
                   QStringLiteral("QSqlError (7)")},
        ErrorCase {
            "databaseTextOnly",
            QSqlError({}, QStringLiteral("no such table: X"), QSqlError::StatementError),
            QStringLiteral("SQL statement syntax error; no such table: X; no such table: X")},
        // The combined text repeats both texts; readers of old logs know it.
        ErrorCase {"bothTexts",
                   QSqlError(QStringLiteral("Unable to fetch row"),
                             QStringLiteral("disk I/O error"), QSqlError::ConnectionError),
                   QStringLiteral("Connection error; Unable to fetch row; disk I/O error; "
                                  "disk I/O error Unable to fetch row")}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
