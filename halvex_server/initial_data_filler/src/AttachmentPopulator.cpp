/*
 * Each event-loop turn picks a random text message and attaches the next two to four files of the
 * AttachmentFileList to it, until the configured total is reached. Each attachment is created
 * through the attachment engine, then updated to the downloadable state with its SHA-1 checksum
 * and modification time, and its bytes are written to the attachment file storage. The populator
 * finishes when the total is reached, when there is no file or no message, or when every file in
 * turn has failed to read.
 */
#include "AttachmentPopulator.h"

#include "RandomDraw.h"
#include "TestDataFillerContext.h"

#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "misc/FileUtil.h"
#include "misc/PercentFormat.h"
#include "prime/Clock.h"
#include "rooms/RoomSet.h"

#include <QCryptographicHash>
#include <QDebug>

#include <cmath>

using namespace persistent_data_entities;

namespace initial_data_filler_impl {

// The pacing is one step per event-loop turn, so the interval 0 passed here is not used.
AttachmentPopulator::AttachmentPopulator(TestDataFillerContext *context, QObject *parent)
    : Populator(context, Pacing::EventLoopTurn, 0, parent)
    , m_files(context->config().attachmentsDirs())
{
}

void AttachmentPopulator::createNextAttachment()
{
    const int total = m_context->config().totalNumberOfAttachments();
    if (m_count >= total) {
        finish();
        return;
    }
    if (m_files.size() == 0) {
        qCritical() << "No attachments made: no file found in" << "attachments_dirs";
        finish();
        return;
    }
    const qint64 textMessageId = randomTextMessageId();
    if (textMessageId == -1) {
        qCritical() << "No attachments made: there is no text message to attach them to";
        finish();
        return;
    }
    // Two files with probability 11/90, three 34/90, four 45/90.
    const int filesOfMessage = int(std::log(10.0 + double(QRandomGenerator::global()->bounded(90))));
    // The total can be reached in the middle of a message, which then gets fewer files.
    for (int i = 0; i < filesOfMessage && m_count < total; ++i) {
        if (createAttachment(textMessageId, m_files.nextFile())) {
            m_unreadableInARow = 0;
        } else if (++m_unreadableInARow >= m_files.size()) {
            qCritical() << "No attachments made: none of the files can be read";
            finish();
            return;
        }
    }
}

bool AttachmentPopulator::createAttachment(qint64 textMessageId, const QFileInfo &file)
{
    QByteArray content;
    if (!FileUtil::readAll(file.absoluteFilePath(), &content)) {
        qCritical() << "Cannot read file:" << file.absoluteFilePath();
        return false;
    }
    engine::AttachmentEngine *attachments = m_context->engine()->attachmentEngine();
    const Attachment created
        = attachments->createNewAttachment(textMessageId, file.fileName(), content.size());
    if (!created.isNull()) {
        attachments->updateAttachment(Attachment(
            created.attachmentId(), created.textMessageId(), created.roomId(),
            AttachmentState::ReadyForDownloadFromServerToClient, created.fileName(),
            created.fileSize(), QCryptographicHash::hash(content, QCryptographicHash::Sha1),
            created.properties(), created.createdUtcMillis(), Clock::current().utcMillis()));
        attachment_file_storage::AttachmentFileStorage::instance(m_context->server())
            ->writeAttachmentFile(created.attachmentId(), content);
    }
    // A null result from the engine is still counted and returns true, so it does not add to the
    // unreadable run.
    ++m_count;
    if (m_count % 100 == 0) {
        qDebug().noquote() << m_count << "attachments created;"
                           << formatPercent(m_count, m_context->config().totalNumberOfAttachments());
    }
    return true;
}

// A uniformly drawn room among those with messages, then one of its messages.
qint64 AttachmentPopulator::randomTextMessageId() const
{
    engine::Engine *engine = m_context->engine();
    for (qint64 roomId : shuffled(engine->roomEngine()->allRooms().roomIds().list())) {
        const QList<qint64> textMessageIds = engine->textMessageEngine()
                                                 ->textMessageIdToLastModifiedMap(roomId)
                                                 .entityIdToLastModifiedUtcMillis.keys();
        if (!textMessageIds.isEmpty())
            return textMessageIds.at(uniformIndex(textMessageIds.size()));
    }
    // -1 when no room holds a text message, including when there is no room at all.
    return -1;
}

} // namespace initial_data_filler_impl

#include "moc_AttachmentPopulator.cpp"
