// Parses arbitrary bytes as an ArgList and, when they parse, reads every entry
// with every getter, prints the list and checks that it writes back the same
// bytes; both log forms of it are produced.
#include "serialization/ArgList.h"
#include "serialization/ArgMap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ArgMap map;
    if (ArgMap::fromByteArray(bytes, &map) && ArgMap::fromByteArray(map.toByteArray(), &map) == false)
        std::abort();
    ArgList list;
    if (!ArgList::fromByteArray(bytes, &list))
        return 0;
    if (list.toByteArray() != bytes)
        std::abort();
    // The log excerpt is the head of the whole text, cut the same way.
    if (list.toStringExcerpt(256) != TextExcerpt::of(list.toString(), 256))
        std::abort();
    // The form for lists that may hold a secret walks the same bytes its own way.
    list.toStringExcerptHidingContent(256);
    for (qint64 i = 0; i < list.count(); ++i) {
        QList<qint64> int64s;
        QList<double> doubles;
        QStringList strings;
        QString text;
        ArgList nested;
        QSize size;
        list.getInt64Vector(i, &int64s);
        list.getDoubleVector(i, &doubles);
        list.getStringList(i, &strings);
        list.getString(i, &text);
        list.getArgList(i, &nested);
        list.getSize(i, &size);
    }
    while (list.removeAt(0)) {
    }
    return 0;
}
