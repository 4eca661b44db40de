#pragma once

#include "HttpFixture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Two rooms over the Web API: alice belongs to both, bob to the first only.
// Requests go through curl with Basic credentials; answers are read whole,
// the header block of the final answer included.
class WebApiFilesFixture : public HttpFixture
{
protected:
    struct Answer
    {
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first value of the header, compared without regard to case;
        // null when missing.
        QByteArray header(const QByteArray &name) const;
        QJsonObject json() const;
    };

    void SetUp() override;

    // curl as the user with the arguments after the credentials; the URL is
    // among the arguments.
    Answer curlAs(const QString &userName, const QStringList &arguments);
    Answer getAs(const QString &userName, const QString &path, const QStringList &options = {});

    // An attachment of a message of alice in the room, stored with its file
    // and ready for download; its id.
    qint64 storedAttachment(qint64 roomId, const QString &fileName, const QByteArray &content);
    QString attachmentFilePath(qint64 attachmentId) const;
    // "/api/v1/attachments/<id>/<the name percent-encoded>"
    static QString downloadPath(qint64 attachmentId, const QString &fileName);

    static constexpr const char *password = "Files-and-rooms-7";
    qint64 m_alice = 0;
    qint64 m_bob = 0;
    qint64 m_roomA = 0;
    qint64 m_roomB = 0;

private:
    int m_curlRuns = 0;
};
