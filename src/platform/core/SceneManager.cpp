/*
 * Keeps a list of numbered scenes and swaps one for another by unloading scene nodes and filling
 * the engine from a file or a builder. LoadScene and LoadSceneAsync only note a request;
 * ProcessPending acts on it, and an async load needs two such calls, one to read the file and one
 * to build. All routes end in Build, which reads before it unloads and tells the systems last.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

void SceneManager::Register(int index, const std::string& file) { entries_.push_back({index, file, nullptr}); }
void SceneManager::Register(int index, std::function<void(Engine&)> builder) {
  entries_.push_back({index, "", std::move(builder)});
}

const SceneManager::Entry* SceneManager::Find(int index) const {
  // The latest registration of a number wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->index == index) return &*it;
  }
  return nullptr;
}

bool SceneManager::Has(int index) const { return Find(index) != nullptr; }

std::string SceneManager::activeSceneName() const { return activeName_; }

// There is one slot, so a later request replaces an earlier one; a negative number is not acted
// on.
void SceneManager::LoadScene(int index) { pending_ = index; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  async_ = std::make_shared<AsyncOperation>();
  async_->sceneIndex = index;
  async_->allowSceneActivation = true;
  // The caller holds the same object as the manager, so setting allowSceneActivation to false on
  // it delays the switch after the file is read.
  return async_;
}

bool SceneManager::LoadSceneNow(int index) {
  const Entry* e = Find(index);
  if (!e) {
    Log::Error("There is no scene number " + std::to_string(index));
    return false;
  }
  return Build(*e, nullptr);
}

namespace {

// A scene file is { "name": "Game", "nodes": [ ... ] }; anything else cannot be a scene.
bool ReadSceneFile(const std::string& file, nlohmann::json& out, std::string& error) {
  if (!ReadJsonFile(file, out, error)) return false;
  if (!out.is_object()) {
    error = file + ": expected a scene object { \"name\": ..., \"nodes\": [ ... ] }";
  } else if (out.contains("name") && !out["name"].is_string()) {
    error = file + ": the scene's \"name\" must be text";
  } else if (out.contains("nodes") && !out["nodes"].is_array()) {
    error = file + ": the scene's \"nodes\" must be a list of nodes";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool SceneManager::Build(const Entry& e, const nlohmann::json* preloaded) {
  lastErrors_.clear();
  nlohmann::json j;
  if (!e.builder) {
    std::string err;
    if (preloaded) {
      j = *preloaded;
    } else if (!ReadSceneFile(e.file, j, err)) {
      // The scene that is up stays; the run stops, for the game has no scene to go to.
      lastErrors_.push_back(err);
      ContentFailure::Report(err);
      return false;
    }
  }
  // Everything that can return early is above this line, so a failed read leaves the nodes, the
  // active number and the load count unchanged.
  engine_.UnloadSceneNodes();
  active_ = e.index;
  ++loads_;
  if (e.builder) {
    activeName_ = "scene " + std::to_string(e.index);
    e.builder(engine_);
  } else {
    activeName_ = j.value("name", "scene " + std::to_string(e.index));
    NodeLoader loader(&engine_.Templates(), e.file);
    LoadResult r = loader.LoadRoots(j.contains("nodes") ? j["nodes"] : nlohmann::json::array());
    for (auto& w : r.warnings) Log::Warning(w);
    for (auto& m : r.errors) {
      lastErrors_.push_back(m);
      Log::Error(m);
    }
    // What could be built is used, so a slip in one node does not leave an empty screen.
    for (auto& root : r.roots) engine_.AddToScene(std::move(root));
  }
  for (auto& s : engine_.Systems()) s->OnSceneLoaded(e.index);
  // False from here means some nodes had errors, yet the scene has switched and the systems were
  // told.
  return lastErrors_.empty();
}

void SceneManager::ProcessPending() {
  if (async_ && !async_->isDone) {
    const Entry* e = Find(async_->sceneIndex);
    if (!e) {
      Log::Error("There is no scene number " + std::to_string(async_->sceneIndex));
      async_->isDone = true;
    } else if (!async_->prepared) {
      std::string err;
      if (!e->builder && !ReadSceneFile(e->file, async_->data, err)) {
        lastErrors_ = {err};
        ContentFailure::Report(err);
        async_->isDone = true;
      }
      async_->prepared = true;
      async_->progress = 0.9f;
    } else if (async_->allowSceneActivation) {
      // Building runs other code that may call LoadSceneAsync and replace async_; the local
      // pointer keeps this operation and its data alive and marks the right one done.
      auto op = async_;
      Build(*e, e->builder ? nullptr : &op->data);
      op->progress = 1.0f;
      op->isDone = true;
      // A LoadScene request still waiting is dropped, so the block below does not replace the
      // scene just built.
      pending_ = -1;
    }
  }
  if (pending_ >= 0) {
    int index = pending_;
    // Cleared before loading, so a LoadScene made while the scene is being built is kept for the
    // next call.
    pending_ = -1;
    // The direct load overrides an unfinished async one, so isDone alone does not prove that its
    // scene was built.
    if (async_ && !async_->isDone) async_->isDone = true;
    LoadSceneNow(index);
  }
}

}  // namespace ib
