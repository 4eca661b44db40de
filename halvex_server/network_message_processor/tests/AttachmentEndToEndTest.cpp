/*
 * Tests that drive attachments end to end through the room mates' clients: alice and bob share
 * m_roomId, while carol and root are outside it. An upload follows a fixed order: create the
 * attachment with its declared size, set the SHA-1 of the file (which opens it for appending),
 * append chunks at exact offsets, then wait for the server's checksum verification, which members
 * see as AttachmentUpdatedEvent. createOpened, upload and verified wrap those steps, and download
 * reads the file back chunk by chunk. Requests whose responses the client library cannot receive
 * are passed to the handler through handleDirectly, and some state is set straight through the
 * engine.
 */
#include "RoomMatesFixture.h"

#include "impl/handlers/MoveAttachmentToAnotherTextMessageRequestHandler.h"
#include "impl/handlers/UpdateAttachmentStateRequestHandler.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"

#include "messages/attachments/AppendAttachmentChunkRequest.h"
#include "messages/attachments/AppendAttachmentChunkResponse.h"
#include "messages/attachments/AttachmentChunkRequest.h"
#include "messages/attachments/AttachmentChunkResponse.h"
#include "messages/attachments/AttachmentFileInfoRequest.h"
#include "messages/attachments/AttachmentFileInfoResponse.h"
#include "messages/attachments/AttachmentThumbnailRequest.h"
#include "messages/attachments/AttachmentThumbnailResponse.h"
#include "messages/attachments/AttachmentUpdatedEvent.h"
#include "messages/attachments/AttachmentsRequest.h"
#include "messages/attachments/AttachmentsResponse.h"
#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/attachments/CreateAttachmentResponse.h"
#include "messages/attachments/AttachmentDeletedEvent.h"
#include "messages/attachments/DeleteAttachmentRequest.h"
#include "messages/attachments/DeleteAttachmentResponse.h"
#include "messages/attachments/MoveAttachmentToAnotherTextMessageRequest.h"
#include "messages/attachments/MoveAttachmentToAnotherTextMessageResponse.h"
#include "messages/attachments/RenameAttachmentRequest.h"
#include "messages/attachments/RenameAttachmentResponse.h"
#include "messages/attachments/SetAttachmentFileChecksumRequest.h"
#include "messages/attachments/SetAttachmentFileChecksumResponse.h"
#include "messages/attachments/SetAttachmentThumbnailRequest.h"
#include "messages/attachments/SetAttachmentThumbnailResponse.h"
#include "messages/attachments/UpdateAttachmentStateRequest.h"
#include "messages/attachments/UpdateAttachmentStateResponse.h"
#include "messages/text_messages/DeleteTextMessageRequest.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentSet.h"
#include "text_messages/TextMessage.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using halvex_test_client::TestClient;
using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentState;
using persistent_data_entities::TextMessage;

namespace {

// Upload chunk size of 1 MiB; a 20 MiB file goes up in 20 appends.
constexpr int chunkSize = 1024 * 1024;

// The seed is fixed, so every run uploads the same bytes for a given size. The buffer is filled in
// 32-bit words.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The raw 20-byte SHA-1 digest, the form in which the checksum is sent and compared.
QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

class AttachmentEndToEndTest : public RoomMatesFixture
{
protected:
    // A new attachment of the message, opened for its upload with the file's
    // checksum; its id.
    qint64 createOpened(TestClient &client, qint64 textMessageId, const QByteArray &file)
    {
        // Returns 0 after recording a failure when nothing was created; callers assert on a
        // non-zero id. The checksum must be set before any append, because an append without it is
        // refused with WrongAttachmentStateError.
        const auto created = ask<CreateAttachmentResponse, CreateAttachmentRequest>(
                client, m_roomId, textMessageId, QStringLiteral("plan.bin"), qint64(file.size()));
        if (!created || created->attachment().isNull()) {
            ADD_FAILURE() << "No attachment created";
            return 0;
        }
        const qint64 attachmentId = created->attachment().attachmentId();
        const auto opened = ask<SetAttachmentFileChecksumResponse, SetAttachmentFileChecksumRequest>(
                client, attachmentId, sha1(file));
        EXPECT_EQ(errorOf(opened.get()), QString());
        return attachmentId;
    }

