#pragma once

#include <QCoreApplication>

class HalvexServerInstance;
class QuitSignalNotifier;

// The server process's application object: it names the main thread, reads
// the command line (ending the process on an error) and blanks the password
// in it, configures the logger and starts the server over its storage
// directory. A failed start-up step ends the event loop with exit code 1 as
// soon as it runs. SIGTERM and SIGINT quit the event loop; the destructor
// then takes the server down.
class HalvexServerApp : public QCoreApplication
{
public:
    HalvexServerApp(int &argc, char **argv);
    ~HalvexServerApp() override;

    // A database failure while one event is handled is logged and that event
    // counts as not handled; the server goes on.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QuitSignalNotifier *m_quitSignalNotifier = nullptr;
    HalvexServerInstance *m_instance = nullptr;
};

// Ends the event loop with the code as soon as it runs.
void exitLater(int exitCode);
