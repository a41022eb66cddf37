/*
 * Paints the UI entities through a private ImGui context, using only its background draw list and
 * no ImGui windows. Each frame, draw gives every outermost enabled canvas a Place, which maps
 * element rectangles to pixels, then walks its entities parent first, so children land on top of
 * their parents. World canvases come before screen canvases. All pixel work has y down from the
 * top left, while the UI layout and the camera projection have y up, so heights are flipped on the
 * way in. The caller's ImGui context is put back afterwards if there was one.
 */
#include "engine/render/ui_drawer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/render_target_image.h"
#include "engine/render/rich_text.h"
#include "engine/ui/layout.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Latin-1, general punctuation (quotes, dashes, ellipsis, bullet) and the euro sign.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};
constexpr float kAtlasSize = 40.0f;  // glyphs are rasterised at this size and scaled

// alphaScale multiplies opacity only, which is how controls that can't be used are dimmed without
// changing their hue.
ImU32 toImColor(const Color& c, float alphaScale = 1.0f) {
  return packColor(Color{c.r, c.g, c.b, c.a * alphaScale});
}
Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct PixelRect {
  float x0, y0, x1, y1;  // top-left origin
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// A touch control's own look: round, translucent, brighter while a finger holds it.
void drawTouchControl(ImDrawList* dl, const TouchControl& c, const PixelRect& r, float s, int screenHeight,
                      float fade) {
  const ImVec2 centre{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
  const float radius = std::min(r.width(), r.height()) * 0.5f;
  // The outline scales with the canvas but stays at least 2 pixels thick, so it remains visible on
  // small screens.
  const float ring = std::max(2.0f, 3 * s);
  const ImU32 edge = toImColor(Color::rgb(255, 255, 255, 150), fade);
  // A control with an image of its own shows that image (and nothing while the image is hidden).
  const bool ownLook = c.entity().get<Image>() != nullptr;
  if (const auto* stick = dynamic_cast<const TouchStick*>(&c)) {
    // The base, and the knob where the thumb holds it (back in the middle when let go).
    dl->AddCircleFilled(centre, radius, toImColor(Color::rgb(255, 255, 255, 40), fade), 48);
    // A stroke is centred on its path, so pulling the path in by half the thickness keeps the
    // outline inside the radius.
    dl->AddCircle(centre, radius - ring * 0.5f, edge, 48, ring);
    const float knob = radius * 0.42f;
    // The knob's travel is what remains beside its own radius: with a radius of 100 the knob is 42
    // and moves up to 58, so a value of length 1 puts it against the rim. The y part is subtracted
    // because pixels run downwards.
    const Vec2 v = stick->value() * (radius - knob);
    dl->AddCircleFilled({centre.x + v.x, centre.y - v.y}, knob,
                        toImColor(Color::rgb(255, 255, 255, c.held() ? 200 : 140), fade), 32);
  } else if (dynamic_cast<const TouchPad*>(&c)) {
    // A faint frame, and a spot under the dragging finger.
    if (!ownLook)
      dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, toImColor(Color::rgb(255, 255, 255, 30), fade), 24 * s, 0, ring);
    if (c.held()) {
      // The finger position has y up from the bottom of the screen, hence the flip against the
      // screen height.
      const Vec2 at = c.fingerPosition();
      dl->AddCircleFilled({at.x, static_cast<float>(screenHeight) - at.y}, 36 * s,
                          toImColor(Color::rgb(255, 255, 255, 70), fade), 32);
    }
  } else if (!ownLook) {
    dl->AddCircleFilled(centre, radius, toImColor(Color::rgb(255, 255, 255, c.held() ? 130 : 60), fade), 48);
    dl->AddCircle(centre, radius - ring * 0.5f, edge, 48, ring);
  }
}

}  // namespace

// Where the elements of one canvas land on the screen.
struct UiDrawer::Place {
  bool world = false;
  int screenWidth = 0, screenHeight = 0;
  float scale = 1;  // pixels per canvas unit
  // World canvases: the projected canvas centre, and the canvas rectangle in canvas units.
  Vec2 centre;
  Rect canvasRect;
  const Entity* canvas = nullptr;

