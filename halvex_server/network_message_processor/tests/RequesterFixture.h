#pragma once

#include "MessageSamples.h"
#include "ProcessorFixture.h"

#include <QList>
#include <QString>

// Five requesters around the public room Workshop: alice is an active
// administrator and a member, dave its moderator, bob and erin plain
// members, carol a member of no room whose own global rights are all denied.
// bob wrote the room's message, which carries one attachment. Each user's
// password is his name followed by "-pw".
class RequesterFixture : public ProcessorFixture
{
protected:
    void SetUp() override;

    // alice, dave, bob, erin, carol: the order of every decision string.
    QList<qint64> requesters() const;
    static QString passwordOf(const QString &userName);
    // The room, bob's message and its attachment, and the given user.
    SampleIds sampleIdsFor(qint64 targetUserId) const;

    qint64 m_aliceId = 0;
    qint64 m_daveId = 0;
    qint64 m_bobId = 0;
    qint64 m_erinId = 0;
    qint64 m_carolId = 0;
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
    qint64 m_attachmentId = 0;
};
