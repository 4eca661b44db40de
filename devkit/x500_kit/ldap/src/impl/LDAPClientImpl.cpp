/*
 * Runs an LDAP client over one socket at a time: connect replaces the socket and wires its
 * signals, and each request method checks the state, encodes one request through send and records
 * a monotonic deadline when a response is expected. Incoming bytes gather in m_receiveBuffer.
 * onSocketReadyRead cuts at most one frame per event-loop pass, decodes it and emits
 * newLDAPMessage, whose first receiver, onNewLDAPMessage, clears that request's deadline and turns
 * bind responses into Bound or BindFailed. One single-shot timer is armed for the earliest
 * deadline. A missed deadline, an unreadable stream or an oversized message moves the client to
 * Error.
 */
#include "LDAPClientImpl.h"

#include "LDAPMessageAbandonRequest.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageFrame.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageUnbindRequest.h"
#include "LDAPMessageWithResult.h"
#include "LDAPOperationResultImpl.h"
#include "LDAPSearchResultsImpl.h"
#include "LDAPSocket.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace ldap_impl {

namespace {

// Passed to send for requests the server never answers, unbind and abandon, so no deadline is
// recorded for them.
constexpr qint64 kNoResponse = -1;
// One socket read at most: the buffer holds the current frame and this much.
constexpr qint64 kReadChunkSize = 256 * 1024;

// Gives the first attribute without values, or nullptr.
const LdapAttribute *firstWithoutValues(const QList<LdapAttribute> &attributes)
{
    const auto found = std::find_if(attributes.cbegin(), attributes.cend(),
                                    [](const LdapAttribute &a) { return a.values().isEmpty(); });
    // The pointer points into attributes, so it is valid only as long as that list lives.
    return found == attributes.cend() ? nullptr : &*found;
}

// Keeps only the attribute of each option, in option order, so modify can run the same
// empty-values check as add.
QList<LdapAttribute> attributesOf(const QList<LdapModifyOption> &options)
{
    QList<LdapAttribute> attributes;
    for (const LdapModifyOption &option : options)
        attributes.append(option.attribute);
    return attributes;
}

} // namespace

// newLDAPMessage is connected to this object here, before any result object can connect, so
// onNewLDAPMessage runs first for every message.
LDAPClientImpl::LDAPClientImpl(QObject *parent)
    : LdapClient(parent)
    , m_socket(new LDAPSocket(this))
    , m_responseTimer(new GreenTimer(this))
{
    // Single-shot because armResponseTimer restarts it for the next earliest deadline after every
    // change to m_responseDeadlines.
    m_responseTimer->setSingleShot(true);
    QObject::connect(m_responseTimer, &GreenTimer::timeout, this,
                     &LDAPClientImpl::onResponseTimeout);
    QObject::connect(this, &LDAPClientImpl::newLDAPMessage, this,
                     &LDAPClientImpl::onNewLDAPMessage);
}

void LDAPClientImpl::connect(const QString &host, quint16 port, bool ssl)
{
    // Only a Disconnected client connects; in any other state, including Error and BindFailed, the
    // call does nothing.
    if (m_state != Disconnected)
        return;
    if (port == 389 && ssl)
        qWarning() << "You set LDAP port 389 AND using SSL, double check that you NEED SSL for "
                      "this port.";
    if (port == 636 && !ssl)
        qWarning() << "You set LDAP port 636 AND NOT using SSL, double check that you DON'T "
                      "NEED SSL for this port.";
    // Later, not now: an owner may reconnect from a slot that the old
    // socket's own signal is still running.
    m_socket->disconnect(this);
    m_socket->deleteLater();
    // Cleared so bytes left from the old stream are never cut together with bytes of the new one.
    m_receiveBuffer.clear();
    m_socket = new LDAPSocket(this);
    // With SSL the client becomes Connected only after the handshake, through encrypted; without
    // SSL it does so as soon as the TCP connection is up.
    QObject::connect(m_socket, ssl ? &QSslSocket::encrypted : &QSslSocket::connected, this,
                     &LDAPClientImpl::onSocketReady);
    QObject::connect(m_socket, &QSslSocket::errorOccurred, this, &LDAPClientImpl::onSocketError);
    QObject::connect(m_socket, &QSslSocket::disconnected, this,
                     &LDAPClientImpl::onSocketDisconnected);
    QObject::connect(m_socket, &QSslSocket::readyRead, this, &LDAPClientImpl::onSocketReadyRead);
    m_socket->connectTo(host, port, ssl);
}

