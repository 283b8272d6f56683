#pragma once
// The game's font (DejaVu Sans, regular and bold) through stb_truetype: glyphs are baked on
// first use as distance fields into one shared atlas, so text stays crisp at every size and
// can carry an outline. A letter DejaVu lacks (Chinese, Japanese) comes from the fallback face
// (Droid Sans Fallback), opened the first time a text needs one; a letter no face has is
// logged once and shows as the font's box. Layout works on the CPU alone (the UI measures
// text without a GPU).

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace ib {

struct GlyphQuad {
  glm::vec2 min{0}, max{0};      // pixels, y down
  glm::vec2 uvMin{0}, uvMax{0};  // in the atlas
};

class Font {
 public:
  // The regular or the bold face (loaded on first use).
  static Font& Get(bool bold);
  // True when the font file was read.
  bool ok() const { return ok_; }

  // Lays out UTF-8 text in a box: size is the height of a line in pixels; "\n" breaks lines,
  // and with wrap, lines also break between words to fit the box's width.
  void Layout(const std::string& text, float size, const glm::vec2& boxMin, const glm::vec2& boxMax,
              TextAlign align, bool wrap, std::vector<GlyphQuad>& out);
  // The width of the longest line and the height of all lines, in pixels.
  glm::vec2 Measure(const std::string& text, float size);
  // An outline of this many pixels at this size, in the atlas's distance units (0 to 0.5).
  static float OutlineToField(float outlinePixels, float size);

  // True when this face or the fallback face draws the letter (blanks always count as drawn).
  bool Draws(std::uint32_t codepoint);
  // Glyphs baked into the atlas so far, the atlas's side in pixels and the share of its rows used.
  static int BakedGlyphCount();
  static int AtlasSize();
  static float AtlasFill();

  // The atlas texture with every baked glyph uploaded (GPU only; 0 without one).
  static unsigned AtlasTexture();
  // Makes TextMetrics measure with this font.
  static void InstallMeasure();

 private:
  struct Glyph {
    bool baked = false;
    int index = 0;
    float advance = 0, bearing = 0;  // base pixels
    glm::vec2 offset{0}, size{0};    // base pixels, y down from the baseline
    glm::vec2 uvMin{0}, uvMax{0};
    bool fromFallback = false;  // baked from the fallback face (index is that face's)
  };
  // The face for letters DejaVu lacks; null when none is installed (warned once).
  static Font* Fallback();
  explicit Font(const std::string& path);
  const Glyph& GlyphOf(std::uint32_t codepoint);
  float Kern(std::uint32_t a, std::uint32_t b);
  float LineWidth(const std::u32string& line);
  std::vector<std::u32string> Lines(const std::string& text, float size, float maxWidth, bool wrap);

  bool ok_ = false;
  std::string error_;  // why the file could not be used
  std::vector<unsigned char> data_;
  alignas(8) unsigned char info_[256];  // stbtt_fontinfo, kept opaque here
  float scale_ = 1.0f;                  // font units to base pixels
  float ascent_ = 0.0f;                 // base pixels
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

// UTF-8 to code points (bad bytes become U+FFFD).
std::u32string DecodeUtf8(const std::string& s);

}  // namespace ib
