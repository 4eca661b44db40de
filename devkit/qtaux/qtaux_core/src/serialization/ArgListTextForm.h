#pragma once

#include <QString>

// The log text of single ArgList entries.
namespace arg_list_text_form {

// The text of the valid entry whose type code is at entry.
QString entryText(const char *entry);

} // namespace arg_list_text_form
