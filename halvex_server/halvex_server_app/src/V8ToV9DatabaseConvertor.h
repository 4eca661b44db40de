#pragma once

#include "enumerations/TextMessageType.h"
#include "text_messages/TextMessageProperties.h"
#include "users/UserProperties.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// Turns the database of the previous server generation,
// "halvex_server_database_v8.db", into "halvex_server_database_v9.db" beside
// it, once. The old file is opened read-only and never changes. The new
// database is written under a temporary name in one transaction and gets its
// real name only when complete: a failure, or a process killed half-way,
// never leaves a version 9 file that a later start would take for finished.
// Passwords keep their old bare SHA-1 form here: the start-up wraps them in
// their salted hash right after, when it opens the storage under the same
// lock (StorageImpl::wrapBarePasswordHashes).
//
// Use one object for one call, on the thread that owns the storage's
// database connections; the two connections it opens are named after their
// file paths and removed again before tryToConvertIfNotExists returns.
class V8ToV9DatabaseConvertor
{
public:
    static inline const QString v8DatabaseFileName = QStringLiteral("halvex_server_database_v8.db");
    static inline const QString v9DatabaseFileName = QStringLiteral("halvex_server_database_v9.db");
    // The version 9 file while it is being written.
    static inline const QString partialFileSuffix = QStringLiteral(".converting");

    V8ToV9DatabaseConvertor() = default;
    ~V8ToV9DatabaseConvertor();
    V8ToV9DatabaseConvertor(const V8ToV9DatabaseConvertor &) = delete;
    V8ToV9DatabaseConvertor &operator=(const V8ToV9DatabaseConvertor &) = delete;

    // True when there is nothing to convert (no directory, no version 8 file,
    // or a version 9 file already there, which is never overwritten) or when
    // the conversion succeeded. False after the critical line "Database
    // conversion failed:" with the reason; then no version 9 file exists.
    bool tryToConvertIfNotExists(const QString &storageDirPath);

    // The old message metadata: updates *textMessageType and the properties
    // it names, leaves the rest. Malformed parts are logged and skipped.
    static void processSerializedTextMessageMetadata(
        const QByteArray &metadata, persistent_data_entities::TextMessageType *textMessageType,
        persistent_data_entities::TextMessageProperties *properties);
    // The property map nested in the metadata: last-edited time and read times.
    static void processSerializedTextMessageMetadataProperties(
        const QByteArray &metadataProperties,
        persistent_data_entities::TextMessageProperties *properties);
    // The old personal details; always exactly one e-mail address, empty
    // when none was stored. Malformed fields are logged and skipped.
    static persistent_data_entities::UserProperties
    userPropsFromSerializedProfileFields(const QByteArray &profileFields);

private:
    struct TableConversion;
    static const TableConversion *tableConversions();

    void convert(const QString &v8FilePath, const QString &partialFilePath);
    void createTables();
    void convertTables();
    void convertTable(const TableConversion &table);
    void closeDatabases();

    QSqlDatabase m_v8Database;
    QSqlDatabase m_v9Database;
};
