#pragma once

#include "prime/ToStringBuilder.h"

#include <QString>

namespace persistent_data_entities {

// One file transfer between a local file and an attachment; the upload and
// download tasks differ only in their state enumeration and class name.
template<typename Task, typename State> class AttachmentTransferTask
{
public:
    AttachmentTransferTask() = default;
    AttachmentTransferTask(qint64 attachmentId, const QString &filePathName, State state)
        : m_isNull(false)
        , m_attachmentId(attachmentId)
        , m_filePathName(filePathName)
        , m_state(state)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString &filePathName() const { return m_filePathName; }
    State state() const { return m_state; }

    QString toString() const
    {
        return ToStringBuilder(QString::fromLatin1(Task::className))
            .addBool("m_isNull", m_isNull)
            .addInt64("m_attachmentId", m_attachmentId)
            .addString("m_filePathName", m_filePathName)
            .addString("m_state.name()", m_state.name())
            .toString();
    }

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    State m_state = State::Active;
};

} // namespace persistent_data_entities
