#pragma once
// The templates of the game (fighters, enemies, weapons, pick-ups, level objects, effects,
// level layouts): JSON node trees found by name under content folders, built on first use and
// kept outside the scene. Users clone them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Node.h"

namespace ib {

class Engine;

// What a template that cannot be built as written does to the run: the game's own pieces stop it
// (it cannot go on without them); a level layout is built from the pieces that can be, each
// fault logged once, and a layout that cannot be read at all is simply not there.
enum class WhenBroken { StopTheRun, SkipThePiece };

class TemplateLibrary {
 public:
  // Clones are placed in this engine's scene.
  explicit TemplateLibrary(Engine& engine);
  ~TemplateLibrary();

  // Indexes every .json file below the folder by its file name without the extension.
  void AddFolder(const std::string& folder, WhenBroken whenBroken = WhenBroken::StopTheRun);
  // Adds a template built in code (tests, generated content).
  void Add(const std::string& name, std::unique_ptr<Node> root);
  bool Has(const std::string& name) const;
  // The template's root node (outside the scene); null when it is missing or malformed, which
  // is reported as content the game cannot go on without (one line naming the file and the
  // place; the run stops) unless its folder lets broken pieces be skipped.
  const Node* Get(const std::string& name);
  // The file a template came from ("" for templates made in code).
  std::string FileOf(const std::string& name) const;
  std::vector<std::string> Names() const;

  // A copy of the template in the scene, under parent (or at the root).
  Node* Instantiate(const std::string& name, Node* parent = nullptr);
  Node* Instantiate(const TemplateRef& ref, Node* parent = nullptr) { return Instantiate(ref.name, parent); }
  Node* Instantiate(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                    Node* parent = nullptr);
  // A copy of the template at a world point, turned as the template itself is (effects); null
  // for an empty or unknown name.
  Node* InstantiateAt(const TemplateRef& ref, const glm::vec3& position);
  // A copy of any node tree (a template root or a scene node) placed in the engine's scene.
  Node* InstantiateCopy(const Node& source, Node* parent = nullptr);

  // Errors and warnings met while building templates so far (the content checker reads them).
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  struct Entry {
    std::string file;
    std::unique_ptr<Node> root;
    bool loading = false;
    bool failed = false;
    WhenBroken whenBroken = WhenBroken::StopTheRun;
  };
  Engine& engine_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> problems_;
};

}  // namespace ib
