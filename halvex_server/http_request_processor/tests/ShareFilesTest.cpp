/*
 * Tests the share-files endpoint by posting multipart forms through curl as a given user. Each
 * form has a JSON message part read from a file and file parts that each carry a Content-SHA1 part
 * header, and it is sent to the rooms named in the query. After each request, the engine is
 * queried directly for the messages and attachments created, and the attachments are fetched back
 * through the download and describe paths. Refused requests are compared against a snapshot of the
 * total counts, and a forced copy failure shows what a partly served request leaves behind.
 */
#include "WebApiFilesFixture.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentSet.h"
#include "text_messages/TextMessageSet.h"
#include "text_messages/TextMessage.h"

#include <QDir>
#include <QJsonObject>

using namespace persistent_data_entities;

namespace {

class ShareFilesTest : public WebApiFilesFixture
{
protected:
    // Totals across all rooms; the defaulted == lets EXPECT_EQ compare a snapshot taken before a
    // request with one taken after it.
    struct Counts
    {
        qint64 textMessages = 0;
        qint64 attachments = 0;
        bool operator==(const Counts &) const = default;
    };

    // Each form part becomes a -F argument, and the URL goes last; with roomQuery({3, 4}) as the
    // query, the URL ends in share-files?roomId=3&roomId=4.
    Answer share(const QString &userName, const QString &query, const QStringList &form)
    {
        QStringList arguments;
        for (const QString &part : form)
            arguments << QStringLiteral("-F") << part;
        return curlAs(userName, arguments << url(QStringLiteral("/api/v1/share-files?") + query));
    }

    // The message part, read by curl from a file of its own so that the
    // JSON travels as it is.
    QString messagePart(const QByteArray &json)
    {
        // The counter gives every part its own file, message-1.json, message-2.json and so on, so
        // a part built earlier is not overwritten by a later one.
        const QString path = writeFile(QStringLiteral("message-%1.json").arg(++m_messageParts), json);
        return QStringLiteral("message=<") + path + QStringLiteral(";type=application/json");
    }

    static QString filePart(const QString &path, const QString &checksumHeader)
    {
        // @ uploads the file under its own name, and headers= adds the given header to this part
        // only; the refusal rows show the checksum is read from there.
        return QStringLiteral("file=@") + path + QStringLiteral(";headers=\"") + checksumHeader
             + QLatin1Char('"');
    }

    static QString filePart(const QString &path)
    {
        // Sends the file's true SHA-1 as 40 hex digits, so the server's check passes.
        return filePart(path, QStringLiteral("Content-SHA1: ") + QString::fromLatin1(sha1OfFile(path).toHex()));
    }

    QList<TextMessage> messagesIn(qint64 roomId) const
    {
        return m_engine->textMessageEngine()
                ->selectTextMessagesByRoomIdsAndTextMessageType({roomId}, TextMessageType::Regular)
                .list();
    }

    QList<Attachment> attachmentsOf(qint64 textMessageId) const
    {
        return m_engine->attachmentEngine()->selectAttachmentsByTextMessageId(textMessageId).list();
    }

    Counts counts() const
    {
        return {m_engine->textMessageEngine()->textMessageCount(),
                m_engine->attachmentEngine()->attachmentCount()};
    }

    // name lets the same helper build rid= items; an empty list gives an empty query.
    QString roomQuery(std::initializer_list<qint64> roomIds, const char *name = "roomId") const
    {
        QStringList items;
        for (qint64 roomId : roomIds)
            items.append(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(roomId));
        return items.join(QLatin1Char('&'));
    }

