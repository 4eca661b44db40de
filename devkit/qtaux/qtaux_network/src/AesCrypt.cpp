/*
 * Forwards encryption and decryption to one AesCryptImpl per instance, choosing the direction by a
 * flag, and creates keys through the implementation's static generator.
 */
#include "AesCrypt.h"

#include "impl/AesCryptImpl.h"

AesCrypt::AesCrypt()
    : m_impl(std::make_unique<qtaux_network_impl::AesCryptImpl>())
{
}

AesCrypt::~AesCrypt() = default;

QByteArray AesCrypt::encrypt(const QByteArray &data, const QByteArray &key)
{
    QByteArray result;
    // The last argument picks the direction: 1 encrypts, 0 decrypts.
    m_impl->cipherData(data, key, &result, 1);
    return result;
}

QByteArray AesCrypt::decrypt(const QByteArray &data, const QByteArray &key)
{
    QByteArray result;
    m_impl->cipherData(data, key, &result, 0);
    return result;
}

bool AesCrypt::setPaddingEnabled(bool enabled)
{
    return m_impl->setPaddingEnabled(enabled);
}

QByteArray AesCrypt::generateKey()
{
    return qtaux_network_impl::AesCryptImpl::generateKey();
}
