/*
 * Converts a storage directory's v8 database into a v9 file. The v8 file is opened read-only, the
 * v9 tables are created in a partial file, and every table is copied row by row inside one
 * transaction. Only after the commit is the partial file renamed to the v9 name. Rows whose layout
 * changed pass through per-table functions that turn old flag integers and serialized ArgList
 * blobs into the new property byte arrays. Any failure removes the partial file and its journal,
 * and the v8 file is only ever read.
 */
#include "V8ToV9DatabaseConvertor.h"

#include "enumerations/TextMarkupType.h"
#include "attachments/AttachmentProperties.h"
#include "serialization/ArgList.h"
#include "storage_impl/DatabaseSchema.h"
#include "user_to_room_relations/UserToRoomRelationProperties.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

using namespace persistent_data_entities;

namespace {

// Logs the start and the end of one table's conversion.
class LogTableCvt
{
public:
    explicit LogTableCvt(const QString &tableName)
        : m_tableName(tableName)
    {
        qDebug().noquote().nospace() << "    Converting " << m_tableName << " table...";
        m_timer.start();
    }

    // Called only once the last row is in; when a row throws, only the start line is logged.
    void end()
    {
        qDebug().noquote().nospace() << "    Done converting " << m_tableName << " table."
                                     << " (" << m_timer.elapsed() << " ms)";
    }

private:
    QString m_tableName;
    QElapsedTimer m_timer;
};

// Failures travel as a thrown QSqlError and are caught in tryToConvertIfNotExists, which logs the
// error text and cleans up.
void execute(QSqlQuery *query, const QString &statement)
{
    if (!query->exec(statement))
        throw query->lastError();
}

void execute(const QSqlDatabase &database, const QString &statement)
{
    QSqlQuery query(database);
    execute(&query, statement);
}

QSqlDatabase openDatabase(const QString &filePath, bool readOnly)
{
    // The file path doubles as the connection name, so the v8 and v9 files get separate
    // connections; closeDatabases removes them under that name.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), filePath);
    database.setDatabaseName(filePath);
    if (readOnly)
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!database.open())
        throw database.lastError();
    return database;
}

bool removeFileIfExists(const QString &filePath)
{
    // False only when a file exists and could not be removed; nothing there counts as success.
    return !QFileInfo::exists(filePath) || QFile::remove(filePath);
}

// The file and the rollback journal SQLite may have left beside it.
bool removePartialDatabase(const QString &partialFilePath)
{
    // Kept in a variable so that the journal removal on the next line runs even when this one
    // fails, which a plain && would skip.
    const bool fileRemoved = removeFileIfExists(partialFilePath);
    return removeFileIfExists(partialFilePath + QStringLiteral("-journal")) && fileRemoved;
}

QVariant nullValue()
{
    // A null value typed as a byte array, bound as NULL to the PROPERTIES column of rooms and user
    // pictures, for which the v8 columns hold nothing.
    return QVariant(QMetaType::fromType<QByteArray>());
}

QVariantList userRow(const QSqlQuery &select)
{
    // Only bit 0 of USER_ROLES counts and becomes IS_ADMIN; roles 3 give 1, roles 2 give 0, and
    // the other bits are dropped.
    const bool isAdmin = (select.value(4).toLongLong() & 1) != 0;
    const UserProperties properties = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(
        select.value(5).toByteArray());
    // The old LAST_MODIFIED value (index 6) fills both CREATED_UTC_MILLIS and
    // LAST_MODIFIED_UTC_MILLIS, because no v8 column holds a creation time.
    return {select.value(0), select.value(1),      select.value(2),
            select.value(3), int(isAdmin),         properties.toByteArray(),
            select.value(6), select.value(6)};
}

QVariantList roomRow(const QSqlQuery &select)
{
    // Indexes 0 to 2 keep their columns, PROPERTIES is null, and last modified (index 3) also
    // serves as the creation time.
    return {select.value(0), select.value(1), select.value(2),
            nullValue(),     select.value(3), select.value(3)};
}

