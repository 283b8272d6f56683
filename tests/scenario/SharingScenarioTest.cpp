// The share button of the win screen on the shipped game, through the input layer: hidden and
// silent before shown level 3; from there it grows in, beats and records the hero, and a press
// saves the GIF under the data folder's gifs/ and names it in a toast. A press while the GIF is
// still being made shares it once it is ready, however often it was pressed; a gifs/ that
// cannot be written gives a toast, not a crash; the file is a GIF of two seconds of the
// preview camera.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/input/InputSystem.h"
#include "platform/media/ShareSheet.h"
#include "platform/net/Analytics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "services/GifSharingManager.h"
#include "services/ShareButtonController.h"
#include "services/ToastMessage.h"

namespace ib::test {
namespace {

namespace fs = std::filesystem;

class SharingScenario : public GameScenario {
 protected:
  SharingScenario() { ShareSheet::ClearRecord(); }
  ~SharingScenario() override { ShareSheet::ClearRecord(); }

  // Encoding runs on a worker thread at the machine's pace, not the frames': waits for it by
  // the wall clock.
  bool RunUntilEncoded(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) RunFrames(1);
    return done();
  }
  void WinLevel(int shownLevel) {
    adsMode = "none";  // the reward buttons stay put while the share is tested
    ASSERT_TRUE(StartGame(shownLevel, DrawMode::FREE));
    DrawAndSendHero();
    game()->EndGame(true);
    ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
  }
  void PressShare() { EXPECT_TRUE(engine->GetSystem<InputSystem>()->TapWidget("ShareButton")); }
  ShareButtonController* Panel() const { return engine->FindObjectOfType<ShareButtonController>(true); }
  GifSharingManager* Sharing() const { return GifSharingManager::get(); }
  std::string ToastText() const {
    ToastMessage* t = engine->FindObjectOfType<ToastMessage>(true);
    return t ? t->message() : "";
  }
  std::vector<fs::path> GifFiles() const {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(fs::path(dir.path()) / "gifs", ec)) return out;
    for (const auto& e : fs::directory_iterator(fs::path(dir.path()) / "gifs")) out.push_back(e.path());
    return out;
  }
};

TEST_F(SharingScenario, BeforeLevelThreeTheButtonStaysHiddenAndNothingIsRecorded) {
  WinLevel(2);
  RunFrames(180);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->node()->LocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(CountLog("Recording gif"), 0);
  EXPECT_FALSE(Sharing()->gifRecorded);
}

