/*
 * Builds a server database under a storage folder that holds the fixed test server certificate, in
 * the stored form the certificate manager produces. Opening the storage creates the database file.
 * The certificate is then inserted as a server property.
 */
#include "TestCertificateStorage.h"

#include "HalvexServerInstance.h"
#include "SslCertificateManager.h"

#include "storage/ServerPropertyDao.h"
#include "storage/StorageException.h"
#include "storage_impl/StorageImpl.h"

#include "server_properties/ServerProperty.h"
#include "test_support/TestServerCertificates.h"

#include <QDebug>
#include <QDir>

bool storeTestCertificateIn(const QString &storageDir)
{
    // mkpath also returns true when the folder already exists, so a folder that was made earlier
    // is not an error.
    if (!QDir().mkpath(storageDir))
        return false;
    try {
        // The file name is the server's own database file name, so a server later started over
        // storageDir opens this very file.
        storage_impl::StorageImpl storage(
                storageDir + QLatin1Char('/') + QLatin1String(HalvexServerInstance::databaseFileName),
                nullptr);
        storage.serverPropertyDao()->insertServerProperty(
                persistent_data_entities::ServerProperty::fromSelfSignedSslCertificateOptions(
                        halvex_server_core::SslCertificateManager::storedFormOf(
                                test_support::testServerCertificate())));
    } catch (const storage::StorageException &exception) {
        // Any storage error while opening the database or inserting the row ends up here and turns
        // into false.
        qCritical() << exception.toString();
        return false;
    }
    return true;
}
