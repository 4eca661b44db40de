#pragma once

#include <QList>
#include <QObject>

#include <deque>
#include <memory>
#include <vector>

class QTimer;

// A share of the load's clients on a thread of its own: TLS connections of
// the binary protocol, each logged in as its own user, kept alive by a ping
// every 10 s as idle clients keep theirs. Lives on its thread; the main
// thread talks to it through queued and blocking queued calls.
class ClientGroup : public QObject
{
    Q_OBJECT

public:
    // Users are numbered from 1 ("user1").
    ClientGroup(const QList<int> &userNumbers, QObject *parent = nullptr);
    ~ClientGroup() override;

    // Each of these runs on the group's thread.
    // Connects and logs in every client that is not logged in, with at most
    // maxInFlight of them between connecting and their login's answer.
    void logIn(quint16 port, int maxInFlight);
    int loggedInCount() const { return m_loggedInCount; }
    // Logins the server refused; they are not tried again.
    int refusedCount() const { return m_refusedCount; }
    // Connections that closed before their login was answered; each is
    // tried again at once.
    int droppedCount() const { return m_droppedCount; }
    int connectedCount() const;
    // Each logged-in client sends this many pings at once.
    void sendPings(int pingsPerClient);
    qint64 pongCount() const { return m_pongCount; }

private:
    struct Client;

    void connectNext();
    void onReadyRead(Client *client);
    void onDisconnected(Client *client);
    void onLoginAnswered(Client *client, bool isSuccess);

    std::vector<std::unique_ptr<Client>> m_clients;
    QTimer *m_pingTimer = nullptr;
    quint16 m_port = 0;
    int m_maxInFlight = 0;
    int m_inFlight = 0;
    std::deque<Client *> m_waiting;
    int m_loggedInCount = 0;
    int m_refusedCount = 0;
    int m_droppedCount = 0;
    qint64 m_pongCount = 0;
};
