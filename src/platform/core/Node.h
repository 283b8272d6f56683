#pragma once
// A scene node: name, activity, layer, tag, a transform with a cached world matrix, ordered
// children and owned components.
//
// A node is in a scene while it hangs below an engine's root node; it then knows that engine
// (engine()) and its active components take their turns. The scene roots (the root node's
// children) report no parent. A tree made on its own (a template, a fresh clone) is in no
// scene until the engine adds it: its components sleep until then, and they are disabled
// again when a subtree is moved out of the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ib {

class Engine;

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this node and every node below it.
  void SetLayerRecursively(int layer);

  // Hierarchy.
  Node* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  // Makes a new child node (active) at the end of the children.
  Node* AddChild(std::string name);
  // Takes a node tree made elsewhere as the last child.
  Node* AdoptChild(std::unique_ptr<Node> child);
  // Moves this node under another (null: to the scene root), keeping its world placement
  // when worldPositionStays.
  void SetParent(Node* parent, bool worldPositionStays = true);
  // The descendant at a path of child names ("Body/Arm"); null when there is none.
  Node* Find(std::string_view path) const;
  // The first descendant with this name, depth first.
  Node* FindDeep(std::string_view name) const;
  // The names from the scene root down to this node, joined with '/'.
  std::string Path() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(ChildCount()) - 1); }
  bool IsChildOf(const Node* ancestor) const;
  Node* Root();

  // Activity.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Kept alive when a scene is loaded.
  bool dontDestroyOnLoad = false;
  // The engine whose scene holds this node; null outside every scene (a template in the
  // library, a clone not placed yet).
  Engine* engine() const { return engine_; }
  // True while the node lives in a scene.
  bool inScene() const { return engine_ != nullptr; }
  // Marked by Destroy; removed at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  // Transform, local.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);
  // Transform, world.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  glm::vec3 EulerAngles() const;  // degrees
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  const glm::mat4& WorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const { return glm::inverse(WorldMatrix()); }
  glm::vec3 Forward() const;  // +Z
  glm::vec3 Right() const;    // +X
  glm::vec3 Up() const;       // +Y
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;
  void Translate(const glm::vec3& delta, bool worldSpace = false);
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  // Turns +Z toward the point.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = {0, 1, 0});
  // Set whenever the world placement changes; whoever syncs to it clears it.
  bool hasChanged = true;
  // Counts every change of the world placement.
  std::uint64_t TransformVersion() const { return version_; }

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Takes a component made elsewhere.
  Component* AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component by its registered class name; null when the name is unknown.
  Component* AddComponent(const std::string& typeName);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component* GetComponent(std::string_view typeName) const;
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
      if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && engine_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf_) continue;
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  // Visits this node and every node below it, depth first.
  template <class F>
  void ForEachNode(F&& f) {
    f(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachNode(f);
  }

 private:
  friend class Engine;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void MarkDirty();
  void RefreshActive(bool parentActive);
  // Puts the subtree into an engine's scene (null: out of every scene), asleep in the old one first.
  void SetEngine(Engine* engine);
  // Takes this node out of its owner (its parent, or the engine's root at the scene root).
  std::unique_ptr<Node> Detach();
  Node* Owner() const;
  bool IsSceneRoot() const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && engine_ && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Node* parent_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  std::uint64_t version_ = 0;
};

template <class T>
bool Ref<T>::WantsComponent() const {
  return !std::is_same_v<T, Node>;
}

template <class T>
Object* Ref<T>::PickFrom(Node* node) const {
  if (!node) return nullptr;
  if constexpr (std::is_same_v<T, Node>) {
    return node;
  } else {
    return node->GetComponent<T>();
  }
}

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return node_ ? node_->GetComponentInParent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return node_ ? node_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace ib
