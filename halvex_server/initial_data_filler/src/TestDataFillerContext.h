#pragma once

#include "TestDataFillerConfig.h"

#include <QDir>
#include <QObject>

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace engine {
class Engine;
}

namespace initial_data_filler_impl {

// What every part of the test-data filler shares: the configuration, the
// folder it came from and the server whose engine and attachment files the
// data goes to. Main thread only.
class TestDataFillerContext : public QObject
{
public:
    // Null, after a critical log line, when the path names no regular file
    // or the configuration is unreadable or malformed. The server is not
    // owned and must outlive the context.
    static TestDataFillerContext *create(const QString &configPath,
                                         attachment_file_storage::AttachmentFileServer *server,
                                         QObject *parent);

    const QDir &configDir() const { return m_configDir; }
    attachment_file_storage::AttachmentFileServer *server() const { return m_server; }
    engine::Engine *engine() const;
    const TestDataFillerConfig &config() const { return m_config; }

private:
    TestDataFillerContext(const QDir &configDir,
                          attachment_file_storage::AttachmentFileServer *server,
                          const TestDataFillerConfig &config, QObject *parent);

    QDir m_configDir;
    attachment_file_storage::AttachmentFileServer *m_server;
    TestDataFillerConfig m_config;
};

} // namespace initial_data_filler_impl
