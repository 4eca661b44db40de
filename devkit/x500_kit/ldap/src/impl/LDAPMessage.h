#pragma once

#include "Asn1ArgList.h"
#include "Asn1Identifier.h"

#include <QByteArray>

namespace ldap_impl {

// One LDAP message without its outer SEQUENCE: messageID and protocolOp.
// type is the protocolOp's [APPLICATION n] number; a message whose contents
// could not be read is null, with type and message id -1.
class LDAPMessage
{
public:
    virtual ~LDAPMessage();

    bool isNull() const { return m_isNull; }
    int type() const { return m_type; }
    int messageId() const { return m_messageId; }

    // Empty for a null message.
    QByteArray toByteArray() const;
    // [APPLICATION type], constructed; a request whose protocolOp is
    // primitive gives its own.
    virtual Asn1Identifier protocolOpIdentifier() const;
    // The values of a constructed protocolOp; for a primitive one, the value
    // whose contents (without identifier and length) it holds, or none.
    virtual Asn1ArgList protocolOpContent() const = 0;

    // Reads the contents of one outer SEQUENCE: nullptr when they do not
    // parse or carry a protocolOp the client does not handle (logged as
    // "Unhandled LDAPMessage: " with its octets); a null message of the
    // response's class when its result or entry cannot be read. Elements
    // after the protocolOp (controls) are not read. A message of more values
    // than Asn1ArgList::kMaxDecodedValues gives nullptr with isOverValueLimit
    // set.
    static LDAPMessage *createFromByteArray(const QByteArray &bytes,
                                            bool *isOverValueLimit = nullptr);

protected:
    LDAPMessage() = default;
    LDAPMessage(int type, int messageId);

private:
    static LDAPMessage *readMessage(const QByteArray &bytes, bool *isOverValueLimit);

    bool m_isNull = true;
    int m_type = -1;
    int m_messageId = -1;
};

} // namespace ldap_impl
