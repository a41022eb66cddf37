/*
 * Stores layer names and a collision matrix with one 32-bit row per layer, where bit b of row a
 * tells whether a meets b.
 */
#include "engine/physics/layers.h"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  matrix_.fill(kAllLayers);
}

bool LayerTable::define(int layerIndex, std::string_view name) {
  if (!valid(layerIndex) || name.empty()) return false;
  const int existing = layer(name);
  // A name belongs to one layer at most, which keeps lookup by name unambiguous; giving a layer
  // its own name again succeeds.
  if (existing >= 0 && existing != layerIndex) return false;
  names_[layerIndex] = std::string(name);
  return true;
}

int LayerTable::layer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[i] == name) return i;
  }
  return -1;
}

const std::string& LayerTable::name(int layerIndex) const {
  // Static, so the reference returned for a bad index stays valid.
  static const std::string none;
  return valid(layerIndex) ? names_[layerIndex] : none;
}

uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (std::string_view n : names) {
    const int l = layer(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

void LayerTable::setCollides(int a, int b, bool collide) {
  if (!valid(a) || !valid(b)) return;
  if (collide) {
    // Both rows are written to keep the matrix symmetric, because collides reads only the row of
    // its first argument.
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
}

bool LayerTable::collides(int a, int b) const {
  return valid(a) && valid(b) && (matrix_[a] >> b & 1u) != 0;
}

uint32_t LayerTable::collisionMask(int layerIndex) const { return valid(layerIndex) ? matrix_[layerIndex] : 0; }

}  // namespace engine
