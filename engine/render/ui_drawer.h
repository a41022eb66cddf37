#pragma once
// Draws the engine's UI state with Dear ImGui over the screen: screen
// canvases anchored to the screen (by sorting order), world canvases (name
// tags) projected from the camera, and in them images, raw images, texts with
// rich text, buttons, toggles, sliders, drop-downs and input fields. The UI
// state stays the engine's: ImGui only draws it, and pointer input goes
// through the engine's hit testing.
#include <map>
#include <memory>
#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/color.h"

struct ImGuiContext;
struct ImFont;
struct ImDrawList;

namespace engine {

class Engine;
class Entity;
class Renderer;

// The faces the UI uses (Latin-1 and common punctuation), from Debian's fonts-dejavu-core.
struct UiFonts {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string italic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
  std::string boldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
};

class UiDrawer {
 public:
  // Needs the renderer's GL context; `renderer` must outlive the drawer.
  explicit UiDrawer(Renderer& renderer, const UiFonts& fonts = {});
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Draws every active canvas of the engine's world over the bound screen.
  // World canvases are projected through `camera` (skipped when null).
  void draw(Engine& engine, const CameraView* camera);
  // Named pictures for images (Image::sprite). An image whose sprite is not
  // known draws as a plain panel of its colour.
  void setSprite(const std::string& name, std::shared_ptr<const Texture> picture);

  // True when the TrueType faces were found (otherwise ImGui's built-in font is used).
  bool fontsLoaded() const { return fontsLoaded_; }
  // True when every face has a glyph of its own for the character (no fallback box).
  bool hasGlyph(unsigned codepoint) const;

 private:
  struct Place;
  void drawTree(Entity& e, const Place& place, Engine& engine);
  void drawElement(Entity& e, const Place& place, Engine& engine);
  void drawText(ImDrawList* dl, const std::string& text, float size, const Color& color, bool bold,
                TextAnchor anchor, float x0, float y0, float x1, float y1, bool rich);
  ImFont* face(bool bold, bool italic) const;

  Renderer& renderer_;
  ImGuiContext* context_ = nullptr;
  ImFont* faces_[4] = {};
  bool fontsLoaded_ = false;
  std::map<std::string, std::shared_ptr<const Texture>> sprites_;
};

}  // namespace engine
