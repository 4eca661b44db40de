#pragma once

#include "NetworkMessage.h"

namespace halvex_server_control_protocol {

// The messages of the control channel. Each decodes with fromArgs, which
// reads its fields in order (later entries are ignored) and gives the null
// form, after a critical "Wrong args:" line, when one is missing or of
// another type.

// Host to server: an error text, logged.
class ServerErrorEvent : public NetworkMessage
{
public:
    explicit ServerErrorEvent(const QString &explanation = QString(), bool isNull = true);
    const QString &explanation() const { return m_explanation; }
    static ServerErrorEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_explanation;
};

// Server to host, at each connection and every 30 s.
class PingRequest : public RequestOrResponse
{
public:
    PingRequest();
    PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId);
    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }
    qint64 processId() const { return m_processId; }
    static PingRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcMillis = 0;
    qint64 m_processId = 0;
};

// Host to server; ignored.
class PingResponse : public RequestOrResponse
{
public:
    PingResponse();
    PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis);
    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }
    static PingResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcMillis = 0;
};

// Host to server: where and how do you run?
class ServerInitialInfoRequest : public RequestOrResponse
{
public:
    explicit ServerInitialInfoRequest(qint32 requestId = 0, bool isNull = true);
    static ServerInitialInfoRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

// Server to host: the answer, with the address the server really listens on.
class ServerInitialInfoResponse : public RequestOrResponse
{
public:
    ServerInitialInfoResponse();
    ServerInitialInfoResponse(qint32 requestId, qint64 processId, const QString &workingDirectory,
                              const QString &host, quint16 port);
    qint64 processId() const { return m_processId; }
    const QString &workingDirectory() const { return m_workingDirectory; }
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    static ServerInitialInfoResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_processId = 0;
    QString m_workingDirectory;
    QString m_host;
    quint16 m_port = 0;
};

// Host to server: create the administrator account, or update it when the
// stored one is older. The text form shows the hash's length only.
class CreateOrUpdateAdminAccountCommand : public NetworkMessage
{
public:
    CreateOrUpdateAdminAccountCommand();
    CreateOrUpdateAdminAccountCommand(const QString &userName, const QString &passwordHash,
                                      qint64 lastModifiedUtcMillis);
    const QString &userName() const { return m_userName; }
    const QString &passwordHash() const { return m_passwordHash; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }
    static CreateOrUpdateAdminAccountCommand fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_passwordHash;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace halvex_server_control_protocol
