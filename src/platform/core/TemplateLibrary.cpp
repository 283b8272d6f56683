/*
 * Maps names to node trees and hands out clones of them. AddFolder only records paths; the first
 * Get of a name reads and builds its file, and later calls return the same root or, after a
 * failure, null. The Instantiate overloads go through Get, clone the result and pass the clone to
 * the engine, so the stored tree is not moved or changed by placing a copy. Messages gather in
 * problems_, and a failed build also goes to the log or to ContentFailure, depending on the
 * entry's WhenBroken.
 */
#include "platform/core/TemplateLibrary.h"

#include <filesystem>

#include "platform/core/Clone.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

namespace ib {

namespace fs = std::filesystem;

TemplateLibrary::TemplateLibrary(Engine& engine) : engine_(engine) {}
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::AddFolder(const std::string& folder, WhenBroken whenBroken) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Log::Warning("Template folder " + folder + " does not exist");
    return;
  }
  // Stepped with error codes: a folder inside that cannot be read is reported, not thrown.
  fs::recursive_directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    // A separate code, so a file whose type cannot be read is skipped without ending the walk,
    // which stops on ec.
    std::error_code typeEc;
    if (!e.is_regular_file(typeEc) || e.path().extension() != ".json") continue;
    std::string name = e.path().stem().string();
    auto known = entries_.find(name);
    // The first file to claim a name keeps it, whatever its subfolder; adding the same path again
    // only updates whenBroken.
    if (known != entries_.end() && known->second.file != e.path().string()) {
      problems_.push_back(e.path().string() + ": a template named " + name + " already comes from " +
                          known->second.file);
      continue;
    }
    Entry& entry = entries_[name];
    entry.file = e.path().string();
    entry.whenBroken = whenBroken;
  }
  // Files indexed before the error stay registered.
  if (ec) ContentFailure::Report("Template folder " + folder + " cannot be read through (" + ec.message() + ")");
}

void TemplateLibrary::Add(const std::string& name, std::unique_ptr<Node> root) {
  Entry& e = entries_[name];
  // Replacing a root destroys the old tree, so pointers that Get returned for this name become
  // invalid.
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
    ContentFailure::Report("No template named " + name + " (no " + name + ".json in the template folders)");
    return nullptr;
  }
  // Building can index or build other templates, but a std::map does not move its elements on
  // insertion, so this reference stays valid.
  Entry& e = it->second;
  if (e.root) return e.root.get();
  // A failure is remembered, so the file is not read again and the message is not repeated until
  // Add supplies a root.
  if (e.failed) return nullptr;
  const bool skipBroken = e.whenBroken == WhenBroken::SkipThePiece;
  // The template is needed and cannot be built: the game cannot go on without it, unless it is
  // a piece the game can do without (then it is logged once and stays missing).
  auto fail = [&](const std::string& msg) -> const Node* {
    e.loading = false;
    e.failed = true;
    problems_.push_back(msg);
    if (skipBroken) {
      Log::Error(msg);
    } else {
      ContentFailure::Report(msg);
    }
    return nullptr;
  };
  // Still loading means this call came from within the template's own build; stopping here
  // prevents endless recursion.
  if (e.loading) return fail(e.file + ": the template " + name + " contains itself");
  e.loading = true;
  nlohmann::json j;
  std::string err;
  if (!ReadJsonFile(e.file, j, err)) return fail(err);
  NodeLoader loader(this, e.file);
  LoadResult r = loader.LoadTree(j);
  e.loading = false;
  for (auto& w : r.warnings) {
    problems_.push_back(w);
    Log::Warning(w);
  }
  if (skipBroken && !r.roots.empty()) {
    // What could be built is used; each piece that could not is named once.
    for (auto& m : r.errors) {
      problems_.push_back(m);
      Log::Error(m);
    }
  } else if (!r.ok() || r.roots.empty()) {
    // One line for the file: its first problem, and how many more there are.
    if (r.errors.empty()) return fail(e.file + ": holds no node tree");
    // With three errors, the second and third are stored here, and the first is reported with "
    // (and 2 more problems)" added.
    for (std::size_t i = 1; i < r.errors.size(); ++i) problems_.push_back(r.errors[i]);
    const std::size_t more = r.errors.size() - 1;
    const std::string rest = more == 0 ? "" : more == 1 ? " (and 1 more problem)" : " (and " + std::to_string(more) + " more problems)";
    return fail(r.errors.front() + rest);
  }
  e.root = std::move(r.roots.front());
  return e.root.get();
}

Node* TemplateLibrary::InstantiateCopy(const Node& source, Node* parent) {
  return engine_.AddToScene(CloneTree(source), parent);
}

Node* TemplateLibrary::Instantiate(const std::string& name, Node* parent) {
  const Node* proto = Get(name);
  if (!proto) return nullptr;
  return InstantiateCopy(*proto, parent);
}

Node* TemplateLibrary::InstantiateAt(const TemplateRef& ref, const glm::vec3& position) {
  const Node* proto = ref.empty() ? nullptr : Get(ref.name);
  // No parent is passed, so the position serves directly as the world position. The second Get
  // inside Instantiate returns the root already built.
  return proto ? Instantiate(ref.name, position, proto->Rotation()) : nullptr;
}

Node* TemplateLibrary::Instantiate(const std::string& name, const glm::vec3& position,
                                   const glm::quat& rotation, Node* parent) {
  const Node* proto = Get(name);
  if (!proto) return nullptr;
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
  return engine_.AddToScene(std::move(copy), parent);
}

}  // namespace ib
