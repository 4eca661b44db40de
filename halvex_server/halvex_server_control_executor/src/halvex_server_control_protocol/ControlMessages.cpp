#include "ControlMessages.h"

#include "prime/ToStringBuilder.h"

#include <QDebug>

namespace halvex_server_control_protocol {

namespace {

// Reads entries in order; the first one missing or of another type spoils
// the whole read.
class FieldReader
{
public:
    explicit FieldReader(const ArgList &args)
        : m_args(args)
    {
    }

    template<typename T, typename Getter>
    T next(Getter getter)
    {
        T value {};
        if (m_ok && !(m_args.*getter)(m_index, &value))
            m_ok = false;
        ++m_index;
        return value;
    }
    qint32 int32() { return next<qint32>(&ArgList::getInt32); }
    qint64 int64() { return next<qint64>(&ArgList::getInt64); }
    quint16 uint16() { return next<quint16>(&ArgList::getUInt16); }
    QString string() { return next<QString>(&ArgList::getString); }

    // Logs the list when a field was missing.
    bool ok() const
    {
        if (!m_ok)
            qCritical() << "Wrong args:" << m_args.toStringExcerpt();
        return m_ok;
    }

private:
    const ArgList &m_args;
    qint64 m_index = 0;
    bool m_ok = true;
};

QString briefForm(const QString &typeName, bool isNull, const QString &fields)
{
    return typeName + (isNull ? QStringLiteral("[Null]") : QLatin1Char('[') + fields + QLatin1Char(']'));
}

} // namespace

ServerErrorEvent::ServerErrorEvent(const QString &explanation, bool isNull)
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, isNull)
    , m_explanation(explanation)
{
}

ServerErrorEvent ServerErrorEvent::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const QString explanation = reader.string();
    return reader.ok() ? ServerErrorEvent(explanation, false) : ServerErrorEvent();
}

ArgList ServerErrorEvent::toArgs() const
{
    ArgList args;
    args.appendString(m_explanation);
    return args;
}

QString ServerErrorEvent::toString() const
{
    return briefForm(type().name(), isNull(), QStringLiteral("m_explanation=") + m_explanation);
}

PingRequest::PingRequest()
    : RequestOrResponse(NetworkMessageType::PingRequest, true, 0)
{
}

PingRequest::PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId)
    : RequestOrResponse(NetworkMessageType::PingRequest, false, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
    , m_processId(processId)
{
}

PingRequest PingRequest::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const qint32 requestId = reader.int32();
    const qint64 timestamp = reader.int64();
    const qint64 processId = reader.int64();
    return reader.ok() ? PingRequest(requestId, timestamp, processId) : PingRequest();
}

ArgList PingRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    args.appendInt64(m_processId);
    return args;
}

QString PingRequest::toString() const
{
    return briefForm(type().name(), isNull(),
                     QStringLiteral("m_requestId=%1, m_clientTimestampUtcMillis=%2")
                             .arg(requestId())
                             .arg(m_clientTimestampUtcMillis));
}

PingResponse::PingResponse()
    : RequestOrResponse(NetworkMessageType::PingResponse, true, 0)
{
}

PingResponse::PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis)
    : RequestOrResponse(NetworkMessageType::PingResponse, false, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
{
}

PingResponse PingResponse::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const qint32 requestId = reader.int32();
    const qint64 timestamp = reader.int64();
    return reader.ok() ? PingResponse(requestId, timestamp) : PingResponse();
}

ArgList PingResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    return args;
}

QString PingResponse::toString() const
{
    return briefForm(type().name(), isNull(),
                     QStringLiteral("m_requestId=%1, m_clientTimestampUtcMillis=%2")
                             .arg(requestId())
                             .arg(m_clientTimestampUtcMillis));
}

ServerInitialInfoRequest::ServerInitialInfoRequest(qint32 requestId, bool isNull)
    : RequestOrResponse(NetworkMessageType::ServerInitialInfoRequest, isNull, requestId)
{
}

ServerInitialInfoRequest ServerInitialInfoRequest::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const qint32 requestId = reader.int32();
    return reader.ok() ? ServerInitialInfoRequest(requestId, false) : ServerInitialInfoRequest();
}

ArgList ServerInitialInfoRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    return args;
}

QString ServerInitialInfoRequest::toString() const
{
    return briefForm(type().name(), isNull(), QStringLiteral("m_requestId=%1").arg(requestId()));
}

ServerInitialInfoResponse::ServerInitialInfoResponse()
    : RequestOrResponse(NetworkMessageType::ServerInitialInfoResponse, true, 0)
{
}

ServerInitialInfoResponse::ServerInitialInfoResponse(qint32 requestId, qint64 processId,
                                                     const QString &workingDirectory,
                                                     const QString &host, quint16 port)
    : RequestOrResponse(NetworkMessageType::ServerInitialInfoResponse, false, requestId)
    , m_processId(processId)
    , m_workingDirectory(workingDirectory)
    , m_host(host)
    , m_port(port)
{
}

ServerInitialInfoResponse ServerInitialInfoResponse::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const qint32 requestId = reader.int32();
    const qint64 processId = reader.int64();
    const QString workingDirectory = reader.string();
    const QString host = reader.string();
    const quint16 port = reader.uint16();
    return reader.ok() ? ServerInitialInfoResponse(requestId, processId, workingDirectory, host, port)
                       : ServerInitialInfoResponse();
}

ArgList ServerInitialInfoResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_processId);
    args.appendString(m_workingDirectory);
    args.appendString(m_host);
    args.appendUInt16(m_port);
    return args;
}

QString ServerInitialInfoResponse::toString() const
{
    return ToStringBuilder(QStringLiteral("ServerInitialInfoResponse"))
            .addBool(QStringLiteral("isNull()"), isNull())
            .addInt(QStringLiteral("requestId()"), requestId())
            .addInt64(QStringLiteral("m_processId"), m_processId)
            .addString(QStringLiteral("m_workingDirectory"), m_workingDirectory)
            .addString(QStringLiteral("m_host"), m_host)
            .addInt(QStringLiteral("m_port"), m_port)
            .toString();
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand()
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, true)
{
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand(const QString &userName,
                                                                     const QString &passwordHash,
                                                                     qint64 lastModifiedUtcMillis)
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, false)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

CreateOrUpdateAdminAccountCommand CreateOrUpdateAdminAccountCommand::fromArgs(const ArgList &args)
{
    FieldReader reader(args);
    const QString userName = reader.string();
    const QString passwordHash = reader.string();
    const qint64 lastModified = reader.int64();
    return reader.ok() ? CreateOrUpdateAdminAccountCommand(userName, passwordHash, lastModified)
                       : CreateOrUpdateAdminAccountCommand();
}

ArgList CreateOrUpdateAdminAccountCommand::toArgs() const
{
    ArgList args;
    args.appendString(m_userName);
    args.appendString(m_passwordHash);
    args.appendInt64(m_lastModifiedUtcMillis);
    return args;
}

QString CreateOrUpdateAdminAccountCommand::toString() const
{
    return ToStringBuilder(QStringLiteral("CreateOrUpdateAdminAccountCommand"))
            .addBool(QStringLiteral("isNull()"), isNull())
            .addString(QStringLiteral("m_userName"), m_userName)
            .addInt(QStringLiteral("m_passwordHash.length()"), int(m_passwordHash.length()))
            .addInt64(QStringLiteral("m_lastModifiedUtcMillis"), m_lastModifiedUtcMillis)
            .toString();
}

} // namespace halvex_server_control_protocol
