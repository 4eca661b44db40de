/*
 * Maps each control message to and from an ArgList. Encoding goes through argsOf, whose append
 * overloads add the fields in the order given. Decoding goes through decoded, whose FieldReader
 * reads entries in the order of its type list and hands them to the message's constructor. The
 * order in each toArgs must therefore match the type list in the same class's fromArgs. Text forms
 * come from briefForm or ToStringBuilder.
 */
#include "ControlMessages.h"

#include "prime/ToStringBuilder.h"

#include <QDebug>

#include <tuple>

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

    template<typename T>
    T next()
    {
        // Value-initialized, so a failed read yields 0 or an empty string.
        T value {};
        // After the first failure get is not called again, but the index still advances with each
        // call.
        if (m_ok && !get(&value))
            m_ok = false;
        ++m_index;
        return value;
    }

    // Logs the list when a field was missing.
    bool ok() const
    {
        if (!m_ok)
            qCritical() << "Wrong args:" << m_args.toStringExcerpt();
        return m_ok;
    }

private:
    // Each field type needs an overload here; a type without one does not compile.
    bool get(qint32 *value) const { return m_args.getInt32(m_index, value); }
    bool get(qint64 *value) const { return m_args.getInt64(m_index, value); }
    bool get(quint16 *value) const { return m_args.getUInt16(m_index, value); }
    bool get(QString *value) const { return m_args.getString(m_index, value); }

    const ArgList &m_args;
    qint64 m_index = 0;
    bool m_ok = true;
};

// The message made of the entries of the given types, read in order and
// followed by `rest`; the null message when one is missing.
template<typename Message, typename... Fields, typename... Rest>
Message decoded(const ArgList &args, Rest... rest)
{
    FieldReader reader(args);
    // A braced list reads the entries left to right.
    const std::tuple<Fields...> values {reader.next<Fields>()...};
    // The default constructor of every decoded class gives its null form, which
    // createFromByteArray then rejects.
    if (!reader.ok())
        return Message();
    // `rest` follows the read fields in the constructor call; for the two classes whose
    // constructor also takes isNull it is `false`.
    return std::apply([&](const Fields &...fields) { return Message(fields..., rest...); }, values);
}

void append(ArgList &args, qint32 value)
{
    args.appendInt32(value);
}
void append(ArgList &args, qint64 value)
{
    args.appendInt64(value);
}
void append(ArgList &args, quint16 value)
{
    args.appendUInt16(value);
}
void append(ArgList &args, const QString &value)
{
    args.appendString(value);
}

// The entries of a message, in order.
template<typename... Fields>
ArgList argsOf(const Fields &...fields)
{
    ArgList args;
    (append(args, fields), ...);
    return args;
}

QString briefForm(const QString &typeName, bool isNull, const QString &fields)
{
    // For example, a type name T with fields a=1 gives T[a=1], and a null message gives T[Null]
    // whatever its fields.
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
    // `false` marks the decoded event as not null; the explanation is its only field.
    return decoded<ServerErrorEvent, QString>(args, false);
}

ArgList ServerErrorEvent::toArgs() const
{
    return argsOf(m_explanation);
}

QString ServerErrorEvent::toString() const
{
    return briefForm(type().name(), isNull(), QStringLiteral("m_explanation=") + m_explanation);
}

// The null form, used when decoding fails.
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
    // Request id, client timestamp, process id: the order toArgs writes.
    return decoded<PingRequest, qint32, qint64, qint64>(args);
}

ArgList PingRequest::toArgs() const
{
    return argsOf(requestId(), m_clientTimestampUtcMillis, m_processId);
}

QString PingRequest::toString() const
{
    // The process id is left out of the text form.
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
    // Two fields: request id, then client timestamp.
    return decoded<PingResponse, qint32, qint64>(args);
}

ArgList PingResponse::toArgs() const
{
    return argsOf(requestId(), m_clientTimestampUtcMillis);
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
    // Only the request id is read; `false` gives the non-null form.
    return decoded<ServerInitialInfoRequest, qint32>(args, false);
}

ArgList ServerInitialInfoRequest::toArgs() const
{
    return argsOf(requestId());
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
    // Five fields in toArgs order; the port is read as a 16-bit unsigned entry.
    return decoded<ServerInitialInfoResponse, qint32, qint64, QString, QString,
                   quint16>(args);
}

ArgList ServerInitialInfoResponse::toArgs() const
{
    return argsOf(requestId(), m_processId, m_workingDirectory, m_host, m_port);
}

QString ServerInitialInfoResponse::toString() const
{
    // Unlike the messages above, this uses ToStringBuilder, so the null flag appears as a field
    // rather than as [Null].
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
    // User name, password hash, modification time, as toArgs writes them.
    return decoded<CreateOrUpdateAdminAccountCommand, QString, QString, qint64>(args);
}

ArgList CreateOrUpdateAdminAccountCommand::toArgs() const
{
    return argsOf(m_userName, m_passwordHash, m_lastModifiedUtcMillis);
}

QString CreateOrUpdateAdminAccountCommand::toString() const
{
    // Only the length of the hash goes into the text form.
    return ToStringBuilder(QStringLiteral("CreateOrUpdateAdminAccountCommand"))
            .addBool(QStringLiteral("isNull()"), isNull())
            .addString(QStringLiteral("m_userName"), m_userName)
            .addInt(QStringLiteral("m_passwordHash.length()"), int(m_passwordHash.length()))
            .addInt64(QStringLiteral("m_lastModifiedUtcMillis"), m_lastModifiedUtcMillis)
            .toString();
}

} // namespace halvex_server_control_protocol