    // Count of message part files written so far; only messagePart advances it.
    int m_messageParts = 0;
};

// Each room gets its own message with its own copy of every file, in the
// body's order; the copies come down whole and by range.
TEST_F(ShareFilesTest, TwoFilesIntoTwoRoomsComeDownWholeAndByRange)
{
    const QByteArray note = "A note with spaces in its name.\n";
    const QString notePath = writeFile(QStringLiteral("upload/a b.txt"), note);
    const QString dataPath = writePatternFile(QStringLiteral("upload/data.bin"), 300000);
    // Must equal the bytes writePatternFile wrote, since both downloads are compared against it.
    const QByteArray data = patternBytes(0, 300000);

    const Answer answer = share(QStringLiteral("alice"), roomQuery({m_roomA, m_roomB}),
                                {messagePart(R"({"content": "Files for you"})"), filePart(notePath),
                                 filePart(dataPath)});
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    // A successful share answers with nothing but the status code in its JSON.
    EXPECT_EQ(answer.json(), QJsonObject({{"httpStatusCode", 200}}));

    for (qint64 roomId : {m_roomA, m_roomB}) {
        SCOPED_TRACE(roomId);
        const QList<TextMessage> messages = messagesIn(roomId);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).text(), QStringLiteral("Files for you"));
        EXPECT_EQ(messages.at(0).userId(), m_alice);
        EXPECT_EQ(messages.at(0).textMarkupType(), TextMarkupType::TextPlain);
        const QList<Attachment> attachments = attachmentsOf(messages.at(0).textMessageId());
        ASSERT_EQ(attachments.size(), 2);
        const struct
        {
            QString name;
            QByteArray content;
        } expected[] {{QStringLiteral("a b.txt"), note}, {QStringLiteral("data.bin"), data}};
        // Attachments follow the order of the file parts: the note, whose name keeps its space,
        // then the data file.
        for (int i = 0; i < 2; ++i) {
            const Attachment &attachment = attachments.at(i);
            EXPECT_EQ(attachment.fileName(), expected[i].name);
            EXPECT_EQ(attachment.fileSize(), expected[i].content.size());
            EXPECT_EQ(attachment.fileChecksum(), sha1Of(expected[i].content));
            EXPECT_EQ(attachment.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
            const Answer whole = getAs(QStringLiteral("alice"),
                                       downloadPath(attachment.attachmentId(), attachment.fileName()));
            EXPECT_EQ(whole.status, 200);
            EXPECT_EQ(whole.body, expected[i].content);
        }

        const Attachment &large = attachments.at(1);
        const QString path = downloadPath(large.attachmentId(), large.fileName());
        // The open range from byte 100 covers bytes 100 to 299999 of the 300000, so 299900 bytes
        // come back with 206.
        const Answer tail = getAs(QStringLiteral("alice"), path, {"-r", "100-"});
        EXPECT_EQ(tail.status, 206);
        EXPECT_EQ(tail.header("Content-Range"), "bytes 100-299999/300000");
        EXPECT_EQ(tail.body, data.mid(100));
        // A closed range includes both ends: 100-199 is 100 bytes.
        const Answer middle = getAs(QStringLiteral("alice"), path, {"-r", "100-199"});
        EXPECT_EQ(middle.status, 206);
        EXPECT_EQ(middle.body, data.mid(100, 100));

        const Answer described = getAs(QStringLiteral("alice"),
                                       QStringLiteral("/api/v1/attachments/%1").arg(large.attachmentId()));
        EXPECT_EQ(described.status, 200);
        EXPECT_EQ(described.json().value("fileName").toString(), QStringLiteral("data.bin"));
        EXPECT_EQ(described.json().value("fileChecksum").toString(),
                  QString::fromLatin1(sha1Of(data).toHex()));
        EXPECT_EQ(described.json().value("attachmentState").toString(),
                  QStringLiteral("ReadyForDownloadFromServerToClient"));
    }

    // bob belongs to the first room only.
    const Attachment inA = attachmentsOf(messagesIn(m_roomA).at(0).textMessageId()).at(0);
    const Attachment inB = attachmentsOf(messagesIn(m_roomB).at(0).textMessageId()).at(0);
    // inA and inB are the copies of the same note in the two rooms, yet bob may fetch only the one
    // in his room.
    EXPECT_EQ(getAs(QStringLiteral("bob"), downloadPath(inA.attachmentId(), inA.fileName())).body, note);
    EXPECT_EQ(getAs(QStringLiteral("bob"), downloadPath(inB.attachmentId(), inB.fileName())).status, 403);
}

