// The client's receive path for a directory synchronisation: SearchResultEntry
// frames cut from a buffer and decoded into entries. Bytes per second across
// entry sizes show whether the cost stays linear in what the server sends.
#include "impl/LDAPMessage.h"
#include "impl/LDAPMessageFrame.h"

#include "Asn1ArgList.h"
#include "Asn1Length.h"

#include <benchmark/benchmark.h>

#include <memory>

using ldap_impl::LDAPMessage;
using ldap_impl::LDAPMessageFrame;

namespace {

// Builds one BER element: the identifier's octets, then the contents' size as Asn1Length encodes
// it, then the contents themselves.
QByteArray element(const Asn1Identifier &identifier, const QByteArray &contents)
{
    return identifier.toByteArray() + Asn1Length(quint32(contents.size())).toByteArray()
           + contents;
}

// Description as an octet string followed by a set holding one octet string per value, in the
// order given.
Asn1ArgList attribute(const char *name, const QList<QByteArray> &values)
{
    Asn1ArgList set;
    for (const QByteArray &value : values)
        set.appendOctetString(value);
    Asn1ArgList list;
    list.appendOctetString(QByteArray(name));
    list.appendSet(set);
    return list;
}

// A person as a synchronisation reads it, with a photo of photoSize bytes.
QByteArray entryMessage(int messageId, int index, int photoSize)
{
    Asn1ArgList attributes;
    attributes.appendSequence(attribute("uid", {QByteArray("user") + QByteArray::number(index)}));
    attributes.appendSequence(attribute("givenName", {"Given"}));
    attributes.appendSequence(attribute("sn", {"Surname"}));
    attributes.appendSequence(attribute("mail", {"user@example.org"}));
    attributes.appendSequence(attribute("telephoneNumber", {"+1 555 0100", "+1 555 0101"}));
    // The photo's bytes all equal char(index); with photoSize 0 the attribute still carries one
    // empty value.
    attributes.appendSequence(attribute("jpegPhoto", {QByteArray(photoSize, char(index))}));
    Asn1ArgList entry;
    entry.appendOctetString(QByteArray("uid=user") + QByteArray::number(index)
                            + ",ou=people,dc=example,dc=org");
    entry.appendSequence(attributes);
    Asn1ArgList id;
    id.appendInteger(messageId);
    // The message is a SEQUENCE of the message ID and the entry under application tag 4, the tag
    // RFC 4511 gives SearchResultEntry.
    return element(Asn1Identifier::sequence,
                   id.toByteArray()
                       + element(Asn1Identifier(Asn1Identifier::Application, true, 4),
                                 entry.toByteArray()));
}

void cutAndDecodeEntries(benchmark::State &state)
{
    const int photoSize = int(state.range(0));
    constexpr int kEntries = 200;
    // The 200 messages are built once, outside the timed loop, so only cutting and decoding are
    // measured.
    QByteArray stream;
    for (int i = 0; i < kEntries; ++i)
        stream += entryMessage(2, i, photoSize);
    for (auto _ : state) {
        // takeFromBuffer removes what it takes, so each iteration needs its own copy of the stream
        // or the second would find nothing.
        QByteArray buffer = stream;
        LDAPMessageFrame::Cut cut = LDAPMessageFrame::Cut::Taken;
        int decoded = 0;
        while (true) {
            const LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(buffer, &cut);
            // Any outcome other than Taken ends the pass: the buffer is exhausted or holds nothing
            // complete.
            if (cut != LDAPMessageFrame::Cut::Taken)
                break;
            const std::unique_ptr<LDAPMessage> message(
                LDAPMessage::createFromByteArray(frame.bytes()));
            decoded += message && !message->isNull();
        }
        // All 200 entries must decode in every iteration; one missing marks the whole run as an
        // error.
        if (decoded != kEntries)
            state.SkipWithError("an entry did not decode");
    }
    // Counts the whole stream per iteration, so at photoSize 1024 each iteration reports at least
    // 200 × 1024 bytes of photos.
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetItemsProcessed(state.iterations() * kEntries);
}

} // namespace

BENCHMARK(cutAndDecodeEntries)->Arg(0)->Arg(1024)->Arg(10 * 1024)->Arg(70000)->Arg(1024 * 1024);
