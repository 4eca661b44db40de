#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A directory server that misbehaves on purpose, on a loopback port the OS
// picked: it accepts every bind (unless Silent) and answers every search as
// its mode says, on as many connections as clients open. Its BER is written
// by hand, not by the codec under test. Runs on the thread that makes it.
class HostileDirectoryServer
{
public:
    enum class Mode {
        // Answers nothing at all, not even a bind.
        Silent,
        // Entries for every search, until the client abandons it or closes
        // the connection; written as fast as the client reads them.
        EndlessEntries,
        // One entry whose "uid" attribute holds kEmptyValueCount empty
        // values (04 00 each) in one message, then a Done.
        EmptyValuesFrame,
        // One entry with an empty DN and the uid "bob", then a Done.
        EmptyDnEntry,
    };
    static constexpr qsizetype kEmptyValueCount = 1 << 21;

    explicit HostileDirectoryServer(Mode mode);
    ~HostileDirectoryServer();
    HostileDirectoryServer(const HostileDirectoryServer &) = delete;
    HostileDirectoryServer &operator=(const HostileDirectoryServer &) = delete;

    quint16 port() const { return m_server.serverPort(); }
    qint64 entriesSent() const { return m_entriesSent; }
    int searchesReceived() const { return m_searchesReceived; }
    int abandonsReceived() const { return m_abandonsReceived; }
    // The DN of every bind received, in order.
    QStringList boundDns() const { return m_boundDns; }
    int connectionsAccepted() const { return int(m_connections.size()); }
    int openConnections() const;
    // Whether every search received has ended for the client's part: it was
    // abandoned, or its connection is closed.
    bool areSearchesStopped() const;

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray received;
        // The search being streamed, 0 for none.
        int streamedMessageId = 0;
    };

    void accept();
    void read(Connection *connection);
    void answer(Connection *connection, int messageId, quint8 operation, const QByteArray &op);
    void answerSearch(Connection *connection, int messageId);
    void stream(Connection *connection);

    Mode m_mode;
    QTcpServer m_server;
    QList<Connection *> m_connections;
    qint64 m_entriesSent = 0;
    int m_searchesReceived = 0;
    int m_abandonsReceived = 0;
    QStringList m_boundDns;
};
