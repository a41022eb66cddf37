#pragma once
// Rich text: <b>, <i>, <color=name>, <color=#rrggbb[aa]> and their closing
// tags, nested. A tag that is not one of these, or is malformed, shows as
// written; a tag left open lasts to the end of the text.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8
  Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> parseRichText(const std::string& text, Color baseColor, bool baseBold = false);

// One laid-out line: runs cut to fit, with its width in pixels.
struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
};

// Breaks runs into lines at '\n' and, when maxWidth > 0, between words so
// that no line is wider than maxWidth (a single word wider than that stays
// whole on its own line). `measure` gives a run's width.
std::vector<TextLine> layoutText(const std::vector<TextRun>& runs, float maxWidth,
                                 const std::function<float(const TextRun&)>& measure);

}  // namespace engine
