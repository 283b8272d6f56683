/*
 * Turns finished strokes into body parts and keeps the books on them. A stroke arrives in
 * AddCharacterPart, which builds the tube and its caps at once but leaves the collider, the body
 * bounds and the hero's place to MainBoundAssignment a frame later; CompletePendingParts does that
 * work early when a caller cannot wait. Parts are handled through Parts(), which leaves out the
 * destroyed ones, while Undo and EraseCharacter stop at minBodyParts. The see-through pass saves
 * colours in opaqueColors_, which MakeCharacterOpaque then consumes.
 */
#include "creation/CharacterMaker.h"

#include <algorithm>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(CharacterMaker);

IB_AT_STARTUP(RegisterCharacterMakerCalls) {
  RegisterMethod<CharacterMaker>("Undo", &CharacterMaker::Undo);
  RegisterMethod<CharacterMaker>("EraseCharacter", &CharacterMaker::EraseCharacter);
  RegisterMethod<CharacterMaker>("MakeCharacterTransparent", &CharacterMaker::MakeCharacterTransparent);
}

namespace {

constexpr float kTubeLocalScale = 0.125f;
constexpr float kSeeThroughAlpha = 0.35f;

// Returns a Material by value, so a renderer given the result can be tinted without changing the
// brush's own material. A null brush falls back to the library's default.
Material CopyOrDefault(const Material* m) { return m ? *m : *MaterialLibrary::Get("Default"); }

}  // namespace

CharacterMaker::CharacterMaker() = default;
CharacterMaker::~CharacterMaker() = default;

void CharacterMaker::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawManager", drawManager);
}

void CharacterMaker::Awake() {
  if (!drawManager) drawManager = DrawManager::get();
}

// monsterParts may still hold references to parts whose node is gone, so indexes into this list
// and into monsterParts can differ. Count and index through this list.
std::vector<MonsterBodyPart*> CharacterMaker::Parts() const {
  std::vector<MonsterBodyPart*> out;
  for (auto& p : monsterParts) {
    if (p && !p->node()->IsDestroyed()) out.push_back(p.get());
  }
  return out;
}

void CharacterMaker::RegisterPart(MonsterBodyPart* part) {
  // Emptiness is judged by living parts, not by the size of monsterParts. Once the whole body is
  // gone, the dead references are dropped and the next part becomes the first one.
  if (Parts().empty()) {
    monsterParts.clear();
    part->isFirstPart = true;
    firstPart = part;
  }
  monsterParts.push_back(part);
}

MonsterBodyPart* CharacterMaker::AddCharacterPart(LineRenderer* line, const std::shared_ptr<Material>& material,
                                                  Node* parent, float usedInk) {
  if (!line || !line->node()) {
    Log::Warning("(CharacterMaker) no stroke to make a body part from");
    return nullptr;
  }
  Engine* engine = this->engine();
  if (!engine) return nullptr;
  DrawManager* dm = drawManager.get();
  const float tubeWidth = dm ? dm->tubeWidth : DrawManager::kTubeWidth;
  const float drawScale = dm ? dm->drawScale : DrawManager::kDrawScale;

  // One entry per drawn part, in the same order, for Undo to hand back. Head pieces get no entry,
  // which works because Undo never goes below minBodyParts.
  inkBlocks.push_back(usedInk);
  Node* n = engine->CreateNode("Body Part " + std::to_string(bodyPartIndex));
  TubeMesh* tube = n->AddComponent<TubeMesh>();
  ++bodyPartIndex;
  tube->MarkDynamic();
  n->SetLayer(Layers::IndexOf("MainCharacter"));
  tube->uvRectCap = {0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f};
  tube->points.assign(static_cast<std::size_t>(line->positionCount()), glm::vec3(0.0f));

  auto* part = n->AddComponent<MonsterBodyPart>();
  RegisterPart(part);

  n->SetParent(parent, false);
  tube->radius = tubeWidth * 0.5f;
  // The radius and points are set before AddTubeCaps, which reads both. With a drawScale of 20, a
  // point 0.1 from the stroke's start is stored as 2.0; the node's 0.125 makes that 0.25, and a
  // container scaled 0.4 brings it back to 0.1.
  for (int i = 0; i < line->positionCount(); ++i) {
    tube->points[static_cast<std::size_t>(i)] = line->GetPosition(i) * drawScale;
  }
  Node* camNode = dm && dm->cam ? dm->cam->node() : nullptr;
  n->SetRotation(camNode ? camNode->Rotation() : glm::quat(1, 0, 0, 0));
  n->SetLocalScale(glm::vec3(kTubeLocalScale));
  AddTubeCaps(tube, material.get());

  auto* renderer = n->GetComponent<MeshRenderer>();
  if (!renderer) renderer = n->AddComponent<MeshRenderer>();
  renderer->SetMaterial(CopyOrDefault(material.get()));
  // A soft spot on the ground under each stroke, so the hero is seen to stand on it.
  renderer->castShadow = true;
  if (renderer->sharedMaterial()->HasProperty("_Color")) part->assignedColor = renderer->sharedMaterial()->GetColor("_Color");

  n->SetPosition(line->node()->Position());
  // The tube stays in this list until its collider is made, either by the delayed task or by
  // CompletePendingParts, whichever comes first.
  pendingTubes_.push_back(tube);
  StartSequence(DelayedMainBoundAssignment(tube));
  return part;
}

