#pragma once

namespace storage_impl {

// One table of the database file: its name, the statement that creates it
// when missing and the columns that get an index of their own, each named
// "IDX_" + table + "_" + column. The texts are stored formats: existing files
// hold exactly these tables, columns and index names.
struct TableSchema
{
    const char *tableName;
    const char *createStatement;
    // In creation order; unused entries are null.
    const char *indexedColumns[2];
};

} // namespace storage_impl