// Refused requests leave no message and no attachment behind: every file's
// checksum is checked before the first room is served.
TEST_F(ShareFilesTest, RefusedRequestsCreateNothing)
{
    const QString good = writeFile(QStringLiteral("upload/good.txt"), "good bytes");
    const QString damaged = writeFile(QStringLiteral("upload/damaged.txt"), "damaged bytes");
    // The checksum of other bytes, so the damaged file's content cannot match it.
    const QString damagedChecksum = QStringLiteral("Content-SHA1: ")
                                  + QString::fromLatin1(sha1Of("the bytes as sent").toHex());
    const QString message = messagePart(R"({"content": "refused"})");
    QStringList tooManyFiles {message};
    // i runs from 0 to 100 inclusive: 101 parts, one more than the limit in the error text; the
    // room loop below builds 101 roomId items the same way.
    for (int i = 0; i <= 100; ++i)
        tooManyFiles.append(filePart(good));
    QStringList tooManyRooms;
    for (int i = 0; i <= 100; ++i)
        tooManyRooms.append(QStringLiteral("roomId=%1").arg(m_roomA));
    const QString roomA = roomQuery({m_roomA});
    // One byte beyond what a JSON body may hold.
    const QString hugeMessage = messagePart(R"({"content": ")" + QByteArray(0x800000 - 14, 'x') + R"("})");

    // In the damaged second file row, a good file comes first, and still nothing may be stored.
    // The non-number row adds an rid, which is ignored because a roomId is present. bob asks to
    // share into room B, which is not his.
    const struct
    {
        const char *name;
        QString userName;
        QString query;
        QStringList form;
        int status;
        QString errorText;
    } rows[] {
            {"damaged file", "alice", roomA, {message, filePart(damaged, damagedChecksum)}, 400,
             "Attachment hash mismatch: damaged.txt"},
            {"damaged second file", "alice", roomA,
             {message, filePart(good), filePart(damaged, damagedChecksum)}, 400,
             "Attachment hash mismatch: damaged.txt"},
            {"checksum too short", "alice", roomA, {message, filePart(good, "Content-SHA1: 0123abcd")},
             400, "Attachment hash must be 40 hex digits: good.txt"},
            {"checksum not hex", "alice", roomA,
             {message, filePart(good, "Content-SHA1: " + QString(40, QLatin1Char('g')))}, 400,
             "Attachment hash must be 40 hex digits: good.txt"},
            {"no checksum", "alice", roomA, {message, filePart(good, "X-Other: 1")}, 400,
             "Attachment hash required: good.txt"},
            {"no room", "alice", QString(), {message}, 400, "Room ID required"},
            {"room not a number", "alice", "roomId=abc&rid=" + QString::number(m_roomA), {message}, 400,
             "Room ID is not a number: abc"},
            {"too many rooms", "alice", tooManyRooms.join('&'), {message}, 400, "Too many rooms (at most 100)"},
            {"too many files", "alice", roomA, tooManyFiles, 400, "Too many files (at most 100)"},
            {"no message part", "alice", roomA, {filePart(good)}, 400, "Message part not found"},
            {"message part too large", "alice", roomA, {hugeMessage}, 400, "Text message part too large"},
            {"a room of others", "bob", roomQuery({m_roomB}), {message, filePart(good)}, 403,
             "Cannot create RequestHandler for CreateTextMessageRequest"},
    };
    // Taken once: every row, whatever its status, must leave both totals as they were.
    const Counts before = counts();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answer = share(row.userName, row.query, row.form);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.json().value("errorText").toString(), row.errorText);
        EXPECT_EQ(counts(), before);
    }

    // Truncated JSON in the message part; only the start of the error text is fixed.
    const Answer notJson = share(QStringLiteral("alice"), roomA, {messagePart("{\"content\": ")});
    EXPECT_EQ(notJson.status, 400);
    EXPECT_TRUE(notJson.json().value("errorText").toString().startsWith("JSON Parse Error: "))
            << notJson.body.constData();
    EXPECT_EQ(counts(), before);
}

