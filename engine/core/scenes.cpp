/*
 * Keeps scenes in a vector, where position is the build index, and templates in a map by name.
 * Lookups report an unknown name or index as nullopt or nullptr.
 */
#include "engine/core/scenes.h"

namespace engine {

int SceneRegistry::add(std::string name, SceneBuilder build) {
  scenes_.push_back({std::move(name), std::move(build)});
  return static_cast<int>(scenes_.size()) - 1;
}

std::optional<int> SceneRegistry::indexOf(const std::string& name) const {
  // When two scenes share a name, the one added first is found.
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

const std::string* SceneRegistry::nameAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // Points into the vector, so a later add may invalidate it.
  return &scenes_[static_cast<size_t>(index)].name;
}

const SceneBuilder* SceneRegistry::builder(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s.name == name) return &s.build;
  return nullptr;
}

// Adding a name again replaces its builder.
void TemplateRegistry::add(std::string name, TemplateBuilder build) { templates_[std::move(name)] = std::move(build); }

const TemplateBuilder* TemplateRegistry::find(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [n, b] : templates_) out.push_back(n);
  return out;
}

}  // namespace engine
