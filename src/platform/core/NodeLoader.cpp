/*
 * Turns parsed JSON into node trees in two passes. Build makes a node for an object, recurses into
 * its children, and queues the references and template names that the components' fields mention.
 * Resolve then binds those references, since a path may lead to a node built later, and empties
 * both queues. The queues are members shared by LoadTree and LoadRoots, so a load has to end in
 * Resolve or Abandon before the next one starts. Bad content becomes an entry in LoadResult while
 * the build goes on around it; a thrown std::exception discards the trees.
 */
#include "platform/core/NodeLoader.h"

#include "platform/core/Clone.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Layers.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/TextFile.h"

namespace ib {

using json = nlohmann::json;

// When parsing throws, the assignment has not happened yet, so out keeps its former value.
bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {
    error = path + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

NodeLoader::NodeLoader(TemplateLibrary* templates, std::string file)
    : templates_(templates), file_(std::move(file)) {}

namespace {

// Used only to warn about unknown keys, so a key that Build learns to read must be listed here as
// well. "comment" is accepted and never read.
const std::vector<std::string> kNodeKeys = {"name",   "layer",    "tag",      "active",     "position",
                                            "rotation", "scale",  "components", "children", "template",
                                            "dontDestroyOnLoad", "comment"};

void ApplyComponentFields(Component* c, const json& cj, const std::string& where, LoadResult& out,
                          std::vector<PendingRef>& refs, std::vector<std::string>& templateNames) {
  JsonFieldReader r(cj, where);
  c->Fields(r);
  for (auto& e : r.errors) out.errors.push_back(e);
  // Asked after Fields, because only the visit shows which keys the component reads. "type" is
  // excused since Build consumes it.
  for (auto& k : r.UnreadKeys({"type", "comment"})) {
    out.warnings.push_back(where + "." + k + ": " + c->TypeName() + " has no such field");
  }
  refs.insert(refs.end(), r.refs.begin(), r.refs.end());
  templateNames.insert(templateNames.end(), r.templates.begin(), r.templates.end());
}

}  // namespace

// Returns null for a refused node, after reporting it, and the caller leaves it out. These returns
// come before any component is read, so a refused node leaves nothing in the queues. The recursion
// passes where instead of at, which keeps the file name from piling up in front of nested places.
std::unique_ptr<Node> NodeLoader::Build(const json& j, const std::string& where, LoadResult& out, int depth) {
  const std::string at = file_ + ": " + where;
  // The root has depth 0, so depth 100 is still built and depth 101 is refused.
  if (depth > kMaxDepth) {
    out.errors.push_back(at + ": nodes nest deeper than " + std::to_string(kMaxDepth) + "; this one and those under it are left out");
    return nullptr;
  }
  if (!j.is_object()) {
    out.errors.push_back(at + ": expected a node object");
    return nullptr;
  }
  std::unique_ptr<Node> node;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) {
      out.errors.push_back(at + ".template: expected a template name");
      return nullptr;
    }
    // A missing name is this file's slip, reported here; whether it stops the run is up to the
    // file's owner.
    const std::string name = t->get<std::string>();
    const Node* proto = templates_ && templates_->Has(name) ? templates_->Get(name) : nullptr;
    if (!proto) {
      out.errors.push_back(at + ".template: no template named " + t->get<std::string>());
      return nullptr;
    }
    node = CloneTree(*proto);
  } else {
    node = std::make_unique<Node>("Node");
  }

  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto& k : kNodeKeys) known = known || k == it.key();
    if (!known) out.warnings.push_back(at + "." + it.key() + ": nodes have no such key");
  }

  // The node's own keys, read through a small record so they get the same checks as fields.
  struct NodeKeys {
    std::string name, layer, tag;
    bool active = true, dontDestroyOnLoad = false;
    glm::vec3 position{0}, scale{1};
    glm::quat rotation{1, 0, 0, 0};
    void Fields(FieldVisitor& v) {
      v.Field("name", name);
      v.Field("layer", layer);
      v.Field("tag", tag);
      v.Field("active", active);
      v.Field("dontDestroyOnLoad", dontDestroyOnLoad);
      v.Field("position", position);
      v.Field("rotation", rotation);
    }
  } keys;
  // Seeded from the node so that a key missing from the JSON writes back what a template copy
  // already had. Tag and layer are not seeded; an empty tag or an absent layer key skips the
  // setter instead.
  keys.name = node->name();
  keys.active = node->activeSelf();
  keys.position = node->LocalPosition();
  keys.rotation = node->LocalRotation();
  keys.scale = node->LocalScale();
  keys.dontDestroyOnLoad = node->dontDestroyOnLoad;
  JsonFieldReader r(j, at);
  keys.Fields(r);
  // A single number scales the axes alike: 2 becomes (2, 2, 2). This is why scale is kept out of
  // NodeKeys::Fields and reaches the reader only in its other forms.
  if (auto s = j.find("scale"); s != j.end()) {
    if (s->is_number()) {
      keys.scale = glm::vec3(s->get<float>());
    } else {
      r.Visit("scale", keys.scale);
    }
  }
  // Copied after the scale visit, so that its errors are included.
  for (auto& e : r.errors) out.errors.push_back(e);
  node->SetName(keys.name);
  node->SetActive(keys.active);
  node->dontDestroyOnLoad = keys.dontDestroyOnLoad;
  node->SetLocalPosition(keys.position);
  node->SetLocalRotation(keys.rotation);
  node->SetLocalScale(keys.scale);
  if (!keys.tag.empty()) node->SetTag(keys.tag);
  if (j.contains("layer")) {
    const json& l = j["layer"];
    if (l.is_number_integer()) {
      node->SetLayer(l.get<int>());
    } else {
      int idx = Layers::IndexOf(keys.layer);
      // A negative index means an unknown name; the node then keeps the layer it had.
      if (idx < 0) {
        out.errors.push_back(at + ".layer: no layer named " + keys.layer);
      } else {
        node->SetLayer(idx);
      }
    }
  }

  if (auto cs = j.find("components"); cs != j.end()) {
    if (!cs->is_array()) {
      out.errors.push_back(at + ".components: expected a list");
    } else {
      for (std::size_t i = 0; i < cs->size(); ++i) {
        const json& cj = (*cs)[i];
        std::string cw = at + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          out.errors.push_back(cw + ": a component needs a \"type\"");
          continue;
        }
        std::string type = cj["type"].get<std::string>();
        // Looking for an existing component first lets an entry adjust one that came with the
        // template. It also means that a second entry of the same class updates the component the
        // first one made.
        Component* c = node->GetComponent(type);
        if (!c) {
          auto made = ComponentRegistry::Create(type);
          if (!made) {
            out.errors.push_back(cw + ".type: no component class named " + type);
            continue;
          }
          // The tree is in no scene yet, so the component sleeps while its fields are filled.
          c = node->AddComponent(std::move(made));
        }
        std::vector<PendingRef> refs;
        std::vector<std::string> names;
        ApplyComponentFields(c, cj, cw, out, refs, names);
        for (auto& p : refs) refs_.push_back({p.ref, p.path, p.where});
        for (auto& n : names) templateNames_.push_back({n, cw});
      }
    }
  }

  if (auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) {
      out.errors.push_back(at + ".children: expected a list");
    } else {
      for (std::size_t i = 0; i < ch->size(); ++i) {
        // Places in messages count JSON entries, not built children: if children[1] is refused,
        // children[2] becomes the second child but is still reported as children[2].
        auto child = Build((*ch)[i], where + ".children[" + std::to_string(i) + "]", out, depth + 1);
        if (child) node->AdoptChild(std::move(child));
      }
    }
  }
  return node;
}

