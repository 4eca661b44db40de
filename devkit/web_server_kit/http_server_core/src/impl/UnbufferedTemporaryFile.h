#pragma once

#include <QTemporaryFile>

namespace http_server_core_impl {

// A temporary file that is always opened read-write and unbuffered, whatever
// mode is asked for: the part writer does its own buffering, and the reader
// of a finished part must see every byte at once. Removed from disk with the
// object.
class UnbufferedTemporaryFile : public QTemporaryFile
{
    Q_OBJECT

public:
    // In the folder given, or the system's temporary folder when empty.
    explicit UnbufferedTemporaryFile(const QString &directory, QObject *parent = nullptr);

    bool open(OpenMode mode) override;
    using QTemporaryFile::open;
};

} // namespace http_server_core_impl
