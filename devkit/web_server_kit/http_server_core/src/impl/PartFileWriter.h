#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace http_server_core_impl {

class UnbufferedTemporaryFile;

// Writes the data of a form's parts, one after another, each into a
// temporary file of its own, through one fixed buffer: the disk sees large
// writes whatever pieces the socket delivers. A file not taken is removed
// when the next one starts or with the writer.
class PartFileWriter
{
public:
    static constexpr qsizetype bufferSize = 512 * 1024;

    // Files go to the folder, or to the system's temporary folder when it is
    // empty.
    explicit PartFileWriter(const QString &directory);
    ~PartFileWriter();

    // Creates and opens the next part's file; false when that fails.
    bool startFile();
    // False when there is no open file or a write to it failed, now or
    // before.
    bool write(const char *data, qsizetype size);
    // The file with every byte written, open read-write and positioned
    // after its last byte; null when there is none or a write failed.
    std::unique_ptr<UnbufferedTemporaryFile> takeFile();
    // Why creating or writing the file failed.
    QString errorString() const;
    // The failed write found the disk full.
    bool isDiskFull() const;

private:
    bool isWritable() const;
    bool flush();

    const QString m_directory;
    std::unique_ptr<UnbufferedTemporaryFile> m_file;
    QByteArray m_buffer;
};

} // namespace http_server_core_impl
