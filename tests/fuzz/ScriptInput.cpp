// Input scripts (--script FILE): the shipped scripts mutated, read from a file by the player
// the program uses. A refusal is the player's failure line, naming the file.

#include <algorithm>
#include <filesystem>

#include "FuzzInput.h"
#include "Mutator.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

namespace ib::fuzz {
namespace {

namespace fs = std::filesystem;

class ScriptInput : public FuzzInput {
 public:
  ScriptInput() {
    for (const auto& e : fs::directory_iterator(Application::contentPath + "/scripts")) {
      if (e.path().extension() == ".json") samples_.push_back(ReadWholeFile(e.path().string()));
    }
    std::sort(samples_.begin(), samples_.end());
  }
  std::string Name() const override { return "script"; }
  void Prepare(const std::string& workDir) override { file_ = workDir + "/case.json"; }

  // The case's file: usually the mutated text, now and then a folder or nothing at all.
  enum class Shape { Text, Folder, Missing };
  Shape Make(std::uint64_t seed, std::uint64_t index, std::string& text, std::string& how) const {
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    const std::string& sample = samples_[rng.Below(samples_.size())];
    if (index == 0) {
      text = sample;
      how = "the sample itself";
      return Shape::Text;
    }
    if (rng.OneIn(100)) {
      how = "a folder in place of the file";
      return Shape::Folder;
    }
    if (rng.OneIn(100)) {
      how = "no file";
      return Shape::Missing;
    }
    Mutation m = MutateText(sample, rng);
    text = m.text;
    how = m.Describe();
    return Shape::Text;
  }

  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    std::string text, how;
    const Shape shape = Make(seed, index, text, how);
    std::error_code ec;
    fs::remove_all(file_, ec);
    if (shape == Shape::Text) WriteWholeFile(file_, text);
    if (shape == Shape::Folder) fs::create_directory(file_, ec);
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    LogCapture log;
    InputScriptPlayer player;
    if (player.LoadFile(file_)) return {Verdict::Accepted, how};
    // The failure line names the file and says what is wrong with it, and the run is stopped.
    for (const LogLine& line : log.Lines()) {
      if (line.level == LogLevel::Error && line.text.rfind("Input script ", 0) == 0 &&
          line.text.find(file_) != std::string::npos && line.text.size() > file_.size() + 16 &&
          InputScriptPlayer::Failed() && Application::quitRequested) {
        return {Verdict::Refused, how};
      }
    }
    return {Verdict::Unclear, how + ": refused without an error line naming " + file_};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    std::string text, how;
    const Shape shape = Make(seed, index, text, how);
    const std::string path = dir + "/script-case.json";
    if (shape == Shape::Text) WriteWholeFile(path, text);
    if (shape == Shape::Folder) fs::create_directories(path);
    return path + " (" + how + "): inkbrawl --no-render --script " + path;
  }

 private:
  std::vector<std::string> samples_;
  std::string file_;
};

}  // namespace

std::unique_ptr<FuzzInput> MakeScriptInput() { return std::make_unique<ScriptInput>(); }

}  // namespace ib::fuzz