// Runs once the trees are complete. A path without a leading slash is first tried below a sole
// root; failing that, its first part must name a root. "/Canvas/Panel" loses its slash, first
// becomes "Canvas", and Find gets "Panel".
void NodeLoader::Resolve(LoadResult& out) {
  for (auto& p : refs_) {
    Node* found = nullptr;
    if (out.roots.size() == 1 && !p.path.starts_with("/")) {
      found = out.roots[0]->Find(p.path);
    }
    if (!found) {
      // Scene files: the path starts with a root node's name ("/Canvas/Panel" or "Canvas/Panel").
      std::string path = p.path.starts_with("/") ? p.path.substr(1) : p.path;
      std::size_t slash = path.find('/');
      std::string first = path.substr(0, slash);
      for (auto& r : out.roots) {
        if (r->name() != first) continue;
        // Without a slash the path means the root itself. If the rest is not found here, the loop
        // goes on to another root of the same name.
        found = slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
        if (found) break;
      }
    }
    Object* target = found ? p.ref->PickFrom(found) : nullptr;
    if (!found) {
      out.errors.push_back(p.where + ": no node at " + p.path);
    } else if (!target) {
      out.errors.push_back(p.where + ": the node at " + p.path + " lacks the component this field needs");
    }
    // Also done with null, so a failed path clears the reference rather than leaving an earlier
    // target in it.
    p.ref->Reset(target);
  }
  refs_.clear();
  for (auto& [name, where] : templateNames_) {
    // Without a template library this check is skipped.
    if (templates_ && !templates_->Has(name)) out.errors.push_back(where + ": no template named " + name);
  }
  templateNames_.clear();
}

LoadResult NodeLoader::LoadTree(const json& j) {
  LoadResult out;
  try {
    auto root = Build(j, "root", out);
    if (root) out.roots.push_back(std::move(root));
    Resolve(out);
  } catch (const std::exception& e) {
    Abandon(out, e);
  }
  return out;
}

LoadResult NodeLoader::LoadRoots(const json& list) {
  LoadResult out;
  if (!list.is_array()) {
    out.errors.push_back(file_ + ": expected a list of nodes");
    return out;
  }
  try {
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto n = Build(list[i], "nodes[" + std::to_string(i) + "]", out);
      if (n) out.roots.push_back(std::move(n));
    }
    // Resolved after the whole list is built, so that a reference in one root can reach a node in
    // another.
    Resolve(out);
  } catch (const std::exception& e) {
    Abandon(out, e);
  }
  return out;
}

// Unwinding has already destroyed the tree under construction, so queued ObjectRef pointers may
// lead into freed components and must not survive into the next load. Errors gathered earlier stay
// in out.
void NodeLoader::Abandon(LoadResult& out, const std::exception& e) {
  // Half-built trees may hold references that were never resolved: none of it is used.
  refs_.clear();
  templateNames_.clear();
  out.roots.clear();
  out.errors.push_back(file_ + ": cannot be built (" + e.what() + ")");
}

}  // namespace ib
