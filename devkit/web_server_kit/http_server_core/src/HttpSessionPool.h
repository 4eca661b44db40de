#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class GreenTimer;
class HttpSession;

// The sessions of one HttpServer by id. Every sweepIntervalMillis it deletes
// the sessions idle for more than maxIdleMillis (exactly that long is not
// yet expired). The pool does not own the sessions it holds otherwise: its
// destruction leaves them alone.
class HttpSessionPool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 sweepIntervalMillis = 60000;
    static constexpr qint64 maxIdleMillis = 1800000;

    explicit HttpSessionPool(QObject *parent);

    // Holds the session under its id until it is swept or destroyed.
    void add(HttpSession *session);
    // Null when there is none.
    HttpSession *find(const QString &id) const { return m_sessions.value(id); }
    int count() const { return int(m_sessions.size()); }

public slots:
    void service();
    void onHttpSessionIsAboutToBeDestroyed(HttpSession *session);

private:
    QHash<QString, HttpSession *> m_sessions;
    GreenTimer *m_timer;
};
