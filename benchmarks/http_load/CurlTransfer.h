#pragma once

#include <QString>
#include <QStringList>

// What one curl transfer reported.
struct TransferFigures
{
    bool ok = false; // curl ended well and the server answered
    int statusCode = 0;
    qint64 bytes = 0; // received for a download, sent for an upload
    double seconds = 0; // from the start to the end of the answer

    double megabytesPerSecond() const { return seconds > 0 ? double(bytes) / seconds / 1e6 : 0; }
};

// What many downloads at once did to the server.
struct ParallelDownloadFigures
{
    int complete = 0; // downloads that got all the bytes asked for
    double megabytesPerSecond = 0; // all of them together, first start to last end
    qint64 residentBeforeKb = -1;
    qint64 residentPeakKb = -1; // the highest sample, taken every 50 ms
    qint64 residentAfterKb = -1;
};

// GETs url into nothing.
TransferFigures download(const QString &url);
// POSTs the file as the part "file" of a multipart form (curl -F), which
// sends "Expect: 100-continue" first; with the header lines given.
TransferFigures upload(const QString &url, const QString &filePath,
                       const QStringList &headerLines = {});
// Runs count curl processes at once, each asking url for its first
// bytesEach bytes (a Range request), while sampling the resident memory of
// the process serverPid.
ParallelDownloadFigures downloadInParallel(const QString &url, int count, qint64 bytesEach,
                                           qint64 serverPid);