// "rid" counts only without any "roomId"; a room named twice gets two
// messages.
TEST_F(ShareFilesTest, RoomsComeFromTheQuery)
{
    // With roomId before rid, the rid item is ignored and only room A gets a message; naming room
    // A twice gives it two messages.
    const struct
    {
        const char *name;
        QString query;
        int messagesInA;
        int messagesInB;
    } rows[] {
            {"roomId twice", roomQuery({m_roomA, m_roomB}), 1, 1},
            {"rid alone", roomQuery({m_roomB}, "rid"), 0, 1},
            {"roomId before rid", roomQuery({m_roomA}) + "&" + roomQuery({m_roomB}, "rid"), 1, 0},
            {"same room twice", roomQuery({m_roomA, m_roomA}), 2, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Differences are taken per row because messages from earlier rows stay in the rooms.
        const qsizetype beforeA = messagesIn(m_roomA).size();
        const qsizetype beforeB = messagesIn(m_roomB).size();
        // A message part without files is enough to create a message in each named room.
        const Answer answer = share(QStringLiteral("alice"), row.query,
                                    {messagePart(R"({"content": "no files"})")});
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        EXPECT_EQ(messagesIn(m_roomA).size() - beforeA, row.messagesInA);
        EXPECT_EQ(messagesIn(m_roomB).size() - beforeB, row.messagesInB);
    }
}

// A copy that fails ends the request: what was done stays, the failed
// attachment says so, and neither later files nor later rooms are served.
TEST_F(ShareFilesTest, FailedSecondCopyKeepsTheFirstAndStops)
{
    // With no attachment yet, the first file gets id 1 and the second id 2, the one whose folder
    // is blocked by the file written below.
    ASSERT_EQ(m_engine->attachmentEngine()->attachmentCount(), 0);
    // Attachment ids run from 1: a file stands where the second file's
    // folder must be. (A file at its own path would be a leftover that no
    // attachment owns, moved aside for the new attachment.)
    writeFile(QDir(tempPath()).relativeFilePath(QFileInfo(attachmentFilePath(2)).path()),
              "in the way");
    const QByteArray first = "first file";
    const QString paths[] {writeFile(QStringLiteral("upload/first.txt"), first),
                           writeFile(QStringLiteral("upload/second.txt"), "second file"),
                           writeFile(QStringLiteral("upload/third.txt"), "third file")};

    // Rooms A then B: in A, the first copy succeeds and the second fails on the blocked folder.
    const Answer answer = share(QStringLiteral("alice"), roomQuery({m_roomA, m_roomB}),
                                {messagePart(R"({"content": "three files"})"), filePart(paths[0]),
                                 filePart(paths[1]), filePart(paths[2])});
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.json().value("errorText").toString(), QStringLiteral("Attachment data read error"));

    const QList<TextMessage> messages = messagesIn(m_roomA);
    ASSERT_EQ(messages.size(), 1);
    const QList<Attachment> attachments = attachmentsOf(messages.at(0).textMessageId());
    ASSERT_EQ(attachments.size(), 2);
    // The failed copy keeps its record, with id 2 and the failed state; the third file got none.
    EXPECT_EQ(attachments.at(1).attachmentId(), 2);
    EXPECT_EQ(attachments.at(0).attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_EQ(attachments.at(1).attachmentState(), AttachmentState::UploadFromClientToServerFailed);
    // After the failure in room A, room B is never served.
    EXPECT_TRUE(messagesIn(m_roomB).isEmpty());
    EXPECT_EQ(getAs(QStringLiteral("alice"), downloadPath(attachments.at(0).attachmentId(), "first.txt")).body,
              first);
    // The failed attachment cannot be downloaded, while the first one comes down whole.
    EXPECT_EQ(getAs(QStringLiteral("alice"), downloadPath(2, "second.txt")).status, 404);
}

} // namespace
