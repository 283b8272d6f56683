/*
 * Turns a hero's node tree into a record and back, with index texts standing for materials and
 * weapon models. SaveCharacter reads a live hero; BuildCharacter parses the text, clones the
 * template and starts ApplyRecord, which a frame later places the hero, then adds the body parts,
 * then the weapon. Awake has to run before either, since both translate through the name lists it
 * fills. Placements mix world position and rotation with local scale, so a node must hang under
 * its parent before it is placed.
 */
#include "creation/CharacterDataManager.h"

#include <glm/gtc/quaternion.hpp>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "combat/Weapon.h"
#include "creation/CharacterMaker.h"
#include "creation/MonsterBodyPart.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Sequence.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

IB_REGISTER_COMPONENT(CharacterDataManager);

namespace {

// What copies of materials and clones of models may carry after the name they were made from.
constexpr std::string_view kMaterialSuffix = "(Clone) (Instance)";
constexpr std::string_view kCloneSuffix = "(Clone)";

// Takes the suffix off once, from the end only: "Axe(Clone)(Clone)" with "(Clone)" gives
// "Axe(Clone)". A name without the suffix comes back unchanged.
std::string WithoutSuffix(const std::string& name, std::string_view suffix) {
  if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

// A part at local (0, 1, 0) under an unturned, unscaled hero at (2, 0, 0) is recorded at (2, 1,
// 0), so the record does not depend on the parent's position when it is read back.
SerializableTransform PlacementOf(const Node& n) {
  return {n.Position(), n.EulerAngles(), n.LocalScale()};
}

void Place(Node& n, const SerializableTransform& t) {
  n.SetPosition(t.transformPosition);
  n.SetEulerAngles(t.transformRotation);
  n.SetLocalScale(t.transformScale);
}

// A missing box gives a default record, and SetBox skips a missing box, so a hero without one
// passes both ways.
SerializableBoxCollider BoxOf(const BoxCollider* box) {
  if (!box) return {};
  return {box->center(), box->size()};
}

void SetBox(BoxCollider* box, const SerializableBoxCollider& b) {
  if (!box) return;
  box->SetCenter(b.center);
  box->SetSize(b.size);
}

// The hero's own box: one on its node, else the one the fighter names as its own.
BoxCollider* SelfBox(Node& hero) {
  if (auto* box = hero.GetComponent<BoxCollider>()) return box;
  auto* fighter = hero.GetComponent<StickmanDefender>();
  return fighter ? fighter->selfCollider.get() : nullptr;
}

SerializableTubeShape ShapeOf(const TubeMesh* tube) {
  if (!tube) return {};
  return {tube->points, tube->radius};
}

// The role a limb hanging under each attach point has.
BodyPart RoleOfAttachPoint(int index) {
  // Index 1 has no case of its own and gives NONE, as does the -1 that BuildBodyPart passes for a
  // hero without a fighter.
  switch (index) {
    case 0: return BodyPart::HEAD;
    case 2: return BodyPart::LEFT_ARM;
    case 3: return BodyPart::RIGHT_LEG;
    case 4: return BodyPart::RIGHT_ARM;
    case 5: return BodyPart::LEFT_LEG;
    default: return BodyPart::NONE;
  }
}

}  // namespace

void CharacterDataManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("characterTemplate", characterTemplate);
  v.Field("materials", materials);
  v.Field("weapons", weapons);
}

void CharacterDataManager::Awake() {
  // The index texts run parallel to the lists: three materials give "0", "1" and "2". Both name
  // lists are cleared and refilled here, so names put in earlier do not survive.
  materialNames.clear();
  for (std::size_t i = 0; i < materials.size(); ++i) materialNames.push_back(std::to_string(i));
  weaponNames.clear();
  for (std::size_t i = 0; i < weapons.size(); ++i) weaponNames.push_back(std::to_string(i));
}

