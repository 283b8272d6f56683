// The font: UTF-8, measuring, alignment and wrapping of laid-out text.

#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/render/UiDrawList.h"

namespace ib::test {
namespace {

// Checks how text becomes code points and then positioned glyph quads. The decoding test needs no
// font; the layout tests are skipped when the font can't be loaded. They lay out a string into a
// list of quads, merge those into one bounding box and compare its edges with the box the text was
// meant to fill.
TEST(Utf8, DecodesAndReplacesBadBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // C3 A9 joins the low bits of two bytes: (0x03 << 6) | 0x29 = 0xE9. A sequence cut short gives
  // one replacement character for the whole piece, not one for each byte, and a byte that can't
  // continue it is kept, as the bracket after C3 shows.
  const Case cases[] = {{"Ab", U"Ab"},
                        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
                        {"\xE2\x98\x85", U"\u2605"},
                        {"\xF0\x9F\x98\x80", U"\U0001F600"},
                        {"a\xFFz", U"a\uFFFDz"},
                        {"\xE2\x98", U"\uFFFD"},
                        {"\xC3(", U"\uFFFD("}};
  for (auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip during set-up also keeps the test body from running.
    if (!Font::Get(false).ok()) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  static glm::vec4 Extent(const std::vector<GlyphQuad>& q) {
    // The box starts inside out so that the first quad replaces all four edges; an empty list
    // returns it that way.
    glm::vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
    for (auto& g : q)
      e = {std::min(e.x, g.min.x), std::min(e.y, g.min.y), std::max(e.z, g.max.x), std::max(e.w, g.max.y)};
    return e;
  }
};

TEST_F(FontLayout, MeasuresWidthFromTheLettersAndHeightFromTheLines) {
  Font& f = Font::Get(false);
  glm::vec2 wide = f.Measure("WWWW", 32), narrow = f.Measure("iiii", 32);
  EXPECT_GT(wide.x, narrow.x * 2.0f);
  // Height counts lines times the font size, whatever the letters: 1 * 32 here and 3 * 20 = 60
  // below.
  EXPECT_FLOAT_EQ(wide.y, 32.0f);
  EXPECT_FLOAT_EQ(f.Measure("one\ntwo\nthree", 20).y, 60.0f);
  EXPECT_NEAR(f.Measure("Coins", 64).x, 2.0f * f.Measure("Coins", 32).x, 0.01f);
  EXPECT_GT(Font::Get(true).Measure("Coins", 32).x, f.Measure("Coins", 32).x) << "bold is wider";
  // MeasureText is expected to match this font exactly, so the font's measuring has to be
  // installed first.
  Font::InstallMeasure();
  EXPECT_EQ(TextMetrics::MeasureText("Coins", 32, false), f.Measure("Coins", 32));
}

TEST_F(FontLayout, AlignsInsideTheBox) {
  Font& f = Font::Get(false);
  // The box is 400 by 200 with its centre at (300, 150).
  const glm::vec2 mn(100, 50), mx(500, 250);
  struct Case {
    TextAlign align;
    int across;  // 0 left, 1 centre, 2 right
    int down;    // 0 top, 1 middle, 2 bottom
  };
  const Case cases[] = {{TextAlign::Center, 1, 1},
                        {TextAlign::TopLeft, 0, 0},
                        {TextAlign::BottomRight, 2, 2},
                        {TextAlign::Top, 1, 0},
                        {TextAlign::Left, 0, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    std::vector<GlyphQuad> q;
    f.Layout("Hello", 40, mn, mx, c.align, false, q);
    // One quad for each letter; the test stops here if not, as the extent would then mean little.
    ASSERT_EQ(q.size(), 5u);
    glm::vec4 e = Extent(q);
    // Glyph quads carry the distance field's margin of a few pixels.
    const float slack = 8.0f;
    switch (c.across) {
      case 0:
        EXPECT_NEAR(e.x, mn.x, slack);
        break;
      case 1:
        // Equal margins on both sides cancel out in a midpoint, so this can be stricter than the
        // edge checks.
        EXPECT_NEAR((e.x + e.z) * 0.5f, (mn.x + mx.x) * 0.5f, 4.0f);
        break;
      default:
        EXPECT_NEAR(e.z, mx.x, slack);
        break;
    }
    switch (c.down) {
      case 0:
        EXPECT_GE(e.y, mn.y - slack);
        // One line of 40 from the top at 50 must end above 50 + 40 + 8 = 98.
        EXPECT_LT(e.w, mn.y + 40.0f + slack);
        break;
      case 1:
        EXPECT_NEAR((e.y + e.w) * 0.5f, (mn.y + mx.y) * 0.5f, slack);
        break;
      default:
        EXPECT_LE(e.w, mx.y + slack);
        EXPECT_GT(e.y, mx.y - 40.0f - slack);
        break;
    }
  }
}

TEST_F(FontLayout, WrapsBetweenWordsToFitTheWidth) {
  Font& f = Font::Get(false);
  std::vector<GlyphQuad> q;
  const std::string text = "draw your monster and send it to fight";
  f.Layout(text, 30, {0, 0}, {200, 400}, TextAlign::TopLeft, true, q);
  glm::vec4 e = Extent(q);
  EXPECT_LE(e.z, 200.0f + 4.0f);
  // Two lines of 30 would end near 60, so reaching past that takes at least a third.
  EXPECT_GT(e.w, 60.0f) << "several lines";
  std::vector<GlyphQuad> one;
  f.Layout(text, 30, {0, 0}, {200, 400}, TextAlign::TopLeft, false, one);
  EXPECT_GT(Extent(one).z, 300.0f) << "without wrapping it runs on";
  EXPECT_LT(Extent(one).w, 40.0f);
}

}  // namespace
}  // namespace ib::test