QVariantList userToRoomRelationRow(const QSqlQuery &select)
{
    // Each STATE bit becomes one flag: 1 moderator, 2 archived, 4 pinned, 8 notifications muted;
    // state 5 gives a pinned moderator.
    const qint32 state = qint32(select.value(2).toLongLong());
    UserToRoomRelationProperties properties;
    properties.setModerator(state & 1);
    properties.setArchived(state & 2);
    properties.setPinned(state & 4);
    properties.setNotificationsMuted(state & 8);
    return {select.value(0), select.value(1), properties.toByteArray()};
}

QVariantList userPictureRow(const QSqlQuery &select)
{
    // The picture bytes (index 1) go to IMAGE_DATA, PROPERTIES is null, and last modified doubles
    // as created.
    return {select.value(0), select.value(1), nullValue(), select.value(2), select.value(2)};
}

TextMarkupType markupFromContentType(qint64 contentType)
{
    // CONTENT_TYPE 2, 3 and 4 map to HTML, Markdown and code; any other value becomes plain text.
    switch (contentType) {
    case 2:
        return TextMarkupType::TextHtml;
    case 3:
        return TextMarkupType::TextMarkdown;
    case 4:
        return TextMarkupType::TextCode;
    default:
        return TextMarkupType::TextPlain;
    }
}

QVariantList textMessageRow(const QSqlQuery &select)
{
    TextMessageType type = TextMessageType::Regular;
    TextMessageProperties properties;
    // PRIORITY (index 6) goes into the properties first; the metadata blob may then change the
    // message type and add further properties.
    properties.setPriority(TextMessagePriority::fromInt(int(select.value(6).toLongLong())));
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(select.value(7).toByteArray(),
                                                                  &type, &properties);
    // The type and the markup are stored as integers, and the CONTENT bytes are decoded as UTF-8
    // into TEXT_MESSAGE_TEXT.
    return {select.value(0),
            select.value(1),
            select.value(2),
            select.value(3),
            type.toInt(),
            markupFromContentType(select.value(4).toLongLong()).toInt(),
            QString::fromUtf8(select.value(5).toByteArray()),
            properties.toByteArray(),
            select.value(8),
            select.value(9)};
}

QVariantList attachmentRow(const QSqlQuery &select)
{
    AttachmentProperties properties;
    // HAS_THUMBNAIL (index 8) becomes the only property; FILE_METADATA (index 7) is selected but
    // not carried over, and last modified doubles as created.
    properties.setHasThumbnail(qint32(select.value(8).toLongLong()) != 0);
    return {select.value(0),          select.value(1), select.value(2), select.value(3),
            select.value(4),          select.value(5), select.value(6), properties.toByteArray(),
            select.value(9),          select.value(9)};
}

} // namespace

// One table: the old columns read, the new columns written, and how a row of
// the one becomes a row of the other (null: every value copied as it is).
struct V8ToV9DatabaseConvertor::TableConversion
{
    const char *tableName;
    // Comma-separated and selected in this order, so value(i) of the select reads the i-th name.
    const char *v8Columns;
    const char *v9Columns;
    // Returns one value for each v9 column, in the order of v9Columns; convertTable reads exactly
    // that many by position.
    QVariantList (*row)(const QSqlQuery &select);
};

V8ToV9DatabaseConvertor::~V8ToV9DatabaseConvertor()
{
    closeDatabases();
}

