#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// The Python WebSocket client websocket_peer.py, next to this file, as a
// test drives it: it connects at construction and reports what happens line
// by line, which next() reads while the event loop (and with it the server)
// runs. A peer that never ran, or ends badly, fails the test.
class WebSocketPeer
{
public:
    struct Report
    {
        // "open", "frame", "ping", "closed" or "refused".
        QString event;
        // The frame's text, exactly as it came.
        QString text;
        // Of "closed": the close frame's code (0 without one) and reason.
        int code = 0;
        QString reason;
    };

    // Whether the peer also reports "ping" once it has sent the answer to one.
    enum class Pings { Answered, AnsweredAndReported };

    // cookieHeader: the whole Cookie header value; empty sends none.
    WebSocketPeer(const QString &url, const QByteArray &cookieHeader,
                  Pings pings = Pings::Answered);
    // Makes the peer close the WebSocket first if it is still open.
    ~WebSocketPeer();

    // The next report; null (and a failure) when none comes in the time.
    std::optional<Report> next(int timeoutMs = 10000);
    // Nothing is reported within the time: keep it short.
    bool expectNothing(int timeoutMs);
    // The peer closes the WebSocket itself: it reports "closed" next.
    void finish();

private:
    std::optional<Report> takeReport();

    QProcess m_process;
    QByteArray m_output;
};
