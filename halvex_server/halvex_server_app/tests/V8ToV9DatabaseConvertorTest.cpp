/*
 * Tests the conversion of a previous-generation database into the current one within a temporary
 * storage folder. V8Database builds the old file, and the convertor is run over the folder. The
 * new file is then opened with the server's storage to check every entity. Further tests cover the
 * outcomes that must leave the folder as it was: a conversion that fails, an old file that cannot
 * be read, files left by a killed conversion, and folders with nothing to convert. The last two
 * tests call the convertor's static blob parsers directly and count the warnings captured by the
 * log fixture.
 */
#include "V8Database.h"
#include "V8ToV9DatabaseConvertor.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/LocalDataItemDao.h"
#include "storage/RoomDao.h"
#include "storage/ServerPropertyDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserPictureDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace persistent_data_entities;

namespace {

QByteArray fileBytes(const QString &path)
{
    // A missing or unreadable file gives an empty array, so comparisons against it fail rather
    // than crash.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class V8ToV9DatabaseConvertorTest : public test_support::LogCapturingTest
{
protected:
    // Every path lies under the fixture's temporary path, so each test starts from its own folder.
    QString storageDir() { return tempPath() + QStringLiteral("/storage"); }
    QString v8Path() { return storageDir() + QStringLiteral("/halvex_server_database_v8.db"); }
    QString v9Path() { return storageDir() + QStringLiteral("/halvex_server_database_v9.db"); }

    std::unique_ptr<V8Database> newV8Database()
    {
        QDir().mkpath(storageDir());
        // The folder has to exist before SQLite can create the file in it.
        return std::make_unique<V8Database>(v8Path());
    }

    // Returns true both after a conversion and when there is nothing to convert, as the last
    // file-level test shows.
    bool convert() { return V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storageDir()); }

    // Nothing but the version 8 file itself.
    void expectOnlyV8FileLeftAs(const QByteArray &v8Bytes)
    {
        // Listing only files means neither the new database nor any partial or journal file may
        // remain beside the old one.
        EXPECT_EQ(QDir(storageDir()).entryList(QDir::Files),
                  QStringList {QStringLiteral("halvex_server_database_v8.db")});
        EXPECT_EQ(fileBytes(v8Path()), v8Bytes);
    }
};

TEST_F(V8ToV9DatabaseConvertorTest, ConvertsEveryTableIntoADatabaseTheStorageReads)
{
    // The temporary builder is destroyed at the end of this statement, so its connection is
    // removed before the file bytes are read and compared.
    newV8Database()->fillWithSample();
    const QByteArray v8Bytes = fileBytes(v8Path());

    ASSERT_TRUE(convert());
    // Conversion only reads the old file; its bytes must stay the same.
    EXPECT_EQ(fileBytes(v8Path()), v8Bytes);
    EXPECT_EQ(QDir(storageDir()).entryList(QDir::Files),
              (QStringList {QStringLiteral("halvex_server_database_v8.db"),
                            QStringLiteral("halvex_server_database_v9.db")}));
    EXPECT_EQ(criticalCount(), 0);
    // One debug line per converted table: eleven, matching the eleven tables of the old schema.
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, QStringLiteral("    Converting ")), 11);

    storage_impl::StorageImpl storage(v9Path(), nullptr);
    // The id counters go on where the old server stopped.
    EXPECT_EQ(storage.userDao()->nextUserId(), 3);
    EXPECT_EQ(storage.roomDao()->nextRoomId(), 11);
    EXPECT_EQ(storage.textMessageDao()->nextTextMessageId(), 102);
    EXPECT_EQ(storage.attachmentDao()->nextAttachmentId(), 8);

    const Room room = storage.roomDao()->findRoomByRoomId(10);
    EXPECT_EQ(room.roomName(), QStringLiteral("Café ☕ Zürich"));
    EXPECT_EQ(room.roomType(), RoomType::Public);
    EXPECT_EQ(room.createdUtcMillis(), 5000);
    EXPECT_EQ(room.lastModifiedUtcMillis(), 5000);

    const User zoe = storage.userDao()->findUserByUserName(QStringLiteral("zoë"));
    EXPECT_TRUE(zoe.isAdmin());
    EXPECT_EQ(zoe.passwordHash(), QStringLiteral("hash1"));
    EXPECT_EQ(zoe.createdUtcMillis(), 7000);
    EXPECT_EQ(zoe.properties().title(), QStringLiteral("Dr."));
    EXPECT_EQ(zoe.properties().firstName(), QStringLiteral("Zoë"));
    EXPECT_EQ(zoe.properties().lastName(), QStringLiteral("Ærø"));
    EXPECT_EQ(zoe.properties().nickname(), QStringLiteral("zo"));
    // The old field holds the day number 2451545, which the conversion must turn into this date.
    EXPECT_EQ(zoe.properties().dateOfBirth(), QDate(2000, 1, 1));
    EXPECT_EQ(zoe.properties().jobTitle(), QStringLiteral("Chef"));
    EXPECT_EQ(zoe.properties().phoneNumbers(), (QStringList {"+1 5", "+2 6"}));
    // Only the first of the two old addresses is kept.
    EXPECT_EQ(zoe.properties().emailAddresses(), QStringList {"zoe@example.org"});
    EXPECT_EQ(zoe.properties().postalAddresses(), QStringList {QStringLiteral("Straße 1")});
    const User bob = storage.userDao()->findUserByUserId(2);
    EXPECT_FALSE(bob.isAdmin());
    EXPECT_EQ(bob.status(), UserStatus::Suspended);
    // A user without a profile blob still gets a list of one empty address, not an empty list.
    EXPECT_EQ(bob.properties().emailAddresses(), QStringList {QString()});

    const UserToRoomRelationList relations
        = storage.userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(10);
    // The checks below take the first relation as user 1's (state 5) and the second as user 2's
    // (state 10), so they rely on this order of selection.
    ASSERT_EQ(relations.size(), 2);
    EXPECT_TRUE(relations.at(0).properties().isModerator());
    EXPECT_TRUE(relations.at(0).properties().isPinned());
    EXPECT_FALSE(relations.at(0).properties().isArchived());
    EXPECT_FALSE(relations.at(0).properties().isNotificationsMuted());
    EXPECT_FALSE(relations.at(1).properties().isModerator());
    EXPECT_TRUE(relations.at(1).properties().isArchived());
    EXPECT_TRUE(relations.at(1).properties().isNotificationsMuted());

    const UserPicture picture = storage.userPictureDao()->findUserPictureByUserId(1);
    EXPECT_EQ(picture.imageData(), QByteArray("\x89PNG\r\n\x1a\n\0picture", 16));
    EXPECT_EQ(picture.createdUtcMillis(), 7200);

    const TextMessage issue = storage.textMessageDao()->findTextMessageByTextMessageId(100);
    EXPECT_EQ(issue.text(), QStringLiteral("Grüße 👋 **bold**"));
    EXPECT_EQ(issue.textMessageType(), TextMessageType::Issue);
    EXPECT_EQ(issue.textMarkupType(), TextMarkupType::TextMarkdown);
    EXPECT_EQ(issue.createdUtcMillis(), 8000);
    EXPECT_EQ(issue.lastModifiedUtcMillis(), 8100);
    EXPECT_EQ(issue.properties().priority(), TextMessagePriority::Critical);
    EXPECT_EQ(issue.properties().issueStatus(), IssueStatus::InProgress);
    EXPECT_EQ(issue.properties().issueType(), IssueType::Bug);
    EXPECT_EQ(issue.properties().issueAssignees(), QList<qint64> {2});
    EXPECT_EQ(issue.properties().dateTimeDuration(), DateTimeDuration(1700000000000, 3600000));
    // These two values come from the nested property map; its third key is dropped and leaves no
    // trace in the properties compared here.
    EXPECT_EQ(issue.properties().lastEditedUtcMillis(), 8050);
    EXPECT_EQ(issue.properties().textMessageReadTimestamps(),
              (TextMessageReadTimestamps {{2, 8060}}));
    const TextMessage reply = storage.textMessageDao()->findTextMessageByTextMessageId(101);
    EXPECT_EQ(reply.parentTextMessageId(), 100);
    EXPECT_EQ(reply.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(reply.textMarkupType(), TextMarkupType::TextPlain);
    EXPECT_EQ(reply.properties().priority(), TextMessagePriority::Normal);

    const Attachment attachment = storage.attachmentDao()->findAttachmentByAttachmentId(7);
    EXPECT_EQ(attachment.fileName(), QStringLiteral("Bericht Ü.pdf"));
    EXPECT_EQ(attachment.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_EQ(attachment.fileSize(), 12);
    EXPECT_EQ(attachment.fileChecksum(),
              QCryptographicHash::hash("content", QCryptographicHash::Sha1));
    EXPECT_TRUE(attachment.properties().hasThumbnail());
    EXPECT_EQ(attachment.createdUtcMillis(), 9000);
}

// A conversion that fails half-way, with tables already written, and one
// that cannot even read the old file.
TEST_F(V8ToV9DatabaseConvertorTest, AFailedConversionLeavesTheOldFileAsItWasAndNoNewOne)
{
    // Each case adds a row whose owner is missing, so the conversion fails only after earlier
    // tables have already been written.
    const struct
    {
        const char *name;
        std::function<void(V8Database *)> spoil;
    } cases[] = {
        {"a message by a user who is gone",
         [](V8Database *v8) {
             v8->insert("TEXT_MESSAGE", {102, 99, 10, 0, 1, QByteArray("orphan"), 3, QVariant(),
                                         1, 1});
         }},
        {"an attachment of a message that is gone",
         [](V8Database *v8) {
             v8->insert("ATTACHMENT", {8, 555, 10, 15, "lost.txt", 1, QVariant(), QVariant(), 0, 1});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so nothing from the previous case is left.
        QDir(storageDir()).removeRecursively();
        {
            auto v8 = newV8Database();
            v8->fillWithSample();
            // The builder is destroyed at the end of this block, so its connection is gone before
            // the bytes are read and before the connection list is checked below.
            c.spoil(v8.get());
        }
        const QByteArray v8Bytes = fileBytes(v8Path());
        // Clearing the logs leaves only the conversion's own critical line to be counted.
        logs().clear();

        EXPECT_FALSE(convert());
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Database conversion failed:")), 1);
        expectOnlyV8FileLeftAs(v8Bytes);
        // A failed conversion must not leave any SQL connection registered, neither its own nor
        // the builder's.
        EXPECT_EQ(QSqlDatabase::connectionNames(), QStringList());
    }
}

TEST_F(V8ToV9DatabaseConvertorTest, AnUnreadableOldFileFailsTheConversion)
{
    QDir().mkpath(storageDir());
    // 4096 bytes of one letter, which SQLite cannot open as a database.
    const QByteArray garbage(4096, 'x');
    QFile file(v8Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    EXPECT_FALSE(convert());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Database conversion failed:")), 1);
    expectOnlyV8FileLeftAs(garbage);
}

// A server killed while converting leaves the partial file behind; the next
// start must neither take it for a finished database nor trip over it.
TEST_F(V8ToV9DatabaseConvertorTest, APartialFileOfAKilledConversionIsStartedAfresh)
{
    newV8Database()->fillWithSample();
    // The conversion writes to this name first; the second left-over is the SQLite journal that
    // goes with it.
    const QString partialPath = v9Path() + QStringLiteral(".converting");
    for (const QString &leftOver : {partialPath, partialPath + QStringLiteral("-journal")}) {
        QFile file(leftOver);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half written");
    }

    ASSERT_TRUE(convert());
    EXPECT_FALSE(QFileInfo::exists(partialPath));
    EXPECT_FALSE(QFileInfo::exists(partialPath + QStringLiteral("-journal")));
    storage_impl::StorageImpl storage(v9Path(), nullptr);
    // Two messages means the sample was converted whole into a fresh file, not appended to the
    // half-written one.
    EXPECT_EQ(storage.textMessageDao()->textMessageCount(), 2);
}

TEST_F(V8ToV9DatabaseConvertorTest, NothingIsConvertedWithoutAnOldFileOrWithANewOne)
{
    const struct
    {
        const char *name;
        bool v8;
        bool v9;
        bool directory;
    } cases[] = {
        {"no storage directory", false, false, false},
        {"an empty storage directory", false, false, true},
        {"only a new file", false, true, true},
        {"both files", true, true, true},
    };
    // The case "both files" shows that an existing new file wins even over a readable old one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(storageDir()).removeRecursively();
        if (c.directory)
            QDir().mkpath(storageDir());
        if (c.v8)
            newV8Database()->fillWithSample();
        if (c.v9) {
            QFile file(v9Path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept as it is");
        }

        // Having nothing to do is a success. The existing file must keep its bytes, and no file
        // may appear where there was none.
        EXPECT_TRUE(convert());
        if (c.v9) {
            EXPECT_EQ(fileBytes(v9Path()), QByteArray("kept as it is"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(v9Path()));
        }
        EXPECT_EQ(logs().countStartingWith(QtDebugMsg, QStringLiteral("Start converting")), 0);
    }
}

// The old blobs ---------------------------------------------------------------

struct MetadataCase
{
    // Names the case for SCOPED_TRACE.
    const char *name;
    // Appends the entries of the metadata under test.
    std::function<void(ArgList *)> fill;
    // The message type the parser must leave, starting from Regular.
    TextMessageType type;
    // Fills the properties the parser is expected to produce.
    std::function<void(TextMessageProperties *)> expect;
    // When set, exactly one warning beginning with this text must be logged. A null value means no
    // warning is checked at all.
    const char *warning;
};

TEST_F(V8ToV9DatabaseConvertorTest, MessageMetadataOfEveryShape)
{
    const MetadataCase cases[] = {
        {"empty", [](ArgList *) {}, TextMessageType::Regular, [](TextMessageProperties *) {},
         nullptr},
        {"an issue of type 3",
         [](ArgList *l) {
             l->appendInt8(1);
             l->appendInt16(256);
             l->appendInt8(4);
             l->appendInt8(3);
         },
         TextMessageType::Issue, [](TextMessageProperties *p) { p->setIssueType(IssueType::Bug); },
         nullptr},
        {"a key without its value",
         [](ArgList *l) {
             // The type 512 is applied before the parser fails, so the message becomes a meeting
             // although the status key at index 2 has no value at index 3.
             l->appendInt8(1);
             l->appendInt16(512);
             l->appendInt8(3);
         },
         TextMessageType::Meeting, [](TextMessageProperties *) {},
         "Incorrect metadata value type at 3"},
        {"an unknown key",
         [](ArgList *l) {
             // An unknown key is rejected at its own index, 0, and nothing after it is applied.
             l->appendInt8(9);
             l->appendInt16(256);
         },
         TextMessageType::Regular, [](TextMessageProperties *) {}, "Incorrect metadata type at 0"},
        {"a value of the wrong type",
         [](ArgList *l) {
             // Key 3 expects an Int8 value, so the Int16 at index 1 is reported and no status is
             // set.
             l->appendInt8(3);
             l->appendInt16(4);
         },
         TextMessageType::Regular, [](TextMessageProperties *) {},
         "Incorrect metadata value type at 1"},
        {"two assignees",
         [](ArgList *l) {
             // A repeated assignee key replaces the earlier one, so only 8 is kept.
             l->appendInt8(5);
             l->appendInt64(7);
             l->appendInt8(5);
             l->appendInt64(8);
         },
         TextMessageType::Regular,
         [](TextMessageProperties *p) { p->setIssueAssignees({8}); }, nullptr},
        {"a short last-edited time",
         [](ArgList *l) {
             l->appendInt8(6);
             l->appendByteArray(V8Database::metadata([](ArgList *p) {
                 p->appendInt16(1);
                 // Four bytes where an eight-byte time is needed: warned about and not set.
                 p->appendByteArray("1234");
             }));
         },
         TextMessageType::Regular, [](TextMessageProperties *) {},
         "Failed to read last edited timestamp"},
        {"a property map of the wrong key type",
         [](ArgList *l) {
             l->appendInt8(6);
             l->appendByteArray(V8Database::metadata([](ArgList *p) {
                 // Keys of the nested map must be Int16; an Int8 fails at index 0.
                 p->appendInt8(1);
                 p->appendByteArray(V8Database::int64Bytes(5));
             }));
         },
         TextMessageType::Regular, [](TextMessageProperties *) {},
         "Incorrect property key type at 0"},
        {"a meeting time of the wrong length",
         [](ArgList *l) {
             l->appendInt8(2);
             // A duration value of the wrong length is dropped; no warning is checked for it.
             l->appendByteArray("short");
         },
         TextMessageType::Regular, [](TextMessageProperties *) {}, nullptr},
    };
    for (const MetadataCase &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        TextMessageType type = TextMessageType::Regular;
        TextMessageProperties properties;
        V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(V8Database::metadata(c.fill),
                                                                      &type, &properties);
        TextMessageProperties expected;
        c.expect(&expected);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(properties, expected);
        if (c.warning) {
            EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QString::fromLatin1(c.warning)), 1);
        }
    }

    TextMessageType type = TextMessageType::Issue;
    TextMessageProperties properties;
    // Bytes that are no ArgList leave the type as passed in, here Issue, and log one warning.
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata("\xff\xff", &type, &properties);
    EXPECT_EQ(type, TextMessageType::Issue);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("Incorrect serialized message metadata")),
              1);
}

TEST_F(V8ToV9DatabaseConvertorTest, ProfileFieldsOfEveryShape)
{
    const struct
    {
        const char *name;
        QByteArray blob;
        std::function<void(UserProperties *)> expect;
        const char *warning;
    } cases[] = {
        {"none", QByteArray(), [](UserProperties *) {}, nullptr},
        {"no date of birth",
         V8Database::profileFields(
             {V8Database::profileField(6, [](ArgList *v) { v->appendInt64(-1); })}),
         [](UserProperties *) {}, nullptr},
        {"a later field overwrites an earlier one",
         V8Database::profileFields({
             V8Database::profileField(9, [](ArgList *v) { v->appendString("first"); }),
             V8Database::profileField(9, [](ArgList *v) { v->appendString("second"); }),
         }),
         [](UserProperties *p) { p->setJobDescription(QStringLiteral("second")); }, nullptr},
        {"an unknown key",
         V8Database::profileFields(
             {V8Database::profileField(14, [](ArgList *v) { v->appendString("x"); })}),
         [](UserProperties *) {}, "Invalid type of profile field at 0"},
        {"a value of the wrong type",
         V8Database::profileFields({
             V8Database::profileField(2, [](ArgList *v) { v->appendString("Ann"); }),
             V8Database::profileField(2, [](ArgList *v) { v->appendInt64(5); }),
         }),
         [](UserProperties *p) { p->setFirstName(QStringLiteral("Ann")); },
         "Invalid value of profile field at 1"},
        {"an entry that is no byte array",
         [] {
             ArgList list;
             list.appendString("field");
             return list.toByteArray();
         }(),
         [](UserProperties *) {}, "Serialized profile field at 0 has incorrect type"},
        {"no ArgList at all", QByteArray("\xff\xff\xff"),
         [](UserProperties *p) { p->setEmailAddresses({}); },
         "Invalid serialized profile fields data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        UserProperties expected;
        // Every parsed result starts with a list of one empty email address, the same as bob's in
        // the full conversion, so each case changes only what it expects on top of that.
        expected.setEmailAddress(QString());
        c.expect(&expected);
        EXPECT_EQ(V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(c.blob), expected);
        if (c.warning) {
            EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QString::fromLatin1(c.warning)), 1);
        }
    }
}

} // namespace
