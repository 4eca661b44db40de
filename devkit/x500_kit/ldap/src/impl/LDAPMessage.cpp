/*
 * Encodes outgoing messages as a messageID INTEGER followed by the protocolOp's identifier, length
 * and contents. It decodes incoming ones by reading the message id and looking up the protocolOp's
 * APPLICATION tag in a table of response readers. Responses whose result or entry cannot be read
 * become null messages of their class; an unknown tag is logged and dropped. createFromByteArray
 * wraps the reader so that a message over the decoded-value limit is discarded even when it
 * parsed.
 */
#include "LDAPMessage.h"

#include "Asn1Length.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageWithResult.h"
#include "LDAPUtils.h"

#include <QDebug>

#include <array>

namespace ldap_impl {

namespace {

// Enough of an unhandled protocolOp to recognise it in the log.
constexpr qsizetype kLoggedOctets = 256;

// Uses the null constructor when the result cannot be read, so the message keeps its response
// class but has id -1.
template<typename Response>
LDAPMessage *readResultResponse(int messageId, const Asn1ArgList &content)
{
    const LdapResult result = LDAPUtils::asn1ArgsToLDAPResult(content);
    return result.isNull() ? new Response() : new Response(messageId, result);
}

LDAPMessage *readSearchResultEntry(int messageId, const Asn1ArgList &content)
{
    const LdapEntry entry = LDAPUtils::asn1ArgsToLdapEntry(content);
    return entry.isNull() ? new LDAPMessageSearchResultEntry()
                          : new LDAPMessageSearchResultEntry(messageId, entry);
}

// One table row: the protocolOp tag and the function that builds the matching response object from
// its contents.
struct IncomingMessageType
{
    int tag;
    LDAPMessage *(*read)(int messageId, const Asn1ArgList &content);
};

// The responses the client handles; every request type goes out only.
constexpr std::array<IncomingMessageType, 8> kIncomingMessageTypes = {{
    {LDAPMessageBindResponse::kType, readResultResponse<LDAPMessageBindResponse>},
    {LDAPMessageSearchResultEntry::kType, readSearchResultEntry},
    {LDAPMessageSearchResultDone::kType, readResultResponse<LDAPMessageSearchResultDone>},
    {LDAPMessageModifyResponse::kType, readResultResponse<LDAPMessageModifyResponse>},
    {LDAPMessageAddResponse::kType, readResultResponse<LDAPMessageAddResponse>},
    {LDAPMessageDeleteResponse::kType, readResultResponse<LDAPMessageDeleteResponse>},
    {LDAPMessageModifyDNResponse::kType, readResultResponse<LDAPMessageModifyDNResponse>},
    {LDAPMessageCompareResponse::kType, readResultResponse<LDAPMessageCompareResponse>},
}};

// Hex pairs separated by spaces, at most 256 of them; a 300-octet op logs 256 pairs and then " ...
// (300 bytes)".
QString loggedOctets(const QByteArray &octets)
{
    QString text = QString::fromLatin1(octets.left(kLoggedOctets).toHex(' '));
    if (octets.size() > kLoggedOctets)
        text += QStringLiteral(" ... (%1 bytes)").arg(octets.size());
    return text;
}

} // namespace

LDAPMessage::LDAPMessage(int type, int messageId)
    : m_isNull(false)
    , m_type(type)
    , m_messageId(messageId)
{
}

LDAPMessage::~LDAPMessage() = default;

Asn1Identifier LDAPMessage::protocolOpIdentifier() const
{
    return Asn1Identifier(Asn1Identifier::Application, true, m_type);
}

QByteArray LDAPMessage::toByteArray() const
{
    if (m_isNull)
        return {};
    const Asn1Identifier identifier = protocolOpIdentifier();
    const Asn1ArgList values = protocolOpContent();
    QByteArray content;
    // Primitive protocolOps, such as delete and abandon, carry the contents of their single value
    // with no identifier or length of its own.
    if (identifier.isConstructed())
        content = values.toByteArray();
    else
        values.rawValue(0, false, content);
    Asn1ArgList messageId;
    messageId.appendInteger(m_messageId);
    // No outer SEQUENCE is written here; LDAPMessageFrame adds it.
    return messageId.toByteArray() + identifier.toByteArray()
           + Asn1Length(quint32(content.size())).toByteArray() + content;
}

LDAPMessage *LDAPMessage::createFromByteArray(const QByteArray &bytes, bool *isOverValueLimit)
{
    bool isOverLimit = false;
    LDAPMessage *read = readMessage(bytes, &isOverLimit);
    // The caller's flag pointer may be null, so the local flag carries the result either way.
    if (isOverValueLimit)
        *isOverValueLimit = isOverLimit;
    if (!isOverLimit)
        return read;
    // A reader may build a message and still have crossed the limit; that message is deleted so
    // over-limit input never yields one.
    delete read;
    return nullptr;
}

LDAPMessage *LDAPMessage::readMessage(const QByteArray &bytes, bool *isOverValueLimit)
{
    Asn1ArgList message;
    int messageId = 0;
    Asn1ArgList content;
    // isOverValueLimit is never null here, because createFromByteArray always passes its local
    // flag.
    if (!Asn1ArgList::fromByteArray(bytes, message, isOverValueLimit)
        || !message.readInteger(0, messageId) || !message.readContents(1, content)) {
        *isOverValueLimit = *isOverValueLimit || message.isOverDecodedValueLimit();
        return nullptr;
    }
    const Asn1Identifier identifier = message.identifier(1);
    if (identifier.tagClass() == Asn1Identifier::Application) {
        for (const IncomingMessageType &type : kIncomingMessageTypes) {
            if (type.tag == identifier.tagNumber()) {
                LDAPMessage *read = type.read(messageId, content);
                *isOverValueLimit = message.isOverDecodedValueLimit();
                return read;
            }
        }
    }
    QByteArray protocolOp;
    // The element that matched no table row is logged and nullptr returned.
    message.rawValue(1, true, protocolOp);
    qCritical().noquote() << "Unhandled LDAPMessage: " + loggedOctets(protocolOp);
    return nullptr;
}

} // namespace ldap_impl