TEST_F(SharingScenario, EarlyPressesShareOnceWhenTheGifIsReadyAndLaterOnesShareTheSameFile) {
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  WinLevel(3);
  ASSERT_TRUE(RunUntil([&] { return CountLog("Recording gif") == 1; }, 2.0f));
  // The panel has grown in and beats from its rest scale to 1.2 and back.
  EXPECT_GT(Panel()->node()->LocalScale().x, 0.99f);
  float largest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    largest = std::max(largest, Panel()->shareButton->LocalScale().x);
  }
  // Each part of a beat is shorter than a frame: a frame shows the beat part way.
  EXPECT_GT(largest, 1.1f) << "the button beats";

  // The preview camera has the whole hero in its picture, head and feet.
  {
    Camera* cam = Sharing()->gifCamera.get();
    ASSERT_NE(cam, nullptr);
    BoundingBox box;
    bool any = false;
    for (Renderer* r : characters()->currentGroundDefender->node()->GetComponentsInChildren<Renderer>(false)) {
      if (!r->enabled()) continue;
      if (any) {
        box.Encapsulate(r->bounds());
      } else {
        box = r->bounds();
      }
      any = true;
    }
    ASSERT_TRUE(any);
    for (const glm::vec3& p : {box.center, box.min(), box.max()}) {
      const glm::vec3 v = cam->WorldToViewportPoint(p);
      EXPECT_GT(v.x, 0.0f);
      EXPECT_LT(v.x, 1.0f);
      EXPECT_GT(v.y, 0.0f);
      EXPECT_LT(v.y, 1.0f);
      EXPECT_GT(v.z, 0.0f) << "in front of the camera";
    }
  }

  // Still recording: both presses wait for the one GIF.
  ASSERT_FALSE(Sharing()->gifRecorded);
  PressShare();
  RunFrames(20);
  PressShare();
  ASSERT_TRUE(RunUntilEncoded([] { return !ShareSheet::Shared().empty(); }));
  RunFrames(120);
  ASSERT_EQ(ShareSheet::Shared().size(), 1u) << "two presses while waiting share once";
  EXPECT_EQ(CountLog("Sharing gif"), 1);
  const fs::path file = fs::path(dir.path()) / "gifs" / "Replay-Level_003_r2.gif";
  EXPECT_EQ(fs::path(ShareSheet::Shared()[0]), file);
  EXPECT_EQ(ToastText(), "Saved gifs/Replay-Level_003_r2.gif");
  int sharingEvents = 0;
  for (const AnalyticsEvent& e : Analytics::Events()) {
    if (e.op == "CustomEvent" && e.name == "GifSharing:Level_003_r2" && e.value == 1.0f) ++sharingEvents;
  }
  EXPECT_EQ(sharingEvents, 2) << "every press is counted";

  // The GIF: two seconds of the preview camera, at its texture's size.
  int err = 0;
  GifFileType* gif = DGifOpenFileName(file.string().c_str(), &err);
  ASSERT_NE(gif, nullptr) << GifErrorString(err);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  Camera* cam = Sharing()->gifCamera.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(gif->SWidth, static_cast<int>(cam->targetTextureSize.x));
  EXPECT_EQ(gif->SHeight, static_cast<int>(cam->targetTextureSize.y));
  int centiseconds = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock gcb;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    centiseconds += gcb.DelayTime;
  }
  EXPECT_GE(gif->ImageCount, 28);
  EXPECT_LE(gif->ImageCount, 31);
  EXPECT_NEAR(centiseconds, 200, 14);
  DGifCloseFile(gif, &err);

  // Once ready, each press shares at once, the same file again.
  PressShare();
  RunFrames(2);
  EXPECT_EQ(ShareSheet::Shared().size(), 2u);
  EXPECT_EQ(ShareSheet::Shared()[1], ShareSheet::Shared()[0]);
  EXPECT_EQ(GifFiles().size(), 1u);
}

TEST_F(SharingScenario, AnOlderShareIsKeptBesideTheNewOne) {
  fs::create_directories(fs::path(dir.path()) / "gifs");
  std::ofstream(fs::path(dir.path()) / "gifs" / "Replay-Level_003_r2.gif") << "an earlier share";
  WinLevel(3);
  ASSERT_TRUE(RunUntilEncoded([&] { return Sharing()->gifRecorded; }));
  PressShare();
  ASSERT_TRUE(RunUntil([] { return !ShareSheet::Shared().empty(); }, 2.0f));
  EXPECT_EQ(fs::path(ShareSheet::Shared()[0]).filename(), "Replay-Level_003_r2-2.gif");
  std::ifstream old(fs::path(dir.path()) / "gifs" / "Replay-Level_003_r2.gif");
  std::string text;
  std::getline(old, text);
  EXPECT_EQ(text, "an earlier share");
}

TEST_F(SharingScenario, AGifsFolderThatCannotBeWrittenGivesAToast) {
  // A file where the folder should be: nothing can be written under it.
  std::ofstream(fs::path(dir.path()) / "gifs") << "not a folder";
  WinLevel(3);
  ASSERT_TRUE(RunUntilEncoded([&] { return Sharing()->gifRecorded; }));
  PressShare();
  RunFrames(30);
  EXPECT_TRUE(ShareSheet::Shared().empty());
  EXPECT_EQ(ToastText(), "Could not save the GIF in gifs/");
  EXPECT_EQ(Screen(), "win") << "the win screen goes on";
  EXPECT_FALSE(Sharing()->currentlySaving) << "a later press may try again";
}

}  // namespace
}  // namespace ib::test
