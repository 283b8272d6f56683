// Level layouts and templates: a shipped file mutated and put in a folder of its own ahead of
// the shipped templates, then built by the template library as the game builds it. A layout
// is built from the pieces that can be (each broken piece one error line naming the file); a
// template the game needs stops the run with one line naming the file.

#include <algorithm>
#include <filesystem>

#include "FuzzInput.h"
#include "Mutator.h"
#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"

namespace ib::fuzz {
namespace {

namespace fs = std::filesystem;

class ContentInput : public FuzzInput {
 public:
  ContentInput(std::string name, std::string folder, WhenBroken whenBroken, bool place)
      : name_(std::move(name)), whenBroken_(whenBroken), place_(place) {
    for (const auto& e : fs::directory_iterator(Application::contentPath + "/" + folder)) {
      if (e.path().extension() == ".json" && e.path().stem() != "levels") samples_.push_back(e.path().string());
    }
    std::sort(samples_.begin(), samples_.end());
  }
  std::string Name() const override { return name_; }
  // A layout grown to a thousand pieces more takes seconds to build and play under the
  // sanitizers, many times that on a loaded machine; an endless loop still ends here.
  double TimeBound() const override { return 120.0; }
  void Prepare(const std::string& workDir) override {
    dir_ = workDir + "/content";
    engine_ = std::make_unique<Engine>();
    // What placed pieces make as they play (effects, shots, enemies) comes from the shipped content.
    engine_->Templates().AddFolder(Application::contentPath + "/templates");
  }

  struct Case {
    std::string name;  // the template's name (the sample's file name)
    Mutation m;
  };
  Case Make(std::uint64_t seed, std::uint64_t index) const {
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    const std::string& sample = samples_[index == 0 ? 0 : rng.Below(samples_.size())];
    Case c{fs::path(sample).stem().string(), {ReadWholeFile(sample), {}}};
    if (index != 0) c.m = MutateText(c.m.text, rng);
    return c;
  }

  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    const Case c = Make(seed, index);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    const std::string file = dir_ + "/" + c.name + ".json";
    WriteWholeFile(file, c.m.text);
    ContentFailure::Reset();
    Application::quitRequested = false;
    LogCapture log;
    const Node* root = nullptr;
    {
      // The case's file comes first, so it stands in for the shipped one of the same name.
      TemplateLibrary library(*engine_);
      library.AddFolder(dir_, whenBroken_);
      library.AddFolder(Application::contentPath + "/templates");
      root = library.Get(c.name);
      // What was built is placed in a scene and lives a few frames, as a level does.
      if (root && place_) {
        // Held by a reference: a piece may end itself within those frames (a short effect).
        Ref<Node> placed(library.InstantiateCopy(*root));
        for (int frame = 0; frame < 3; ++frame) engine_->Frame(1.0f / 60.0f);
        if (placed) engine_->DestroyImmediate(placed.get());
        engine_->Frame(1.0f / 60.0f);
      }
    }
    bool named = false, errors = false;
    for (const LogLine& line : log.Lines()) {
      if (line.level != LogLevel::Error) continue;
      errors = true;
      named = named || line.text.find(file) != std::string::npos;
    }
    const bool stopped = ContentFailure::Happened();
    if (root && !errors && !stopped) return {Verdict::Accepted, c.m.Describe()};
    if (whenBroken_ == WhenBroken::StopTheRun) {
      // The game's own piece: the run stops, and the line it stops with names the file.
      if (stopped && !root && ContentFailure::Message().find(file) != std::string::npos && Application::quitRequested)
        return {Verdict::Refused, c.m.Describe()};
      return {Verdict::Unclear, c.m.Describe() + ": " + (stopped ? "stopped with \"" + Shown(ContentFailure::Message()) + "\"" : "the run was not stopped")};
    }
    // A layout: the run goes on, and every broken piece was named with the file.
    if (!stopped && named) return {Verdict::Refused, c.m.Describe()};
    return {Verdict::Unclear, c.m.Describe() + ": " + (stopped ? "stopped the run: " + Shown(ContentFailure::Message()) : "no error line names " + file)};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    const Case c = Make(seed, index);
    const std::string path = dir + "/" + name_ + "-case/" + c.name + ".json";
    fs::create_directories(fs::path(path).parent_path());
    WriteWholeFile(path, c.m.text);
    return path + " (" + c.m.Describe() + "): put it in place of the shipped " + c.name + ".json";
  }

 private:
  std::string name_;
  WhenBroken whenBroken_;
  bool place_;
  std::vector<std::string> samples_;
  std::string dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace

std::unique_ptr<FuzzInput> MakeLevelInput() {
  return std::make_unique<ContentInput>("levels", "levels", WhenBroken::SkipThePiece, true);
}
std::unique_ptr<FuzzInput> MakeTemplateInput() {
  return std::make_unique<ContentInput>("templates", "templates", WhenBroken::StopTheRun, true);
}

}  // namespace ib::fuzz
