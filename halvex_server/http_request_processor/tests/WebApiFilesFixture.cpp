/*
 * Drives the server's Web API through curl for attachment tests. curlAs runs curl with a user's
 * Basic credentials and gathers the status, the final header block and the body into an Answer;
 * getAs adds the URL of a path. SetUp creates the users and rooms that the requests run against.
 * storedAttachment puts a downloadable attachment straight into the engine and the server's
 * attachment storage. Each curl run writes its head and body to files numbered by a counter the
 * fixture keeps.
 */
#include "WebApiFilesFixture.h"

#include "HalvexServer.h"
#include "ServerAttachmentFiles.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "text_messages/TextMessageProperties.h"
#include "test_support/Sanitizers.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrl>

using halvex_server_core::ServerAttachmentFiles;
using namespace persistent_data_entities;

namespace {

// A missing or unreadable file yields an empty array, so a run that wrote nothing gives an Answer
// with an empty body and no headers.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Scans in arrival order, so with a repeated header the first value wins.
QByteArray WebApiFilesFixture::Answer::header(const QByteArray &name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QJsonObject WebApiFilesFixture::Answer::json() const
{
    // A body that is not a JSON object, an empty one included, gives an empty object rather than
    // an error.
    return QJsonDocument::fromJson(body).object();
}

void WebApiFilesFixture::SetUp()
{
    HttpFixture::SetUp();
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    m_alice = createUser(QStringLiteral("alice"), QLatin1String(password));
    m_bob = createUser(QStringLiteral("bob"), QLatin1String(password));
    m_roomA = createRoom(QStringLiteral("Room A"), {m_alice, m_bob});
    m_roomB = createRoom(QStringLiteral("Room B"), {m_alice});
    settleDataSync();
}

WebApiFilesFixture::Answer WebApiFilesFixture::curlAs(const QString &userName,
                                                      const QStringList &arguments)
{
    // The counter keeps each run's files apart in the test's folder: the third call writes
    // curl-3.head and curl-3.body.
    const QString stem = tempPath() + QStringLiteral("/curl-%1").arg(++m_curlRuns);
    const CurlRun run = runCurl(QStringList{"-u", userName + QLatin1Char(':') + QLatin1String(password),
                                           "-D", stem + ".head", "-o", stem + ".body", "-w",
                                           "%{http_code}"}
                                + arguments);
    // A failed run fails the test but still returns an Answer, read from whatever the files hold.
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    Answer answer;
    // With -w, standard output holds only the status code, so the whole output converts to it;
    // anything else gives 0.
    answer.status = run.out.toInt();
    answer.body = readFile(stem + ".body");
    // Only the final answer's block: a 100 Continue may come first.
    const QList<QByteArray> blocks = readFile(stem + ".head").split('\n');
    for (const QByteArray &rawLine : blocks) {
        const QByteArray line = rawLine.trimmed();
        // Every status line starts a new block and drops the headers gathered so far: after
        // "HTTP/1.1 100 Continue" then "HTTP/1.1 200 OK", only the 200's headers remain.
        if (line.startsWith("HTTP/")) {
            answer.headers.clear();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or a colon first, such as the blank line ending a block, are
        // skipped.
        if (colon > 0)
            answer.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return answer;
}

WebApiFilesFixture::Answer WebApiFilesFixture::getAs(const QString &userName, const QString &path,
                                                     const QStringList &options)
{
    // --path-as-is keeps dot segments as written, so the server receives the path unchanged.
    return curlAs(userName, options + QStringList{"--path-as-is", url(path)});
}

qint64 WebApiFilesFixture::storedAttachment(qint64 roomId, const QString &fileName,
                                            const QByteArray &content)
{
    const qint64 textMessageId = m_engine->textMessageEngine()->createNewTextMessage(
            m_alice, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
            QStringLiteral("stored"), TextMessageProperties());
    const Attachment attachment = m_engine->attachmentEngine()->createNewAttachment(
            textMessageId, fileName, content.size());
    EXPECT_FALSE(attachment.isNull());
    // The file is stored under the new attachment's id, and the attachment is marked ready only
    // after the write.
    EXPECT_TRUE(ServerAttachmentFiles::storageOf(m_server.get())
                        ->writeAttachmentFile(attachment.attachmentId(), content));
    m_engine->attachmentEngine()->setAttachmentState(attachment.attachmentId(),
                                                     AttachmentState::ReadyForDownloadFromServerToClient);
    return attachment.attachmentId();
}

QString WebApiFilesFixture::attachmentFilePath(qint64 attachmentId) const
{
    return ServerAttachmentFiles::storageOf(m_server.get())->attachmentFilePathName(attachmentId);
}

QString WebApiFilesFixture::downloadPath(qint64 attachmentId, const QString &fileName)
{
    // All but unreserved characters are encoded, so a slash stays inside one segment: id 7 with "a
    // b/c" gives "/api/v1/attachments/7/a%20b%2Fc".
    return QStringLiteral("/api/v1/attachments/%1/").arg(attachmentId)
         + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}
