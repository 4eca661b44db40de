#pragma once

#include "attachments/AttachmentSet.h"
#include "storage_cache_impl/LruHash.h"

#include <QHash>
#include <QList>

namespace storage { class AttachmentDao; }

namespace storage_cache_impl {

// The most recently used attachments, whole, by id, and the attachment ids
// of each text message asked about (an empty list too). A missing attachment
// is never remembered.
class AttachmentHash
{
public:
    static constexpr qint64 capacity = 1024;

    // The DAO is not owned.
    explicit AttachmentHash(storage::AttachmentDao *source);

    // Read-through.
    persistent_data_entities::Attachment find(qint64 attachmentId);
    // Only what is kept, without a DAO call; the null attachment on a miss.
    persistent_data_entities::Attachment get(qint64 attachmentId);
    void insert(const persistent_data_entities::Attachment &attachment);
    void remove(qint64 attachmentId);

    void onAttachmentInsertedOrDeleted(const persistent_data_entities::Attachment &attachment);
    // Drops both messages' id lists when the attachment moved.
    void onAttachmentUpdated(const persistent_data_entities::Attachment &newAttachment,
                             const persistent_data_entities::Attachment &oldAttachment);

    // One find per id in list order, missing ones skipped; ascending, each once.
    persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds);
    persistent_data_entities::AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId);

    void clear();
    QString toString() const;

private:
    storage::AttachmentDao *m_source;
    LruHash<persistent_data_entities::Attachment> m_hash;
    QHash<qint64, QList<qint64>> m_textMessageIdToAttachmentIdsMap;
};

} // namespace storage_cache_impl
