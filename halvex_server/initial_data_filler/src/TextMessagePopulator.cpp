/*
 * Creates text messages, up to 1000 per step. The constructor takes and shuffles the room ids
 * once, and prepare() opens the text source. For each message the code derives a creation time
 * from the running count, adds optional edit times, picks a room, read times, a reply parent, an
 * author and, for some top-level messages, issue data. Two per-room lists link the messages: the
 * recent top-level ids and the active discussion parents. pickDiscussionParent uses both lists to
 * choose reply parents.
 */
#include "TextMessagePopulator.h"

#include "RandomDraw.h"
#include "TestDataFillerContext.h"
#include "TextSource.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "misc/PercentFormat.h"
#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "rooms/RoomSet.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using namespace persistent_data_entities;

namespace initial_data_filler_impl {

namespace {

// These are 365 days, 7 days and 1 hour in milliseconds, plus the caps on the two per-room lists.
constexpr qint64 yearMillis = 31536000000;
constexpr qint64 weekMillis = 604800000;
constexpr qint64 hourMillis = 3600000;
constexpr qsizetype maxRecentTopLevelIds = 100;
constexpr qsizetype maxDiscussionParentIds = 50;

// Uniform in [0, span); 0 for an empty span.
qint64 uniformOffset(qint64 span)
{
    return span > 0 ? QRandomGenerator::global()->bounded(span) : 0;
}

// The list must not be empty, because uniformIndex asserts that count is positive.
template<typename T>
const T &randomElement(const QList<T> &list)
{
    return list.at(uniformIndex(list.size()));
}

} // namespace

TextMessagePopulator::TextMessagePopulator(TestDataFillerContext *context, QObject *parent)
    : Populator(context, Pacing::TimerInterval, 10, parent)
    , m_roomIds(shuffled(context->engine()->roomEngine()->allRooms().roomIds().list()))
{
}

TextMessagePopulator::~TextMessagePopulator() = default;

void TextMessagePopulator::prepare()
{
    m_textSource = std::make_unique<TextSource>(m_context->config().textsDirs());
}

void TextMessagePopulator::createNext1000TextMessages()
{
    const int total = m_context->config().totalNumberOfTextMessages();
    // When the total is 0 or less and there is no room, the first check in the loop finishes with
    // "Done." instead.
    if (total > 0 && m_roomIds.isEmpty()) {
        qCritical() << "No text messages made: there is no room to put them in";
        finish();
        return;
    }
    for (int i = 0; i < 1000; ++i) {
        // The check comes before the increment, so at most total messages are made. Example: a
        // total of 2500 makes 1000, then 1000, then 500 messages, and the third step finishes when
        // i reaches 500.
        if (m_count >= total) {
            qDebug() << "Done.";
            finish();
            return;
        }
        ++m_count;
        // The count is raised first, so createTextMessage sees the values 1 to total.
        createTextMessage(m_textSource->nextText());
    }
    qDebug().noquote() << m_count << "text messages created; " << formatPercent(m_count, total);
}

void TextMessagePopulator::createTextMessage(const QString &text)
{
    const int total = m_context->config().totalNumberOfTextMessages();
    const qint64 now = Clock::current().utcMillis();
    // The first message almost a year back, the last one now.
    const qint64 created = now - qint64((1.0 - double(m_count) / total) * double(yearMillis));
    qint64 edited = created;
    // The times are ordered so that created <= edited <= lastModified. Each edit adds up to a
    // week.
    if (RandomUtil::randomBool(0.2))
        edited += uniformOffset(weekMillis);
    qint64 lastModified = edited;
    if (RandomUtil::randomBool(0.2))
        lastModified += uniformOffset(weekMillis);

    const qint64 roomId = randomRoomId();
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(edited);
    properties.setTextMessageReadTimestamps(readTimestamps(roomId, created));
    // A parent id of 0 marks a top-level message.
    const qint64 parentId = RandomUtil::randomBool(0.5) ? pickDiscussionParent(roomId) : 0;
    const QList<qint64> authors = randomRoomMemberIds(roomId, 1, 1);
    // A room without members gives the author id -1.
    const qint64 authorId = authors.isEmpty() ? -1 : authors.first();

    engine::TextMessageEngine *messages = m_context->engine()->textMessageEngine();
    const qint64 textMessageId = messages->nextTextMessageId();
    TextMessageType type = TextMessageType::Regular;
    // Only top-level messages become parent candidates or issues. Replies always stay Regular.
    if (parentId == 0) {
        rememberTopLevelTextMessage(roomId, textMessageId);
        if (RandomUtil::randomBool(0.2))
            makeIssue(&type, &properties, roomId);
    }
    messages->createTextMessage(TextMessage(textMessageId, authorId, roomId, parentId, type,
                                            TextMarkupType::TextPlain, text, properties, created,
                                            lastModified));
}

TextMessageReadTimestamps TextMessagePopulator::readTimestamps(qint64 roomId,
                                                               qint64 createdUtcMillis) const
{
    // Within the hour after creation, never after now.
    const qint64 now = Clock::current().utcMillis();
    // The span is at least 1. Example: created 10 minutes before now gives a span of 10 minutes.
    // Created exactly now gives a span of 1, so the read time equals the creation time.
    const qint64 span = std::max(createdUtcMillis + 1, std::min(createdUtcMillis + hourMillis, now))
                        - createdUtcMillis;
    TextMessageReadTimestamps timestamps;
    for (qint64 userId : m_context->engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId)) {
        // About one member in fifty gets no read timestamp.
        if (!RandomUtil::randomBool(0.02))
            timestamps.insert(userId, createdUtcMillis + uniformOffset(span));
    }
    return timestamps;
}

