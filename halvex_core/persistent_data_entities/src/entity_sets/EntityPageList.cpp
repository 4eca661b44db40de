/*
 * Folds the pages' checksums, in list order, into one SHA-1 and renders each page as
 * {first-last:hex}; an empty list hashes no data at all.
 */
#include "entity_sets/EntityPageList.h"

#include <QCryptographicHash>
#include <QStringList>

namespace persistent_data_entities {

QByteArray EntityPageList::checksum() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Only the checksums enter the hash, so the pages' id bounds add no bytes of their own.
    for (const EntityPage &page : m_pages)
        hash.addData(page.checksum());
    return hash.result();
}

QString EntityPageList::toString() const
{
    QStringList texts;
    for (const EntityPage &page : m_pages) {
        texts.append(QStringLiteral("{%1-%2:%3}")
                         .arg(page.firstEntityId())
                         .arg(page.lastEntityId())
                         .arg(QString::fromLatin1(page.checksum().toHex())));
    }
    return QStringLiteral("EntityPageList[") + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace persistent_data_entities
