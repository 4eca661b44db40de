/*
 * Writes an SQLite file in the layout the previous server generation used, for the database
 * conversion tests. The constructor opens a named Qt SQL connection and creates every table of the
 * schema. insert then writes a row by position. fillWithSample fills all eleven tables, using the
 * static helpers that build the old ArgList blobs. Those helpers are public, so tests can build
 * single blobs without a file. The destructor closes and removes the connection, so the file is
 * complete and unlocked only once the object is gone.
 */
#pragma once

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QCryptographicHash>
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
    // The connection name carries the file path, so builders for different files can be open at
    // once without Qt replacing one connection with another.
    explicit V8Database(const QString &filePath)
        : m_connectionName(QStringLiteral("v8-builder:") + filePath)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          m_connectionName);
        database.setDatabaseName(filePath);
        // A failed open is only recorded as a test failure. The table statements that follow are
        // still run and fail in their turn.
        EXPECT_TRUE(database.open());
        for (const char *statement : schema)
            execute(QString::fromLatin1(statement));
    }

    ~V8Database()
    {
        // removeDatabase expects no QSqlDatabase or QSqlQuery of the connection to be alive, which
        // is why every query here is a local that is gone by now.
        QSqlDatabase::database(m_connectionName).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }

    // Rows are written by position with no column list, so values must hold exactly one entry per
    // column of the table, in schema order. A QVariant() entry is stored as NULL.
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
        // ASSERT_TRUE in a void function only returns from insert, so the calling test goes on
        // after a failed row.
        ASSERT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    }

    // Two users in a public room with a message, its reply and an attachment;
    // every old blob kind with text beyond ASCII.
    void fillWithSample()
    {
        // The first column is the entity type and the second is the next id. The conversion test
        // expects the next user, room, message and attachment ids to be 3, 11, 102 and 8, from
        // types 1, 2, 3 and 5.
        insert("ID_COUNTER", {1, 3});
        insert("ID_COUNTER", {2, 11});
        insert("ID_COUNTER", {3, 102});
        insert("ID_COUNTER", {5, 8});
        // The conversion test expects room type 1 to come out as a public room, and the single
        // timestamp 5000 to become both its creation and last-modified time.
        insert("ROOM", {10, 1, QStringLiteral("Café ☕ Zürich"), 5000});
        const QByteArray profile = profileFields({
            profileField(1, [](ArgList *v) { v->appendString(QStringLiteral("Dr.")); }),
            profileField(2, [](ArgList *v) { v->appendString(QStringLiteral("Zoë")); }),
            profileField(4, [](ArgList *v) { v->appendString(QStringLiteral("Ærø")); }),
            profileField(5, [](ArgList *v) { v->appendString(QStringLiteral("zo")); }),
            profileField(6, [](ArgList *v) { v->appendInt64(2451545); }),
            profileField(7, [](ArgList *v) { v->appendString(QStringLiteral("Chef")); }),
            profileField(10, [](ArgList *v) { v->appendStringList({"+1 5", "+2 6"}); }),
            profileField(11, [](ArgList *v) {
                v->appendStringList({"zoe@example.org", "old@example.org"});
            }),
            profileField(13, [](ArgList *v) { v->appendStringList({"Straße 1"}); }),
        });
        // The conversion test reads user roles 3 as an administrator and 2 as not. It reads
        // account status 1 (bob) as suspended. The last-modified column becomes the creation time.
        insert("USER", {1, QStringLiteral("zoë"), "hash1", 0, 3, profile, 7000, 9});
        insert("USER", {2, QStringLiteral("bob"), "hash2", 1, 2, QVariant(), 7100, 9});
        // The conversion test expects state 5 to give moderator and pinned, and state 10 to give
        // archived and muted notifications.
        insert("USER_TO_ROOM_RELATION", {1, 10, 5});
        insert("USER_TO_ROOM_RELATION", {2, 10, 10});
        // The explicit length of 16 keeps the embedded zero byte and the bytes after it, which the
        // char-pointer constructor would cut off at the zero.
        insert("USER_PICTURE", {1, QByteArray("\x89PNG\r\n\x1a\n\0picture", 16), 7200});

        // Entries alternate an Int8 key and its value. The conversion test expects key 1 with 256
        // to make an issue. Key 2 holds a 16-byte start and duration. Keys 3 and 4 give the issue
        // status and type. Key 5 gives an assignee, and key 6 holds a nested property map.
        const QByteArray issueMetadata = metadata([](ArgList *list) {
            list->appendInt8(1);
            list->appendInt16(256);
            list->appendInt8(2);
            list->appendByteArray(int64Bytes(1700000000000)
                                  + int64Bytes(3600000));
            list->appendInt8(3);
            list->appendInt8(3);
            list->appendInt8(4);
            list->appendInt8(3);
            list->appendInt8(5);
            list->appendInt64(2);
            list->appendInt8(6);
            // The nested map alternates Int16 keys and byte-array values: 1 is the last-edited
            // time, 2 read timestamps, and 3 an entry the conversion drops.
            list->appendByteArray(metadata([](ArgList *properties) {
                properties->appendInt16(1);
                properties->appendByteArray(int64Bytes(8050));
                properties->appendInt16(2);
                properties->appendByteArray(readTimestamps(2, 8060));
                properties->appendInt16(3);
                properties->appendByteArray("ignored");
            }));
        });
        // Content is stored as UTF-8 bytes. The conversion test expects content type 3 to give
        // Markdown and priority 1 to give Critical, while the reply's 5 and 3 give plain text and
        // Normal.
        insert("TEXT_MESSAGE", {100, 1, 10, 0, 3, QStringLiteral("Grüße 👋 **bold**").toUtf8(), 1,
                                    issueMetadata, 8000, 8100});
        insert("TEXT_MESSAGE", {101, 2, 10, 100, 5, QByteArray("a reply"), 3, QVariant(), 8200,
                                    8300});
        // The conversion test expects state 15 to give an attachment ready for download from
        // server to client, and the value 1 before the timestamp to set hasThumbnail.
        insert("ATTACHMENT", {7, 100, 10, 15, QStringLiteral("Bericht Ü.pdf"), 12,
                                  QCryptographicHash::hash("content", QCryptographicHash::Sha1),
                                  QByteArray("old metadata"), 1, 9000});
        insert("ATTACHMENT_DOWNLOAD_TASK", {7, QStringLiteral("/down/Bericht Ü.pdf"), 2});
        insert("ATTACHMENT_UPLOAD_TASK", {7, QStringLiteral("/up/Bericht Ü.pdf"), 1});
        insert("LOCAL_DATA_ITEM", {4, 1, QByteArray("local")});
        insert("SERVER_PROPERTY", {3, QByteArray("property")});
    }

    // Message metadata and nested property maps: key and value entries in turn.
    static QByteArray metadata(const std::function<void(ArgList *)> &fill)
    {
        // Whatever fill appends is serialized as one ArgList. The tests feed the result to the
        // convertor directly or nest it as a byte-array value.
        ArgList list;
        fill(&list);
        return list.toByteArray();
    }

    static QByteArray int64Bytes(qint64 value)
    {
        // Eight bytes, least significant first. For example, 8050 becomes 72 1F 00 00 00 00 00 00
        // in hex.
        QByteArray bytes(8, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    static QByteArray readTimestamps(qint64 userId, qint64 utcMillis)
    {
        // A sixteen-byte pair: the user id, then the read time, each as little-endian int64.
        return int64Bytes(userId) + int64Bytes(utcMillis);
    }

    template<typename Append>
    static QByteArray profileField(qint16 key, Append appendValue)
    {
        // Each field is its own ArgList of an Int16 key followed by one value of whatever type
        // appendValue adds.
        ArgList field;
        field.appendInt16(key);
        appendValue(&field);
        return field.toByteArray();
    }

    static QByteArray profileFields(const QList<QByteArray> &fields)
    {
        // The outer list holds each serialized field as a byte-array entry. A blob whose entry is
        // anything else is the case the profile-field test expects a warning for.
        ArgList list;
        for (const QByteArray &field : fields)
            list.appendByteArray(field);
        return list.toByteArray();
    }

private:
    void execute(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        // Failing here only returns from execute, so the constructor goes on to the next table.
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

    // Names the connection for the object's whole life. It is set from the file path in the
    // constructor.
    QString m_connectionName;
};
