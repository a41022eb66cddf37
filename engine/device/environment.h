#pragma once
// Reading the process environment through a function, so that the rules built
// on it can be checked with any environment.
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The value of a variable, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the real environment of this process.
EnvironmentLookup processEnvironment();

}  // namespace engine
