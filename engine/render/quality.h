#pragma once
// The graphics quality levels, 0 Low ... 4 Ultra: what each one changes in the
// renderer. The game picks a level (Screen::qualityLevel, e.g. from the saved
// setting) and the RenderSystem applies it; headless, the level is kept and
// particles still emit by it.
//
//   level              0 Low   1 Medium   2 High   3 Very High   4 Ultra
//   directional lights   1       2          4        4             4
//   point lights         2       4          8        8             8
//   anti-aliasing        off     off        off      4x MSAA       8x MSAA
//   particle emission    35 %    60 %       100 %    100 %         100 %
//   small-object cull    1 %     0.5 %      none     none          none
//
// Anti-aliasing multisamples the screen and the cameras' own targets (the
// dynamic-resolution view). Lights are per pixel (the brightest directional ones, the point lights nearest
// the eye). The small-object cull leaves out a renderer whose bounding sphere
// is smaller on screen than that fraction of the view's height (on Low, under
// 4 pixels of a 432-pixel view: a 1 m cube beyond about 150 m through a 60°
// lens), so far clutter costs nothing on slow phones. High is the level
// the renderer starts at and draws everything as it stands.
namespace engine {

inline constexpr int kQualityLevels = 5;
inline constexpr int kDefaultQualityLevel = 2;

struct QualitySettings {
  int directionalLights = 4;
  int pointLights = 8;
  int antiAliasing = 0;          // multisamples of the screen (0 off)
  float particleEmission = 1.0f;  // scales emission rates and bursts
  float smallObjectCull = 0.0f;   // smallest on-screen size drawn, fraction of the view height; 0 draws all
  bool operator==(const QualitySettings&) const = default;
};

// The settings of a level; levels outside 0..4 read as the nearest one.
QualitySettings qualitySettings(int level);

}  // namespace engine