void CharacterDataManager::Update() {
  if (!Application::isEditor) return;
  if (Input::GetKeyDown(KeyCode::S)) {
    CharacterManager* cm = CharacterManager::get();
    StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
    if (!hero) {
      Log::Warning("(CharacterDataManager) no hero stands in the level to save");
    } else {
      const std::string text = SaveCharacter(hero->node());
      // There is a single slot: each save replaces the one before.
      PlayerPrefs::SetString(kSavedMonsterKey, text);
      Log::Info("Saved character " + text);
    }
  }
  if (Input::GetKeyDown(KeyCode::L)) {
    // The record puts the hero where it was saved; the rebuilt one then moves to the origin.
    BuildCharacter(PlayerPrefs::GetString(kSavedMonsterKey, ""), glm::vec3(0.0f));
  }
}

std::string CharacterDataManager::MaterialToName(const Material& material) const {
  const std::string shortened = WithoutSuffix(material.name, kMaterialSuffix);
  // An unknown material is saved as the first one. The search does not stop at a match, so with
  // the list Ink, Red, Red the name "Red" gives "2".
  std::string answer = materialNames.empty() ? "0" : materialNames[0];
  for (std::size_t i = 0; i < materials.size() && i < materialNames.size(); ++i) {
    if (materials[i] == shortened) answer = materialNames[i];
  }
  return answer;
}

std::shared_ptr<Material> CharacterDataManager::NameToMaterial(const std::string& name) const {
  // A text that matches no index gives the first material; an empty list asks the library for
  // "Default".
  std::string chosen = materials.empty() ? "Default" : materials[0];
  for (std::size_t i = 0; i < materials.size() && i < materialNames.size(); ++i) {
    if (materialNames[i] == name) chosen = materials[i];
  }
  return MaterialLibrary::Get(chosen);
}

std::string CharacterDataManager::WeaponToName(const Node& weapon) const {
  const std::string shortened = WithoutSuffix(weapon.name(), kCloneSuffix);
  std::string answer = weaponNames.empty() ? "0" : weaponNames[0];
  for (std::size_t i = 0; i < weapons.size() && i < weaponNames.size(); ++i) {
    if (weapons[i].name == shortened) answer = weaponNames[i];
  }
  return answer;
}

Node* CharacterDataManager::NameToWeapon(const std::string& name, Node* parent) {
  Engine* e = engine();
  if (!e || weapons.empty()) return nullptr;
  // An unmatched text still clones the first model, so callers that want no model must not call
  // this at all.
  const TemplateRef* chosen = &weapons[0];
  for (std::size_t i = 0; i < weapons.size() && i < weaponNames.size(); ++i) {
    if (weaponNames[i] == name) chosen = &weapons[i];
  }
  return e->Templates().Instantiate(*chosen, parent);
}

Node* CharacterDataManager::GetChildWithName(Node* node, const std::string& name) {
  Node* found = nullptr;
  if (!node) return nullptr;
  node->ForEachNode([&](Node* n) {
    if (n->name() == name) found = n;
  });
  return found;
}

std::string CharacterDataManager::SaveCharacter(Node* hero) {
  if (!hero) {
    Log::Warning("(CharacterDataManager) no hero to save");
    return {};
  }
  SerializableCharacter c;
  c.serializableTransform = PlacementOf(*hero);
  c.serializableBoxCollider = BoxOf(SelfBox(*hero));
  auto* fighter = hero->GetComponent<StickmanDefender>();
  c.characterMovementCollider = BoxOf(fighter ? fighter->movementCollider.get() : nullptr);

  for (MonsterBodyPart* part : hero->GetComponentsInChildren<MonsterBodyPart>(true)) {
    Node* n = part->node();
    SerializableBodyPart p;
    // The parent is kept by name because BuildBodyPart has to find its counterpart in a fresh
    // clone of the template.
    p.parentName = n->Parent() ? n->Parent()->name() : std::string();
    p.selfName = n->name();
    p.serializableTransform = PlacementOf(*n);
    p.serializableTubeShape = ShapeOf(part->tube());
    auto* renderer = n->GetComponent<MeshRenderer>();
    p.serializableMeshRenderer.materialName =
        renderer ? MaterialToName(*renderer->sharedMaterial()) : (materialNames.empty() ? "0" : materialNames[0]);
    c.serializableBodyParts.push_back(std::move(p));
  }

  SerializableWeapon& w = c.serializableWeapon;
  Node* weapon = fighter ? fighter->currentProjectile.get() : nullptr;
  // A projectile that is destroyed or switched off is not recorded as the hero's weapon.
  if (weapon && !weapon->IsDestroyed() && weapon->activeInHierarchy()) {
    w.hasWeapon = true;
    w.parentName = weapon->Parent() ? weapon->Parent()->name() : std::string();
    w.selfName = weapon->name();
    w.serializableTransform = PlacementOf(*weapon);
    if (Weapon* model = weapon->GetComponentInChildren<Weapon>(true)) {
      w.current3DWeapon = WeaponToName(*model->node());
      // Tells two layouts apart: the model is the weapon's root itself, or it hangs somewhere
      // below the root. BuildWeapon rebuilds each in its own way.
      w.current3DWeaponIsParent = model->node() == weapon;
      w.current3DWeaponTransform = PlacementOf(*model->node());
    }
    // The strokes are stored as a flat list and all come back directly under the weapon's root;
    // deeper nesting is not kept.
    for (TubeMesh* tube : weapon->GetComponentsInChildren<TubeMesh>(true)) {
      SerializableWeaponPart p;
      p.serializableTransform = PlacementOf(*tube->node());
      p.serializableTubeShape = ShapeOf(tube);
      auto* renderer = tube->node()->GetComponent<MeshRenderer>();
      p.serializableMeshRenderer.materialName =
          renderer ? MaterialToName(*renderer->sharedMaterial()) : (materialNames.empty() ? "0" : materialNames[0]);
      w.weaponParts.push_back(std::move(p));
    }
  }
  return WriteSerializableCharacter(c);
}

