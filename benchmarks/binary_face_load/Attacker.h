#pragma once

#include <QByteArray>
#include <QObject>

class QSslSocket;
class QTimer;

// One hostile client of the binary protocol over its own TLS connection,
// doing one of the things the server must bound. It lives on the thread
// that made it.
class Attacker : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        // Begins a frame of frameSize bytes, sends all of it but 4 KiB, then
        // a byte every 20 s; a client logs in first as its own user.
        StrangerFrame,
        ClientFrame,
        // Pipelines requests that are refused before a login and reads none
        // of the answers.
        UnreadAnswers,
        // Hand-shakes and pings every 20 s, never logging in.
        PingingStranger,
    };

    Attacker(Kind kind, int number, qint32 frameSize, QObject *parent);

    void start(quint16 port);
    bool isConnected() const;
    // The client's login was answered with success.
    bool isLoggedIn() const { return m_isLoggedIn; }

private:
    void onEncrypted();
    void onReadyRead();
    void sendMore();
    void onTick();

    Kind m_kind;
    int m_number;
    qint32 m_frameSize;
    QSslSocket *m_socket;
    QTimer *m_tickTimer;
    QByteArray m_inBuffer;
    qint64 m_payloadLeft = -1;
    bool m_isLoggedIn = false;
    int m_requestId = 0;
};
