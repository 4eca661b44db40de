#pragma once

#include "RequestHandler.h"
#include "ThreadPoolWork.h"

#include "framework/Response.h"
#include "storage/StorageException.h"
#include "users/UserPassword.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QString>

namespace network_message_processor_impl {

// The base of a handler whose request stores one new password. The stored
// form's hash is slow on purpose, so it is made on the thread pool from a
// copy of the password, and the thread that serves every connection goes on
// meanwhile: refusal() is asked before the hash and again once it is made
// (a change made meanwhile decides), then store() writes. A write the
// storage refuses there, outside request processing, is logged as request
// processing logs it and answered with storageFailure(its cause).
template<typename Request>
class PasswordStoringRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    void process() override
    {
        if (client_server_protocol::Response *refused = refusal()) {
            this->finalize(refused);
            return;
        }
        QObject::connect(&m_hashing, &QFutureWatcherBase::finished, this, [this] { onHashed(); });
        halvex_server_core::startOnThreadPool(&m_hashing, [password = passwordToStore()] {
            return persistent_data_entities::UserPassword::storedFormOfPassword(password);
        });
    }

protected:
    // Null when the request may go on.
    virtual client_server_protocol::Response *refusal() = 0;
    // Asked once, before the hash.
    virtual QString passwordToStore() = 0;
    // Writes with the password's stored form; the answer.
    virtual client_server_protocol::Response *store(const QString &storedForm) = 0;
    virtual client_server_protocol::Response *storageFailure(storage::StorageFailureCause cause) = 0;

private:
    void onHashed()
    {
        if (client_server_protocol::Response *refused = refusal()) {
            this->finalize(refused);
            return;
        }
        try {
            this->finalize(store(m_hashing.result()));
        } catch (const storage::StorageException &exception) {
            qCritical().noquote() << "Request failed:" << this->request().type().name()
                                  << exception.toString();
            this->finalize(storageFailure(exception.cause()));
        }
    }

    QFutureWatcher<QString> m_hashing;
};

} // namespace network_message_processor_impl
