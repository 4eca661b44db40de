#pragma once

#include <QObject>

// In cloud mode, the server's end of the control channel to its controlling
// host: it keeps the channel up, pings the host and carries out its
// commands. Main thread only.
class HalvexServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
};