  // Gives the element's pixel rectangle, or nothing when a screen element has no screen rectangle.
  // On screen canvases the bottom-up rectangle is flipped: on a 1080 pixel high screen, y = 100
  // with height 50 becomes 930 to 980. On world canvases the rectangle is resolved in canvas units
  // first and converted to pixels once at the end.
  std::optional<PixelRect> rectOf(const Entity& e) const {
    if (!world) {
      const std::optional<Rect> r = screenRect(e, screenWidth, screenHeight);
      if (!r) return std::nullopt;
      const float top = static_cast<float>(screenHeight) - (r->y + r->height);
      return PixelRect{r->x, top, r->x + r->width, top + r->height};
    }
    // Collected from the element upwards and applied in reverse, because each rectangle is
    // computed inside its parent's. The canvas itself is left out, so asking for it returns
    // canvasRect, and entities without a RectTransform pass their parent's rectangle through.
    std::vector<const RectTransform*> chain;
    for (const Entity* at = &e; at && at != canvas; at = at->parent())
      if (const auto* rt = at->get<RectTransform>()) chain.push_back(rt);
    Rect r = canvasRect;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = (*it)->rectIn(r);
    // Canvas units have y up from the canvas centre; pixels have y down.
    return PixelRect{centre.x + r.x * scale, centre.y - (r.y + r.height) * scale, centre.x + (r.x + r.width) * scale,
                     centre.y - r.y * scale};
  }
};

// Works on its own context and makes the previous one current again at the end. If there was none,
// the new context stays current.
UiDrawer::UiDrawer(Renderer& renderer, const UiFonts& fonts) : renderer_(renderer) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the player's folder
  io.LogFilename = nullptr;
  // The order must match the index computed in face(): bold adds 1 and italic adds 2.
  const std::string* paths[4] = {&fonts.regular, &fonts.bold, &fonts.italic, &fonts.boldItalic};
  fontsLoaded_ = true;
  for (int i = 0; i < 4; ++i) {
    // The existence check comes first because ImGui asserts when a font file can't be opened.
    if (std::filesystem::exists(*paths[i]))
      faces_[i] = io.Fonts->AddFontFromFileTTF(paths[i]->c_str(), kAtlasSize, nullptr, kGlyphs);
    if (!faces_[i]) {
      fontsLoaded_ = false;
      log("ui: font not found: " + *paths[i]);
    }
  }
  // After these fallbacks no entry of faces_ is null, which hasGlyph and drawText rely on. A
  // missing bold or italic face is replaced by the regular one, so text still draws, just without
  // that style.
  if (!faces_[0]) faces_[0] = io.Fonts->AddFontDefault();
  for (ImFont*& f : faces_)
    if (!f) f = faces_[0];
  io.Fonts->Build();
  ImGui_ImplOpenGL3_Init("#version 330 core");
  ImGui::SetCurrentContext(previous ? previous : context_);
}

// The OpenGL backend belongs to the current context, so it is shut down while context_ is current
// and before that context is destroyed. The previous context is restored only if it isn't the one
// just destroyed.
UiDrawer::~UiDrawer() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
  if (previous != context_) ImGui::SetCurrentContext(previous);
}

// Replaces any picture already held under the name; a null picture removes the entry, after which
// images naming it draw as plain panels.
void UiDrawer::setSprite(const std::string& name, std::shared_ptr<const Texture> picture) {
  if (picture) sprites_[name] = std::move(picture);
  else sprites_.erase(name);
}

bool UiDrawer::hasGlyph(unsigned codepoint) const {
  for (ImFont* f : faces_)
    if (!f->FindGlyphNoFallback(static_cast<ImWchar>(codepoint))) return false;
  return true;
}

ImFont* UiDrawer::face(bool bold, bool italic) const { return faces_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }

