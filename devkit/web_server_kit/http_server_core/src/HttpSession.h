#pragma once

#include <QObject>
#include <QString>

// A server-side session: a random id of 40 lower-case hex characters (20
// bytes from the CSPRNG) and the time it was created, in UTC milliseconds
// of the clock in force.
class HttpSession : public QObject
{
    Q_OBJECT

public:
    explicit HttpSession(QObject *parent = nullptr);
    // Emits isAboutToBeDestroyed first.
    ~HttpSession() override;

    const QString &id() const { return m_id; }
    qint64 lastAccessTime() const { return m_lastAccessTime; }

signals:
    void isAboutToBeDestroyed(HttpSession *session);

private:
    QString m_id;
    qint64 m_lastAccessTime;
};
