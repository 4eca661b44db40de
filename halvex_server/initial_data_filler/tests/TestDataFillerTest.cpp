/*
 * Checks TestDataFillerConfig parsing and the whole chain of populators started by
 * fillInitialDataIfEmpty. Configurations, pictures, texts and files are written below a config
 * folder in the temporary path. The chain keeps running after fillInitialDataIfEmpty returns, so
 * fillAndWait waits for the "*** DONE ***" debug line. The resulting users, rooms, messages and
 * attachments are then checked against the numbers asked for. Further cases cover malformed
 * configurations and stages that have nothing to draw from, each of which must log a critical line
 * and still let the chain end.
 */
#include "FillInitialDataIfEmpty.h"
#include "FillerTestServer.h"
#include "TestDataFillerConfig.h"

#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "entity_sets/UserSet.h"
#include "rooms/RoomSet.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"
#include "users/UserPassword.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <memory>

using namespace persistent_data_entities;

namespace {

class TestDataFillerTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // Each case starts with an empty database and a server whose attachments folder is in the
        // temporary path.
        m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(tempPath() + QStringLiteral("/data.db"), nullptr),
            nullptr));
        m_server = std::make_unique<FillerTestServer>(tempPath() + QStringLiteral("/attachments"),
                                                      m_engine.get());
    }
    void TearDown() override
    {
        m_server.reset();
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    QString configDir() { return tempPath() + QStringLiteral("/config"); }

    // Below the configuration's folder.
    void writeFile(const QString &relativePath, const QByteArray &content)
    {
        const QString path = configDir() + QLatin1Char('/') + relativePath;
        // Creates missing parent folders, such as pictures/more for a nested picture.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void writePicture(const QString &relativePath)
    {
        // A small solid picture, saved as JPEG explicitly because some names end in upper-case
        // .JPG.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QDir().mkpath(QFileInfo(configDir() + QLatin1Char('/') + relativePath).absolutePath());
        ASSERT_TRUE(image.save(configDir() + QLatin1Char('/') + relativePath, "JPG"));
    }
    QString writeConfig(const QByteArray &json)
    {
        writeFile(QStringLiteral("config.json"), json);
        return configDir() + QStringLiteral("/config.json");
    }

    // True when the whole chain has run.
    bool fillAndWait(const QString &configPath)
    {
        // A refused configuration returns false at once, without waiting.
        if (!fillInitialDataIfEmpty(configPath, false, m_server.get()))
            return false;
        // Polls the captured log until the final stage has logged its closing line.
        return test_support::waitUntil(
            [this] { return logs().countStartingWith(QtDebugMsg, "*** DONE ***") > 0; });
    }

    engine::Engine *engine() { return m_engine.get(); }

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<FillerTestServer> m_server;
};

TEST_F(TestDataFillerTest, ConfigIsReadRelativeToItsFolder)
{
    // The unknown key must be ignored, and public_room_names_dirs is left out to check the empty
    // default.
    const QString path = writeConfig(R"({
        "characters_dirs": ["pictures", "/absolute"],
        "texts_dirs": ["texts"],
        "total_number_of_users": 7, "min_users_in_public_room": 2,
        "max_users_in_public_room": 4, "number_of_private_rooms_per_user": 3,
        "total_number_of_public_rooms": 5, "total_number_of_text_messages": 100,
        "total_number_of_attachments": 9, "unknown": true})");
    TestDataFillerConfig config;
    ASSERT_TRUE(TestDataFillerConfig::fromJsonConfigFile(path, &config));

    const QString dir = QFileInfo(path).absolutePath();
    EXPECT_EQ(config.charactersDirs(),
              (QStringList {dir + "/pictures", dir + "//absolute"}));
    EXPECT_EQ(config.textsDirs(), QStringList {dir + "/texts"});
    EXPECT_EQ(config.publicRoomNamesDirs(), QStringList());
    EXPECT_EQ(config.totalNumberOfUsers(), 7);
    EXPECT_EQ(config.minUsersInPublicRoom(), 2);
    EXPECT_EQ(config.maxUsersInPublicRoom(), 4);
    EXPECT_EQ(config.numberOfPrivateRoomsPerUser(), 3);
    EXPECT_EQ(config.totalNumberOfPublicRooms(), 5);
    EXPECT_EQ(config.totalNumberOfTextMessages(), 100);
    EXPECT_EQ(config.totalNumberOfAttachments(), 9);
    EXPECT_TRUE(config.toString().startsWith("TestDataFillerConfig[m_charactersDirs=" + dir))
        << qPrintable(config.toString());
}

