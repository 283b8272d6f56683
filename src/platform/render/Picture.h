#pragma once
// A picture in memory (8-bit RGBA, top row first) and its PNG form.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ib {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, rows from the top

  Picture() = default;
  Picture(int w, int h, const glm::vec4& fill = glm::vec4(0.0f));
  bool empty() const { return width <= 0 || height <= 0; }
  // The colour at a pixel (0..1 per channel); transparent black outside.
  glm::vec4 At(int x, int y) const;
  void Set(int x, int y, const glm::vec4& c);
  // Turns rows bottom-first (as GL reads them) into rows top-first.
  void FlipRows();

  // Writes a PNG; false (logged) when the file cannot be written. Makes missing folders.
  bool WritePng(const std::string& path) const;
  // Reads a PNG (or any picture stb reads); an empty image when it cannot.
  static Picture ReadFile(const std::string& path);
};

}  // namespace ib
