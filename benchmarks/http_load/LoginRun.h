#pragma once

#include <QList>
#include <QString>

// One Web API login as the load sends it.
struct LoginTry
{
    QString userName;
    QString password;
    // The local address it leaves from (any 127.x.y.z works on the loopback
    // interface); empty for the system's choice.
    QString fromAddress;
};

// What one run of logins did.
struct LoginFigures
{
    bool ok = false; // curl ended well and reported every login
    int succeeded = 0; // answered 200
    double wallSeconds = 0;
    // The server process's processor time over the run; -1 when unknown.
    double serverCpuSeconds = -1;
    // Per login, in order when they ran one at a time: from the request
    // about to be sent to the answer's first byte, so without the TLS
    // handshake.
    QList<double> answerMillis;

    double loginsPerSecond() const { return wallSeconds > 0 ? succeeded / wallSeconds : 0; }
};

// POSTs each try to url (a login path) with one curl process, at most
// parallel at once over kept-alive connections; serverPid is sampled for
// its processor time.
LoginFigures runLogins(const QString &url, const QList<LoginTry> &tries, int parallel,
                       qint64 serverPid);
// The middle value (the mean of the two middle ones); 0 for none.
double median(QList<double> values);
