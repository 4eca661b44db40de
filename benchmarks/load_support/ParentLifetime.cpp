/*
 * Watches standard input with a socket notifier and quits the event loop once a read returns end
 * of file or an error.
 */
#include "ParentLifetime.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

namespace load_support {

void runUntilStandardInputCloses()
{
    QSocketNotifier standardInput(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&standardInput, &QSocketNotifier::activated, [&standardInput] {
        char byte;
        // Bytes that arrive are read one at a time and discarded; disabling the notifier stops it
        // firing again on the closed descriptor.
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            standardInput.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    QCoreApplication::exec();
}

} // namespace load_support
