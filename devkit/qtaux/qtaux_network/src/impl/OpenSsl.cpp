#include "impl/OpenSsl.h"

#include <QString>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/provider.h>


namespace qtaux_network_impl {

void loadOpenSslDefaultProvider()
{
    // The handle is kept for the life of the process: the provider stays
    // loaded, and its memory stays reachable instead of looking leaked.
    static OSSL_PROVIDER *const provider = OSSL_PROVIDER_load(nullptr, "default");
    Q_UNUSED(provider);
}

QStringList takeOpenSslErrorLines()
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    ERR_print_errors(bio);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QString text = QString::fromUtf8(data, qsizetype(size));
    BIO_free(bio);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qtaux_network_impl