    // A missing response is mapped to UnknownError, so a caller comparing the result with Ok fails
    // instead of crashing.
    AppendAttachmentChunkError append(TestClient &client, qint64 attachmentId, qint64 offset,
                                      const QByteArray &chunk)
    {
        const auto response = ask<AppendAttachmentChunkResponse, AppendAttachmentChunkRequest>(
                client, attachmentId, offset, chunk);
        return response ? response->appendError() : AppendAttachmentChunkError::UnknownError;
    }

    void upload(TestClient &client, qint64 attachmentId, const QByteArray &file)
    {
        // Offsets run 0, chunkSize, 2·chunkSize and so on, and mid() shortens the last chunk to
        // what remains. An ASSERT here only leaves this helper; the calling test goes on, so
        // callers follow up with their own checks.
        for (qint64 offset = 0; offset < file.size(); offset += chunkSize)
            ASSERT_EQ(append(client, attachmentId, offset, file.mid(offset, chunkSize)),
                      AppendAttachmentChunkError::Ok)
                    << "at " << offset;
    }

    // Waits for the server's checksum check to end; the state it ended in.
    AttachmentState verified(TestClient &member, qint64 attachmentId)
    {
        // Skips events of other attachments and those still in upload or server-side verification.
        // The loop ends only by a return. When no more events arrive, Initial is returned, a state
        // that no caller expects, so the caller's check fails.
        for (;;) {
            const auto updated = member.expectPassingOver<AttachmentUpdatedEvent>();
            if (!updated)
                return AttachmentState::Initial;
            const Attachment &attachment = updated->attachment();
            if (attachment.attachmentId() == attachmentId
                && attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress
                && attachment.attachmentState() != AttachmentState::ChecksumVerificationOnServerSideInProgress)
                return attachment.attachmentState();
        }
    }

    // Asks for length bytes at the current end of what it has gathered until it reaches size. Each
    // chunk's offset must equal the bytes gathered so far. An error or an empty chunk ends the
    // loop with a recorded failure, so a short file is returned instead of the loop spinning.
    QByteArray download(TestClient &client, qint64 attachmentId, qint64 size, int length)
    {
        QByteArray file;
        while (file.size() < size) {
            const auto chunk = ask<AttachmentChunkResponse, AttachmentChunkRequest>(
                    client, attachmentId, qint64(file.size()), length);
            if (!chunk || !errorOf(chunk.get()).isEmpty() || chunk->data().isEmpty()) {
                ADD_FAILURE() << "Download stopped at " << file.size() << ": "
                              << qPrintable(errorOf(chunk.get()));
                break;
            }
            EXPECT_EQ(chunk->offset(), file.size());
            file.append(chunk->data());
        }
        return file;
    }

    // A message of the user created a minute ago.
    qint64 postOldAs(qint64 userId, const QString &text)
    {
        // Posts through the normal path, then saves the same message again with creation and
        // modification time set 60 000 ms earlier. Id, type, markup, text and properties are kept,
        // and the parent is 0. This lets a test reach the rule for messages that are no longer
        // fresh.
        engine::TextMessageEngine *textMessages = m_engine->textMessageEngine();
        const TextMessage fresh
                = textMessages->findTextMessageByTextMessageId(postAs(userId, m_roomId, text));
        const qint64 minuteAgo = fresh.createdUtcMillis() - 60000;
        textMessages->saveTextMessages(
                {TextMessage(fresh.textMessageId(), userId, m_roomId, 0, fresh.textMessageType(),
                             fresh.textMarkupType(), text, fresh.properties(), minuteAgo, minuteAgo)});
        return fresh.textMessageId();
    }
};

TEST_F(AttachmentEndToEndTest, TwentyMebibytesGoUpInChunksAndComeDownWholeToMembersOnly)
{
    // The attachment sits on an empty-text message of alice's; 20 MiB is 20 upload chunks.
    const QByteArray file = randomBytes(20 * 1024 * 1024);
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QString());
    const qint64 attachmentId = createOpened(*m_alice, textMessageId, file);
    ASSERT_NE(attachmentId, 0);
    // Asked first: a test client that reads nothing answers no heartbeat, and
    // under a sanitizer the transfers can outlast the server's ping timeout.
    m_carol->send(AttachmentChunkRequest(m_carol->nextRequestId(), attachmentId, 0, chunkSize));
    // carol has no relation to the room, so she gets a refusal naming her id and the room's id.
    EXPECT_EQ(refusalOf(*m_carol), "Permission denied: UserToRoomRelation not found by userId="
                                           + QString::number(m_carolId)
                                           + " and roomId=" + QString::number(m_roomId) + ".");

