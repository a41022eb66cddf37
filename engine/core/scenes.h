#pragma once
// Scenes by name and build index, and templates by name. A scene or a template
// is a function that builds entities into a staging world; nothing runs until
// the engine adopts them into the live world.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class Entity;

using SceneBuilder = std::function<void(World& staging)>;
// Builds a template under its root entity (already created, named after the template).
using TemplateBuilder = std::function<void(Entity& root)>;

class SceneRegistry {
 public:
  // Adds a scene at the next build index; returns its index.
  int add(std::string name, SceneBuilder build);
  std::optional<int> indexOf(const std::string& name) const;
  const std::string* nameAt(int index) const;
  const SceneBuilder* builder(const std::string& name) const;
  int count() const { return static_cast<int>(scenes_.size()); }
  struct Scene {
    std::string name;
    SceneBuilder build;
  };
  const std::vector<Scene>& scenes() const { return scenes_; }

 private:
  std::vector<Scene> scenes_;
};

class TemplateRegistry {
 public:
  void add(std::string name, TemplateBuilder build);
  const TemplateBuilder* find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, TemplateBuilder> templates_;
};

}  // namespace engine
