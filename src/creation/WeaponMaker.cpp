#include "creation/WeaponMaker.h"

#include <algorithm>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "combat/Weapon.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"

namespace ib {

IB_REGISTER_COMPONENT(WeaponMaker);

IB_AT_STARTUP(RegisterWeaponMakerCalls) {
  RegisterMethod<WeaponMaker>("Undo", &WeaponMaker::Undo);
  RegisterMethod<WeaponMaker>("DestroyCurrentWeapon", &WeaponMaker::DestroyCurrentWeapon);
}

namespace {

constexpr float kPartLocalScale = 0.125f;

bool Alive(Node* n) { return n && !n->IsDestroyed(); }

bool IsArm(BodyPart p) { return p == BodyPart::LEFT_ARM || p == BodyPart::RIGHT_ARM; }

}  // namespace

WeaponMaker::WeaponMaker() = default;
WeaponMaker::~WeaponMaker() = default;

void WeaponMaker::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawManager", drawManager);
  v.Field("minWeaponParts", minWeaponParts);
}

void WeaponMaker::Awake() {
  if (!drawManager) drawManager = DrawManager::get();
}

// A weapon erased this frame is gone for the phase buttons already.
bool WeaponMaker::IsWeaponCreated() const { return Alive(currentWeapon.get()); }
bool WeaponMaker::Is3DWeaponCreated() const { return current3DWeapon && Alive(current3DWeapon->node()); }

void WeaponMaker::AddWeaponPart(LineRenderer* line, const Material* material, Node* parent, float usedInk) {
  if (!line || !line->node()) {
    Log::Warning("(WeaponMaker) no stroke to make a weapon part from");
    return;
  }
  Engine* engine = this->engine();
  if (!engine) return;
  DrawManager* dm = drawManager.get();
  const float tubeWidth = dm ? dm->tubeWidth : 0.3f;
  const float drawScale = dm ? dm->drawScale : 20.0f;

  inkBlocks.push_back(usedInk);
  drawZoneParent = parent;

  Node* n = engine->CreateNode("Weapon Part");
  auto* tube = n->AddComponent<TubeMesh>();
  n->SetLayer(Layers::IndexOf("Projectile"));
  tube->MarkDynamic();
  tube->uvRectCap = {0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f};
  // Half the body's radius: a weapon reads as something held, not as another limb.
  tube->radius = tubeWidth * 0.25f;
  tube->points.resize(static_cast<std::size_t>(line->positionCount()));
  for (int i = 0; i < line->positionCount(); ++i) {
    tube->points[static_cast<std::size_t>(i)] = line->GetPosition(i) * drawScale;
  }

  auto* renderer = n->AddComponent<MeshRenderer>();
  renderer->SetMaterial(material ? *material : *MaterialLibrary::Get("Default"));

  // The part has the size a body part has in the drawing container, so the tube lies on the
  // stroke the player drew, also when it decorates a ready-made weapon.
  const glm::vec3 at = line->node()->Position();
  const glm::vec3 worldScale = kPartLocalScale * (parent ? parent->LossyScale() : glm::vec3(1.0f));
  if (!Alive(currentWeapon.get())) {
    Node* root = engine->CreateNode("Weapon", parent);
    root->SetPosition(at);
    currentWeapon = root;
    currentDrawnWeapon = root;
  }
  n->SetParent(currentWeapon.get(), false);
  Node* camNode = dm && dm->cam ? dm->cam->node() : nullptr;
  n->SetRotation(camNode ? camNode->Rotation() : glm::quat(1, 0, 0, 0));
  n->SetLocalScale(worldScale / currentWeapon->LossyScale());
  n->SetPosition(at);

  if (!n->GetComponent<MeshCollider>()) {
    if (std::shared_ptr<Mesh> mesh = tube->mesh()) {
      std::vector<glm::vec3> vertices;
      vertices.reserve(mesh->vertices.size());
      for (const Vertex& vx : mesh->vertices) vertices.push_back(vx.position);
      auto* collider = n->AddComponent<MeshCollider>();
      collider->SetConvex(true);
      collider->SetMesh(std::move(vertices), mesh->indices);
    }
  }
  weaponParts.push_back(n);
}

void WeaponMaker::Instantiate3DWeapon(const TemplateRef& weapon, const glm::vec3& position) {
  if (Weapon* placed = current3DWeapon.get()) {
    Node* old = placed->node();
    weaponParts.erase(std::remove_if(weaponParts.begin(), weaponParts.end(),
                                     [&](const Ref<Node>& r) { return !r || r.get() == old || r->IsChildOf(old); }),
                      weaponParts.end());
    if (currentWeapon.get() == old) currentWeapon = nullptr;
    if (currentDrawnWeapon && currentDrawnWeapon->IsChildOf(old)) currentDrawnWeapon = nullptr;
    Destroy(old);
    current3DWeapon = nullptr;
  }
  // Two choices in one frame would place two weapons: the first one pending wins.
  if (weaponInstantiationLocked) return;
  StartSequence(PlacePremadeWeapon(weapon, position));
}

