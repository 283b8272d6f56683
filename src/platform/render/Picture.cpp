/*
 * Keeps a picture as one flat run of bytes, where pixel (x, y) starts at byte (y * width + x) * 4.
 * Colours come in and go out as floats from 0 to 1 and are rounded to bytes when stored. Loading
 * and saving go through stb; a failed load shows only as an empty picture.
 */
#include "platform/render/Picture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

// The stb code is compiled here, private to this file, so another module that compiles it
// too still links.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace ib {

// Negative sides count as zero for the buffer, so such a picture holds no bytes and empty() is
// true.
Picture::Picture(int w, int h, const glm::vec4& fill) : width(w), height(h) {
  pixels.resize(static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h)) * 4);
  // Adding 0.5 before the cut to a byte rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp
  // keeps the sum under 256.
  glm::u8vec4 c(glm::clamp(fill, 0.0f, 1.0f) * 255.0f + 0.5f);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
    pixels[i + 3] = c.a;
  }
}

glm::vec4 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
  std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

void Picture::Set(int x, int y, const glm::vec4& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  glm::u8vec4 u(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
  pixels[i] = u.r;
  pixels[i + 1] = u.g;
  pixels[i + 2] = u.b;
  pixels[i + 3] = u.a;
}

void Picture::FlipRows() {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // The middle row of an odd height stays put: with height 5, rows 0 and 4 swap, then 1 and 3.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool Picture::WritePng(const std::string& path) const {
  if (empty()) {
    Log::Error("Cannot write " + path + ": the picture is empty");
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // An error here is not acted on; a folder that could not be made surfaces as a failed write
  // below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    Log::Error("Cannot write " + path);
    return false;
  }
  return true;
}

Picture Picture::ReadFile(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA whatever the file holds, so the copy below can count on w * h * 4
  // bytes.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  Picture img;
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace ib
