// GIFs: the encoder's frames and colours read back with giflib, and the recorder taking
// frames from a camera's render texture.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "TestEngine.h"
#include "platform/media/GifEncoder.h"
#include "platform/media/GifRecorder.h"
#include "platform/media/PaletteQuantizer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace ib::test {
namespace {

// Encodes pictures to GIF, reads the bytes back with giflib and compares size, delays, looping and
// colours with what went in. Decode pulls the bytes through ReadFromMemory and paints the frames
// in order on one canvas, so a ReadBack holds what a viewer would show. MeanError and MaxError
// then measure the pictures against their sources. The Recorder tests run engine frames first and
// decode what the recorder made of them.
struct ReadBack {
  int frames = 0;
  int width = 0, height = 0;
  bool loops = false;
  std::vector<int> delays;
  std::vector<Picture> pictures;  // each frame drawn over the ones before
};

// giflib's read callback. UserData points to the buffer and the offset that Decode keeps on its
// stack. It copies no more than what is left: with 10 bytes, offset 8 and a request for 5, it
// copies 2 and returns 2, and giflib sees the short count.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<std::pair<const std::vector<std::uint8_t>*, std::size_t>*>(gif->UserData);
  int k =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), src->first->size() - src->second));
  std::memcpy(out, src->first->data() + src->second, static_cast<std::size_t>(k));
  src->second += static_cast<std::size_t>(k);
  return k;
}

// If opening or reading fails, the result keeps its defaults, so a caller sees 0 frames and no
// pictures.
ReadBack Decode(const std::vector<std::uint8_t>& bytes) {
  ReadBack r;
  std::pair<const std::vector<std::uint8_t>*, std::size_t> src{&bytes, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromMemory, &err);
  if (!gif) return r;
  // This reads the whole stream; the image count and saved images used below are complete only
  // after it.
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &err);
    return r;
  }
  r.frames = gif->ImageCount;
  r.width = gif->SWidth;
  r.height = gif->SHeight;
  // One canvas serves all frames and is not cleared between them, so a pixel that a frame leaves
  // out keeps its earlier colour.
  Picture canvas(r.width, r.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    SavedImage& img = gif->SavedImages[i];
    GraphicsControlBlock gcb;
    // Without a control block giflib fills in a delay of 0 and a transparent index of -1, which no
    // raster byte can equal.
    DGifSavedExtensionToGCB(gif, i, &gcb);
    r.delays.push_back(gcb.DelayTime);
    for (int k = 0; k < img.ExtensionBlockCount; ++k) {
      ExtensionBlock& e = img.ExtensionBlocks[k];
      // The length is tested first, so the comparison never reads past a shorter block. The repeat
      // count itself is not looked at.
      if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
          std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0)
        r.loops = true;
    }
    // A frame's own colour table takes precedence over the one shared by the file.
    ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y) {
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        // Rows are as long as the frame's rectangle, which may be narrower than the canvas.
        int idx = img.RasterBits[y * img.ImageDesc.Width + x];
        if (idx == gcb.TransparentColor) continue;
        GifColorType c = map->Colors[idx];
        // Left and Top move the frame's rectangle to its place on the canvas, and bytes 0 to 255
        // become 0 to 1.
        canvas.Set(img.ImageDesc.Left + x, img.ImageDesc.Top + y,
                   glm::vec4(c.Red, c.Green, c.Blue, 255) / 255.0f);
      }
    }
    r.pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &err);
  return r;
}

// Red grows with x, green with y, and blue is the same everywhere. At 40 by 30 that gives 1200
// different colours in one picture.
Picture Gradient(int w, int h, float shift) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.Set(x, y, {x / float(w), y / float(h), shift, 1});
  }
  return p;
}

// Averages the three colour channels and leaves alpha out: a pixel off by 0.3 in red alone adds
// 0.1. The second picture must be at least as large as the first.
float MeanError(const Picture& a, const Picture& b) {
  double e = 0.0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      glm::vec4 d = glm::abs(a.At(x, y) - b.At(x, y));
      e += (d.r + d.g + d.b) / 3.0;
    }
  }
  return static_cast<float>(e / (a.width * a.height));
}

