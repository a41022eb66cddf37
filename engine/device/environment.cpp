/*
 * Wraps getenv in a lookup that copies the value and keeps "set but empty" distinct from unset.
 */
#include "engine/device/environment.h"

#include <cstdlib>

namespace engine {

EnvironmentLookup processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace engine
