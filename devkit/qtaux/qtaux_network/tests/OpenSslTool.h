#pragma once

#include <QByteArray>
#include <QStringList>

// Runs the openssl command line, the independent reference of these tests.
struct OpenSslRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

OpenSslRun runOpenSsl(const QStringList &arguments, const QByteArray &input = {},
                      int timeoutMs = 30000);