bool V8ToV9DatabaseConvertor::tryToConvertIfNotExists(const QString &storageDirPath)
{
    const QDir storageDir(storageDirPath);
    // Nothing to convert counts as success: no directory here or, below, no v8 file; a v9 file
    // that is already there is never overwritten.
    if (!storageDir.exists())
        return true;
    const QString v8FilePath = storageDir.absoluteFilePath(v8DatabaseFileName);
    const QString v9FilePath = storageDir.absoluteFilePath(v9DatabaseFileName);
    if (!QFileInfo::exists(v8FilePath) || QFileInfo::exists(v9FilePath))
        return true;

    qDebug() << "Start converting database from v8 to v9...";
    QElapsedTimer timer;
    timer.start();
    const QString partialFilePath = v9FilePath + partialFileSuffix;
    try {
        convert(v8FilePath, partialFilePath);
        // Closed before the rename so that no connection holds the partial file open while it
        // moves.
        closeDatabases();
        // The rename comes only after the commit, so a file under the v9 name is always complete;
        // a failed rename is raised as a QSqlError to reach the same cleanup.
        if (!QFile::rename(partialFilePath, v9FilePath))
            throw QSqlError(QString(), QStringLiteral("Cannot rename ") + partialFilePath
                                           + QStringLiteral(" to ") + v9FilePath);
    } catch (const QSqlError &error) {
        qCritical() << "Database conversion failed:" << error.text();
        closeDatabases();
        removePartialDatabase(partialFilePath);
        return false;
    } catch (...) {
        qCritical() << "Database conversion failed:" << "unspecified error";
        closeDatabases();
        removePartialDatabase(partialFilePath);
        return false;
    }
    qDebug().noquote() << QString::asprintf("Done converting database. (%lld ms)",
                                            timer.elapsed());
    return true;
}

void V8ToV9DatabaseConvertor::convert(const QString &v8FilePath, const QString &partialFilePath)
{
    // Left by a conversion that was killed: start again from scratch.
    if (!removePartialDatabase(partialFilePath))
        throw QSqlError(QString(), QStringLiteral("Cannot remove ") + partialFilePath);
    m_v8Database = openDatabase(v8FilePath, true);
    m_v9Database = openDatabase(partialFilePath, false);
    // With foreign keys enforced, each inserted row must refer to rows already copied, which is
    // why the table order matters.
    execute(m_v9Database, QStringLiteral("PRAGMA foreign_keys = ON"));
    // One transaction for the whole copy: a failure before COMMIT leaves nothing committed in the
    // partial file.
    execute(m_v9Database, QStringLiteral("BEGIN TRANSACTION"));
    createTables();
    convertTables();
    execute(m_v9Database, QStringLiteral("COMMIT"));
}

void V8ToV9DatabaseConvertor::createTables()
{
    qDebug().noquote() << "  Creating tables...";
    QElapsedTimer timer;
    timer.start();
    // The storage's own statements; it adds its indexes and the session
    // snapshot table itself when it opens the file.
    for (const storage_impl::TableSchema *table :
         {&storage_impl::schema::idCounterTable, &storage_impl::schema::roomTable,
          &storage_impl::schema::userTable, &storage_impl::schema::userToRoomRelationTable,
          &storage_impl::schema::userPictureTable, &storage_impl::schema::textMessageTable,
          &storage_impl::schema::attachmentTable,
          &storage_impl::schema::attachmentDownloadTaskTable,
          &storage_impl::schema::attachmentUploadTaskTable,
          &storage_impl::schema::localDataItemTable, &storage_impl::schema::serverPropertyTable})
        execute(m_v9Database, QString::fromLatin1(table->createStatement));
    qDebug().noquote() << QString::asprintf("  Done creating tables. (%lld ms)", timer.elapsed());
}

void V8ToV9DatabaseConvertor::convertTables()
{
    qDebug().noquote() << "  Converting tables...";
    QElapsedTimer timer;
    timer.start();
    // The table list ends with an all-null entry, and the loop stops at its null tableName.
    for (const TableConversion *table = tableConversions(); table->tableName; ++table)
        convertTable(*table);
    qDebug().noquote() << QString::asprintf("  Done converting tables. (%lld ms)",
                                            timer.elapsed());
}