Node* CharacterDataManager::LoadCharacter(const std::string& text) { return BuildCharacter(text, std::nullopt); }

Node* CharacterDataManager::BuildCharacter(const std::string& text, std::optional<glm::vec3> moveTo) {
  Engine* e = engine();
  if (!e) return nullptr;
  std::string error;
  // Parsing comes before cloning, so a refused text leaves the scene untouched. The list sizes go
  // along because the record's indices refer to those lists.
  std::optional<SerializableCharacter> record = ReadSerializableCharacter(text, materials.size(), weapons.size(), error);
  if (!record) {
    Log::Warning("(CharacterDataManager) " + error);
    return nullptr;
  }
  Node* clone = e->Templates().Instantiate(characterTemplate);
  if (!clone) {
    Log::Warning("(CharacterDataManager) no hero template \"" + characterTemplate.name + "\" to build the saved hero on");
    return nullptr;
  }
  // The clone returned to the caller is still the bare template; limbs and weapon arrive when the
  // sequence resumes. The record is moved into the sequence because it has to outlive this call.
  StartSequence(ApplyRecord(Ref<Node>(clone), std::move(*record), moveTo));
  return clone;
}

Task CharacterDataManager::ApplyRecord(Ref<Node> clone, SerializableCharacter record, std::optional<glm::vec3> moveTo) {
  co_await NextFrame();
  // The clone may have been destroyed during the wait, so it is checked again before use.
  Node* hero = clone.get();
  if (!hero || hero->IsDestroyed()) co_return;
  // The hero goes to its saved place first because its parts carry world placements from the
  // moment of saving. The move to moveTo comes last and takes the children along: a hero saved at
  // x = 5 with a stroke at 5.2 ends at 0 with the stroke at 0.2. Moving first would leave the
  // stroke at 5.2.
  Place(*hero, record.serializableTransform);
  SetBox(SelfBox(*hero), record.serializableBoxCollider);
  auto* fighter = hero->GetComponent<StickmanDefender>();
  SetBox(fighter ? fighter->movementCollider.get() : nullptr, record.characterMovementCollider);
  for (const SerializableBodyPart& part : record.serializableBodyParts) BuildBodyPart(hero, part);
  if (record.serializableWeapon.hasWeapon) BuildWeapon(hero, record.serializableWeapon);
  if (moveTo) hero->SetPosition(*moveTo);
}

void CharacterDataManager::BuildTube(Node* n, const SerializableTubeShape& shape, const std::string& materialName) {
  auto* tube = n->AddComponent<TubeMesh>();
  tube->uvRectCap = {0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f};
  tube->points = shape.points;
  tube->radius = shape.radius;
  auto* renderer = n->GetComponent<MeshRenderer>();
  if (!renderer) renderer = n->AddComponent<MeshRenderer>();
  renderer->SetMaterial(*NameToMaterial(materialName));
  renderer->castShadow = true;
  // The mesh has to be up to date on return, since BuildWeapon reads its vertices straight away
  // for the collider.
  tube->ForceUpdate();
}

