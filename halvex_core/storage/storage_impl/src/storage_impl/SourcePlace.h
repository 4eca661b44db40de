#pragma once

#include <QString>
#include <QtGlobal>

namespace storage_impl {

// Where a storage operation checks for a failure: the log context of the
// critical line and the where text of the StorageException it throws.
struct SourcePlace
{
    const char *file;
    int line;
    // The compiler's full signature of the function.
    const char *function;

    // The function's qualified name, ":" and the line, as in
    // "storage_impl::UserDaoImpl::insertUser:57".
    QString where() const;
};

} // namespace storage_impl

// The place of the line where it is written.
#define STORAGE_SOURCE_PLACE (::storage_impl::SourcePlace {__FILE__, __LINE__, Q_FUNC_INFO})
