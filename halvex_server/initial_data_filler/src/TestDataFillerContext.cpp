/*
 * Creates the shared context only after the configuration file exists and parses. The constructor
 * is private, so every context holds a configuration that passed validation, together with its
 * folder and the server.
 */
#include "TestDataFillerContext.h"

#include "attachment_file_storage/AttachmentFileServer.h"

#include <QDebug>
#include <QFileInfo>

namespace initial_data_filler_impl {

TestDataFillerContext *
TestDataFillerContext::create(const QString &configPath,
                              attachment_file_storage::AttachmentFileServer *server,
                              QObject *parent)
{
    const QFileInfo configFile(configPath);
    // This is false both for a missing path and for a directory.
    if (!configFile.isFile()) {
        qCritical() << "Test data filler config not found:" << configFile.absoluteFilePath();
        return nullptr;
    }
    TestDataFillerConfig config;
    if (!TestDataFillerConfig::fromJsonConfigFile(configFile.absoluteFilePath(), &config))
        return nullptr;
    // The stored folder is the file's folder in cleaned form. Example: "a/./b/.." becomes "a".
    return new TestDataFillerContext(QDir(QDir::cleanPath(configFile.path())), server, config,
                                     parent);
}

TestDataFillerContext::TestDataFillerContext(const QDir &configDir,
                                             attachment_file_storage::AttachmentFileServer *server,
                                             const TestDataFillerConfig &config, QObject *parent)
    : QObject(parent)
    , m_configDir(configDir)
    , m_server(server)
    , m_config(config)
{
}

engine::Engine *TestDataFillerContext::engine() const
{
    // The engine is fetched from the server on each call rather than kept.
    return m_server->engine();
}

} // namespace initial_data_filler_impl
