#pragma once
// Animated GIFs from pictures: one palette for the whole animation, endless looping, and
// pixels that did not change from the frame before left transparent (so the still parts of
// a recording cost almost nothing).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Picture.h"

namespace ib {

struct GifOptions {
  bool dither = true;
  int loopCount = 0;  // 0: forever
};

class GifEncoder {
 public:
  // The GIF file's bytes for the frames (all of the first frame's size; others are cropped or
  // padded to it) shown for delaysCentiseconds each (one delay for all when a single value is
  // given). Empty, with the reason in error, when nothing can be made.
  static std::vector<std::uint8_t> Encode(const std::vector<Picture>& frames,
                                          const std::vector<int>& delaysCentiseconds,
                                          const GifOptions& options, std::string& error);
  // Writes bytes to a file, making missing folders; false (logged) when it cannot.
  static bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}  // namespace ib
