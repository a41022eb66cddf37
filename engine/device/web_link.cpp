/*
 * Accepts or refuses a link by simple text checks on its characters, scheme and first host
 * character.
 */
#include "engine/device/web_link.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

bool isWebLink(std::string_view url) {
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Viewed as unsigned, bytes above 0x7f are not negative and so do not count as control
    // characters.
    return u <= 0x20 || u == 0x7f;
  });
  const size_t sep = url.find("://");
  if (!clean || sep == std::string_view::npos) return false;
  std::string scheme(url.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string_view rest = url.substr(sep + 3);
  const bool hasHost = !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
  return (scheme == "http" || scheme == "https") && hasHost;
}

}  // namespace engine