// Runs one complete ImGui frame: set the display up, gather and sort the canvases, walk them, then
// render. The draw lists are filled only between NewFrame and Render, so elements must be drawn
// inside that span.
void UiDrawer::draw(Engine& engine, const CameraView* camera) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  const PixelSize screen = renderer_.screenSize();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  // Layout is already in physical pixels, so ImGui must not scale the coordinates again.
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step, and the engine's can be zero, so a small minimum is used.
  io.DeltaTime = std::max(engine.time.unscaledDeltaTime, 1e-4f);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();

  struct Item {
    Canvas* canvas;
    Place place;
    float depth;
  };
  // The two kinds are kept apart because they sort by different keys: distance for world canvases,
  // sortingOrder for screen canvases.
  std::vector<Item> worldItems, screenItems;
  for (Canvas* c : engine.world().findObjectsOfType<Canvas>()) {
    if (!c->enabled()) continue;
    // A canvas inside another is drawn with its parent's walk.
    if (c->entity().parent() && canvasOf(*c->entity().parent())) continue;
    Place p;
    p.screenWidth = screen.width;
    p.screenHeight = screen.height;
    p.canvas = &c->entity();
    if (c->mode == Canvas::Mode::Screen) {
      p.scale = c->scaleFactor(screen.width, screen.height);
      screenItems.push_back({c, p, 0});
      continue;
    }
    // Without a camera there is nothing to project through, so world canvases are left out while
    // screen canvases still draw.
    if (!camera) continue;
    const Transform& t = c->entity().transform();
    const Vec3 at = camera->worldToScreenPoint(t.position(), screen);
    if (at.z <= camera->nearClip || at.z > camera->farClip) continue;  // behind the camera or too far
    // Pixels per canvas unit at this distance, from a point one canvas unit to the camera's right.
    const Vec3 side = camera->worldToScreenPoint(t.position() + camera->rotation.right() * c->worldScale, screen);
    p.world = true;
    // If the shifted point lands half a pixel from the centre, one canvas unit is 0.5 pixels, and
    // a canvas 200 units wide covers 100 before the entity's own scale. A scale of zero gives
    // empty rectangles, which drawElement skips.
    p.scale = std::fabs(side.x - at.x) * t.lossyScale().x;
    p.centre = {at.x, at.y};
    // Centred on the origin, so canvas point (0, 0) falls on the projected position: a size of 200
    // by 50 starts at (-100, -25).
    p.canvasRect = {-c->worldSize.x * 0.5f, -c->worldSize.y * 0.5f, c->worldSize.x, c->worldSize.y};
    worldItems.push_back({c, p, at.z});
  }
  // Far name tags first; screen canvases over them by sorting order.
  std::stable_sort(worldItems.begin(), worldItems.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  // The sort is stable, so canvases with equal sortingOrder keep the order in which the world
  // listed them and don't swap from frame to frame.
  std::stable_sort(screenItems.begin(), screenItems.end(),
                   [](const Item& a, const Item& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  for (const Item& i : worldItems) drawTree(i.canvas->entity(), i.place, engine);
  for (const Item& i : screenItems) drawTree(i.canvas->entity(), i.place, engine);

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (previous && previous != context_) ImGui::SetCurrentContext(previous);
}

// An inactive entity hides its whole subtree. Nested canvases are walked with the outer canvas's
// place, so their own mode and scale have no effect here.
void UiDrawer::drawTree(Entity& e, const Place& place, Engine& engine) {
  if (!e.activeInHierarchy()) return;
  drawElement(e, place, engine);
  for (Entity* child : e.children()) drawTree(*child, place, engine);
}

// Draws whatever UI components the entity carries, back to front: image, raw image, touch look,
// the control's default look, then text. An empty rectangle skips only this element, since
// drawTree still visits its children.
void UiDrawer::drawElement(Entity& e, const Place& place, Engine& engine) {
  const std::optional<PixelRect> found = place.rectOf(e);
  if (!found || found->width() <= 0 || found->height() <= 0) return;
  const PixelRect r = *found;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const float s = place.scale;

  const Selectable* sel = e.get<Selectable>();
  // An element without a Selectable counts as live, so plain pictures and texts are never dimmed.
  const bool live = !sel || (sel->enabled() && sel->interactable);
  const float fade = live ? 1.0f : 0.5f;
  const UiSystem* ui = engine.system<UiSystem>();
  const TouchControl* touch = e.get<TouchControl>();
  // Touch controls track their own finger, so they are asked directly; other elements compare
  // themselves with the entity the UiSystem reports as pressed.
  const bool pressed = touch ? touch->held() : (ui && ui->pressed() == &e);
  const Entity* parent = e.parent();
  const Toggle* ownerToggle = parent ? parent->get<Toggle>() : nullptr;

  if (const Image* img = e.get<Image>(); img && img->enabled()) {
    Color c = pressed ? shade(img->color, 0.8f) : img->color;
    // Touch controls are round; other controls have rounded corners.
    const float rounding = sel ? std::min(r.width(), r.height()) * (touch ? 0.5f : 0.22f) : 0.0f;
    // The look depends on the entity's name: only an image called "Checkmark" directly under a
    // Toggle becomes a check box. Its outline shows in both states, so an unticked box can still
    // be seen.
    if (ownerToggle && e.name == "Checkmark") {
      // A toggle's check box: an outline, filled with a tick while on.
      dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, toImColor(c), 4 * s, 0, std::max(2.0f, 3 * s));
      if (ownerToggle->isOn()) {
        dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, toImColor(c), 4 * s);
        const ImVec2 tick[3] = {{r.x0 + r.width() * 0.22f, r.y0 + r.height() * 0.52f},
                                {r.x0 + r.width() * 0.42f, r.y0 + r.height() * 0.74f},
                                {r.x0 + r.width() * 0.80f, r.y0 + r.height() * 0.28f}};
        dl->AddPolyline(tick, 3, toImColor(Color::rgb(20, 28, 40)), 0, std::max(2.0f, r.height() * 0.14f));
      }
    } else {
      // A partial fill cuts the picture off rather than squeezing it, because the texture range
      // shrinks with the width: 0.25 of a 200 pixel image draws 50 pixels showing the left
      // quarter.
      const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
      const auto sprite = img->sprite.empty() ? sprites_.end() : sprites_.find(img->sprite);
      // Zero stands for no picture, either because the name is empty or unknown or because the
      // renderer returned no texture; the plain coloured panel is drawn then.
      const unsigned tex = sprite != sprites_.end() ? renderer_.nativeTexture(sprite->second) : 0;
      if (fill > 0 && tex) {
        dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(tex)), {r.x0, r.y0},
                            {r.x0 + r.width() * fill, r.y1}, {0, 0}, {fill, 1}, toImColor(c, fade), rounding);
      } else if (fill > 0) {
        dl->AddRectFilled({r.x0, r.y0}, {r.x0 + r.width() * fill, r.y1}, toImColor(c, fade), rounding);
      }
    }
  }

  if (const RawImage* raw = e.get<RawImage>(); raw && raw->enabled()) {
    const RenderTargetImage* rt = e.get<RenderTargetImage>();
    unsigned tex = 0;
    ImVec2 uv0{0, 0}, uv1{1, 1};
    // A render target takes precedence over the component's own texture, and only the target needs
    // its vertical coordinates swapped.
    if (rt && rt->target) {
      tex = renderer_.nativeTexture(*rt->target);
      uv0 = {0, 1};  // render targets are stored bottom row first
      uv1 = {1, 0};
    } else if (raw->texture) {
      tex = renderer_.nativeTexture(raw->texture);
    }
    if (tex) {
      dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(tex)), {r.x0, r.y0}, {r.x1, r.y1}, uv0, uv1,
                   toImColor(raw->color));
    }
  }

  // Looks at direct children only. Drop-downs and input fields use it to avoid writing their text
  // a second time over a child Text that already shows it.
  const bool hasChildText = [&] {
    for (const Entity* ch : e.children())
      if (ch->get<Text>()) return true;
    return false;
  }();

  if (touch && touch->enabled()) drawTouchControl(dl, *touch, r, s, place.screenHeight, fade);

  // A default look for buttons without an Image. The test is for the component's presence, so a
  // disabled Image still suppresses it.
  if (const Button* b = e.get<Button>(); b && !e.get<Image>()) {
    const Color base = Color::rgb(0, 150, 255);
    dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, toImColor(pressed ? shade(base, 0.8f) : base, fade),
                      std::min(r.width(), r.height()) * 0.22f);
  }

  if (const Toggle* t = e.get<Toggle>(); t && !e.child("Checkmark")) {
    // The box takes 70% of the row height, capped at 44 canvas units, and is centred vertically: a
    // 40 pixel row at scale 1 gives a 28 pixel box, inset 6 from the left.
    const float box = std::min(r.height() * 0.7f, 44 * s);
    const float y = (r.y0 + r.y1 - box) * 0.5f;
    const float x = r.x0 + r.height() * 0.15f;
    dl->AddRect({x, y}, {x + box, y + box}, toImColor(Color::white(), fade), 4 * s, 0, std::max(2.0f, 3 * s));
    if (t->isOn()) dl->AddRectFilled({x + box * 0.2f, y + box * 0.2f}, {x + box * 0.8f, y + box * 0.8f},
                                     toImColor(Color::rgb(255, 196, 0), fade), 2 * s);
  }

  if (const Slider* sl = e.get<Slider>()) {
    const float cy = (r.y0 + r.y1) * 0.5f;
    const float half = std::max(3.0f, r.height() * 0.14f);
    const float knob = std::max(8.0f, r.height() * 0.45f);
    // The track is shortened by the knob's radius at both ends, so the knob never sticks out
    // sideways. With a 200 by 40 rectangle the knob is 18, the track runs from 18 to 182, and a
    // value of 0.5 sits at 100.
    const float x0 = r.x0 + knob, x1 = r.x1 - knob;
    const float at = x0 + (x1 - x0) * std::clamp(sl->normalizedValue(), 0.0f, 1.0f);
    dl->AddRectFilled({x0, cy - half}, {x1, cy + half}, toImColor(Color::rgb(255, 255, 255, 70), fade), half);
    dl->AddRectFilled({x0, cy - half}, {at, cy + half}, toImColor(Color::rgb(255, 196, 0), fade), half);
    dl->AddCircleFilled({at, cy}, knob, toImColor(Color::white(), fade), 24);
  }

  if (const Dropdown* dd = e.get<Dropdown>()) {
    if (!e.get<Image>())
      dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, toImColor(Color::rgb(255, 255, 255, 230), fade), 8 * s);
    const float a = r.height() * 0.18f;
    const float cx = r.x1 - r.height() * 0.45f, cy = (r.y0 + r.y1) * 0.5f;
    dl->AddTriangleFilled({cx - a, cy - a * 0.5f}, {cx + a, cy - a * 0.5f}, {cx, cy + a * 0.7f},
                          toImColor(Color::rgb(40, 40, 50), fade));
    // The text area ends two arrow half-widths before the arrow's centre, which leaves a gap
    // between them.
    if (!hasChildText)
      drawText(dl, dd->selectedText(), 26 * s, Color::rgb(30, 30, 40), false, TextAnchor::MiddleLeft,
               r.x0 + 14 * s, r.y0, cx - a * 2, r.y1, false);
  }

  if (const InputField* in = e.get<InputField>()) {
    if (!e.get<Image>())
      dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, toImColor(Color::rgb(255, 255, 255, 235), fade), 8 * s);
    if (in->focused)
      dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, toImColor(Color::rgb(255, 196, 0)), 8 * s, 0, std::max(2.0f, 3 * s));
    if (!hasChildText) {
      const bool empty = in->text().empty();
      std::string shown = empty ? in->placeholder : in->text();
      // The caret shows for the first half of each second. Unscaled time keeps it blinking while
      // game time is slowed or stopped, and it follows the placeholder when the field is empty.
      if (in->focused && std::fmod(engine.time.unscaledTime, 1.0) < 0.5) shown += "|";
      drawText(dl, shown, 28 * s, empty ? Color::rgb(120, 120, 130) : Color::rgb(20, 20, 30), false,
               TextAnchor::MiddleLeft, r.x0 + 14 * s, r.y0, r.x1 - 14 * s, r.y1, false);
    }
  }

  if (const Text* t = e.get<Text>(); t && t->enabled()) {
    drawText(dl, t->text, t->fontSize * s, t->color, t->bold, t->alignment, r.x0, r.y0, r.x1, r.y1, t->richText);
  }
}

