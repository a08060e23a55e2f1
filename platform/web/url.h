// Building request addresses.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - _ . ~, so any text
// can stand as one value of a query. Plain names ("Jo_Smith") come out unchanged.
std::string percentEncode(std::string_view text);

}  // namespace platform
