/*
 * Builds a GIF in memory with giflib and writes finished bytes to disk. Encode makes one palette
 * from all frames, then turns each frame into palette indices and writes those that differ from
 * the frame before, with a spare index marking the rest. giflib passes its output to Collect,
 * which appends it to the result. The order of calls is fixed by the format: version, screen, loop
 * block, then a control block and an image for each frame, and the close at the end.
 */
#include "platform/media/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/media/PaletteQuantizer.h"

namespace ib {
namespace {

// giflib's write callback: UserData is the vector given to EGifOpen, and returning fewer bytes
// than asked would count as a write error.
int Collect(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::string GifError(int code) {
  // giflib returns null for codes it has no text for.
  const char* s = GifErrorString(code);
  return s ? s : "GIF error " + std::to_string(code);
}

}  // namespace

std::vector<std::uint8_t> GifEncoder::Encode(const std::vector<Picture>& frames,
                                             const std::vector<int>& delays, const GifOptions& options,
                                             std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (frames.empty() || frames[0].empty()) {
    error = "no frames";
    return bytes;
  }
  const int w = frames[0].width, h = frames[0].height;
  // One palette for every frame; the last index stays free for "unchanged".
  std::vector<const Picture*> all;
  for (auto& f : frames) all.push_back(&f);
  PaletteQuantizer q;
  // 255 colours at most, so that the spare index still fits in a byte.
  q.Build(all, 255);
  const auto& pal = q.palette();
  const int transparent = static_cast<int>(pal.size());
  // giflib accepts only colour maps whose size is a power of two: 100 colours and the spare index
  // need 101 entries, so the map gets 128.
  int mapSize = 2;
  while (mapSize < transparent + 1) mapSize *= 2;
  std::vector<GifColorType> colors(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < pal.size(); ++i) colors[i] = GifColorType{pal[i].r, pal[i].g, pal[i].b};

  int err = 0;
  GifFileType* gif = EGifOpen(&bytes, Collect, &err);
  if (!gif) {
    error = GifError(err);
    return {};
  }
  ColorMapObject* map = GifMakeMapObject(mapSize, colors.data());
  auto fail = [&](const char* what) {
    // The error must be read before EGifCloseFile, which frees gif.
    error = std::string(what) + ": " + GifError(gif->Error);
    GifFreeMapObject(map);
    EGifCloseFile(gif, &err);
    return std::vector<std::uint8_t>();
  };
  // Must come before the screen descriptor, which writes the file's header; the extension blocks
  // need GIF89a.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) return fail("screen");
  // Loop forever (or loopCount times).
  unsigned char loop[3] = {1, static_cast<unsigned char>(options.loopCount & 0xFF),
                           static_cast<unsigned char>((options.loopCount >> 8) & 0xFF)};
  // The loop count goes low byte first: 300 is stored as 44, 1.
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    return fail("loop");
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(w));
  std::vector<std::uint8_t> previous, current(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const Picture& pic = frames[f];
    // The last delay serves any frames beyond the list: delays 10, 20 for four frames give 10, 20,
    // 20, 20.
    int delay = delays.empty() ? 7 : delays[std::min(f, delays.size() - 1)];
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::size_t k =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        // Places a smaller picture does not cover get palette index 0.
        current[k] = x < pic.width && y < pic.height ? q.IndexAt(pic, x, y, options.dither) : 0;
      }
    }
    GraphicsControlBlock gcb;
    // Each frame is left on screen, so that a transparent pixel in the next shows what was there
    // before.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::max(1, delay);
    // The first frame has nothing beneath it, so it is written in full.
    gcb.TransparentColor = f > 0 ? transparent : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    std::size_t len = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_ERROR)
      return fail("frame");
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) return fail("frame");
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::size_t k =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        bool same = f > 0 && previous[k] == current[k];
        line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(same ? transparent : current[k]);
      }
      if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) return fail("pixels");
    }
    // Keeps the real indices, not the line with spare indices in it; otherwise the next comparison
    // would fail for pixels that stayed still.
    previous = current;
  }
  GifFreeMapObject(map);
  // Closing writes the GIF's trailer, so bytes is complete only after this succeeds.
  if (EGifCloseFile(gif, &err) == GIF_ERROR) {
    error = GifError(err);
    return {};
  }
  return bytes;
}

bool GifEncoder::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // With ec this does not throw; a folder that could not be made shows up as the file failing to
  // open.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    Log::Error("Cannot write " + path);
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    Log::Error("Cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace ib