void V8ToV9DatabaseConvertor::convertTable(const TableConversion &table)
{
    const QString tableName = QString::fromLatin1(table.tableName);
    LogTableCvt log(tableName);

    // Forward-only: rows are read once in order, without the query keeping earlier ones.
    QSqlQuery select(m_v8Database);
    select.setForwardOnly(true);
    execute(&select, QStringLiteral("SELECT %1 FROM %2")
                         .arg(QString::fromLatin1(table.v8Columns), tableName));

    const QString v9Columns = QString::fromLatin1(table.v9Columns);
    // The column count comes from the commas: "A, B, C" has 2 commas, giving 3 placeholders, "?,
    // ?, ?".
    const int v9ColumnCount = int(v9Columns.count(QLatin1Char(','))) + 1;
    QStringList placeholders;
    for (int i = 0; i < v9ColumnCount; ++i)
        placeholders.append(QStringLiteral("?"));
    QSqlQuery insert(m_v9Database);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tableName, v9Columns, placeholders.join(QStringLiteral(", ")))))
        throw insert.lastError();

    while (select.next()) {
        // With a row function, its list is bound by position; without one, the selected value at
        // the same index is bound, so the old and new column lists must line up.
        const QVariantList values = table.row ? table.row(select) : QVariantList();
        for (int i = 0; i < v9ColumnCount; ++i)
            insert.bindValue(i, table.row ? values.at(i) : select.value(i));
        if (!insert.exec())
            throw insert.lastError();
    }
    // A read error that ends the loop early would otherwise pass for the end of the table.
    if (select.lastError().isValid())
        throw select.lastError();
    log.end();
}

void V8ToV9DatabaseConvertor::closeDatabases()
{
    // The names are taken before the handles are reset, because removeDatabase needs every
    // QSqlDatabase using the connection to be gone first.
    const QString v8ConnectionName = m_v8Database.connectionName();
    const QString v9ConnectionName = m_v9Database.connectionName();
    m_v8Database.close();
    m_v9Database.close();
    m_v8Database = QSqlDatabase();
    m_v9Database = QSqlDatabase();
    // The name is empty when that database was never opened, for instance when the conversion
    // failed before opening it.
    if (!v8ConnectionName.isEmpty())
        QSqlDatabase::removeDatabase(v8ConnectionName);
    if (!v9ConnectionName.isEmpty())
        QSqlDatabase::removeDatabase(v9ConnectionName);
}