Task WeaponMaker::PlacePremadeWeapon(TemplateRef weapon, glm::vec3 position) {
  weaponInstantiationLocked = true;
  co_await NextFrame();
  weaponInstantiationLocked = false;
  Engine* engine = this->engine();
  const Node* source = engine ? engine->Templates().Get(weapon.name) : nullptr;
  if (!source) {
    Log::Warning("(WeaponMaker) the ready-made weapon " + weapon.name + " is missing");
    co_return;
  }
  Node* clone = engine->Templates().Instantiate(weapon.name, position, source->LocalRotation());
  auto* w = clone ? clone->GetComponent<Weapon>() : nullptr;
  if (!w) {
    Log::Warning("(WeaponMaker) the ready-made weapon " + weapon.name + " has no Weapon");
    if (clone) Destroy(clone);
    co_return;
  }
  current3DWeapon = w;
  // Strokes drawn before the choice decorate the weapon.
  if (Alive(currentWeapon.get())) currentWeapon->SetParent(clone, true);
  currentWeapon = clone;
  weaponParts.push_back(clone);
}

void WeaponMaker::Undo() {
  weaponParts.erase(std::remove_if(weaponParts.begin(), weaponParts.end(),
                                   [](const Ref<Node>& r) { return !Alive(r.get()); }),
                    weaponParts.end());
  if (static_cast<int>(weaponParts.size()) <= minWeaponParts) return;
  Node* last = weaponParts.back().get();
  const bool premade = current3DWeapon && last == current3DWeapon->node();
  if (premade) {
    // The strokes get their own root back when the weapon they decorated goes.
    if (Alive(currentDrawnWeapon.get())) {
      currentDrawnWeapon->SetParent(drawZoneParent.get(), true);
      currentWeapon = currentDrawnWeapon;
    } else {
      currentWeapon = nullptr;
    }
    current3DWeapon = nullptr;
  }
  weaponParts.pop_back();
  Destroy(last);
  if (weaponParts.empty()) {
    if (Alive(currentDrawnWeapon.get())) Destroy(currentDrawnWeapon.get());
    currentDrawnWeapon = nullptr;
    currentWeapon = nullptr;
  }
  // A ready-made weapon took no ink: only a stroke gives its ink back.
  if (!premade && !inkBlocks.empty()) {
    if (DrawManager* dm = drawManager.get()) {
      dm->usedInk -= inkBlocks.back();
      dm->RefreshInkGauge();
    }
    inkBlocks.pop_back();
  }
}

void WeaponMaker::DestroyCurrentWeapon() {
  if (Node* w = currentWeapon.get(); Alive(w)) Destroy(w);
}

void WeaponMaker::AdjustCurrent3DWeapon() {
  Weapon* w = current3DWeapon.get();
  if (!w) return;
  if (w->localRotationIngame != glm::vec3(0.0f)) w->node()->SetLocalEulerAngles(w->localRotationIngame);
  if (w->scaleIngame != glm::vec3(0.0f)) w->node()->SetLocalScale(w->scaleIngame);
}

void WeaponMaker::AssignWeaponToArm(CharacterMaker* characterMaker) {
  Node* weapon = currentWeapon.get();
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  if (!Alive(weapon) || !hero) {
    Log::Warning("(WeaponMaker) no weapon or no hero in play to arm");
    return;
  }
  weapon->SetParent(nullptr, true);

  std::vector<MonsterBodyPart*> parts = characterMaker ? characterMaker->Parts() : std::vector<MonsterBodyPart*>{};
  if (parts.empty()) {
    // A hero kept from the last level brings its own parts.
    parts = hero->node()->GetComponentsInChildren<MonsterBodyPart>(true);
    if (characterMaker) characterMaker->monsterParts.assign(parts.begin(), parts.end());
  }
  if (parts.empty()) {
    // Rather than leave the weapon floating where it was drawn, the hero carries it whole.
    Log::Warning("(WeaponMaker) the hero has no parts: the weapon hangs on the hero itself");
    weapon->SetParent(hero->node(), true);
  } else {
    auto arm = std::find_if(parts.begin(), parts.end(), [](MonsterBodyPart* p) { return IsArm(p->bodyPart); });
    if (arm == parts.end()) {
      weapon->SetParent(parts.front()->node(), true);
    } else {
      Node* part = (*arm)->node();
      weapon->SetParent(part, true);
      TubeMesh* tube = (*arm)->tube();
      const glm::vec3 tipLocal = tube && !tube->points.empty() ? tube->points.back() : glm::vec3(0.0f);
      const glm::vec3 tip = part->TransformPoint(tipLocal);
      const BoundingBox body = characterMaker ? characterMaker->mainBounds : BoundingBox{};
      const float limit = body.center.y - 0.5f * body.extents.y;
      if (tip.y < limit) {
        Log::Info("Weapon below limit");
        weapon->SetPosition({tip.x, limit, tip.z});
      } else {
        weapon->SetLocalPosition(tipLocal);
      }
      if ((*arm)->bodyPart == BodyPart::RIGHT_ARM) {
        if (Animator* anim = hero->node()->GetComponentInChildren<Animator>(true)) anim->SetBool("MirrorShot", true);
      }
      if (Weapon* w = weapon->GetComponentInChildren<Weapon>(true); w && w->handler) {
        // The grip comes to the hand, not the model's origin.
        w->node()->SetPosition(w->node()->Position() + (weapon->Position() - w->handler->Position()));
      }
    }
  }
  hero->currentProjectile = weapon;
  hero->hasWeapon = true;
}

void WeaponMaker::SetWeaponsActive(bool active) {
  if (Weapon* w = current3DWeapon.get()) w->node()->SetActive(active);
  if (Node* d = currentDrawnWeapon.get(); Alive(d)) d->SetActive(active);
}

}  // namespace ib
