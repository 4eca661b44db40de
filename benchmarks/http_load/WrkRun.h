#pragma once

#include <QString>
#include <QStringList>

// What one wrk run measured.
struct WrkFigures
{
    bool ok = false;
    double requestsPerSecond = 0;
    double p50Millis = 0;
    double p99Millis = 0;
    // Socket errors of every kind plus answers other than 2xx and 3xx.
    qint64 errors = 0;
};

// Runs wrk for the given seconds against url with the given number of
// connections (on one thread for one connection, two otherwise), each kept
// alive or, with newConnectionPerRequest, asking "Connection: close" so that
// every request opens a new TLS connection. Each request carries the extra
// header lines ("Name: value").
WrkFigures runWrk(const QString &url, int connections, bool newConnectionPerRequest, int seconds,
                  const QStringList &headers = QStringList());
