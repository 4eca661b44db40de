#pragma once

#include "enumerations/IssueStatus.h"
#include "enumerations/IssueType.h"
#include "enumerations/TextMessagePriority.h"
#include "text_messages/DateTimeDuration.h"
#include "text_messages/TextMessageReadTimestamps.h"
#include "text_messages/TextMessageUserReactions.h"

namespace persistent_data_entities {

// Everything about a message beyond its keys, type, markup and text; one
// ArgMap blob that the clients read as well.
class TextMessageProperties
{
public:
    TextMessageProperties() = default;

    TextMessagePriority priority() const { return m_priority; }
    void setPriority(TextMessagePriority priority) { m_priority = priority; }
    qint64 lastEditedUtcMillis() const { return m_lastEditedUtcMillis; }
    void setLastEditedUtcMillis(qint64 utcMillis) { m_lastEditedUtcMillis = utcMillis; }
    const TextMessageReadTimestamps &textMessageReadTimestamps() const
    {
        return m_textMessageReadTimestamps;
    }
    void setTextMessageReadTimestamps(const TextMessageReadTimestamps &timestamps)
    {
        m_textMessageReadTimestamps = timestamps;
    }
    IssueType issueType() const { return m_issueType; }
    void setIssueType(IssueType issueType) { m_issueType = issueType; }
    IssueStatus issueStatus() const { return m_issueStatus; }
    void setIssueStatus(IssueStatus issueStatus) { m_issueStatus = issueStatus; }
    const QList<qint64> &issueAssignees() const { return m_issueAssignees; }
    void setIssueAssignees(const QList<qint64> &userIds) { m_issueAssignees = userIds; }
    const DateTimeDuration &dateTimeDuration() const { return m_dateTimeDuration; }
    void setDateTimeDuration(const DateTimeDuration &value) { m_dateTimeDuration = value; }
    qint64 repliedToTextMessageId() const { return m_repliedToTextMessageId; }
    void setRepliedToTextMessageId(qint64 textMessageId)
    {
        m_repliedToTextMessageId = textMessageId;
    }
    const TextMessageUserReactions &userReactions() const { return m_userReactions; }
    void setUserReactions(const TextMessageUserReactions &reactions)
    {
        m_userReactions = reactions;
    }

    bool operator==(const TextMessageProperties &) const = default;

    // Bytes that are no ArgMap, and missing keys, give the defaults without a
    // log line; an enumeration value outside its table is logged by its
    // fromInt and gives the same default.
    static TextMessageProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    // Decodes only the read times, for scans over many messages.
    static TextMessageReadTimestamps
    textMessageReadTimestampsFromByteArray(const QByteArray &propertiesBlob);
    QString toString() const;

private:
    struct BlobKeys;

    TextMessagePriority m_priority = TextMessagePriority::Normal;
    qint64 m_lastEditedUtcMillis = 0;
    TextMessageReadTimestamps m_textMessageReadTimestamps;
    IssueType m_issueType = IssueType::Task;
    IssueStatus m_issueStatus = IssueStatus::Backlog;
    QList<qint64> m_issueAssignees;
    DateTimeDuration m_dateTimeDuration;
    qint64 m_repliedToTextMessageId = -1;
    TextMessageUserReactions m_userReactions;
};

} // namespace persistent_data_entities