TEST_F(TestDataFillerTest, MalformedConfigIsRefusedWithWhatIsWrong)
{
    // Each malformed input, and the start of the one critical line it must produce. Strings,
    // fractions and 1e12 are all refused as integers, and min above max is refused.
    const struct
    {
        const char *json;
        const char *error;
    } cases[] = {
        {R"({"total_number_of_users": 3)", "\"Json parse error: "},
        {R"([1, 2])", "Test data filler config is no JSON object:"},
        {R"({"texts_dirs": "texts"})",
         "Test data filler config: \"texts_dirs\" must be an array of folder names"},
        {R"({"texts_dirs": ["texts", 5]})",
         "Test data filler config: \"texts_dirs\" must be an array of folder names"},
        {R"({"total_number_of_users": "100"})",
         "Test data filler config: \"total_number_of_users\" must be an integer"},
        {R"({"total_number_of_attachments": 2.5})",
         "Test data filler config: \"total_number_of_attachments\" must be an integer"},
        {R"({"total_number_of_text_messages": 1e12})",
         "Test data filler config: \"total_number_of_text_messages\" must be an integer"},
        {R"({"min_users_in_public_room": 5, "max_users_in_public_room": 4})",
         "Test data filler config: \"min_users_in_public_room\" is above "
         "\"max_users_in_public_room\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Cleared for each case, so the count of exactly one belongs to that case alone.
        logs().clear();
        TestDataFillerConfig config;
        EXPECT_FALSE(TestDataFillerConfig::fromJsonConfigFile(writeConfig(c.json), &config));
        EXPECT_EQ(criticalCountStartingWith(QString::fromUtf8(c.error)), 1);
    }

    TestDataFillerConfig config;
    // A file that does not exist is refused with its own message.
    EXPECT_FALSE(TestDataFillerConfig::fromJsonConfigFile(configDir() + "/missing.json", &config));
    EXPECT_EQ(criticalCountStartingWith("Cannot read config file:"), 1);
}

// A small configuration gives exactly the numbers it asks for.
TEST_F(TestDataFillerTest, FillsAnEmptyDatabaseWithTheNumbersAskedFor)
{
    // Only .jpg pictures count, in either letter case and in nested folders; the .png next to them
    // must be ignored.
    writePicture("pictures/Red_Fox_Junior.JPG");
    writePicture("pictures/more/Blue_Jay.jpg");
    writePicture("pictures/Owl.jpg");
    writeFile("pictures/ignored.png", "not a character");
    // A CRLF line ending and a blank line between the two names must leave just Lobby and Kitchen.
    writeFile("rooms/names.txt", "Lobby\r\n\r\nKitchen\n");
    // Padding is trimmed and blank or space-only lines are skipped. b.TXT counts despite its
    // upper-case extension.
    writeFile("texts/a.txt", "  Grüße aus Zürich  \n\n   \nSecond line\n");
    writeFile("texts/b.TXT", "Third\n");
    // Any file is an attachment source, whatever its type and however deep it lies.
    writeFile("files/report.pdf", "pdf content");
    writeFile("files/deeper/notes.txt", "notes");
    const QString path = writeConfig(R"({
        "characters_dirs": ["pictures"], "public_room_names_dirs": ["rooms"],
        "texts_dirs": ["texts"], "attachments_dirs": ["files"],
        "total_number_of_users": 7, "number_of_private_rooms_per_user": 2,
        "total_number_of_public_rooms": 4, "min_users_in_public_room": 2,
        "max_users_in_public_room": 3, "total_number_of_text_messages": 1500,
        "total_number_of_attachments": 5})");

    ASSERT_TRUE(fillAndWait(path));
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "*** DONE ***"), 1);

    // The administrator and seven users from three pictures, round and round.
    const UserSet users = engine()->userEngine()->allUsers();
    // Eight users: the administrator plus the seven asked for.
    ASSERT_EQ(users.size(), 8);
    const User admin = engine()->userEngine()->findUserByUserName("admin");
    EXPECT_TRUE(admin.isAdmin());
    EXPECT_TRUE(UserPassword::matchesPassword("kepno", admin.passwordHash()));
    QStringList numbered;
    for (const User &user : users) {
        if (user.isAdmin())
            continue;
        SCOPED_TRACE(user.userName().toStdString());
        // A base name from the picture's file name, optionally followed by the number added on
        // reuse.
        static const QRegularExpression name(QStringLiteral("^(red|blue|owl)([12]?)$"));
        const QRegularExpressionMatch match = name.match(user.userName());
        ASSERT_TRUE(match.hasMatch());
        numbered.append(match.captured(2));
        // The password is the base name without its number.
        EXPECT_TRUE(UserPassword::matchesPassword(match.captured(1), user.passwordHash()));
        EXPECT_FALSE(
            engine()->userPictureEngine()->findUserPictureByUserId(user.userId()).isNull());
    }
    numbered.sort();
    // Seven users from three pictures go round three times: three bare names, three with 1 and one
    // with 2.
    EXPECT_EQ(numbered, (QStringList {"", "", "", "1", "1", "1", "2"}));
    EXPECT_EQ(engine()->userEngine()->findUserByUserName("red1").properties().nickname(),
              "Red Fox Junior 1");

    // Every user in two private rooms but the last ones, who may get fewer.
    const RoomSet rooms = engine()->roomEngine()->allRooms();
    const RoomSet publicRooms = rooms.selectByRoomType(RoomType::Public);
    ASSERT_EQ(publicRooms.size(), 4);
    for (const Room &room : publicRooms) {
        // Four rooms share the two listed names and the default welcome name, so names repeat.
        EXPECT_TRUE(QStringList({"Welcome to Halvex", "Lobby", "Kitchen"}).contains(room.roomName()))
            << qPrintable(room.roomName());
        const qsizetype members
            = engine()->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()).size();
        // Each public room's member count stays within the configured 2 to 3.
        EXPECT_GE(members, 2);
        EXPECT_LE(members, 3);
    }
    const User firstUser = users.at(0);
    EXPECT_EQ(engine()
                  ->roomEngine()
                  ->roomsByUserId(firstUser.userId())
                  .selectByRoomType(RoomType::Private)
                  .size(),
              2);

    // Messages over more than one step; texts are the trimmed non-blank lines.
    EXPECT_EQ(engine()->textMessageEngine()->textMessageCount(), 1500);
    const QStringList texts {QStringLiteral("Grüße aus Zürich"), "Second line", "Third"};
    for (const Room &room : rooms) {
        const auto ids = engine()
                             ->textMessageEngine()
                             ->textMessageIdToLastModifiedMap(room.roomId())
                             .entityIdToLastModifiedUtcMillis.keys();
        for (qint64 id : ids) {
            const TextMessage message
                = engine()->textMessageEngine()->findTextMessageByTextMessageId(id);
            // Each message text must be one of the three trimmed non-blank lines, and its author
            // must belong to the room.
            ASSERT_TRUE(texts.contains(message.text())) << qPrintable(message.text());
            ASSERT_TRUE(engine()->roomEngine()->isUserRelatedToRoom(message.userId(),
                                                                     room.roomId()));
        }
    }

    // Attachments with their content on disk, ready for download.
    EXPECT_EQ(engine()->attachmentEngine()->attachmentCount(), 5);
    auto *files = attachment_file_storage::AttachmentFileStorage::instance(m_server.get());
    // Assumes a fresh database numbers attachments from 1, so ids 1 to 5 are the five made.
    for (qint64 attachmentId = 1; attachmentId <= 5; ++attachmentId) {
        const Attachment attachment
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
        ASSERT_FALSE(attachment.isNull());
        EXPECT_EQ(attachment.attachmentState(),
                  AttachmentState::ReadyForDownloadFromServerToClient);
        QFile file(files->attachmentFilePathName(attachmentId));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file on disk must match the recorded size and SHA-1 checksum.
        EXPECT_EQ(content.size(), attachment.fileSize());
        EXPECT_EQ(QCryptographicHash::hash(content, QCryptographicHash::Sha1),
                  attachment.fileChecksum());
    }
}

