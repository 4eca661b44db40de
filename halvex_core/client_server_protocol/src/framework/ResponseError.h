#pragma once

#include "framework/ResponseErrorCode.h"

#include <QByteArray>
#include <QString>

namespace client_server_protocol {

// Why a request was refused or failed; NoError with an empty text for success.
class ResponseError
{
public:
    ResponseError() = default;
    // CommonError with the given reason.
    explicit ResponseError(const QString &errorText);

    ResponseErrorCode errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

    // Never fails: bytes that hold no error give NoError after a log line.
    static ResponseError fromByteArray(const QByteArray &bytes);
    // Empty for NoError, whatever the text: success never carries a text.
    QByteArray toByteArray() const;
    QString toString() const;

private:
    ResponseError(ResponseErrorCode errorCode, const QString &errorText);

    ResponseErrorCode m_errorCode = ResponseErrorCode::NoError;
    QString m_errorText;
};

} // namespace client_server_protocol
