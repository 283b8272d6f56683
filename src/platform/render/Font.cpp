/*
 * Turns UTF-8 text into textured quads and keeps the glyph images they point to. Layout and
 * Measure split text through Lines and add up widths through LineWidth, and both end in GlyphOf,
 * which bakes a letter the first time a face meets it. Both faces and the fallback write into one
 * atlas held in CPU memory, and a baked glyph never moves there. AtlasTexture copies the changed
 * rows to the GPU, so call it after the Layout calls whose quads are about to be drawn.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/core/ContentFailure.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"

namespace ib {
namespace {

// Glyphs are baked with lines this many pixels high, and the distance field reaches this
// many pixels either side of the outline.
constexpr float kBase = 48.0f;
constexpr int kPad = 8;
// Field values fall by 16 per pixel: 128 on the outline, 0 at 8 pixels outside it, and capped at
// 255 just short of 8 pixels inside.
constexpr float kDistScale = 128.0f / kPad;
constexpr int kAtlas = 2048;

// Fills in rows, left to right: the pen is the top left of the next glyph and rowHeight the
// tallest glyph in the current row. One empty pixel is left around each glyph so that linear
// filtering does not pick up a neighbour.
struct Atlas {
  std::vector<unsigned char> pixels =
      std::vector<unsigned char>(static_cast<std::size_t>(kAtlas) * kAtlas, 0);
  int penX = 1, penY = 1, rowHeight = 0;
  bool full = false;
  // dirtyMax is one past the last changed row; dirtyMax below dirtyMin means nothing waits for
  // upload.
  int dirtyMin = kAtlas, dirtyMax = -1;  // rows to upload
  unsigned texture = 0;
  unsigned generation = 0;
};

Atlas& TheAtlas() {
  static Atlas a;
  return a;
}

const char* const kRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/TTF/DejaVuSans.ttf"};
const char* const kBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
// Chinese, Japanese and the rest DejaVu lacks (fonts-droid-fallback, or WenQuanYi).
const char* const kFallback[] = {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                 "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
                                 "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};

int bakedGlyphs = 0;

// Letters with nothing to draw: spaces and controls never need a glyph.
bool IsBlank(std::uint32_t cp) {
  return cp < 0x21 || cp == 0x7F || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0x3000 ||
         cp == 0xFEFF;
}

stbtt_fontinfo* Info(unsigned char* raw) { return reinterpret_cast<stbtt_fontinfo*>(raw); }

glm::vec2 MeasureWithFont(const std::string& text, float size, bool bold) {
  Font& f = Font::Get(bold);
  if (!f.ok()) return {0.0f, size};
  return f.Measure(text, size);
}

}  // namespace

// The header reserves raw bytes for the stb struct; if the struct outgrows them, the build stops
// here instead of stbtt_InitFont writing past info_.
static_assert(sizeof(stbtt_fontinfo) <= 256, "font info storage too small");

// The lead byte gives the length and the top bits, and each following byte adds six more. E4 B8
// AD: length 3, cp = 4, then 0x138, then 0x4E2D.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 14) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 30) {
      len = 4;
      cp = c & 0x07;
    } else {
      // A continuation byte without a lead, or a byte from F8 up, costs one U+FFFD and one step.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
      // A sequence cut off by the end of the string becomes a single U+FFFD and ends the decoding.
      out.push_back(0xFFFD);
      break;
    }
    bool good = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) {
        good = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!good) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded in its own
      // right: C3 41 gives U+FFFD, then "A".
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

Font::Font(const std::string& path) {
  std::memset(info_, 0, sizeof(info_));
  std::string bytes;
  if (!ReadTextFile(path, bytes, error_)) return;
  // stb_truetype keeps a pointer into these bytes rather than a copy, so data_ must stay unchanged
  // for as long as the font is used.
  data_.assign(bytes.begin(), bytes.end());
  // Index 0 picks the first face of a .ttc collection; a negative offset means the bytes are no
  // font at all.
  if (data_.empty() || stbtt_GetFontOffsetForIndex(data_.data(), 0) < 0 ||
      !stbtt_InitFont(Info(info_), data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    error_ = path + ": not a TrueType font";
    return;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(Info(info_), &asc, &desc, &gap);
  // desc is negative, so asc - desc is the full line height. With asc 1900 and desc -500 the scale
  // is 48 / 2400 = 0.02 and ascent_ is 38. The font's own line gap is not used: lines are spaced
  // by exactly the text size.
  scale_ = kBase / static_cast<float>(asc - desc);
  ascent_ = static_cast<float>(asc) * scale_;
  ok_ = true;
}

Font* Font::Fallback() {
  // Opened the first time a text needs a letter DejaVu lacks, and kept for the run.
  static Font* fallback = []() -> Font* {
    std::error_code ec;
    for (const char* path : kFallback) {
      if (!std::filesystem::exists(path, ec)) continue;
      auto* font = new Font(path);
      if (font->ok()) return font;
      // A file that exists but does not load is dropped and the next path is tried. A null result
      // is kept as well, so the search runs once.
      Log::Warning("Font " + font->error_);
      delete font;
    }
    Log::Warning(std::string("No font for Chinese and Japanese letters: ") + kFallback[0] +
                 " is missing (install fonts-droid-fallback)");
    return nullptr;
  }();
  return fallback;
}

// Looks up glyph indices only, so asking bakes nothing and takes no atlas space.
bool Font::Draws(std::uint32_t cp) {
  if (IsBlank(cp)) return true;
  if (ok_ && stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp)) != 0) return true;
  Font* f = Fallback();
  return f && f != this && stbtt_FindGlyphIndex(Info(f->info_), static_cast<int>(cp)) != 0;
}

int Font::BakedGlyphCount() { return bakedGlyphs; }

// Counts the current row down to its tallest glyph: penY 103 with rowHeight 61 gives 164 / 2048 =
// 0.08.
float Font::AtlasFill() {
  const Atlas& a = TheAtlas();
  return static_cast<float>(a.penY + a.rowHeight) / static_cast<float>(kAtlas);
}

int Font::AtlasSize() { return kAtlas; }

Font& Font::Get(bool bold) {
  auto open = [](const char* const* paths, std::size_t n) {
    std::error_code ec;
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::filesystem::exists(paths[i], ec)) continue;
      auto* font = new Font(paths[i]);
      if (!font->ok()) ContentFailure::Report("Font " + font->error_);
      return font;
    }
    ContentFailure::Report(std::string("Font not found: ") + paths[0] + " (install fonts-dejavu-core)");
    return new Font(paths[0]);
  };
  // Kept for the whole run (the atlas and every text refer to them).
  static Font* regular = open(kRegular, std::size(kRegular));
  static Font* boldFace = open(kBold, std::size(kBold));
  return bold ? *boldFace : *regular;
}

// Each face caches its result for a letter, even when nothing could be baked, so the work below
// runs once per letter and face. The returned reference stays valid as the cache grows, since
// unordered_map does not move its elements.
const Font::Glyph& Font::GlyphOf(std::uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp));
  if (g.index == 0 && !IsBlank(cp)) {
    Font* f = Fallback();
    if (f && f != this && stbtt_FindGlyphIndex(Info(f->info_), static_cast<int>(cp)) != 0) {
      // Both faces bake at the same line height, so the other face's glyph fits this line.
      Glyph borrowed = f->GlyphOf(cp);
      // This is a copy that points to the same atlas pixels, so a letter borrowed by both regular
      // and bold is baked once. The flag marks an index that must not be looked up in this face.
      borrowed.fromFallback = true;
      return glyphs_.emplace(cp, borrowed).first->second;
    }
    // Shared by the faces, so a letter missing from regular and bold is logged once.
    static std::unordered_set<std::uint32_t> reported;
    if (reported.insert(cp).second) {
      char hex[16];
      std::snprintf(hex, sizeof(hex), "U+%04X", static_cast<unsigned>(cp));
      Log::Warning(std::string("No font draws the letter ") + hex + ": it shows as a box");
    }
  }
  // Index 0 goes on from here too and bakes the font's box. A space has an advance but no outline:
  // stb returns no field for it, so it stays unbaked and still takes up width.
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(Info(info_), g.index, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale_;
  g.bearing = static_cast<float>(lsb) * scale_;
  int w = 0, h = 0, xo = 0, yo = 0;
  // 128 is the value on the outline. The image has kPad extra pixels on every side, which w, h and
  // the offsets include: a 20 by 34 outline gives 36 by 50.
  unsigned char* sdf =
      stbtt_GetGlyphSDF(Info(info_), scale_, g.index, kPad, 128, kDistScale, &w, &h, &xo, &yo);
  if (sdf && w > 0 && h > 0) {
    Atlas& a = TheAtlas();
    // Starts a new row when the glyph and its gap do not fit: at penX 2000 a width of 50 needs
    // 2051, more than 2048.
    if (a.penX + w + 1 > kAtlas) {
      a.penX = 1;
      a.penY += a.rowHeight + 1;
      a.rowHeight = 0;
    }
    if (a.penY + h + 1 > kAtlas) {
      if (!a.full) Log::Warning("The font atlas is full: some letters will not show");
      // The glyph is cached unbaked, so its letter leaves a gap of the right width and is not
      // tried again. The test is made per glyph, so a lower one may still fit later.
      a.full = true;
    } else {
      for (int y = 0; y < h; ++y) {
        std::memcpy(
            &a.pixels[static_cast<std::size_t>(a.penY + y) * kAtlas + static_cast<std::size_t>(a.penX)],
            sdf + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), static_cast<std::size_t>(w));
      }
      g.baked = true;
      ++bakedGlyphs;
      g.offset = {static_cast<float>(xo), static_cast<float>(yo)};
      g.size = {static_cast<float>(w), static_cast<float>(h)};
      g.uvMin = glm::vec2(a.penX, a.penY) / static_cast<float>(kAtlas);
      g.uvMax = glm::vec2(a.penX + w, a.penY + h) / static_cast<float>(kAtlas);
      a.dirtyMin = std::min(a.dirtyMin, a.penY);
      a.dirtyMax = std::max(a.dirtyMax, a.penY + h);
      a.penX += w + 1;
      a.rowHeight = std::max(a.rowHeight, h);
    }
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  return glyphs_.emplace(cp, g).first->second;
}

// Holds a reference to the first glyph while the second may be inserted, which the cache allows.
// The result is in base pixels and is usually negative or zero.
float Font::Kern(std::uint32_t a, std::uint32_t b) {
  const Glyph& first = GlyphOf(a);
  const Glyph& second = GlyphOf(b);
  if (first.fromFallback || second.fromFallback) return 0.0f;  // no kerning across faces
  int ga = first.index, gb = second.index;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(Info(info_), ga, gb)) * scale_;
}

// The width is in base pixels; callers scale it by size / kBase. Measuring bakes the letters it
// meets.
float Font::LineWidth(const std::u32string& line) {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    w += GlyphOf(line[i]).advance;
    if (i + 1 < line.size()) w += Kern(line[i], line[i + 1]);
  }
  return w;
}

// maxWidth is in pixels at the given size while LineWidth works in base pixels, so k converts:
// size 24 gives 0.5. Empty text gives one empty line, and "a\n" gives two lines.
std::vector<std::u32string> Font::Lines(const std::string& text, float size, float maxWidth, bool wrap) {
  std::vector<std::u32string> lines;
  std::u32string all = DecodeUtf8(text);
  std::u32string cur;
  const float k = size / kBase;
  auto pushWrapped = [&](const std::u32string& para) {
    // A paragraph that fits keeps its spaces as written; one that is wrapped is rebuilt with
    // single spaces between words.
    if (!wrap || maxWidth <= 0.0f || LineWidth(para) * k <= maxWidth) {
      lines.push_back(para);
      return;
    }
    std::u32string line, word;
    auto flushWord = [&]() {
      if (word.empty()) return;
      std::u32string trial = line.empty() ? word : line + U" " + word;
      // The whole trial line is measured again so that kerning around the space counts. A word
      // wider than the box is not split: it gets a line to itself and sticks out.
      if (!line.empty() && LineWidth(trial) * k > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = trial;
      }
      word.clear();
    };
    for (char32_t c : para) {
      if (c == U' ') {
        flushWord();
      } else {
        word.push_back(c);
      }
    }
    // The last word has no space after it to flush it.
    flushWord();
    lines.push_back(line);
  };
  for (char32_t c : all) {
    if (c == U'\n') {
      pushWrapped(cur);
      cur.clear();
    } else if (c != U'\r') {
      cur.push_back(c);
    }
  }
  pushWrapped(cur);
  return lines;
}

glm::vec2 Font::Measure(const std::string& text, float size) {
  if (!ok_) return {0.0f, size};
  auto lines = Lines(text, size, 0.0f, false);
  float w = 0.0f;
  for (auto& l : lines) w = std::max(w, LineWidth(l));
  return {w * size / kBase, static_cast<float>(lines.size()) * size};
}

// Quads are appended to out, which is not cleared. Text larger than the box is not clipped.
void Font::Layout(const std::string& text, float size, const glm::vec2& boxMin, const glm::vec2& boxMax,
                  TextAlign align, bool wrap, std::vector<GlyphQuad>& out) {
  if (!ok_ || size <= 0.0f) return;
  const float k = size / kBase;
  auto lines = Lines(text, size, boxMax.x - boxMin.x, wrap);
  const float blockH = static_cast<float>(lines.size()) * size;
  int col = 0, row = 0;
  switch (align) {
    case TextAlign::TopLeft:
      col = 0, row = 0;
      break;
    case TextAlign::Top:
      col = 1, row = 0;
      break;
    case TextAlign::TopRight:
      col = 2, row = 0;
      break;
    case TextAlign::Left:
      col = 0, row = 1;
      break;
    case TextAlign::Center:
      col = 1, row = 1;
      break;
    case TextAlign::Right:
      col = 2, row = 1;
      break;
    case TextAlign::BottomLeft:
      col = 0, row = 2;
      break;
    case TextAlign::Bottom:
      col = 1, row = 2;
      break;
    case TextAlign::BottomRight:
      col = 2, row = 2;
      break;
  }
  const float boxH = boxMax.y - boxMin.y, boxW = boxMax.x - boxMin.x;
  // A 40 pixel block in a 100 pixel box starts 30 down when centred and 60 down at the bottom. A
  // block taller than the box gives a negative shift and spills over the top.
  float top = boxMin.y + (row == 0 ? 0.0f : row == 1 ? (boxH - blockH) * 0.5f : boxH - blockH);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float w = LineWidth(line) * k;
    float x = boxMin.x + (col == 0 ? 0.0f : col == 1 ? (boxW - w) * 0.5f : boxW - w);
    float baseline = top + static_cast<float>(li) * size + ascent_ * k;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = GlyphOf(line[i]);
      if (g.baked) {
        GlyphQuad q;
        // The offset runs from the baseline to the padded image, so quads of neighbouring letters
        // can overlap by their margins.
        q.min = {x + g.offset.x * k, baseline + g.offset.y * k};
        q.max = q.min + g.size * k;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        out.push_back(q);
      }
      x += g.advance * k;
      if (i + 1 < line.size()) x += Kern(line[i], line[i + 1]) * k;
    }
  }
}

// Scales the outline to base pixels, then to the 0 to 1 range in which an R8 texture is read. 3
// pixels at size 24 are 6 base pixels: 6 * 16 / 255 = 0.38. The cap of 7.5 base pixels keeps the
// result inside the baked margin, at about 0.47.
float Font::OutlineToField(float outlinePixels, float size) {
  if (outlinePixels <= 0.0f || size <= 0.0f) return 0.0f;
  float basePx = std::min(outlinePixels * kBase / size, static_cast<float>(kPad) - 0.5f);
  return basePx * kDistScale / 255.0f;
}

unsigned Font::AtlasTexture() {
  if (!GpuDevice::Ready()) return 0;
  Atlas& a = TheAtlas();
  // A texture name from an earlier context means nothing in the new one, so a fresh texture is
  // made and filled from the CPU pixels, which hold every glyph baked so far.
  if (!a.texture || a.generation != GpuDevice::Generation()) {
    a.generation = GpuDevice::Generation();
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
    // The default minifying filter expects mipmaps; with none uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    a.dirtyMin = kAtlas;
    a.dirtyMax = -1;
  } else if (a.dirtyMax >= a.dirtyMin) {
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends full-width rows, since these lie in one unbroken run of memory.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, a.dirtyMin, kAtlas, a.dirtyMax - a.dirtyMin, GL_RED,
                    GL_UNSIGNED_BYTE, &a.pixels[static_cast<std::size_t>(a.dirtyMin) * kAtlas]);
    a.dirtyMin = kAtlas;
    a.dirtyMax = -1;
  }
  return a.texture;
}

void Font::InstallMeasure() { TextMetrics::SetMeasure(&MeasureWithFont); }

}  // namespace ib
