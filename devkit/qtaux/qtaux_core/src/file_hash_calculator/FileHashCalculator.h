#pragma once

#include "file_hash_calculator/FileHashCalculatorError.h"

#include <QByteArray>
#include <QObject>

namespace qtaux_core_file_hash_calculator_impl {
class FileHashCalculatorImpl;
}

// Computes the digest of a byte range of a file on the process's shared file
// hash worker thread, in slices of at most 1 MiB, checking before every slice
// that the file was neither deleted nor changed. Progress and the end arrive as
// signals on the calculator's own thread.
class FileHashCalculator : public QObject
{
    Q_OBJECT

public:
    // algorithm: a QCryptographicHash::Algorithm; endPos is exclusive, -1 for
    // the end of the file.
    FileHashCalculator(int algorithm, const QString &filePath, qint64 startPos, qint64 endPos,
                       QObject *parent);

    void start();
    // Of the last finished run: NoError before any.
    FileHashCalculatorError error() const;
    // The raw digest of the last run when it ended with NoError, else empty.
    QByteArray result() const;

signals:
    void progress(qint64 bytesProcessed, qint64 bytesTotal);
    void finished();

private:
    qtaux_core_file_hash_calculator_impl::FileHashCalculatorImpl *m_impl;
};
