// Parses arbitrary bytes as a list of BER values and, when they parse, reads
// every value with every reader and one level of nesting, and checks that the
// list gives back the very bytes it was parsed from.
#include "Asn1ArgList.h"
#include "Asn1Length.h"

#include <cstdlib>

namespace {

void readEverything(const Asn1ArgList &list)
{
    for (int i = 0; i < list.size(); ++i) {
        int number = 0;
        QByteArray bytes;
        QString text;
        Asn1ArgList nested;
        list.readInteger(i, number);
        list.readEnumerated(i, number);
        list.readOctetString(i, bytes);
        list.readOctetString(i, text);
        list.rawValue(i, false, bytes);
        if (!list.rawValue(i, true, bytes))
            std::abort(); // every value of a parsed list is whole
        if (list.readSequence(i, nested) || list.readSet(i, nested))
            nested.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray front = bytes;
    const Asn1Identifier identifier = Asn1Identifier::takeFromByteArray(front);
    if (!identifier.isNull() && identifier.toByteArray() != bytes.left(identifier.encodedSize()))
        std::abort();
    const Asn1Length length = Asn1Length::takeFromByteArray(front);
    if (!length.isNull() && Asn1Length::fromByteArray(Asn1Length(length.length()).toByteArray()).length()
                                != length.length())
        std::abort();

    Asn1ArgList list;
    if (!Asn1ArgList::fromByteArray(bytes, list))
        return 0;
    if (list.toByteArray() != bytes)
        std::abort();
    readEverything(list);
    return 0;
}