    upload(*m_alice, attachmentId, file);
    // bob, a member who sent nothing, learns through the update event that verification has ended
    // in the ready state.
    ASSERT_EQ(verified(*m_bob, attachmentId), AttachmentState::ReadyForDownloadFromServerToClient);

    const auto info = ask<AttachmentFileInfoResponse, AttachmentFileInfoRequest>(*m_bob, attachmentId);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isFileExistOnServer());
    EXPECT_EQ(info->uploadedPartSize(), file.size());

    // Whatever a client asks for, one read hands out at most 4 MiB.
    const QByteArray downloaded = download(*m_bob, attachmentId, file.size(), 64 * 1024 * 1024);
    EXPECT_EQ(downloaded.size(), file.size());
    EXPECT_EQ(sha1(downloaded), sha1(file));
    const auto first = ask<AttachmentChunkResponse, AttachmentChunkRequest>(*m_bob, attachmentId,
                                                                            qint64(0), 64 * 1024 * 1024);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data().size(), 4 * 1024 * 1024);

    // Reading past the end is no error: the answer is empty.
    const auto pastEnd = ask<AttachmentChunkResponse, AttachmentChunkRequest>(
            *m_bob, attachmentId, qint64(file.size() + 10), 1000);
    ASSERT_TRUE(pastEnd);
    EXPECT_EQ(errorOf(pastEnd.get()), QString());
    EXPECT_TRUE(pastEnd->data().isEmpty());

    // A negative length is refused with an error and no data.
    const auto negative = ask<AttachmentChunkResponse, AttachmentChunkRequest>(*m_bob, attachmentId,
                                                                               qint64(0), -1);
    ASSERT_TRUE(negative);
    EXPECT_FALSE(errorOf(negative.get()).isEmpty());
    EXPECT_TRUE(negative->data().isEmpty());
}

TEST_F(AttachmentEndToEndTest, ChunksComeInOrderWithinTheDeclaredSizeWhileTheUploadIsOpen)
{
    // The declared size is 3000 bytes. The first append is refused because no checksum has been
    // set yet.
    const QByteArray file = randomBytes(3000);
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QString());
    const auto created = ask<CreateAttachmentResponse, CreateAttachmentRequest>(
            *m_alice, m_roomId, textMessageId, QStringLiteral("notes.txt"), qint64(file.size()));
    ASSERT_TRUE(created && !created->attachment().isNull());
    const qint64 attachmentId = created->attachment().attachmentId();
    EXPECT_EQ(append(*m_alice, attachmentId, 0, file.left(1000)),
              AppendAttachmentChunkError::WrongAttachmentStateError);

    ASSERT_EQ(errorOf(ask<SetAttachmentFileChecksumResponse, SetAttachmentFileChecksumRequest>(
                              *m_alice, attachmentId, sha1(file))
                              .get()),
              QString());
    // A second checksum for the same attachment is refused.
    EXPECT_EQ(errorOf(ask<SetAttachmentFileChecksumResponse, SetAttachmentFileChecksumRequest>(
                              *m_alice, attachmentId, sha1(file))
                              .get()),
              "Attachment already has checksum");
    EXPECT_EQ(append(*m_alice, attachmentId, 0, file.left(1000)), AppendAttachmentChunkError::Ok);
    // After 1000 bytes the server expects offset 1000, so a repeat at 0 is a wrong offset.
    EXPECT_EQ(append(*m_alice, attachmentId, 0, file.left(1000)),
              AppendAttachmentChunkError::WrongChunkOffsetError);
    // 1000 + 2001 bytes would exceed the declared 3000 by one byte, so the chunk is too long.
    EXPECT_EQ(append(*m_alice, attachmentId, 1000, file.mid(1000) + "x"),
              AppendAttachmentChunkError::ChunkDataTooLongError);
    const auto info = ask<AttachmentFileInfoResponse, AttachmentFileInfoRequest>(*m_alice, attachmentId);
    ASSERT_TRUE(info);
    // Only the first 1000 bytes count as uploaded: refused chunks add nothing.
    EXPECT_EQ(info->uploadedPartSize(), 1000);

    // The final 2000 bytes complete the declared size, and verification ends in the ready state.
    EXPECT_EQ(append(*m_alice, attachmentId, 1000, file.mid(1000)), AppendAttachmentChunkError::Ok);
    EXPECT_EQ(verified(*m_bob, attachmentId), AttachmentState::ReadyForDownloadFromServerToClient);
}

