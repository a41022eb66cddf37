#pragma once
// Materials: a colour, an emission colour, a texture and named float and
// colour properties. Renderers share a material until they write to it; the
// first write makes a copy for that renderer alone (see InstancedRef).
//
// Property names the shaders read:
//   "_Color"          the main colour (same as `color`)
//   "_EmissionColor"  the emission colour (same as `emission`)
//   "_Emission"       a float scaling the emission colour (1 when unset)
//   sky materials: "_TopColor", "_HorizonColor", "_BottomColor" and "_Exposure"
#include <map>
#include <memory>
#include <string>

#include "engine/render/color.h"
#include "engine/render/render_target.h"

namespace engine {

enum class Shading {
  Lit,    // Lambert + ambient + fog
  Unlit,  // colour and texture only (fog still applies)
};

enum class Blend {
  Opaque,
  Alpha,     // drawn after opaque objects, back to front
  Additive,  // glows: sparks, flames, halos
};

class Material {
 public:
  std::string name;
  Color color = Color::white();
  Color emission = Color::black();
  std::shared_ptr<const Texture> texture;      // optional
  std::shared_ptr<RenderTarget> renderTexture;  // optional; wins over `texture`
  Shading shading = Shading::Lit;
  Blend blend = Blend::Opaque;
  bool doubleSided = false;

  Material() = default;
  explicit Material(Color c, std::string materialName = {}) : name(std::move(materialName)), color(c) {}

  float getFloat(const std::string& property, float fallback = 0.0f) const;
  void setFloat(const std::string& property, float value);
  bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }

  // "_Color" and "_EmissionColor" are the main and emission colours; other
  // names are kept as named properties (clear when unset).
  Color getColor(const std::string& property) const;
  void setColor(const std::string& property, Color value);
  bool hasColor(const std::string& property) const;

  // The emission that reaches the screen: `emission` scaled by "_Emission".
  Color effectiveEmission() const;
  bool transparent() const { return blend != Blend::Opaque; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

// A gradient sky: top, horizon and bottom colours.
std::shared_ptr<Material> makeSkyMaterial(Color top, Color horizon, Color bottom, float exposure = 1.0f);

}  // namespace engine
