#pragma once
// Picks the colours of a GIF: one palette for every frame at once (so colours do not flicker
// between frames), made by splitting the colour space wherever the colours stray most from
// their mean, and a fast pixel-to-palette lookup with optional ordered dithering (stable from
// frame to frame, so still parts stay still and compress well).

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Picture.h"

namespace ib {

class PaletteQuantizer {
 public:
  // Builds a palette of at most maxColors (1..256) colours from the pictures.
  void Build(const std::vector<const Picture*>& pictures, int maxColors);
  const std::vector<glm::u8vec3>& palette() const { return palette_; }
  // The palette index for a colour.
  std::uint8_t Index(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;
  // The palette index for the pixel at (x, y), dithered by its place when asked.
  std::uint8_t IndexAt(const Picture& p, int x, int y, bool dither) const;

 private:
  static int Bin(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }
  std::vector<glm::u8vec3> palette_;
  std::vector<std::uint8_t> lookup_;  // bin -> palette index
};

}  // namespace ib