void CharacterMaker::AddTubeCaps(TubeMesh* tube, const Material* material) {
  if (!tube || !tube->node()) return;
  // The stroke begins at the node's origin, so the start cap goes to zero and the end cap to the
  // last point. A tube without points gets both caps at the origin.
  const glm::vec3 ends[2] = {glm::vec3(0.0f), tube->points.empty() ? glm::vec3(0.0f) : tube->points.back()};
  for (int i = 0; i < 2; ++i) {
    Node* cap = tube->node()->AddChild(i == 0 ? "Start Cap" : "End Cap");
    cap->SetLayer(tube->node()->layer());
    cap->SetLocalPosition(ends[i]);
    cap->SetLocalScale(glm::vec3(2.0f * tube->radius));
    auto* filter = cap->AddComponent<MeshFilter>();
    filter->meshName = "Sphere";
    auto* r = cap->AddComponent<MeshRenderer>();
    r->SetMaterial(CopyOrDefault(material));
    // The platform's spheres come without a collider: only the tube's own mesh is touched.
  }
}

Task CharacterMaker::DelayedMainBoundAssignment(Ref<TubeMesh> tube) {
  co_await NextFrame();
  MainBoundAssignment(tube.get());
}

// Only the centre goes through the full transform; the size is multiplied by the x scale alone, so
// the node's scale has to be uniform. A local size of 2 by 1 by 1 at a world scale of 0.05 gives
// 0.1 by 0.05 by 0.05.
BoundingBox CharacterMaker::WorldBoxOf(TubeMesh& tube) {
  Node* n = tube.node();
  const BoundingBox local = tube.bounds();
  return BoundingBox(n->TransformPoint(local.center), local.size() * n->LossyScale().x);
}

void CharacterMaker::MainBoundAssignment(TubeMesh* tube) {
  auto pending = std::find_if(pendingTubes_.begin(), pendingTubes_.end(),
                              [&](const Ref<TubeMesh>& r) { return r.get() == tube; });
  if (!tube || pending == pendingTubes_.end()) return;
  // Taken off the list before the remaining checks, so a tube with a destroyed node or no mesh is
  // given up rather than tried again.
  pendingTubes_.erase(pending);
  Node* n = tube->node();
  if (n->IsDestroyed()) return;
  std::shared_ptr<Mesh> mesh = tube->mesh();
  if (!mesh) return;
  std::vector<glm::vec3> vertices;
  vertices.reserve(mesh->vertices.size());
  for (const Vertex& vx : mesh->vertices) vertices.push_back(vx.position);
  auto* collider = n->AddComponent<MeshCollider>();
  collider->SetMesh(std::move(vertices), mesh->indices);

  const BoundingBox world = WorldBoxOf(*tube);
  // The first box replaces mainBounds, because growing the default box would pull its own position
  // into the result. Later boxes only enlarge it.
  if (firstBoundsAssigned) {
    mainBounds.Encapsulate(world);
  } else {
    mainBounds = world;
    firstBoundsAssigned = true;
  }

  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentDefender.get() : nullptr;
  if (hero && hero->selfRenderer) {
    Node* h = hero->node();
    // Places the hero so that its renderer's centre, not its node, lands on the centre of the
    // drawing. With the node at height 1.0 and the renderer's centre at 1.4 the offset is -0.4, so
    // bounds centred at 2.0 put the node at 1.6.
    initialOffset = h->Position() - hero->selfRenderer->bounds().center;
    h->SetPosition(mainBounds.center + initialOffset);
  }
}

void CharacterMaker::CompletePendingParts() {
  // Works on a copy because MainBoundAssignment erases from pendingTubes_ during the loop.
  std::vector<Ref<TubeMesh>> pending = pendingTubes_;
  for (Ref<TubeMesh>& tube : pending) {
    if (tube) MainBoundAssignment(tube.get());
  }
  // Tubes destroyed before their turn are no longer waited for.
  std::erase_if(pendingTubes_, [](const Ref<TubeMesh>& r) { return !r; });
}

BoundingBox CharacterMaker::CurrentBodyBounds() const {
  std::optional<BoundingBox> box;
  for (MonsterBodyPart* p : Parts()) {
    TubeMesh* tube = p->node()->GetComponent<TubeMesh>();
    if (!tube) continue;
    const BoundingBox b = WorldBoxOf(*tube);
    if (box) {
      box->Encapsulate(b);
    } else {
      box = b;
    }
  }
  return box.value_or(mainBounds);
}