// Its response is one that the protocol library only sends, so the handler is
// asked directly.
TEST_F(AttachmentEndToEndTest, ClientsSetTheStatesOfTheirUploadNeverTheServersOwn)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QString());
    // Created straight through the engine with a declared size of 10, no checksum and no upload.
    const qint64 attachmentId
            = m_engine->attachmentEngine()->createNewAttachment(textMessageId, "a.bin", 10).attachmentId();
    // States that clients run are accepted; states that the server's verification sets are
    // refused. The rows apply in order against the same attachment, and the last accepted row
    // leaves it in UploadFromClientToServerInProgress, which the check after the loop expects.
    const struct
    {
        AttachmentState state;
        bool isAccepted;
    } cases[] = {
        {AttachmentState::ChecksumCalculationOnClientSideInProgress, true},
        {AttachmentState::UploadFromClientToServerFailed, true},
        {AttachmentState::ChecksumVerificationOnServerSideInProgress, false},
        {AttachmentState::ChecksumVerificationOnServerSideMismatch, false},
        {AttachmentState::ReadyForDownloadFromServerToClient, false},
        {AttachmentState::UploadFromClientToServerInProgress, true},
    };
    for (const auto &c : cases) {
        const auto response = handleDirectly<UpdateAttachmentStateRequestHandler>(
                UpdateAttachmentStateRequest(1, attachmentId, c.state), m_aliceId);
        EXPECT_EQ(errorOf(response.get()).isEmpty(), c.isAccepted) << qPrintable(c.state.name());
    }
    EXPECT_EQ(m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).attachmentState(),
              AttachmentState::UploadFromClientToServerInProgress);

    // Once the engine puts the attachment into the ready state, no client state is accepted, not
    // even a failure.
    m_engine->attachmentEngine()->setAttachmentState(attachmentId,
                                                     AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_EQ(errorOf(handleDirectly<UpdateAttachmentStateRequestHandler>(
                              UpdateAttachmentStateRequest(2, attachmentId, AttachmentState::UploadFromClientToServerFailed),
                              m_aliceId)
                              .get()),
              "AttachmentState is in it's final state.");
    // An unknown attachment id is refused with its own text.
    EXPECT_EQ(errorOf(handleDirectly<UpdateAttachmentStateRequestHandler>(
                              UpdateAttachmentStateRequest(3, 987654, AttachmentState::Initial), m_aliceId)
                              .get()),
              "Attachment not found by attachmentId.");
}

// A move that the engine refuses (its target has gone since the check) is
// reported as a failure.
TEST_F(AttachmentEndToEndTest, AMoveThatDidNotHappenIsAFailure)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QString());
    // The target message id 987654 does not exist, so the handler answers with an error and the
    // attachment stays on its message.
    const qint64 attachmentId
            = m_engine->attachmentEngine()->createNewAttachment(textMessageId, "a.bin", 10).attachmentId();
    EXPECT_FALSE(errorOf(handleDirectly<MoveAttachmentToAnotherTextMessageRequestHandler>(
                                 MoveAttachmentToAnotherTextMessageRequest(1, attachmentId, 987654),
                                 m_aliceId)
                                 .get())
                         .isEmpty());
    EXPECT_EQ(m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).textMessageId(),
              textMessageId);
}