void CharacterDataManager::BuildBodyPart(Node* clone, const SerializableBodyPart& record) {
  Node* parent = GetChildWithName(clone, record.parentName);
  if (!parent) {
    Log::Warning("(CharacterDataManager) the saved hero has no node \"" + record.parentName + "\"; \"" +
                 record.selfName + "\" hangs on the hero itself");
    parent = clone;
  }
  Node* n = parent->AddChild(record.selfName);
  n->SetLayer(clone->layer());
  Place(*n, record.serializableTransform);
  BuildTube(n, record.serializableTubeShape, record.serializableMeshRenderer.materialName);
  auto* part = n->AddComponent<MonsterBodyPart>();
  auto* renderer = n->GetComponent<MeshRenderer>();
  // The part's colour comes from its brush material; a material without "_Color" leaves the part's
  // own default.
  if (renderer->sharedMaterial()->HasProperty("_Color")) part->assignedColor = renderer->sharedMaterial()->GetColor("_Color");
  auto* fighter = clone->GetComponent<StickmanDefender>();
  // The role follows from where the part hangs, so this lookup needs the node already under its
  // parent. A part at attach point 2 becomes LEFT_ARM.
  part->bodyPart = RoleOfAttachPoint(fighter ? fighter->AttachPointIndexOf(n) : -1);
  CharacterMaker::AddTubeCaps(part->tube(), renderer->sharedMaterial());
}

void CharacterDataManager::BuildWeapon(Node* clone, const SerializableWeapon& record) {
  Node* parent = GetChildWithName(clone, record.parentName);
  if (!parent) {
    Log::Warning("(CharacterDataManager) the saved hero has no node \"" + record.parentName +
                 "\"; its weapon hangs on the hero itself");
    parent = clone;
  }
  // A model that was the root is cloned as the root again. In the other layout, or when cloning
  // gives nothing, a plain node takes its place so that the strokes still have something to hang
  // on.
  Node* root = record.current3DWeaponIsParent ? NameToWeapon(record.current3DWeapon, parent) : nullptr;
  if (!root) root = parent->AddChild("Weapon");
  root->SetParent(parent, false);
  Place(*root, record.serializableTransform);
  for (const SerializableWeaponPart& p : record.weaponParts) {
    Node* n = root->AddChild("Weapon part");
    // Weapon strokes go on the "Projectile" layer, while body parts take the hero's layer.
    n->SetLayer(Layers::IndexOf("Projectile"));
    Place(*n, p.serializableTransform);
    BuildTube(n, p.serializableTubeShape, p.serializableMeshRenderer.materialName);
    // The collider is a convex shape around the finished tube, made from the vertex positions
    // alone; a tube without a mesh gets no collider.
    if (std::shared_ptr<Mesh> mesh = n->GetComponent<TubeMesh>()->mesh()) {
      std::vector<glm::vec3> vertices;
      vertices.reserve(mesh->vertices.size());
      for (const Vertex& vx : mesh->vertices) vertices.push_back(vx.position);
      auto* collider = n->AddComponent<MeshCollider>();
      collider->SetConvex(true);
      collider->SetMesh(std::move(vertices), mesh->indices);
    }
  }
  // A model below the root is added once the root is placed, so its own world placement holds. The
  // test for an empty text matters: NameToWeapon would otherwise fall back to the first model and
  // arm the hero with a weapon it never had.
  if (!record.current3DWeaponIsParent && !record.current3DWeapon.empty()) {
    if (Node* model = NameToWeapon(record.current3DWeapon, root)) Place(*model, record.current3DWeaponTransform);
  }
  if (auto* fighter = clone->GetComponent<StickmanDefender>()) {
    // SaveCharacter reads the weapon from this same field, so a rebuilt hero can be saved again
    // with its weapon.
    fighter->currentProjectile = root;
    fighter->hasWeapon = true;
  }
}

}  // namespace ib