// Nothing to draw from: every stage says so and the chain still ends.
TEST_F(TestDataFillerTest, StagesWithNothingToDrawFromEndWithAClearError)
{
    // No pictures, no texts and an attachments folder that does not exist, so every stage has
    // nothing to draw from.
    const QString path = writeConfig(R"({
        "total_number_of_users": 3, "total_number_of_text_messages": 10,
        "total_number_of_attachments": 4, "attachments_dirs": ["files"]})");

    ASSERT_TRUE(fillAndWait(path));
    EXPECT_EQ(criticalCountStartingWith("No test users made: no picture (*.jpg) found in"), 1);
    EXPECT_EQ(criticalCountStartingWith("No text messages made: there is no room"), 1);
    EXPECT_EQ(criticalCountStartingWith("No attachments made: no file found in"), 1);
    // Only the administrator exists, and with no room no message can be made.
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 1);
    EXPECT_EQ(engine()->roomEngine()->allRooms().size(), 0);
    EXPECT_EQ(engine()->textMessageEngine()->textMessageCount(), 0);
}

TEST_F(TestDataFillerTest, AttachmentsEndWhenNoMessageOrNoReadableFileIsThere)
{
    writeFile("files/a.bin", "a");
    // One single-member room but no messages asked for, so the attachment stage finds no message
    // to attach to.
    const QString path = writeConfig(R"({
        "total_number_of_public_rooms": 1, "min_users_in_public_room": 1,
        "max_users_in_public_room": 1, "total_number_of_attachments": 4,
        "attachments_dirs": ["files"]})");

    ASSERT_TRUE(fillAndWait(path));
    EXPECT_EQ(criticalCountStartingWith("No attachments made: there is no text message"), 1);
    EXPECT_EQ(engine()->attachmentEngine()->attachmentCount(), 0);
}

} // namespace
