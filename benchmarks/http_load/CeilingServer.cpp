#include "CeilingServer.h"

#include "CeilingConnection.h"

#include "SslCertificate.h"
#include "TcpListener.h"
#include "prime/HostPort.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cstdio>

#include <unistd.h>

int serveCeiling(qint64 bulkSize)
{
    QStringList errors;
    // The kind the server makes for itself, so that a handshake costs the same.
    const SslCertificate certificate = SslCertificate::createSelfSigned(&errors);
    if (certificate.isNull()) {
        std::fprintf(stderr, "The self-signed certificate could not be made: %s\n",
                     qPrintable(errors.join(QLatin1Char(' '))));
        return 1;
    }
    TcpListener listener(HostPort(QStringLiteral("127.0.0.1"), 0), certificate.certificate(),
                         certificate.key(), nullptr);
    QObject::connect(&listener, &TcpListener::newConnection, &listener,
                     [&listener, bulkSize](QTcpSocket *socket) {
                         new CeilingConnection(socket, bulkSize, &listener);
                     });
    std::printf("%d\n", listener.serverPort());
    std::fflush(stdout);
    QSocketNotifier stdinClosed(0, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, &listener, [&stdinClosed] {
        char byte;
        if (::read(0, &byte, 1) <= 0) {
            stdinClosed.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
