#pragma once
// Named collision layers (0..31) and the matrix of which layers collide.
// Layer 0 is "Default"; every pair collides until the matrix says otherwise.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

class LayerTable {
 public:
  LayerTable();

  // Names a layer; false when the index is out of range or the name is empty or taken
  // by another layer.
  bool define(int layer, std::string_view name);
  // The layer with this name, or -1.
  int layer(std::string_view name) const;
  // The name of a layer, empty when it has none.
  const std::string& name(int layer) const;
  // A mask with the bits of the named layers; unknown names add nothing.
  uint32_t mask(std::initializer_list<std::string_view> names) const;

  void setCollides(int a, int b, bool collide);
  bool collides(int a, int b) const;
  // Bits of every layer that collides with `layer`.
  uint32_t collisionMask(int layer) const;

  static bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<uint32_t, kLayerCount> matrix_;
};

}  // namespace engine
