/*
 * Encodes an entity page, its first id, last id and checksum in that order, through a single
 * RecordBody. Page lists are RecordLists of that same body. A page's null form is not put on the
 * wire, and read failures are reported with the WrongArgs log kind.
 */
#include "records/EntityPageSerializer.h"

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

namespace client_server_protocol {

using persistent_data_entities::EntityPage;
using persistent_data_entities::EntityPageList;

namespace {

using EntityPageBody = RecordBody<EntityPage, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
                                  RecordEntry<&EntityPage::firstEntityId, Int64Entry>,
                                  RecordEntry<&EntityPage::lastEntityId, Int64Entry>,
                                  RecordEntry<&EntityPage::checksum, BytesEntry>>;

} // namespace

bool EntityPageSerializer::fromByteArray(const QByteArray &bytes, EntityPage *out)
{
    return EntityPageBody::fromByteArray(bytes, out);
}

QByteArray EntityPageSerializer::toByteArray(const EntityPage &page)
{
    return EntityPageBody::toByteArray(page);
}

bool EntityPageSerializer::fromByteArray(const QByteArray &bytes, EntityPageList *out)
{
    QList<EntityPage> pages;
    // The records are decoded into a local list first, so a bad record anywhere returns false
    // before the EntityPageList is built or assigned.
    if (!RecordList<EntityPageBody>::fromByteArray(bytes, &pages))
        return false;
    *out = EntityPageList(pages);
    return true;
}

QByteArray EntityPageSerializer::toByteArray(const EntityPageList &pages)
{
    // The pages are written in the order the list holds them.
    return RecordList<EntityPageBody>::toByteArray(pages.pages());
}

} // namespace client_server_protocol
