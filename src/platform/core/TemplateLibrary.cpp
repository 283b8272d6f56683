#include "platform/core/TemplateLibrary.h"

#include <filesystem>

#include "platform/core/Clone.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

namespace ib {

namespace fs = std::filesystem;

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::AddFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Log::Warning("Template folder " + folder + " does not exist");
    return;
  }
  for (auto& e : fs::recursive_directory_iterator(folder, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::string name = e.path().stem().string();
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.file != e.path().string()) {
      problems_.push_back(e.path().string() + ": a template named " + name + " already comes from " +
                          it->second.file);
      continue;
    }
    entries_[name].file = e.path().string();
  }
}

void TemplateLibrary::Add(const std::string& name, std::unique_ptr<Node> root) {
  Entry& e = entries_[name];
  e.root = std::move(root);
  e.failed = false;
}

bool TemplateLibrary::Has(const std::string& name) const { return entries_.count(name) > 0; }

std::string TemplateLibrary::FileOf(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::string() : it->second.file;
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : entries_) out.push_back(k);
  return out;
}

const Node* TemplateLibrary::Get(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    Log::Error("No template named " + name);
    return nullptr;
  }
  Entry& e = it->second;
  if (e.root) return e.root.get();
  if (e.failed) return nullptr;
  if (e.loading) {
    std::string msg = e.file + ": the template " + name + " contains itself";
    problems_.push_back(msg);
    Log::Error(msg);
    return nullptr;
  }
  e.loading = true;
  nlohmann::json j;
  std::string err;
  if (!ReadJsonFile(e.file, j, err)) {
    e.loading = false;
    e.failed = true;
    problems_.push_back(err);
    Log::Error(err);
    return nullptr;
  }
  NodeLoader loader(this, e.file);
  LoadResult r = loader.LoadTree(j);
  e.loading = false;
  for (auto& w : r.warnings) {
    problems_.push_back(w);
    Log::Warning(w);
  }
  if (!r.ok() || r.roots.empty()) {
    for (auto& m : r.errors) {
      problems_.push_back(m);
      Log::Error(m);
    }
    e.failed = true;
    return nullptr;
  }
  e.root = std::move(r.roots.front());
  return e.root.get();
}

Node* TemplateLibrary::InstantiateCopy(const Node& source, Node* parent) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  return engine->AddToScene(CloneTree(source), parent);
}

Node* TemplateLibrary::Instantiate(const std::string& name, Node* parent) {
  const Node* proto = Get(name);
  if (!proto) return nullptr;
  return InstantiateCopy(*proto, parent);
}

Node* TemplateLibrary::InstantiateAt(const TemplateRef& ref, const glm::vec3& position) {
  const Node* proto = ref.empty() ? nullptr : Get(ref.name);
  return proto ? Instantiate(ref.name, position, proto->Rotation()) : nullptr;
}

Node* TemplateLibrary::Instantiate(const std::string& name, const glm::vec3& position,
                                   const glm::quat& rotation, Node* parent) {
  const Node* proto = Get(name);
  if (!proto) return nullptr;
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  auto copy = CloneTree(*proto);
  if (parent) {
    // Placed in world space, as the caller gave it.
    glm::mat4 inv = glm::inverse(parent->WorldMatrix());
    copy->SetLocalPosition(glm::vec3(inv * glm::vec4(position, 1.0f)));
    copy->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
  } else {
    copy->SetLocalPosition(position);
    copy->SetLocalRotation(rotation);
  }
  return engine->AddToScene(std::move(copy), parent);
}

}  // namespace ib
