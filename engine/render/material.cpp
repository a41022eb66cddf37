/*
 * Keeps named float and colour properties in maps, but routes "_Color" and "_EmissionColor" to the
 * public fields, so access by name and by field sees one value.
 */
#include "engine/render/material.h"

namespace engine {

float Material::getFloat(const std::string& property, float fallback) const {
  const auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

void Material::setFloat(const std::string& property, float value) { floats_[property] = value; }

Color Material::getColor(const std::string& property) const {
  if (property == "_Color") return color;
  if (property == "_EmissionColor") return emission;
  const auto it = colors_.find(property);
  return it == colors_.end() ? Color::clear() : it->second;
}

void Material::setColor(const std::string& property, Color value) {
  if (property == "_Color") color = value;
  else if (property == "_EmissionColor") emission = value;
  else colors_[property] = value;
}

// The two built-in names count as present even if never set.
bool Material::hasColor(const std::string& property) const {
  return property == "_Color" || property == "_EmissionColor" || colors_.count(property) != 0;
}

Color Material::effectiveEmission() const {
  // Unset means a factor of 1. With "_Emission" at 2, a red of 0.4 becomes 0.8; nothing is clamped
  // here, and alpha is fixed at 1.
  const float k = getFloat("_Emission", 1.0f);
  return {emission.r * k, emission.g * k, emission.b * k, 1.0f};
}

std::shared_ptr<Material> makeSkyMaterial(Color top, Color horizon, Color bottom, float exposure) {
  auto m = std::make_shared<Material>();
  m->name = "Sky";
  m->shading = Shading::Unlit;
  // These names aren't built in, so they land in the colour map and the material's main colour
  // stays white.
  m->setColor("_TopColor", top);
  m->setColor("_HorizonColor", horizon);
  m->setColor("_BottomColor", bottom);
  m->setFloat("_Exposure", exposure);
  return m;
}

}  // namespace engine