// Who may attach to which message: the author to his own fresh message as
// to a new one, anybody else and any older message under the rule of
// existing messages; -1 is the requester's own latest message.
TEST_F(AttachmentEndToEndTest, AttachingTargetsTheMessageThatThePermissionWasJudgedFor)
{
    // bob posts after alice, yet -1 in alice's request resolves to alice's latest message, not to
    // the room's latest.
    const qint64 alicesFresh = postAs(m_aliceId, m_roomId, QStringLiteral("see the file"));
    const qint64 bobsLatest = postAs(m_bobId, m_roomId, QStringLiteral("mine came last"));
    const auto own = ask<CreateAttachmentResponse, CreateAttachmentRequest>(
            *m_alice, m_roomId, qint64(-1), QStringLiteral("x.bin"), qint64(5));
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->attachment().isNull()) << qPrintable(errorOf(own.get()));
    EXPECT_EQ(own->attachment().textMessageId(), alicesFresh);
    EXPECT_NE(own->attachment().textMessageId(), bobsLatest);

    // Within its first seconds the message takes files as a new one only from its author.
    m_bob->send(CreateAttachmentRequest(m_bob->nextRequestId(), m_roomId, alicesFresh, "x.bin", 5));
    EXPECT_EQ(refusalOf(*m_bob), "Permission denied: Requester is not the owner of this text message.");

    // root has posted nothing in the room, so -1 cannot be resolved, and the refusal names the
    // unresolved id.
    m_root->send(CreateAttachmentRequest(m_root->nextRequestId(), m_roomId, -1, "x.bin", 5));
    EXPECT_EQ(refusalOf(*m_root), "Permission denied: TextMessage not found by textMessageId=-1.");

    // carol is in no room of theirs: neither fresh nor old messages take her files.
    for (qint64 textMessageId : {alicesFresh, postOldAs(m_aliceId, QStringLiteral("old"))}) {
        m_carol->send(CreateAttachmentRequest(m_carol->nextRequestId(), m_roomId, textMessageId,
                                              "x.bin", 5));
        EXPECT_TRUE(refusalOf(*m_carol).startsWith("Permission denied"));
    }
}

// A file larger than the disk can take beside its reserve is refused before
// anything is created.
TEST_F(AttachmentEndToEndTest, AFileTheDiskCannotTakeIsRefused)
{
    using attachment_file_storage::AttachmentDiskSpace;
    // The volume reader is swapped for one that reports gib + 1000 as its first value. The local
    // struct's destructor clears it when the test ends, even when an ASSERT returns early, so
    // later tests get the default reader back.
    constexpr qint64 gib = qint64(1) << 30;
    struct RestoredVolumeReader
    {
        ~RestoredVolumeReader() { AttachmentDiskSpace::setVolumeReader({}); }
    } restored;
    AttachmentDiskSpace::setVolumeReader(
            [](const QString &) { return AttachmentDiskSpace::Volume {gib + 1000, 100 * gib}; });
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("files"));

    // With that reader a file of 1001 bytes is refused and one of 1000 bytes is accepted, and the
    // refused request leaves no attachment on the message.
    const auto refused = ask<CreateAttachmentResponse, CreateAttachmentRequest>(
            *m_alice, m_roomId, qint64(-1), QStringLiteral("big.bin"), qint64(1001));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->attachment().isNull());
    EXPECT_EQ(errorOf(refused.get()), "Not enough disk space on the server for a file of 1001 bytes");
    EXPECT_TRUE(m_engine->attachmentEngine()->selectAttachmentsByTextMessageId(textMessageId).isEmpty());

    const auto fits = ask<CreateAttachmentResponse, CreateAttachmentRequest>(
            *m_alice, m_roomId, qint64(-1), QStringLiteral("small.bin"), qint64(1000));
    ASSERT_TRUE(fits);
    EXPECT_FALSE(fits->attachment().isNull()) << qPrintable(errorOf(fits.get()));
}

// A message deleted with its files: the room hears of each file too, though
// the message is gone by the time the files' deletion is announced.
TEST_F(AttachmentEndToEndTest, DeletingAMessageTellsTheRoomOfItsFiles)
{
    // The attachment is created straight through the engine; bob's stream is drained so his
    // expectation only sees what the deletion causes.
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("with a file"));
    const qint64 attachmentId
            = m_engine->attachmentEngine()->createNewAttachment(textMessageId, "a.bin", 10).attachmentId();
    m_bob->messagesWithin(100);
    m_alice->send(DeleteTextMessageRequest(m_alice->nextRequestId(), textMessageId));
    const auto deleted = m_bob->expectPassingOver<AttachmentDeletedEvent>();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->attachmentId(), attachmentId);
    // No critical log line may come from announcing a file whose message is already gone.
    EXPECT_EQ(criticalCount(), 0) << qPrintable(logs().dump());
}