// The largest difference in a single channel, which finds one bad pixel that the mean would hide.
float MaxError(const Picture& a, const Picture& b) {
  float e = 0.0f;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      glm::vec4 d = glm::abs(a.At(x, y) - b.At(x, y));
      e = std::max({e, d.r, d.g, d.b});
    }
  }
  return e;
}

TEST(GifEncoder, FramesDelaysAndLoopReadBack) {
  std::vector<Picture> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Gradient(40, 30, i / 5.0f));
  std::string error;
  // The last delay differs from the rest, so a delay that is lost or paired with the wrong frame
  // shows up.
  auto bytes = GifEncoder::Encode(frames, {4, 4, 4, 4, 9}, GifOptions{}, error);
  ASSERT_FALSE(bytes.empty()) << error;
  ReadBack r = Decode(bytes);
  EXPECT_EQ(r.frames, 5);
  EXPECT_EQ(r.width, 40);
  EXPECT_EQ(r.height, 30);
  EXPECT_TRUE(r.loops);
  EXPECT_EQ(r.delays, (std::vector<int>{4, 4, 4, 4, 9}));
  // Six thousand colours of smooth gradients fit 255 closely, frame after frame.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_LT(MeanError(r.pictures[i], frames[i]), 0.03f) << i;
    EXPECT_LT(MaxError(r.pictures[i], frames[i]), 0.2f) << i;
  }
}

