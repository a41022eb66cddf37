/*
 * Turns tagged text into styled runs, and runs into wrapped lines. parseRichText() walks the text
 * with a list of open tags, from which styleOf() derives the current style, and starts a new run
 * when that style changes. layoutText() cuts the runs into words, places them by the caller's
 * measure function and then trims line ends. Both split only at ASCII characters, so UTF-8
 * sequences stay whole.
 */
#include "engine/render/rich_text.h"

namespace engine {

namespace {

struct OpenTag {
  char kind;  // 'b', 'i' or 'c' (colour)
  // Read only for kind 'c'; the other kinds leave it at its default.
  Color color;
};

struct Style {
  Color color;
  bool bold, italic;
  bool operator==(const Style&) const = default;
};

// The style of the open tags over the base style, outermost first.
Style styleOf(const Style& base, const std::vector<OpenTag>& open) {
  Style s = base;
  for (const OpenTag& t : open) {
    // Bold and italic can only be switched on, so repeating them changes nothing, while each
    // colour replaces the one before and the innermost wins.
    if (t.kind == 'b') s.bold = true;
    else if (t.kind == 'i') s.italic = true;
    else s.color = t.color;
  }
  return s;
}

// Applies a tag to the open tags; false when the text is no known tag (or a
// closing tag with nothing of its kind open), which then shows as written.
bool applyTag(const std::string& tag, std::vector<OpenTag>& open) {
  if (tag == "b" || tag == "i") {
    open.push_back({tag[0], {}});
    return true;
  }
  if (tag == "/b" || tag == "/i" || tag == "/color") {
    const char kind = tag == "/color" ? 'c' : tag[1];
    // Searches from the innermost tag outwards and closes the nearest of its kind even when others
    // were opened after it: b, i, /b leaves the italic open.
    for (size_t i = open.size(); i-- > 0;) {
      if (open[i].kind != kind) continue;
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  }
  if (tag.rfind("color=", 0) == 0) {
    std::string value = tag.substr(6);
    // Quotes are optional but must match; the length test keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    const std::optional<Color> c = value.starts_with("#") ? parseHexColor(value) : namedColor(value);
    if (!c) return false;
    open.push_back({'c', *c});
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> parseRichText(const std::string& text, Color baseColor, bool baseBold) {
  const Style base{baseColor, baseBold, false};
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  std::string pending;
  // Emits the pending text in the style of the tags in open, so it has to run before open is
  // replaced.
  auto flush = [&] {
    if (pending.empty()) return;
    const Style s = styleOf(base, open);
    if (!runs.empty() && runs.back().color == s.color && runs.back().bold == s.bold && runs.back().italic == s.italic)
      runs.back().text += pending;
    else
      runs.push_back({pending, s.color, s.bold, s.italic});
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i + 1);
      if (end != std::string::npos) {
        // Tried on a copy, so a rejected tag changes nothing and flush() can still see the old
        // style.
        std::vector<OpenTag> next = open;
        if (applyTag(text.substr(i + 1, end - i - 1), next)) {
          // A tag that does not alter the look, such as b inside bold text, does not split the
          // run.
          if (!(styleOf(base, next) == styleOf(base, open))) flush();
          open = std::move(next);
          i = end + 1;
          continue;
        }
      }
    }
    // A rejected tag also ends up here: just its opening bracket is copied, and the scan resumes
    // at the next character, so a valid tag further on is still found.
    pending += text[i++];
  }
  flush();
  return runs;
}

std::vector<TextLine> layoutText(const std::vector<TextRun>& runs, float maxWidth,
                                 const std::function<float(const TextRun&)>& measure) {
  // Words (with the spaces that follow them) and line breaks, each keeping its run's style.
  struct Piece {
    TextRun run;
    bool newline = false;
  };
  std::vector<Piece> pieces;
  for (const TextRun& r : runs) {
    size_t start = 0;
    // Goes one step past the end so that the last word is cut by the same code. "Hi you\nthere"
    // gives "Hi ", "you", a break and "there".
    for (size_t i = 0; i <= r.text.size(); ++i) {
      const bool atEnd = i == r.text.size();
      if (!atEnd && r.text[i] != ' ' && r.text[i] != '\n') continue;
      if (!atEnd && r.text[i] == ' ') {
        pieces.push_back({{r.text.substr(start, i + 1 - start), r.color, r.bold, r.italic}});
        start = i + 1;
        continue;
      }
      if (i > start) pieces.push_back({{r.text.substr(start, i - start), r.color, r.bold, r.italic}});
      if (!atEnd) pieces.push_back({{"", r.color, r.bold, r.italic}, true});
      start = i + 1;
    }
  }
  // Starting with one line means empty input still yields a single empty line.
  std::vector<TextLine> lines(1);
  for (Piece& p : pieces) {
    if (p.newline) {
      lines.emplace_back();
      continue;
    }
    const float w = measure(p.run);
    TextLine& line = lines.back();
    // With maxWidth 100, a line at 70 and a piece 34 wide, 30 without its space, the sum of 104 is
    // over, but 70 + 30 fits and the piece stays.
    if (maxWidth > 0 && !line.runs.empty() && line.width + w > maxWidth) {
      // Trailing spaces do not count against the width.
      std::string trimmed = p.run.text;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      TextRun bare = p.run;
      bare.text = trimmed;
      if (line.width + measure(bare) > maxWidth) lines.emplace_back();
    }
    TextLine& target = lines.back();
    // A new line gets an empty run in the piece's style, so the comparison below has something to
    // append to.
    TextRun& last = target.runs.empty() ? target.runs.emplace_back(TextRun{"", p.run.color, p.run.bold, p.run.italic})
                                        : target.runs.back();
    if (last.color == p.run.color && last.bold == p.run.bold && last.italic == p.run.italic) last.text += p.run.text;
    else target.runs.push_back(p.run);
    // Counts the trailing spaces, which matter if another word follows; the pass below takes off
    // those left at the line's end.
    target.width += w;
  }
  // Widths without trailing spaces, so that centring and right alignment look right.
  for (TextLine& line : lines) {
    while (!line.runs.empty() && !line.runs.back().text.empty() && line.runs.back().text.back() == ' ') {
      // The run is measured before and after each removal because a space's width can depend on
      // the run's style.
      const float before = measure(line.runs.back());
      line.runs.back().text.pop_back();
      line.width -= before - measure(line.runs.back());
    }
    std::erase_if(line.runs, [](const TextRun& r) { return r.text.empty(); });
  }
  return lines;
}

}  // namespace engine
