#pragma once

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>

// A database file of the previous server generation, written row by row as
// that server laid it out, and the blobs of its formats.
class V8Database
{
public:
    explicit V8Database(const QString &filePath)
        : m_connectionName(QStringLiteral("v8-builder:") + filePath)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          m_connectionName);
        database.setDatabaseName(filePath);
        EXPECT_TRUE(database.open());
        for (const char *statement : schema)
            execute(QString::fromLatin1(statement));
    }

    ~V8Database()
    {
        QSqlDatabase::database(m_connectionName).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }

    void insert(const QString &table, const QVariantList &values)
    {
        QStringList placeholders;
        for (qsizetype i = 0; i < values.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                      .arg(table, placeholders.join(QLatin1Char(',')))));
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values.at(i));
        ASSERT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    }

    // Message metadata and nested property maps: key and value entries in turn.
    static QByteArray metadata(const std::function<void(ArgList *)> &fill)
    {
        ArgList list;
        fill(&list);
        return list.toByteArray();
    }

    static QByteArray int64Bytes(qint64 value)
    {
        QByteArray bytes(8, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    static QByteArray readTimestamps(qint64 userId, qint64 utcMillis)
    {
        return int64Bytes(userId) + int64Bytes(utcMillis);
    }

    template<typename Append>
    static QByteArray profileField(qint16 key, Append appendValue)
    {
        ArgList field;
        field.appendInt16(key);
        appendValue(&field);
        return field.toByteArray();
    }

    static QByteArray profileFields(const QList<QByteArray> &fields)
    {
        ArgList list;
        for (const QByteArray &field : fields)
            list.appendByteArray(field);
        return list.toByteArray();
    }

private:
    void execute(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        ASSERT_TRUE(query.exec(statement)) << qPrintable(query.lastError().text());
    }

    // The old tables, with a column of the old server that nothing reads any
    // more here and there.
    static constexpr const char *schema[] = {
        "CREATE TABLE ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)",
        "CREATE TABLE ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, ROOM_NAME "
        "TEXT, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
        "CREATE TABLE USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT UNIQUE NOT NULL, "
        "PASSWORD_HASH TEXT NOT NULL, ACCOUNT_STATUS INTEGER NOT NULL, USER_ROLES INTEGER, "
        "PROFILE_FIELDS BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, LEGACY_FLAGS INTEGER)",
        "CREATE TABLE USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, "
        "STATE INTEGER, PRIMARY KEY (USER_ID, ROOM_ID))",
        "CREATE TABLE USER_PICTURE (USER_ID INTEGER PRIMARY KEY, USER_PICTURE_DATA BLOB, "
        "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
        "CREATE TABLE TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT "
        "NULL, ROOM_ID INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, CONTENT_TYPE "
        "INTEGER, CONTENT BLOB, PRIORITY INTEGER, METADATA BLOB, CREATED_UTC_MILLIS INTEGER NOT "
        "NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
        "CREATE TABLE ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT "
        "NULL, ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, "
        "FILE_SIZE INTEGER NOT NULL, FILE_CHECKSUM BLOB, FILE_METADATA BLOB, HAS_THUMBNAIL "
        "INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
        "CREATE TABLE ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME "
        "TEXT, STATE INTEGER NOT NULL)",
        "CREATE TABLE ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME "
        "TEXT, STATE INTEGER NOT NULL)",
        "CREATE TABLE LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER "
        "NOT NULL, DATA BLOB)",
        "CREATE TABLE SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)",
    };

    QString m_connectionName;
};
