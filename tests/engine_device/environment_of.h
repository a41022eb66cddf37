#pragma once
// An environment made of the given variables, for the rules that read one.
#include <map>
#include <optional>
#include <string>

#include "engine/device/environment.h"

namespace testutil {

inline engine::EnvironmentLookup environmentOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace testutil
