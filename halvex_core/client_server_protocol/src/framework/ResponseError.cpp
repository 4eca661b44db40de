/*
 * Reads and writes a response error as an ArgList holding an 8-bit code and then a text. Zero
 * bytes stand for success.
 */
#include "framework/ResponseError.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

ResponseError::ResponseError(const QString &errorText)
    : m_errorCode(ResponseErrorCode::CommonError)
    , m_errorText(errorText)
{
}

ResponseError::ResponseError(ResponseErrorCode errorCode, const QString &errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

ResponseError ResponseError::fromByteArray(const QByteArray &bytes)
{
    // Empty bytes are the form toByteArray writes for NoError, so they read back as success
    // without a log line.
    if (bytes.isEmpty())
        return ResponseError();
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Invalid serializedResponseError";
        return ResponseError();
    }
    ArgReader reader(args);
    // Both reads run before the check, because hasError covers a failure in either one. For
    // example, a list holding only the code fails at the text.
    const qint8 codeValue = reader.readInt8();
    const QString text = reader.readString();
    if (reader.hasError()) {
        qCritical() << "Wrong args; it=" + reader.toStringExcerpt();
        return ResponseError();
    }
    return ResponseError(ResponseErrorCode::fromInt(codeValue), text);
}

QByteArray ResponseError::toByteArray() const
{
    // The text is dropped for NoError. For example, a NoError that carries some text still gives
    // zero bytes and reads back with an empty text.
    if (m_errorCode == ResponseErrorCode::NoError)
        return QByteArray();
    ArgList args;
    args.appendInt8(m_errorCode.toInt());
    args.appendString(m_errorText);
    return args.toByteArray();
}

QString ResponseError::toString() const
{
    return ToStringBuilder(QStringLiteral("ResponseError"))
            .addString(QStringLiteral("m_errorCode.name()"), m_errorCode.name())
            .addString(QStringLiteral("m_errorText"), m_errorText)
            .toString();
}

} // namespace client_server_protocol
