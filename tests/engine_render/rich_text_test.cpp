/*
 * Checks the two stages of rich text: parsing turns tagged text into runs of one style each, and
 * layout breaks those runs into lines using a width function supplied by the caller. Here that
 * function charges a fixed width per byte, so line widths can be worked out by hand and no font is
 * needed. Markup that cannot be understood stays in the text as written.
 */
#include <gtest/gtest.h>

#include "engine/render/rich_text.h"

namespace engine {
namespace {

const Color kBase = Color::white();
const Color kRed = Color::rgb(255, 0, 0);

TEST(RichText, TagsBecomeStyledRuns) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
  };
  const Color orange = *namedColor("orange");
  // Style values left out of a run mean not bold and not italic. Tags need not close in order: in
  // the case that closes the outer tag first, </b> ends only the bold, so y stays red until
  // </color>.
  const Case cases[] = {
      {"plain", "Olá, ação!", {{"Olá, ação!", kBase, false, false}}},
      {"bold and italic", "a<b>b</b><i>c</i>", {{"a", kBase}, {"b", kBase, true}, {"c", kBase, false, true}}},
      {"nested", "<b>x<i>y</i></b>", {{"x", kBase, true}, {"y", kBase, true, true}}},
      {"named colour", "<color=red>R</color>N", {{"R", kRed}, {"N", kBase}}},
      {"hex colour", "<color=#ffa500>$</color>", {{"$", orange}}},
      {"quoted colour", "<color=\"orange\">o</color>", {{"o", orange}}},
      {"tag left open lasts", "<b>bold to the end", {{"bold to the end", kBase, true}}},
      {"unknown tag shows", "<size=20>x</size>", {{"<size=20>x</size>", kBase}}},
      {"bad colour shows", "<color=nope>x", {{"<color=nope>x", kBase}}},
      {"stray closing tag shows", "a</b>", {{"a</b>", kBase}}},
      {"lone angle bracket", "1 < 2", {{"1 < 2", kBase}}},
      {"closing the outer tag first", "<b><color=red>x</b>y</color>z", {{"x", kRed, true}, {"y", kRed}, {"z", kBase}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseRichText(c.text, kBase), c.runs);
  }
  // The third argument is the style outside any tag, for text that is bold as a whole.
  EXPECT_TRUE(parseRichText("x", kBase, true)[0].bold) << "a bold text starts bold";
}

// Every byte is 10 pixels wide.
float tenPerByte(const TextRun& r) { return 10.0f * static_cast<float>(r.text.size()); }

// Joins the runs of each line, so wrapping can be compared without regard to style.
std::vector<std::string> lineTexts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& l : lines) {
    std::string s;
    for (const TextRun& r : l.runs) s += r.text;
    out.push_back(s);
  }
  return out;
}

TEST(RichText, LayoutWrapsBetweenWordsAndKeepsStyles) {
  struct Case {
    const char* name;
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;
  };
  // At a limit of 80, "one two" takes 70 and fits, but adding "three" makes 130, so it moves down.
  // A limit of 0 means no wrapping, and an empty line between two breaks is kept.
  const Case cases[] = {
      {"fits", "one two", 100, {"one two"}},
      {"wraps at words", "one two three", 80, {"one two", "three"}},
      {"no limit", "one two three", 0, {"one two three"}},
      {"line breaks", "a\nb\n\nc", 0, {"a", "b", "", "c"}},
      {"a long word stays whole", "abcdefghijkl x", 50, {"abcdefghijkl", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = layoutText(parseRichText(c.text, kBase), c.maxWidth, tenPerByte);
    EXPECT_EQ(lineTexts(lines), c.lines);
    for (const TextLine& l : lines) {
      // Only a line with a space in it has to fit, because a single word longer than the limit is
      // not split.
      if (c.maxWidth > 0 && l.runs.size() == 1 && l.runs[0].text.find(' ') != std::string::npos) {
        EXPECT_LE(l.width, c.maxWidth);
      }
    }
  }
  const auto styled = layoutText(parseRichText("<b>big</b> small", kBase), 0, tenPerByte);
  ASSERT_EQ(styled.size(), 1u);
  ASSERT_EQ(styled[0].runs.size(), 2u);
  EXPECT_TRUE(styled[0].runs[0].bold);
  // "big" is 30 wide and " small" 60: the space between the runs counts because text follows it.
  EXPECT_EQ(styled[0].width, 90) << "trailing spaces do not count";
  EXPECT_EQ(layoutText(parseRichText("ab  ", kBase), 0, tenPerByte)[0].width, 20);
}

}  // namespace
}  // namespace engine
