#pragma once

#include "Populator.h"

#include "text_messages/TextMessage.h"

#include <QHash>
#include <QList>

#include <memory>

namespace initial_data_filler_impl {

class TextSource;

// The configured number of text messages, up to 1000 per step, spread over
// the past year up to now: texts from the text files, rooms drawn with a
// strong bias towards a few, authors and readers among the members, about
// half of them replies that mostly go on with a recent discussion, and one
// in five top-level messages an issue. Without any room no message can be
// placed: that is logged and nothing is made.
class TextMessagePopulator : public Populator
{
    Q_OBJECT

public:
    explicit TextMessagePopulator(TestDataFillerContext *context, QObject *parent = nullptr);
    ~TextMessagePopulator() override;

private slots:
    void createNext1000TextMessages();

private:
    void prepare() override;
    void step() override { createNext1000TextMessages(); }
    void createTextMessage(const QString &text);
    qint64 randomRoomId() const;
    QList<qint64> randomRoomMemberIds(qint64 roomId, int minimum, int maximum) const;
    qint64 pickDiscussionParent(qint64 roomId);
    void rememberTopLevelTextMessage(qint64 roomId, qint64 textMessageId);
    void makeIssue(persistent_data_entities::TextMessageType *type,
                   persistent_data_entities::TextMessageProperties *properties, qint64 roomId) const;
    persistent_data_entities::TextMessageReadTimestamps readTimestamps(qint64 roomId,
                                                                       qint64 createdUtcMillis) const;

    std::unique_ptr<TextSource> m_textSource;
    int m_count = 0;
    QHash<qint64, QList<qint64>> m_recentTopLevelIds;
    QHash<qint64, QList<qint64>> m_discussionParentIds;
    QList<qint64> m_roomIds;
};

} // namespace initial_data_filler_impl