void CharacterMaker::AddCharacterHead(const TemplateRef& head, const glm::vec3& position) {
  Engine* engine = this->engine();
  Node* container = drawManager ? drawManager->bodyMakingContainer.get() : nullptr;
  Node* clone = engine ? engine->Templates().Instantiate(head, container) : nullptr;
  if (!clone) {
    Log::Warning("(CharacterMaker) the ready-made head " + head.name + " could not be placed");
    return;
  }
  clone->SetPosition(position);
  const std::size_t count = clone->ChildCount();
  // Child 0 is taken each time because SetParent moves the piece out of the clone and the next one
  // slides into its place. The count is read beforehand, as it shrinks on the way.
  for (std::size_t i = 0; i < count && clone->ChildCount() > 0; ++i) {
    Node* child = clone->Child(0);
    MonsterBodyPart* part = child->GetComponentInChildren<MonsterBodyPart>(true);
    if (part) {
      RegisterPart(part);
      ++bodyPartIndex;
      // Raises the floor that Undo and EraseCharacter respect. They protect the first minBodyParts
      // entries, so the head has to be registered before any stroke.
      ++minBodyParts;
      part->bodyPart = BodyPart::HEAD;
    } else {
      Log::Warning("(CharacterMaker) the head piece " + child->name() + " is no body part");
    }
    child->SetParent(container, true);
    DOScale(child, 0.0f, 0.2f).From();
  }
  Destroy(clone);
}

void CharacterMaker::Undo() {
  std::vector<MonsterBodyPart*> parts = Parts();
  // With one head piece and three strokes there are four parts and a floor of one, so three undos
  // work and a fourth does nothing.
  if (static_cast<int>(parts.size()) <= minBodyParts) return;
  MonsterBodyPart* last = parts.back();
  monsterParts.erase(std::find_if(monsterParts.begin(), monsterParts.end(),
                                  [&](const Ref<MonsterBodyPart>& r) { return r.get() == last; }));
  Destroy(last->node());
  if (!inkBlocks.empty()) {
    if (drawManager) {
      drawManager->GiveBackInk(inkBlocks.back());
    }
    // Popped even when there is no DrawManager to take the ink, so the list stays in step with the
    // drawn parts.
    inkBlocks.pop_back();
  }
}

void CharacterMaker::EraseCharacter() {
  std::vector<MonsterBodyPart*> parts = Parts();
  if (static_cast<int>(parts.size()) <= minBodyParts) return;
  for (std::size_t i = static_cast<std::size_t>(minBodyParts); i < parts.size(); ++i) Destroy(parts[i]->node());
  parts.resize(static_cast<std::size_t>(minBodyParts));
  monsterParts.assign(parts.begin(), parts.end());
}

void CharacterMaker::MakeCharacterTransparent() {
  for (MonsterBodyPart* part : Parts()) {
    glm::vec4 c = part->CurrentColor();
    for (Renderer* r : part->node()->GetComponentsInChildren<Renderer>(true)) {
      if (Material* m = r->material()) {
        // Every pass appends, so a renderer made see-through twice has two entries, the older one
        // first. Caps are children of the tube's node and are saved and faded with it.
        opaqueColors_.push_back({r, m->GetColor("_Color")});
        m->SetColor("_Color", glm::vec4(glm::vec3(c), kSeeThroughAlpha));
      }
    }
  }
}

void CharacterMaker::MakeCharacterOpaque() {
  // The first colour saved for a renderer is the one it had before any see-through pass.
  for (auto it = opaqueColors_.rbegin(); it != opaqueColors_.rend(); ++it) {
    // Walking backwards writes the oldest colour last: if red was saved first and a marker's blue
    // second, blue is set and then overwritten by red. Renderers destroyed meanwhile are skipped.
    if (Renderer* r = it->renderer.get()) {
      if (Material* m = r->material()) m->SetColor("_Color", it->color);
    }
  }
  opaqueColors_.clear();
}

void CharacterMaker::DisplaceCharacterBounds(const glm::vec3& newCenter) { mainBounds.center = newCenter; }

std::optional<glm::vec3> CharacterMaker::PartCenter(const MonsterBodyPart& part) {
  Node* n = part.node();
  if (!n) return std::nullopt;
  bool hasCollider = false;
  for (Collider* c : n->GetComponentsInChildren<Collider>(true)) {
    hasCollider = true;
    // A collider that has no shape yet does not answer here, but it still lets the search go on to
    // the renderers below.
    if (c->HasShape()) return c->bounds().center;
  }
  // A drawn tube gets its collider one frame late; until then (and without a physics world)
  // the box of what it draws is the box its collider will have.
  if (!hasCollider && !n->GetComponent<TubeMesh>()) return std::nullopt;
  // The node's own renderer is preferred, so a tube is measured without its caps. Only a node
  // without one is measured by the joint box of its children.
  Renderer* own = n->GetComponent<Renderer>();
  if (own) return own->bounds().center;
  std::vector<Renderer*> below = n->GetComponentsInChildren<Renderer>(true);
  if (below.empty()) return std::nullopt;
  BoundingBox box = below.front()->bounds();
  for (Renderer* r : below) box.Encapsulate(r->bounds());
  return box.center;
}

}  // namespace ib
