/*
 * Copies a node tree in two passes. CopyStructure builds the nodes and components and maps each
 * source object to its copy; CloneTree then moves the field values, one component at a time, from
 * a Collector to an Applier. The values wait for the second pass because a reference may point
 * anywhere in the tree, so the map must be complete. Values are matched by position, not by name,
 * so Fields has to visit the same members in the same order on both sides.
 */
#include "platform/core/Clone.h"

#include <unordered_map>
#include <variant>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

using Value = std::variant<bool, int, float, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                           glm::quat, Object*, TemplateRef, std::size_t>;

// Reads every field of the source in visiting order.
class Collector : public FieldVisitor {
 public:
  std::vector<Value> values;
  bool IsLoading() const override { return false; }
  void Visit(const char*, bool& v) override { values.emplace_back(v); }
  void Visit(const char*, int& v) override { values.emplace_back(v); }
  void Visit(const char*, float& v) override { values.emplace_back(v); }
  void Visit(const char*, double& v) override { values.emplace_back(v); }
  void Visit(const char*, std::string& v) override { values.emplace_back(v); }
  void Visit(const char*, glm::vec2& v) override { values.emplace_back(v); }
  void Visit(const char*, glm::vec3& v) override { values.emplace_back(v); }
  void Visit(const char*, glm::vec4& v) override { values.emplace_back(v); }
  void Visit(const char*, glm::quat& v) override { values.emplace_back(v); }
  // Stored as the source's own target; the Applier swaps it for the copy.
  void Visit(const char*, ObjectRef& v) override { values.emplace_back(v.GetObject()); }
  void Visit(const char*, TemplateRef& v) override { values.emplace_back(v); }
  void VisitEnum(const char*, int& v, EnumTable) override { values.emplace_back(v); }
  bool BeginStruct(const char*) override { return true; }
  void EndStruct() override {}
  bool BeginList(const char*, std::size_t& count) override {
    // The count goes in ahead of the elements, so the loading side receives the list's size before
    // it asks for them.
    values.emplace_back(count);
    return true;
  }
  void EndList() override {}
};

// Writes the collected values into the copy, in the same order.
class Applier : public FieldVisitor {
 public:
  // Both arguments are held by reference and must outlive the Applier.
  Applier(const std::vector<Value>& v, const std::unordered_map<const Object*, Object*>& remap)
      : values_(v), remap_(remap) {}
  bool IsLoading() const override { return true; }
  void Visit(const char*, bool& v) override { Take(v); }
  void Visit(const char*, int& v) override { Take(v); }
  void Visit(const char*, float& v) override { Take(v); }
  void Visit(const char*, double& v) override { Take(v); }
  void Visit(const char*, std::string& v) override { Take(v); }
  void Visit(const char*, glm::vec2& v) override { Take(v); }
  void Visit(const char*, glm::vec3& v) override { Take(v); }
  void Visit(const char*, glm::vec4& v) override { Take(v); }
  void Visit(const char*, glm::quat& v) override { Take(v); }
  // A reference to an object inside the cloned tree is turned to that object's copy; one to an
  // object outside keeps its target. Null is never a key of the map, so it stays null.
  void Visit(const char*, ObjectRef& v) override {
    Object* o = nullptr;
    Take(o);
    auto it = remap_.find(o);
    v.Reset(it != remap_.end() ? it->second : o);
  }
  void Visit(const char*, TemplateRef& v) override { Take(v); }
  void VisitEnum(const char*, int& v, EnumTable) override { Take(v); }
  bool BeginStruct(const char*) override { return true; }
  void EndStruct() override {}
  bool BeginList(const char*, std::size_t& count) override {
    Take(count);
    return true;
  }
  void EndList() override {}

 private:
  // T must be exactly one of the types in Value, which is why object references are taken through
  // a plain Object pointer.
  template <class T>
  void Take(T& out) {
    // When the values run out, the remaining fields keep what the new component already had.
    if (pos_ >= values_.size()) return;
    // A value of another type leaves the field alone, but the position still moves on, so the
    // fields after it stay matched.
    if (auto* p = std::get_if<T>(&values_[pos_])) out = *p;
    ++pos_;
  }
  const std::vector<Value>& values_;
  const std::unordered_map<const Object*, Object*>& remap_;
  std::size_t pos_ = 0;
};

struct Pair {
  const Component* source;
  Component* copy;
};

// Builds the copy of src and everything below it, without field values. Destroyed components and
// children are skipped and get no entry in remap. Pairs are added parent first, which is also the
// order in which CloneTree fills them.
std::unique_ptr<Node> CopyStructure(const Node& src, std::unordered_map<const Object*, Object*>& remap,
                                    std::vector<Pair>& pairs) {
  auto n = std::make_unique<Node>(src.name());
  // The node stays at this address when its owning pointer is moved into a parent, so the entry
  // remains valid.
  remap[&src] = n.get();
  n->SetTag(src.tag());
  n->SetLayer(src.layer());
  n->SetActive(src.activeSelf());
  n->dontDestroyOnLoad = src.dontDestroyOnLoad;
  n->SetLocalPosition(src.LocalPosition());
  n->SetLocalRotation(src.LocalRotation());
  n->SetLocalScale(src.LocalScale());
  for (auto& c : src.Components()) {
    if (c->IsDestroyed()) continue;
    auto copy = ComponentRegistry::Create(c->TypeName());
    if (!copy) {
      // Only this component is left out; the rest of the node is still copied.
      Log::Error(std::string("Cannot clone ") + c->TypeName() + ": the class is not registered");
      continue;
    }
    // Added while the copy is outside the scene, so no lifecycle runs yet.
    Component* raw = n->AddComponent(std::move(copy));
    remap[c.get()] = raw;
    pairs.push_back({c.get(), raw});
  }
  for (auto& ch : src.Children()) {
    if (ch->IsDestroyed()) continue;
    auto child = CopyStructure(*ch, remap, pairs);
    n->AdoptChild(std::move(child));
  }
  return n;
}

}  // namespace

std::unique_ptr<Node> CloneTree(const Node& source) {
  std::unordered_map<const Object*, Object*> remap;
  std::vector<Pair> pairs;
  auto root = CopyStructure(source, remap, pairs);
  for (const Pair& p : pairs) {
    Collector col;
    // Fields is not const because the same method also loads; the Collector only copies values
    // out.
    const_cast<Component*>(p.source)->Fields(col);
    Applier app(col.values, remap);
    p.copy->Fields(app);
    // Called once this copy has its fields, but components later in pairs are not filled yet, so
    // OnCloned cannot count on their values.
    p.copy->OnCloned(*p.source);
  }
  return root;
}

}  // namespace ib
