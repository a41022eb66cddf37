#pragma once
// What the device services accept as a link to open or to download.
#include <string_view>

namespace engine {

// An http:// or https:// link (scheme in any case) with a host, and with no
// blanks or control characters anywhere in it.
bool isWebLink(std::string_view url);

}  // namespace engine
