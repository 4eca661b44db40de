#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT, the ways a service manager or a console asks a
// process to end, into a signal of the main thread's event loop, so that the
// server is taken down in order instead of being cut off. The signal handler
// only writes one byte into a socket pair: nothing else is safe there.
//
// One instance at a time; it replaces the handlers of the two signals while
// it lives and puts the previous ones back when destroyed.
class QuitSignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignalNotifier(QObject *parent);
    ~QuitSignalNotifier() override;

signals:
    // Once per arriving signal; "Quitting..." is logged first.
    void quitRequested();

private slots:
    void onActivated();

private:
    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