// alice stores arbitrary bytes as the thumbnail, the attachment's properties then report one, and
// bob, a member, reads the same bytes back. carol and root are refused both reading and setting
// it. A fresh attachment that never got a thumbnail yields "Cannot read attachment thumbnail".
TEST_F(AttachmentEndToEndTest, ThumbnailsAreKeptBesideTheFileForMembersOnly)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QString());
    const qint64 attachmentId = createOpened(*m_alice, textMessageId, randomBytes(100));
    const QByteArray png = QByteArrayLiteral("\x89PNG not really");
    EXPECT_EQ(errorOf(ask<SetAttachmentThumbnailResponse, SetAttachmentThumbnailRequest>(
                              *m_alice, attachmentId, png)
                              .get()),
              QString());
    EXPECT_TRUE(m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).properties().hasThumbnail());
    const auto thumbnail = ask<AttachmentThumbnailResponse, AttachmentThumbnailRequest>(*m_bob, attachmentId);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->thumbnailImageData(), png);

    for (TestClient *stranger : {m_carol.get(), m_root.get()}) {
        stranger->send(AttachmentThumbnailRequest(stranger->nextRequestId(), attachmentId));
        // A refused read comes as an error event, while a refused write comes as a response
        // carrying an error.
        EXPECT_TRUE(refusalOf(*stranger).startsWith("Permission denied"));
        EXPECT_FALSE(errorOf(ask<SetAttachmentThumbnailResponse, SetAttachmentThumbnailRequest>(
                                     *stranger, attachmentId, QByteArray("x"))
                                     .get())
                             .isEmpty());
    }
    const auto missing = ask<AttachmentThumbnailResponse, AttachmentThumbnailRequest>(
            *m_alice, createOpened(*m_alice, textMessageId, randomBytes(10)));
    EXPECT_EQ(errorOf(missing.get()), "Cannot read attachment thumbnail");
}

// A whitespace-only name is refused, and a padded one is stored trimmed. A move to a missing
// message is refused as a permission failure, while a move to withText succeeds. A list of the
// same id twice returns one attachment. Deleting both files keeps withText, which has text, and
// removes fileOnly along with its last file. A second delete of an already deleted file is refused
// as not found.
TEST_F(AttachmentEndToEndTest, RenamedMovedAndDeletedAttachmentsAndTheirMessages)
{
    const qint64 fileOnly = postAs(m_aliceId, m_roomId, QString());
    const qint64 withText = postAs(m_aliceId, m_roomId, QStringLiteral("keep me"));
    const qint64 first = createOpened(*m_alice, fileOnly, randomBytes(10));

    EXPECT_EQ(errorOf(ask<RenameAttachmentResponse, RenameAttachmentRequest>(*m_alice, first,
                                                                            QStringLiteral("  "))
                              .get()),
              "Attachment filename cannot be empty");
    EXPECT_EQ(errorOf(ask<RenameAttachmentResponse, RenameAttachmentRequest>(
                              *m_alice, first, QStringLiteral("  report.pdf "))
                              .get()),
              QString());
    EXPECT_EQ(m_engine->attachmentEngine()->findAttachmentByAttachmentId(first).fileName(), "report.pdf");

    m_alice->send(MoveAttachmentToAnotherTextMessageRequest(m_alice->nextRequestId(), first, 987654));
    EXPECT_TRUE(refusalOf(*m_alice).startsWith("Permission denied"));
    EXPECT_EQ(errorOf(ask<MoveAttachmentToAnotherTextMessageResponse,
                          MoveAttachmentToAnotherTextMessageRequest>(*m_alice, first, withText)
                              .get()),
              QString());
    EXPECT_EQ(m_engine->attachmentEngine()->findAttachmentByAttachmentId(first).textMessageId(), withText);

    // first now belongs to withText and is asked for twice, yet is listed once.
    const auto listed = ask<AttachmentsResponse, AttachmentsRequest>(*m_bob, QList<qint64>{first, first});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->attachments().size(), 1);

    // The message with text stays when its file goes; one with only files goes with the last.
    const qint64 second = createOpened(*m_alice, fileOnly, randomBytes(10));
    for (qint64 attachmentId : {first, second})
        EXPECT_EQ(errorOf(ask<DeleteAttachmentResponse, DeleteAttachmentRequest>(*m_alice, attachmentId).get()),
                  QString());
    EXPECT_FALSE(m_engine->textMessageEngine()->findTextMessageByTextMessageId(withText).isNull());
    EXPECT_TRUE(m_engine->textMessageEngine()->findTextMessageByTextMessageId(fileOnly).isNull());
    EXPECT_EQ(errorOf(ask<DeleteAttachmentResponse, DeleteAttachmentRequest>(*m_alice, first).get()),
              "Permission denied: Attachment not found by attachmentId=" + QString::number(first) + ".");
}

} // namespace