// Splits the text into styled runs, lets layoutText arrange them into lines for the box's width,
// then places the block by its anchor. Nothing here clips, so lines that don't fit the height run
// past the box.
void UiDrawer::drawText(ImDrawList* dl, const std::string& text, float size, const Color& color, bool bold,
                        TextAnchor anchor, float x0, float y0, float x1, float y1, bool rich) {
  if (text.empty() || size <= 0.5f || color.a <= 0) return;
  const std::vector<TextRun> runs =
      rich ? parseRichText(text, color, bold) : std::vector<TextRun>{{text, color, bold, false}};
  // Must use the same face and size as the drawing below, because these widths decide both the
  // line layout and where the next run starts.
  auto measure = [&](const TextRun& run) {
    return face(run.bold, run.italic)->CalcTextSizeA(size, FLT_MAX, 0, run.text.c_str(), run.text.c_str() + run.text.size()).x;
  };
  const std::vector<TextLine> lines = layoutText(runs, x1 - x0, measure);
  const float lineHeight = size * 1.15f;
  const float total = lineHeight * static_cast<float>(lines.size());
  const int a = static_cast<int>(anchor);
  // An anchor value of 5 gives column 2 and row 1: right-aligned, vertically centred. This relies
  // on the enum listing three columns per row.
  const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
  // Two lines of size 20 take 2 * 23 = 46 pixels, so centred in a box from 0 to 100 they start at
  // 27. A block taller than the box overflows equally above and below.
  float y = row == 0 ? y0 : (row == 1 ? (y0 + y1 - total) * 0.5f : y1 - total);
  const float shadow = std::max(1.0f, size * 0.05f);
  for (const TextLine& line : lines) {
    float x = column == 0 ? x0 : (column == 1 ? (x0 + x1 - line.width) * 0.5f : x1 - line.width);
    for (const TextRun& run : line.runs) {
      ImFont* f = face(run.bold, run.italic);
      const char* b = run.text.c_str();
      const char* end = b + run.text.size();
      // A soft shadow keeps texts readable over the 3D view.
      dl->AddText(f, size, {x + shadow, y + shadow}, toImColor(Color{0, 0, 0, 0.35f * run.color.a}), b, end);
      dl->AddText(f, size, {x, y}, toImColor(run.color), b, end);
      x += measure(run);
    }
    y += lineHeight;
  }
}

}  // namespace engine