template<typename Request, typename... Args>
int LDAPClientImpl::send(qint64 responseTimeoutMillis, Args &&...args)
{
    // Ids start at 1 and only grow, and every request takes one whether or not it expects a
    // response.
    const int messageId = m_nextMessageId++;
    const Request request(messageId, std::forward<Args>(args)...);
    m_socket->write(LDAPMessageFrame::fromMessage(request).toByteArray());
    // The deadline is absolute monotonic time. Sent at 1000 ms with 15000 ms, it is 16000, and
    // re-arming may shorten the running timer if this is now the earliest.
    if (responseTimeoutMillis != kNoResponse) {
        m_responseDeadlines.insert(messageId,
                                   Clock::current().monotonicMillis() + responseTimeoutMillis);
        armResponseTimer();
    }
    return messageId;
}

void LDAPClientImpl::bind(const QString &dn, const QString &password)
{
    if (m_state != Connected)
        return;
    // A non-empty DN with an empty password is refused locally: nothing is written and no message
    // id is taken.
    if (!dn.isEmpty() && password.isEmpty()) {
        refuseUnauthenticatedBind();
        return;
    }
    send<LDAPMessageBindRequest>(kResponseTimeoutMillis, dn, password);
}

void LDAPClientImpl::refuseUnauthenticatedBind()
{
    // A server answers such a bind with Success without checking anything
    // (RFC 4513 5.1.2). The outcome arrives from the event loop, as an
    // answer would, so the caller's stateChanged handler is not re-entered.
    QTimer::singleShot(0, this, [this] {
        // The state can change before this deferred call runs, for example through a disconnect,
        // and then no BindFailed is reported.
        if (m_state != Connected)
            return;
        qDebug() << "LDAP bind error, result: a DN with an empty password is not sent";
        setState(BindFailed);
    });
}

void LDAPClientImpl::unbind()
{
    if (m_state != Bound)
        return;
    send<LDAPMessageUnbindRequest>(kNoResponse);
    // The state drops to Connected at once, without waiting for anything from the server.
    setState(Connected);
}

LdapSearchResults *LDAPClientImpl::search(const LdapSearchParameters &parameters)
{
    if (m_state != Bound)
        return nullptr;
    // A search's time limit is in seconds and is added to the usual wait: a 30 s limit gives 15000
    // + 30000 = 45000 ms.
    const int messageId = send<LDAPMessageSearchRequest>(
        kResponseTimeoutMillis + qint64(parameters.timeLimit()) * 1000, parameters);
    return new LDAPSearchResultsImpl(this, messageId, parameters);
}

void LDAPClientImpl::abandon(int messageId)
{
    if (m_state != Connected && m_state != Bound)
        return;
    send<LDAPMessageAbandonRequest>(kNoResponse, messageId);
    // Dropping the deadline means the abandoned request can no longer push the client into Error;
    // re-arming moves the timer to the next earliest deadline or stops it.
    m_responseDeadlines.remove(messageId);
    armResponseTimer();
}

LdapOperationResult *LDAPClientImpl::startOperation(int messageId)
{
    return new LDAPOperationResultImpl(this, messageId);
}

LdapOperationResult *LDAPClientImpl::add(const QString &dn, const QList<LdapAttribute> &attributes)
{
    if (m_state != Bound)
        return nullptr;
    // One attribute without values refuses the whole request before an id is taken or anything is
    // written, and the caller gets nullptr.
    if (const LdapAttribute *empty = firstWithoutValues(attributes)) {
        qCritical().noquote()
            << "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name: "
                   + empty->name();
        return nullptr;
    }
    return startOperation(send<LDAPMessageAddRequest>(kResponseTimeoutMillis, dn, attributes));
}

