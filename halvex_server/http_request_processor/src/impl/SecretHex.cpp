#include "impl/SecretHex.h"

#include <algorithm>
#include <cctype>

namespace http_request_processor_impl {

bool decodeSecretHex(const QByteArray &hex, QByteArray *out)
{
    // QByteArray::fromHex skips what is not a digit; the check comes first.
    const bool isHex = hex.size() % 2 == 0 && std::all_of(hex.cbegin(), hex.cend(), [](char c) {
                           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                       });
    if (isHex)
        *out = QByteArray::fromHex(hex);
    return isHex;
}

} // namespace http_request_processor_impl