// Referenced tables come before the tables that refer to them.
const V8ToV9DatabaseConvertor::TableConversion *V8ToV9DatabaseConvertor::tableConversions()
{
    // Static, so the returned pointer stays valid; this order is the order in which the tables are
    // copied.
    static const TableConversion tables[] = {
        {"ID_COUNTER", "ENTITY_TYPE, NEXT_ENTITY_ID", "ENTITY_TYPE, NEXT_ENTITY_ID", nullptr},
        {"ROOM", "ROOM_ID, ROOM_TYPE, ROOM_NAME, LAST_MODIFIED_UTC_MILLIS",
         "ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS",
         roomRow},
        {"USER",
         "USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, USER_ROLES, PROFILE_FIELDS, "
         "LAST_MODIFIED_UTC_MILLIS",
         "USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
         "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS",
         userRow},
        {"USER_TO_ROOM_RELATION", "USER_ID, ROOM_ID, STATE", "USER_ID, ROOM_ID, PROPERTIES",
         userToRoomRelationRow},
        {"USER_PICTURE", "USER_ID, USER_PICTURE_DATA, LAST_MODIFIED_UTC_MILLIS",
         "USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS",
         userPictureRow},
        {"TEXT_MESSAGE",
         "TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, CONTENT_TYPE, CONTENT, "
         "PRIORITY, METADATA, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS",
         "TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
         "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, "
         "LAST_MODIFIED_UTC_MILLIS",
         textMessageRow},
        {"ATTACHMENT",
         "ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
         "FILE_CHECKSUM, FILE_METADATA, HAS_THUMBNAIL, LAST_MODIFIED_UTC_MILLIS",
         "ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
         "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS",
         attachmentRow},
        {"ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_ID, FILE_PATH_NAME, STATE",
         "ATTACHMENT_ID, FILE_PATH_NAME, STATE", nullptr},
        {"ATTACHMENT_UPLOAD_TASK", "ATTACHMENT_ID, FILE_PATH_NAME, STATE",
         "ATTACHMENT_ID, FILE_PATH_NAME, STATE", nullptr},
        {"LOCAL_DATA_ITEM", "LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA",
         "LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA", nullptr},
        {"SERVER_PROPERTY", "TYPE, DATA", "TYPE, DATA", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    return tables;
}

// The old blobs --------------------------------------------------------------

namespace {

bool parseArgList(const QByteArray &bytes, ArgList *out)
{
    // An empty blob is accepted and leaves the list default-constructed, so a row without metadata
    // or profile fields converts with defaults.
    return bytes.isEmpty() || ArgList::fromByteArray(bytes, out);
}

enum class ProfileFieldKind { Text, DateOfBirth, TextList };

// Key 6 holds a date of birth, keys 10 and up a list of strings, and the rest a single string; key
// 11 gives TextList, key 4 gives Text.
ProfileFieldKind profileFieldKind(qint16 key)
{
    if (key == 6)
        return ProfileFieldKind::DateOfBirth;
    return key >= 10 ? ProfileFieldKind::TextList : ProfileFieldKind::Text;
}

} // namespace

void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(
    const QByteArray &metadata, TextMessageType *textMessageType,
    TextMessageProperties *properties)
{
    ArgList list;
    if (!parseArgList(metadata, &list)) {
        qWarning() << "Incorrect serialized message metadata data";
        return;
    }
    // The list holds key/value pairs, keys at even indexes and values at odd ones; with an odd
    // count the last key's value read fails and is warned about.
    for (qint64 k = 0; k < list.count(); k += 2) {
        qint8 key = 0;
        // A key that is not an int8, or lies outside 1 to 6, skips its pair with a warning and the
        // loop goes on.
        if (!list.getInt8(k, &key) || key < 1 || key > 6) {
            qWarning() << "Incorrect metadata type at" << k;
            continue;
        }
        bool isValueRead = false;
        switch (key) {
        case 1: {
            qint16 type = 0;
            // The assignment inside the condition records whether the read succeeded, for the
            // warning after the switch.
            if ((isValueRead = list.getInt16(k + 1, &type)))
                *textMessageType = TextMessageType::fromInt(type);
            break;
        }
        case 2: {
            QByteArray bytes;
            if ((isValueRead = list.getByteArray(k + 1, &bytes))) {
                const DateTimeDuration dateTimeDuration = DateTimeDuration::fromByteArray(bytes);
                // A null duration is not set, so the property stays absent.
                if (!dateTimeDuration.isNull())
                    properties->setDateTimeDuration(dateTimeDuration);
            }
            break;
        }
        case 3: {
            qint8 status = 0;
            if ((isValueRead = list.getInt8(k + 1, &status)))
                properties->setIssueStatus(IssueStatus::fromInt(status));
            break;
        }
        case 4: {
            qint8 type = 0;
            if ((isValueRead = list.getInt8(k + 1, &type)))
                properties->setIssueType(IssueType::fromInt(type));
            break;
        }
        case 5: {
            qint64 assignee = 0;
            // The single int64 becomes a one-element assignee list.
            if ((isValueRead = list.getInt64(k + 1, &assignee)))
                properties->setIssueAssignees({assignee});
            break;
        }
        // Only key 6 gets here; its bytes are a nested ArgList of properties.
        default: {
            QByteArray bytes;
            if ((isValueRead = list.getByteArray(k + 1, &bytes)))
                processSerializedTextMessageMetadataProperties(bytes, properties);
            break;
        }
        }
        if (!isValueRead)
            qWarning() << "Incorrect metadata value type at" << k + 1;
    }
}

void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(
    const QByteArray &metadataProperties, TextMessageProperties *properties)
{
    ArgList list;
    if (!parseArgList(metadataProperties, &list)) {
        qWarning() << "Incorrect metadata properties data";
        return;
    }
    for (qint64 k = 0; k < list.count(); k += 2) {
        qint16 key = 0;
        // Again key/value pairs: an int16 key from 1 to 3, then a byte array.
        if (!list.getInt16(k, &key) || key < 1 || key > 3) {
            qWarning() << "Incorrect property key type at" << k;
            continue;
        }
        QByteArray bytes;
        if (!list.getByteArray(k + 1, &bytes)) {
            qWarning() << "Incorrect property data type at" << k;
            continue;
        }
        if (key == 1) {
            // For key 1, the first 8 bytes are read as a little-endian int64 of milliseconds;
            // extra bytes are ignored, and fewer skip the pair.
            if (bytes.size() < int(sizeof(qint64))) {
                qWarning() << "Failed to read last edited timestamp";
                continue;
            }
            properties->setLastEditedUtcMillis(qFromLittleEndian<qint64>(bytes.constData()));
        } else if (key == 2) {
            const TextMessageReadTimestamps timestamps
                = TextMessageReadTimestamps::fromByteArray(bytes);
            // Empty read timestamps are not set.
            if (!timestamps.isEmpty())
                properties->setTextMessageReadTimestamps(timestamps);
        }
    }
}

UserProperties V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(
    const QByteArray &profileFields)
{
    UserProperties properties;
    ArgList list;
    if (!parseArgList(profileFields, &list)) {
        qWarning() << "Invalid serialized profile fields data";
        return properties;
    }
    // The arrays are indexed by key, so slot 0 stays unused and 14 slots cover keys 1 to 13.
    constexpr int keyCount = 14; // keys 1 to 13
    QString texts[keyCount];
    QStringList textLists[keyCount];
    // -1 marks that no date of birth was found.
    qint64 dateOfBirthJulianDay = -1;
    // Unlike the metadata, each element is itself a serialized ArgList holding an int16 key at
    // index 0 and its value at index 1.
    for (qint64 i = 0; i < list.count(); ++i) {
        QByteArray fieldBytes;
        if (!list.getByteArray(i, &fieldBytes)) {
            qWarning() << "Serialized profile field at" << i << "has incorrect type";
            continue;
        }
        ArgList field;
        if (!parseArgList(fieldBytes, &field)) {
            qWarning() << "Failed to deserialize profile field at" << i;
            continue;
        }
        qint16 key = 0;
        if (!field.getInt16(0, &key) || key < 1 || key > 13) {
            qWarning() << "Invalid type of profile field at" << i;
            continue;
        }
        bool isValueRead = false;
        switch (profileFieldKind(key)) {
        case ProfileFieldKind::Text:
            // A later field with the same key overwrites an earlier one.
            isValueRead = field.getString(1, &texts[key]);
            break;
        case ProfileFieldKind::DateOfBirth:
            isValueRead = field.getInt64(1, &dateOfBirthJulianDay);
            break;
        case ProfileFieldKind::TextList:
            isValueRead = field.getStringList(1, &textLists[key]);
            break;
        }
        if (!isValueRead)
            qWarning() << "Invalid value of profile field at" << i;
    }

    // Keys that were never found leave empty strings and lists, so every setter runs with a
    // defined value.
    properties.setTitle(texts[1]);
    properties.setFirstName(texts[2]);
    properties.setMiddleName(texts[3]);
    properties.setLastName(texts[4]);
    properties.setNickname(texts[5]);
    // The stored integer is taken as a Julian day number.
    if (dateOfBirthJulianDay != -1)
        properties.setDateOfBirth(QDate::fromJulianDay(dateOfBirthJulianDay));
    properties.setJobTitle(texts[7]);
    properties.setJobDepartment(texts[8]);
    properties.setJobDescription(texts[9]);
    properties.setPhoneNumbers(textLists[10]);
    // Only the first email address is kept; an empty list gives an empty string.
    properties.setEmailAddress(textLists[11].value(0));
    properties.setSocialProfileUrls(textLists[12]);
    properties.setPostalAddresses(textLists[13]);
    return properties;
}
