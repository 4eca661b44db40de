#pragma once

#include <QFile>

namespace http_server_core_impl {

// The data of a finished form part: a file that is closed until its reader
// opens it, and removed from disk with this object. A form of many parts
// then holds no descriptor for each of them.
class PartDataFile : public QFile
{
public:
    explicit PartDataFile(const QString &fileName);
    ~PartDataFile() override;
};

} // namespace http_server_core_impl
