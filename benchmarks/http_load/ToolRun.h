#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What an outside program (wrk, curl, openssl) left when it ended.
struct ToolOutput
{
    // False when it could not start or did not end in time (it is then killed).
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolOutput runTool(const QString &program, const QStringList &arguments, int timeoutMs);
