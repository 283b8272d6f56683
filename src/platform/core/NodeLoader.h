#pragma once
// Builds node trees from the JSON of templates, levels and scenes:
//
//   { "name": "Coin", "layer": "Powerup", "tag": "Untagged", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "QuarnCoin", "value": 1 } ],
//     "children": [ ... ] }
//
// A node with "template": "Name" is a copy of that template; its own name, placement and
// activity replace the template's, its "components" entries update the copy's component of
// the same class (or add one), and its children are added. Node references in fields are
// paths from the file's root node ("Body/Head", "." for the root itself) and are resolved
// once the whole file is built; in scene files the path starts with a root node's name.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Node.h"

namespace ib {

class TemplateLibrary;

struct LoadResult {
  std::vector<std::unique_ptr<Node>> roots;
  std::vector<std::string> errors;    // the file could not be used as written
  std::vector<std::string> warnings;  // unknown keys and the like
  bool ok() const { return errors.empty(); }
};

class NodeLoader {
 public:
  // Content nests a handful of nodes deep; a node deeper than this is refused (with the place)
  // and left out with everything under it, so junk nested thousands deep cannot exhaust the
  // stack of the loader or of the copies made of its trees.
  static constexpr int kMaxDepth = 100;

  NodeLoader(TemplateLibrary* templates, std::string file);
  // One node tree from a JSON object.
  LoadResult LoadTree(const nlohmann::json& j);
  // A list of root node trees (a scene's "nodes").
  LoadResult LoadRoots(const nlohmann::json& list);

 private:
  std::unique_ptr<Node> Build(const nlohmann::json& j, const std::string& where, LoadResult& out, int depth = 0);
  void Resolve(LoadResult& out);
  void Abandon(LoadResult& out, const std::exception& e);
  TemplateLibrary* templates_;
  std::string file_;
  struct Pending {
    ObjectRef* ref;
    std::string path;
    std::string where;
  };
  std::vector<Pending> refs_;
  std::vector<std::pair<std::string, std::string>> templateNames_;
};

// Reads a JSON file; on failure the message names the file and the line (or why it could
// not be read).
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

}  // namespace ib
