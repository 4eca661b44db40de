#pragma once

#include <QString>

#include <ostream>

namespace persistent_data_entities {

// Readable failures for every value that prints itself.
template<typename T>
requires requires(const T &value)
{
    value.name();
}
void PrintTo(const T &value, std::ostream *out)
{
    *out << value.name().toStdString();
}

template<typename T>
requires requires(const T &value)
{
    value.toString();
}
void PrintTo(const T &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}

} // namespace persistent_data_entities
