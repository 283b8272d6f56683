/*
 * Holds the scene tree: a node owns its children and components, and caches a world matrix built
 * from its local placement and its parent's. Structural changes relink the nodes first, then pass
 * the engine pointer and active state down the subtree, calling the engine's hooks for nodes whose
 * state flips. Transform setters store local values and mark the subtree dirty; a matrix is
 * rebuilt when it is next read. Nodes adopted by the scene root have a null parent_, so ownership
 * has to be asked of Owner.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ib {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go first, while this node still exists for them.
  children_.clear();
  components_.clear();
}

// A layer is a bit position in a 32-bit mask, so 40 becomes 31.
void Node::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Node::SetLayerRecursively(int layer) {
  ForEachNode([&](Node* n) { n->SetLayer(layer); });
}

Node* Node::AddChild(std::string name) {
  return AdoptChild(std::make_unique<Node>(std::move(name)));
}

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  // The scene roots report no parent: their placement is in world space.
  raw->parent_ = IsSceneRoot() ? nullptr : this;
  children_.push_back(std::move(child));
  raw->MarkDirty();
  // Comes last because it may run lifecycle hooks, which then find the node already linked.
  raw->SetEngine(engine_);
  return raw;
}

bool Node::IsSceneRoot() const { return engine_ && engine_->root_.get() == this; }

// Null means that the node is the scene root itself or belongs to no scene.
Node* Node::Owner() const {
  if (parent_) return parent_;
  return engine_ && !IsSceneRoot() ? engine_->root_.get() : nullptr;
}

// Hands ownership to the caller; dropping the result deletes the node. The engine pointer and
// active state are left as they were, so the caller has to bring them up to date, as SetParent
// does.
std::unique_ptr<Node> Node::Detach() {
  Node* owner = Owner();
  if (!owner) return nullptr;
  auto& sib = owner->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  if (it == sib.end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  // Moving a node under itself or one of its descendants would close the tree into a loop.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // Null moves it to the root of the scene it is in.
  Node* owner = parent ? parent : (engine_ ? engine_->root_.get() : nullptr);
  if (!owner) {
    Log::Error("Cannot move node " + name_ + " to the scene root: it is in no scene");
    return;
  }
  // Read while the old parent is still linked, since rotation and scale are worked out by walking
  // up parent_.
  glm::vec3 wp = Position();
  glm::quat wr = Rotation();
  glm::vec3 ws = LossyScale();
  std::unique_ptr<Node> self = Detach();
  if (!self) {
    Log::Error("Cannot move node " + name_ + ": it has no owner");
    return;
  }
  owner->children_.push_back(std::move(self));
  parent_ = parent;
  Engine* engine = owner->engine_;
  // Needed even when the local values stay the same, because the cached matrices still include the
  // old parent.
  MarkDirty();
  if (worldPositionStays) {
    // These setters convert through parent_, so they must run after it has been switched.
    SetPosition(wp);
    SetRotation(wr);
    glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent scale of 2 gives local scale 3. An axis where the parent's
    // scale is 0 is not divided.
    SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  // Changing scenes goes through SetEngine, so the old engine sees the deactivation first. Within
  // one scene only the active state can differ.
  if (engine != engine_) {
    SetEngine(engine);
  } else {
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
  }
}

// Walks the path part by part from this node. Empty parts stay in place, so "a//b" equals "a/b", a
// leading slash changes nothing and an empty path gives the node itself. Of several children with
// the same name the first is taken.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    if (part == "..") {
      next = cur->parent_;
    } else if (part == "." || part.empty()) {
      next = cur;
    } else {
      for (auto& c : cur->children_) {
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      }
    }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

// Searches depth first, so a match deep under the first child wins over the second child itself.
// This node is not tested.
Node* Node::FindDeep(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->FindDeep(name)) return n;
  }
  return nullptr;
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

int Node::SiblingIndex() const {
  // Without a parent_ there is no list to search, so top-level nodes report 0.
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (cur == index) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  // The index is the place in the finished list: moving A to 2 in [A, B, C] first leaves [B, C],
  // then gives [B, C, A].
  sib.insert(sib.begin() + index, std::move(self));
}

// A node does not count as its own child.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

void Node::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshActive(bool parentActive) {
  bool now = engine_ && parentActive && activeSelf_ && !destroyed_;
  if (now != activeInHierarchy_) {
    // Stored before the hooks run, so they read the new state; a node whose state stays the same
    // triggers no hook.
    activeInHierarchy_ = now;
    if (engine_) {
      if (now) {
        engine_->OnNodeActivated(this);
      } else {
        engine_->OnNodeDeactivated(this);
      }
    }
  }
  // The lifecycle hooks above may add or remove children; walk by index.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void Node::SetEngine(Engine* engine) {
  // Leaving a scene: its components are disabled there before the subtree is out of it.
  if (engine_ && engine_ != engine) RefreshActive(false);
  // The whole subtree gets the new pointer before anything is activated, so hooks do not meet
  // nodes still pointing to the old scene.
  ForEachNode([&](Node* n) { n->engine_ = engine; });
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  // The component is linked and stored by now, so its activation can already reach the node. On an
  // inactive node nothing is activated here.
  if (engine_ && activeInHierarchy_) engine_->ActivateComponent(raw);
}

Component* Node::AddComponent(const std::string& typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    Log::Error("Unknown component type " + typeName);
    return nullptr;
  }
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* Node::GetComponent(std::string_view typeName) const {
  for (auto& c : components_) {
    // Destroyed components can still be in the list and are passed over. The type name must match
    // exactly.
    if (!c->IsDestroyed() && typeName == c->TypeName()) return c.get();
  }
  return nullptr;
}

// Transform.

void Node::MarkDirty() {
  worldDirty_ = true;
  hasChanged = true;
  ++version_;
  // Goes on through children that are already dirty, because their change flag and version must be
  // updated too.
  for (auto& c : children_) c->MarkDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(const glm::quat& q) {
  // Normalised so that rounding errors do not build up over repeated turns.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Node::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

glm::vec3 Node::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }
void Node::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(glm::quat(glm::radians(d))); }

const glm::mat4& Node::WorldMatrix() const {
  if (worldDirty_) {
    // Read from right to left: scale first, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Asking the parent rebuilds any dirty ancestors on the way up.
    world_ = parent_ ? parent_->WorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

glm::vec3 Node::Position() const { return glm::vec3(WorldMatrix()[3]); }
glm::quat Node::Rotation() const {
  // Combined from the quaternions, since the matrix has scale mixed into its axes.
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}
glm::vec3 Node::LossyScale() const {
  // A product per axis that ignores rotation, so it is exact only while rotated nodes sit under
  // uniform scales.
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}
glm::vec3 Node::EulerAngles() const { return glm::degrees(glm::eulerAngles(Rotation())); }

void Node::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.0f)) : p);
}
void Node::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}
void Node::SetEulerAngles(const glm::vec3& d) { SetRotation(glm::quat(glm::radians(d))); }
void Node::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetRotation(q);
  SetPosition(p);
}

glm::vec3 Node::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Node::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Node::TransformPoint(const glm::vec3& p) const { return glm::vec3(WorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(p, 1));
}
glm::vec3 Node::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
// With w at 0 the translation drops out, while scale still applies, unlike in TransformDirection.
glm::vec3 Node::TransformVector(const glm::vec3& v) const { return glm::vec3(WorldMatrix() * glm::vec4(v, 0)); }
glm::vec3 Node::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(v, 0));
}

void Node::Translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is turned but not scaled, so its length stays in world units.
  SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat r(glm::radians(eulerDegrees));
  if (worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the node's own.
    SetRotation(r * Rotation());
  } else {
    SetLocalRotation(localRotation_ * r);
  }
}

void Node::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
  glm::vec3 dir = worldPoint - Position();
  // A point closer than about 1e-6 gives no usable direction, so the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 u = up;
  // An up vector within about 0.8 degrees of the view line cannot fix the roll; looking straight
  // up with +Y as up uses +Z instead.
  if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = {0, 0, 1};
  // The left-handed look-at turns +Z (the game's forward) toward the point.
  SetRotation(glm::quatLookAtLH(dir, u));
}

}  // namespace ib