LdapOperationResult *LDAPClientImpl::deleteEntry(const QString &dn)
{
    if (m_state != Bound)
        return nullptr;
    return startOperation(send<LDAPMessageDeleteRequest>(kResponseTimeoutMillis, dn));
}

LdapOperationResult *LDAPClientImpl::compare(const QString &dn, const QString &attribute,
                                             const QByteArray &value)
{
    if (m_state != Bound)
        return nullptr;
    return startOperation(
        send<LDAPMessageCompareRequest>(kResponseTimeoutMillis, dn, attribute, value));
}

LdapOperationResult *LDAPClientImpl::modifyDN(const QString &dn, const QString &newRdn,
                                              bool deleteOldRdn, const QString &newSuperior)
{
    if (m_state != Bound)
        return nullptr;
    return startOperation(send<LDAPMessageModifyDNRequest>(kResponseTimeoutMillis, dn, newRdn,
                                                           deleteOldRdn, newSuperior));
}

LdapOperationResult *LDAPClientImpl::modify(const QString &dn,
                                            const QList<LdapModifyOption> &options)
{
    if (m_state != Bound)
        return nullptr;
    // Named: the attribute found must outlive the condition for the log line.
    const QList<LdapAttribute> attributes = attributesOf(options);
    if (const LdapAttribute *empty = firstWithoutValues(attributes)) {
        qCritical().noquote() << "Can't do LDAP MODIFY operation with empty LdapAttribute "
                                 "values, LdapAttribute name: "
                                     + empty->name();
        return nullptr;
    }
    return startOperation(send<LDAPMessageModifyRequest>(kResponseTimeoutMillis, dn, options));
}

void LDAPClientImpl::setState(State state)
{
    // Setting the same state again emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    // Any state other than Connected or Bound drops every pending deadline and stops the timer, so
    // a request sent earlier never reports a timeout later.
    if (state != Connected && state != Bound) {
        m_responseDeadlines.clear();
        m_responseTimer->stop();
    }
    emit stateChanged();
}

void LDAPClientImpl::onSocketReady()
{
    setState(Connected);
}

void LDAPClientImpl::onSocketDisconnected()
{
    setState(Disconnected);
}

void LDAPClientImpl::onSocketError()
{
    // The server ending the connection (as it does after an unbind) is no
    // failure of the connection itself.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        setState(Disconnected);
        return;
    }
    enterError();
}

void LDAPClientImpl::enterError()
{
    // Error is entered once; a second failure on the same stream does nothing more.
    if (m_state == Error)
        return;
    // Nothing more of this socket reaches the client, not even disconnected.
    m_socket->disconnect();
    // Cleared so that a read pass that is already queued finds nothing left of the lost stream.
    m_receiveBuffer.clear();
    setState(Error);
}

void LDAPClientImpl::scheduleReadPass()
{
    // At most one pass is queued at a time, so repeated calls collapse into one; onSocketReadyRead
    // clears the flag when it starts.
    if (m_isReadPassScheduled)
        return;
    m_isReadPassScheduled = true;
    QTimer::singleShot(0, this, &LDAPClientImpl::onSocketReadyRead);
}

