/*
 * Deletes messages together with their reply trees and attachments, each reply before its parent,
 * using an explicit stack. Each PendingDeletion is visited twice: first to push its unseen
 * replies, then to delete it once those replies are gone. m_reached and the per-room chart cache
 * persist across deleteTextMessage calls on the same object. A run over many ids therefore loads
 * each room's chart once and never deletes a message twice.
 */
#include "engine_impl/TextMessageDeletion.h"

#include "engine/AttachmentEngine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageDeletedEngineEvent.h"

#include "storage/AttachmentDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"

#include <QDebug>

#include <utility>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// A message on the walk's stack; its replies are pushed when it is first seen
// and it is deleted when it comes up again.
struct PendingDeletion
{
    TextMessage textMessage;
    // False on the first visit, while the replies still have to be pushed.
    bool repliesPushed = false;
};

} // namespace

TextMessageDeletion::TextMessageDeletion(storage::Storage *storage,
                                         engine::AttachmentEngine *attachmentEngine,
                                         Announce announce)
    : m_storage(storage)
    , m_attachmentEngine(attachmentEngine)
    , m_announce(std::move(announce))
{
}

void TextMessageDeletion::deleteTextMessage(qint64 textMessageId)
{
    storage::TextMessageDao *dao = m_storage->textMessageDao();
    const TextMessage root = dao->findTextMessageByTextMessageId(textMessageId);
    if (root.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(textMessageId);
        return;
    }
    // Marked before the walk, so a reply chain that leads back to the root stops here.
    m_reached.insert(textMessageId);
    QList<PendingDeletion> stack {{root}};
    while (!stack.isEmpty()) {
        if (stack.last().repliesPushed) {
            deleteOne(stack.takeLast().textMessage);
            continue;
        }
        stack.last().repliesPushed = true;
        // Copied rather than referenced, because appending replies below may reallocate the stack.
        const TextMessage parent = stack.last().textMessage;
        const FlatSet<qint64> replyIds
            = chartOfRoom(parent.roomId()).childTextMessageIds(parent.textMessageId());
        // Pushed from the highest id down, so that the lowest is deleted first.
        for (auto it = replyIds.list().crbegin(); it != replyIds.list().crend(); ++it) {
            // A message reached earlier in this run, from this root or from another id, is
            // skipped. Example: root 10 with replies 12 and 15 pushes 15 then 12, so deletion runs
            // 12, 15, 10.
            if (m_reached.contains(*it))
                continue;
            m_reached.insert(*it);
            const TextMessage reply = dao->findTextMessageByTextMessageId(*it);
            if (reply.isNull())
                qCritical().noquote() << engine::textMessageNotFoundText(*it);
            else
                stack.append({reply});
        }
    }
}

// The chart is read once per room and run and is not refreshed after deletions; m_reached keeps
// its stale reply ids from being visited again.
const DiscussionChart &TextMessageDeletion::chartOfRoom(qint64 roomId)
{
    auto it = m_chartByRoomId.find(roomId);
    if (it == m_chartByRoomId.end())
        it = m_chartByRoomId.insert(roomId,
                                    m_storage->textMessageDao()->discussionChartByRoomId(roomId));
    return *it;
}

void TextMessageDeletion::deleteOne(const TextMessage &textMessage)
{
    const qint64 textMessageId = textMessage.textMessageId();
    const AttachmentSet attachments
        = m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
    for (const Attachment &attachment : attachments)
        m_attachmentEngine->deleteAttachment(attachment.attachmentId());
    // Attachments are removed first, then the row, and the event is announced only after both.
    m_storage->textMessageDao()->deleteTextMessageByTextMessageId(textMessageId);
    m_announce(engine::TextMessageDeletedEngineEvent(textMessage));
}

} // namespace engine_impl
