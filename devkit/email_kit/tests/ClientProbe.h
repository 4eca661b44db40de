/*
 * Records each finished send a client reports as its tag and numeric error value, in arrival
 * order, and lets a test run the event loop until enough have arrived.
 */
#pragma once

#include "SmtpClient.h"

#include "test_support/WaitUntil.h"

#include <QList>
#include <QPair>

// Records what a client reports, in order.
class ClientProbe
{
public:
    explicit ClientProbe(SmtpClient *client)
    {
        // The client is the context object, so the lambda is disconnected once the client is
        // destroyed.
        QObject::connect(client, &SmtpClient::mailMessageSendingFinished, client,
                         [this](const QString &tag, SmtpClientError error) {
                             m_finished.append({tag, error.value()});
                         });
    }

    using Finished = QPair<QString, int>;
    const QList<Finished> &finished() const { return m_finished; }
    bool waitForFinished(qsizetype count)
    {
        // Holds as soon as at least count finishes were recorded, so extra finishes do not make
        // the wait fail.
        return test_support::waitUntil([&] { return m_finished.size() >= count; });
    }

private:
    QList<Finished> m_finished;
};
