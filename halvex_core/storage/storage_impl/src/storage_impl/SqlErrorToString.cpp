/*
 * Turns a QSqlError into one log line: a name for its type, then each non-empty text part, joined
 * by "; ".
 */
#include "storage_impl/SqlErrorToString.h"

#include <QSqlError>

namespace storage_impl {

namespace {

QString errorTypeName(int type)
{
    switch (type) {
    case QSqlError::NoError:
        return QStringLiteral("No error occurred");
    case QSqlError::ConnectionError:
        return QStringLiteral("Connection error");
    case QSqlError::StatementError:
        return QStringLiteral("SQL statement syntax error");
    case QSqlError::TransactionError:
        return QStringLiteral("Transaction failed error");
    case QSqlError::UnknownError:
        return QStringLiteral("Unknown error");
    default:
        // A value outside the listed types, such as 7, gives "QSqlError (7)".
        return QStringLiteral("QSqlError (") + QString::number(type) + QLatin1Char(')');
    }
}

void appendIfNotEmpty(QString *text, const QString &part)
{
    // Empty parts are skipped, so the line never holds an empty "; " segment.
    if (!part.isEmpty())
        *text += QStringLiteral("; ") + part;
}

} // namespace

QString sqlErrorToString(const QSqlError &error)
{
    // The order is fixed: type name, driver text, database text, combined text.
    QString text = errorTypeName(int(error.type()));
    appendIfNotEmpty(&text, error.driverText());
    appendIfNotEmpty(&text, error.databaseText());
    appendIfNotEmpty(&text, error.text());
    return text;
}

} // namespace storage_impl