// Rooms early in the shuffled list get most messages.
qint64 TextMessagePopulator::randomRoomId() const
{
    const double u = uniformDouble();
    // Cubing u biases the draw towards the front of the list. With 100 rooms, u = 0.5 gives index
    // 12, so half of all draws land in the first 12.5 rooms. Because u < 1, the index always stays
    // below the size.
    return m_roomIds.at(qsizetype(double(m_roomIds.size()) * u * u * u));
}

QList<qint64> TextMessagePopulator::randomRoomMemberIds(qint64 roomId, int minimum,
                                                        int maximum) const
{
    QList<qint64> members = m_context->engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    if (maximum <= 0 || members.isEmpty())
        return {};
    // The count lies in [minimum, maximum], and the room's member count caps it. Example: (0, 5)
    // gives 0 to 5 ids, returned in ascending order.
    const qint64 count = minimum + uniformOffset(qint64(maximum) - minimum + 1);
    QList<qint64> chosen;
    while (chosen.size() < count && !members.isEmpty())
        chosen.append(takeRandom(&members));
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

qint64 TextMessagePopulator::pickDiscussionParent(qint64 roomId)
{
    // recent is a copy taken with value(). operator[] below inserts an empty active list for a
    // room it has not seen yet.
    const QList<qint64> recent = m_recentTopLevelIds.value(roomId);
    QList<qint64> &active = m_discussionParentIds[roomId];
    // In one case out of ten a recent top-level message is drawn, which can start a new
    // discussion. Otherwise an active one is drawn. While a room's active list is empty, this path
    // returns 0, so the message becomes top-level.
    const QList<qint64> &source = RandomUtil::randomBool(0.1) ? recent : active;
    if (source.isEmpty() || recent.isEmpty())
        return 0;
    qint64 parentId = randomElement(source);
    // A parent that has dropped out of the last 100 top-level ids is replaced by a recent one.
    if (!recent.contains(parentId))
        parentId = randomElement(recent);
    if (!active.contains(parentId)) {
        active.append(parentId);
        // The active list keeps the newest 50 parents and drops the oldest first.
        while (active.size() > maxDiscussionParentIds)
            active.removeFirst();
    }
    return parentId;
}

void TextMessagePopulator::rememberTopLevelTextMessage(qint64 roomId, qint64 textMessageId)
{
    QList<qint64> &recent = m_recentTopLevelIds[roomId];
    recent.append(textMessageId);
    // Only the last 100 top-level messages per room stay eligible as parents.
    while (recent.size() > maxRecentTopLevelIds)
        recent.removeFirst();
}

void TextMessagePopulator::makeIssue(TextMessageType *type, TextMessageProperties *properties,
                                     qint64 roomId) const
{
    static const QList<IssueType> issueTypes = {
        IssueType::Task,  IssueType::Subtask,        IssueType::Bug,         IssueType::Epic,
        IssueType::Story, IssueType::FeatureRequest, IssueType::MergeRequest};
    static const QList<IssueStatus> issueStatuses = {
        IssueStatus::Backlog,  IssueStatus::ToDo, IssueStatus::InProgress,
        IssueStatus::ToVerify, IssueStatus::Done, IssueStatus::Declined};
    *type = TextMessageType::Issue;
    // The type and status are uniform draws from the lists above. Up to five members are assigned.
    properties->setIssueType(randomElement(issueTypes));
    properties->setIssueStatus(randomElement(issueStatuses));
    properties->setIssueAssignees(randomRoomMemberIds(roomId, 0, 5));
}

} // namespace initial_data_filler_impl

#include "moc_TextMessagePopulator.cpp"
