#pragma once
// Numbered scenes (0 the start-up scene, 1 the game scene). Loading a scene destroys every
// node that does not survive loads and builds the scene from its file (or a builder in code).
// A load asked for during a frame happens at the end of that frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ib {

class Engine;

// A scene load in the background: progress goes to 0.9 once the file is read, and the scene
// switches when activation is allowed.
struct AsyncOperation {
  int sceneIndex = -1;
  float progress = 0.0f;
  bool allowSceneActivation = true;
  bool isDone = false;
  bool prepared = false;
  nlohmann::json data;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // A scene read from a JSON file: { "name": "Game", "nodes": [ ... ] }.
  void Register(int index, const std::string& file);
  // A scene built by code (tests, the sandbox).
  void Register(int index, std::function<void(Engine&)> builder);
  bool Has(int index) const;

  int activeSceneIndex() const { return active_; }
  std::string activeSceneName() const;
  // Loads the scene at the end of this frame.
  void LoadScene(int index);
  // True while a load asked for with LoadScene has not happened yet.
  bool loadPending() const { return pending_ >= 0; }
  // Loads the scene now (start-up, tests). False when it failed.
  bool LoadSceneNow(int index);
  // Starts loading the scene in the background.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  // Runs pending loads (the engine calls it at the end of each frame).
  void ProcessPending();
  // How many scene loads happened.
  int loadCount() const { return loads_; }
  // Errors of the last load.
  const std::vector<std::string>& lastErrors() const { return lastErrors_; }

 private:
  struct Entry {
    int index;
    std::string file;
    std::function<void(Engine&)> builder;
  };
  const Entry* Find(int index) const;
  bool Build(const Entry& e, const nlohmann::json* preloaded);
  Engine& engine_;
  std::vector<Entry> entries_;
  int active_ = -1;
  std::string activeName_;
  int pending_ = -1;
  std::shared_ptr<AsyncOperation> async_;
  int loads_ = 0;
  std::vector<std::string> lastErrors_;
};

}  // namespace ib