TEST(GifEncoder, FlatColoursStayExactAndStillPixelsAreNotRepeated) {
  // A still background with a square that moves.
  std::vector<Picture> frames;
  for (int i = 0; i < 4; ++i) {
    Picture p(64, 64, {0.2f, 0.6f, 0.9f, 1});
    for (int y = 20; y < 30; ++y) {
      // The square moves 8 pixels a frame but is 10 wide: it covers x 10 to 19, then 18 to 27.
      // Columns 10 to 17 must therefore go back to the background colour.
      for (int x = 10 + i * 8; x < 20 + i * 8; ++x) p.Set(x, y, {1, 0.3f, 0.2f, 1});
    }
    frames.push_back(p);
  }
  std::string error;
  GifOptions o;
  // Dithering mixes palette colours across neighbouring pixels, which would blur the exact match
  // wanted here. The 0.01 limit still leaves room for rounding to bytes: 0.3 is 76.5 of 255.
  o.dither = false;
  auto bytes = GifEncoder::Encode(frames, {5}, o, error);
  ReadBack r = Decode(bytes);
  ASSERT_EQ(r.frames, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_LT(MaxError(r.pictures[static_cast<std::size_t>(i)], frames[static_cast<std::size_t>(i)]), 0.01f);
  // The same four frames without any change compress to less than the moving square.
  std::vector<Picture> still(4, frames[0]);
  auto stillBytes = GifEncoder::Encode(still, {5}, o, error);
  EXPECT_LT(stillBytes.size(), bytes.size());
  EXPECT_EQ(r.delays, (std::vector<int>{5, 5, 5, 5})) << "one delay serves every frame";
}

TEST(GifEncoder, NothingToEncode) {
  std::string error;
  EXPECT_TRUE(GifEncoder::Encode({}, {}, GifOptions{}, error).empty());
  EXPECT_EQ(error, "no frames");
}

TEST(PaletteQuantizer, FewColoursGetExactEntriesManyGetCloseOnes) {
  Picture few(8, 8, {0, 0, 0, 1});
  few.Set(1, 1, {1, 0, 0, 1});
  few.Set(2, 2, {0, 1, 0, 1});
  PaletteQuantizer q;
  // The 64 pixels hold just black, red and green, so room for 256 entries still yields 3.
  q.Build({&few}, 256);
  EXPECT_EQ(q.palette().size(), 3u);
  auto red = q.palette()[q.Index(255, 0, 0)];
  EXPECT_EQ(red, glm::u8vec3(255, 0, 0));
  Picture many = Gradient(128, 128, 0.5f);
  q.Build({&many}, 16);
  EXPECT_LE(q.palette().size(), 16u);
  // The lower bound makes sure the quantizer uses most of the 16 entries it may have.
  EXPECT_GE(q.palette().size(), 12u);
}

class Recorder : public EngineTest {
 protected:
  void SetUp() override {
    RunOptions o;
    o.headless = true;
    o.windowWidth = 64;
    o.windowHeight = 64;
    auto rs = std::make_unique<RenderSystem>(o);
    // Read before the move below, which leaves rs empty. Without a GPU the system is not added,
    // and the tests still check what does not depend on drawing.
    gpu = rs->ok();
    if (gpu) engine->AddSystem(std::move(rs));
    Node* c = engine->CreateNode("GifCamera");
    cam = c->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SOLID_COLOR;
    cam->backgroundColor = {0, 0.5f, 1, 1};
    Node* box = engine->CreateNode("Box");
    box->SetPosition({0, 0, 4});
    box->AddComponent<MeshFilter>()->meshName = "Cube";
    auto* r = box->AddComponent<MeshRenderer>();
    r->materialName = "Unlit";
    r->material()->SetColor({1, 1, 0, 1});
    Node* rec = engine->CreateNode("Recorder");
    recorder = rec->AddComponent<GifRecorder>();
    recorder->camera = cam;
    recorder->width = 48;
    recorder->height = 32;
  }
  bool gpu = false;
  Camera* cam = nullptr;
  GifRecorder* recorder = nullptr;
};

TEST_F(Recorder, RecordsEveryNthFrameOfTheCameraIntoAFile) {
  recorder->frameInterval = 3;
  recorder->StartRecording();
  RunFrames(30);
  // 30 frames at one in every 3 make 10.
  EXPECT_EQ(recorder->frameCount(), 10);
  ASSERT_NE(cam->targetTexture(), nullptr) << "a screen camera records through a texture of its own";
  TempDir dir;
  recorder->Encode();
  EXPECT_FALSE(recorder->isRecording());
  // Called straight after Encode with no wait for hasEncoded, so saving has to work even if the
  // encoding has not finished yet.
  ASSERT_TRUE(recorder->SaveTo(dir.File("gifs/Replay.gif")));
  std::ifstream in(dir.File("gifs/Replay.gif"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, recorder->encodedBytes());
  ReadBack r = Decode(bytes);
  EXPECT_EQ(r.frames, 10);
  EXPECT_EQ(r.width, 48);
  EXPECT_EQ(r.height, 32);
  // Count and size are checked above, so they are tested without a GPU too; only the colours below
  // need one.
  if (!gpu) GTEST_SKIP() << "no GPU: frames are the background only";
  glm::vec4 middle = r.pictures.back().At(24, 16);
  EXPECT_NEAR(middle.r, 1.0f, 0.05f);
  EXPECT_NEAR(middle.g, 1.0f, 0.05f);
  // The yellow box has no blue, so blue here shows that the background is visible around it.
  glm::vec4 corner = r.pictures.back().At(1, 1);
  EXPECT_NEAR(corner.b, 1.0f, 0.05f);
}

TEST_F(Recorder, KeepsOnlyTheLastSecondsAndEncodesInTheBackground) {
  recorder->SetFPS(10);
  recorder->bufferSeconds = 1.0f;
  recorder->StartRecording();
  RunSeconds(3.0f);
  // Three seconds at 10 a second offer about 30 frames, but a buffer of one second keeps 10.
  EXPECT_EQ(recorder->frameCount(), 10);
  recorder->Encode();
  // Bounds the wait to 2000 sleeps of 5 ms, about 10 seconds, so an encoding that never finishes
  // fails the assertion below instead of hanging.
  int guard = 0;
  while (!recorder->hasEncoded() && guard++ < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(recorder->hasEncoded());
  ReadBack r = Decode(recorder->encodedBytes());
  EXPECT_EQ(r.frames, 10);
  EXPECT_EQ(r.delays.front(), 10) << "a tenth of a second per frame";
  // Starting again forgets the old frames and the old GIF.
  recorder->StartRecording();
  EXPECT_EQ(recorder->frameCount(), 0);
  EXPECT_FALSE(recorder->hasEncoded());
}

}  // namespace
}  // namespace ib::test