void LDAPClientImpl::onSocketReadyRead()
{
    m_isReadPassScheduled = false;
    // A queued pass that runs after the connection was lost or failed does nothing.
    if (m_state == Disconnected || m_state == Error)
        return;
    LDAPMessageFrame::Cut cut = LDAPMessageFrame::Cut::NeedMore;
    LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(m_receiveBuffer, &cut);
    // The buffer grows only while its first frame is incomplete.
    while (cut == LDAPMessageFrame::Cut::NeedMore && m_socket->bytesAvailable() > 0) {
        // Reads 256 KiB at a time only while the first frame is incomplete, so a frame already
        // buffered is handled before more is read; a 300 KiB frame takes two reads.
        m_receiveBuffer.append(m_socket->read(kReadChunkSize));
        frame = LDAPMessageFrame::takeFromBuffer(m_receiveBuffer, &cut);
    }
    if (cut == LDAPMessageFrame::Cut::Broken) {
        qCritical().noquote() << "Unreadable LDAP message stream, connection: "
                                     + m_socket->connectionName();
        enterError();
        return;
    }
    // NeedMore with the socket drained: the next readyRead resumes the work.
    if (cut != LDAPMessageFrame::Cut::Taken)
        return;
    bool isOverValueLimit = false;
    // Owned here and destroyed when the method returns, which is why receivers may use the message
    // only during the emission.
    const std::unique_ptr<LDAPMessage> message(
        LDAPMessage::createFromByteArray(frame.bytes(), &isOverValueLimit));
    if (isOverValueLimit) {
        refuseOverValueLimit();
        return;
    }
    // A receiver of newLDAPMessage may delete this client; the QPointer shows that before any
    // member is touched again.
    const QPointer<LDAPClientImpl> self(this);
    if (message)
        emit newLDAPMessage(*message);
    // Each pass handles one message and queues the next, so other events run between messages and
    // frames already buffered are handled without a new readyRead.
    if (self)
        scheduleReadPass();
}

// A message too large to decode leaves the request it answers without an
// outcome: the stream is given up as one that cannot be read.
void LDAPClientImpl::refuseOverValueLimit()
{
    // A function-local static counter, so it counts refusals across every client in the process,
    // not per connection.
    static std::atomic<qint64> refusals {0};
    qCritical().noquote() << QStringLiteral("LDAP message of more than %1 values refused (%2 "
                                            "times so far), connection: %3")
                                 .arg(Asn1ArgList::kMaxDecodedValues)
                                 .arg(++refusals)
                                 .arg(m_socket->connectionName());
    enterError();
}

void LDAPClientImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    const auto *withResult = dynamic_cast<const LDAPMessageWithResult *>(&message);
    // Null messages, whose result or entry could not be read, and messages without a result clear
    // no deadline.
    if (!withResult || message.isNull())
        return;
    // Removing an id that has no deadline, such as an abandoned one, does nothing.
    m_responseDeadlines.remove(message.messageId());
    armResponseTimer();
    // Only a bind response changes the state; other results are left to the objects listening for
    // them.
    if (message.type() != LDAPMessageBindResponse::kType)
        return;
    if (withResult->result().code() == LdapResultCode::Success) {
        setState(Bound);
        return;
    }
    qDebug().noquote() << "LDAP bind error, result: " + withResult->result().toString();
    setState(BindFailed);
}

void LDAPClientImpl::armResponseTimer()
{
    if (m_responseDeadlines.isEmpty()) {
        m_responseTimer->stop();
        return;
    }
    // The earliest of all pending deadlines, found by a linear scan of the hash.
    const qint64 deadline
        = *std::min_element(m_responseDeadlines.cbegin(), m_responseDeadlines.cend());
    // Clamped at zero, so a deadline already past fires on the next timer run: deadline 16000 at
    // now 16050 gives 0.
    m_responseTimer->startWithInterval(
        std::max<qint64>(0, deadline - Clock::current().monotonicMillis()));
}

void LDAPClientImpl::onResponseTimeout()
{
    const qint64 now = Clock::current().monotonicMillis();
    // The method returns after the first expired entry because enterError leads to setState, which
    // clears m_responseDeadlines while this loop is iterating it.
    for (auto it = m_responseDeadlines.cbegin(); it != m_responseDeadlines.cend(); ++it) {
        if (it.value() <= now) {
            qCritical().noquote() << QStringLiteral("No LDAP response to message %1 in time, "
                                                    "connection: %2")
                                         .arg(it.key())
                                         .arg(m_socket->connectionName());
            enterError();
            return;
        }
    }
    // Nothing has expired yet, for example when the earliest entry was removed in between, so the
    // timer is re-armed for the earliest remaining deadline.
    armResponseTimer();
}

} // namespace ldap_impl

#include "moc_LDAPClientImpl.cpp"
