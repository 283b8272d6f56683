/*
 * Hangs the drawn parts on the hero that CharacterManager holds as its current defender, by one of
 * two paths. DoAutoRigging measures the parts, lets PlanAutoRigging decide and carries out its
 * decisions. For manual rigging CreateDragMarker collects markers in bodyMarkers, and
 * AssignPartsToCharacter later attaches the part each marker is related to. Both paths complete
 * pending parts before reading the list, and remove mesh colliders only after attaching, because
 * the search for them starts at the hero's node.
 */
#include "creation/RiggingManager.h"

#include <algorithm>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "creation/BodyMarker.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "creation/RiggingPlan.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/TubeMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(RiggingManager);

IB_AT_STARTUP(RegisterRiggingManagerCalls) {
  RegisterMethod<RiggingManager>("HideRiggingTutorial", &RiggingManager::HideRiggingTutorial);
  // Registered by hand because the string argument is a node to look up. Without an engine the
  // panel is null, which ShowRiggingTutorial ignores.
  ComponentRegistry::RegisterMethod("RiggingManager", "ShowRiggingTutorial", [](Component* c, const std::string& arg) {
    auto* rm = static_cast<RiggingManager*>(c);
    Engine* e = rm->engine();
    rm->ShowRiggingTutorial(e ? e->FindNode(arg) : nullptr);
  });
}

namespace {

StickmanDefender* HeroBeingBuilt() {
  CharacterManager* cm = CharacterManager::get();
  return cm ? cm->currentDefender.get() : nullptr;
}

// Reaches only what already hangs under the hero, so it has to run after the parts are attached.
void RemoveMeshColliders(Node& hero) {
  for (MeshCollider* c : hero.GetComponentsInChildren<MeshCollider>(true)) {
    // Out of the physics world at once: a mesh on the hero's moving body is no shape it can use.
    c->SetEnabled(false);
    Destroy(c);
  }
}

}  // namespace

RiggingManager::RiggingManager() = default;
RiggingManager::~RiggingManager() = default;

void RiggingManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawManager", drawManager);
  v.Field("headColor", headColor);
  v.Field("torsoColor", torsoColor);
  v.Field("armsColor", armsColor);
  v.Field("legsColor", legsColor);
  v.Field("tutorialCloseTime", tutorialCloseTime);
}

void RiggingManager::Awake() {
  if (!drawManager) drawManager = DrawManager::get();
}

void RiggingManager::Attach(MonsterBodyPart& part, StickmanDefender& hero, int attachPoint) {
  Node* point = hero.AttachPoint(attachPoint);
  if (!point) {
    Log::Warning("(RiggingManager) the hero has no attach point " + std::to_string(attachPoint) + " for " +
                 part.node()->name());
    // Falling back to the hero's root keeps the part moving with the hero, though no single bone
    // drives it.
    point = hero.node();
  }
  part.node()->SetParent(point, true);
}

void RiggingManager::DoAutoRigging(CharacterMaker* maker) {
  if (alreadyRigged) return;
  characterMaker = maker;
  alreadyRigged = true;
  StickmanDefender* hero = HeroBeingBuilt();
  if (!maker || !hero) {
    Log::Warning("(RiggingManager) nothing to rig: no body or no hero being built");
    return;
  }
  // A stroke finished this frame is measured like the others, and its collider goes with theirs.
  maker->CompletePendingParts();
  std::vector<MonsterBodyPart*> parts = maker->Parts();
  std::vector<RigPartInfo> infos;
  infos.reserve(parts.size());
  for (MonsterBodyPart* p : parts) {
    RigPartInfo info;
    std::optional<glm::vec3> c = CharacterMaker::PartCenter(*p);
    info.measured = c.has_value();
    // The zero only fills the field; measured tells it apart from a real centre at the origin.
    info.center = c.value_or(glm::vec3(0.0f));
    info.role = p->bodyPart;
    info.isFirstPart = p == maker->firstPart.get();
    infos.push_back(info);
  }
  // infos has one entry per part in the same order, so decision i belongs to parts[i] in the loop
  // below.
  const RigPlan plan = PlanAutoRigging(infos, maker->CurrentBodyBounds().center.x);
  if (plan.noLegs) {
    Log::Info("No Legs");
    // Only the skeleton goes down: the drawing stays where it was drawn.
    Node* h = hero->node();
    // Has to come before the attaching. Attach keeps a part's place in the world, so lowering the
    // hero now leaves the drawing where it is; lowered afterwards, the hero would carry its parts
    // down too.
    h->SetPosition(h->Position() - h->Up() * RigRules::kNoLegsLowering);
  }
  if (plan.rightArmSearchFailed) Log::Warning("No Right Arms");
  if (plan.leftArmSearchFailed) Log::Warning("No Left Arms");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->bodyPart = plan.decisions[i].role;
    Attach(*parts[i], *hero, plan.decisions[i].attachPoint);
  }
  RemoveMeshColliders(*hero->node());
  // A body made see-through for markers that were never placed gets its colours back.
  maker->MakeCharacterOpaque();
}

void RiggingManager::AssignPartsToCharacter() {
  StickmanDefender* hero = HeroBeingBuilt();
  // Uses the maker remembered by DoAutoRigging, else the singleton. If both are missing, only the
  // marked parts get attached.
  CharacterMaker* maker = characterMaker ? characterMaker.get() : CharacterMaker::get();
  if (!hero) {
    Log::Warning("(RiggingManager) no hero being built to rig");
    return;
  }
  if (maker) maker->CompletePendingParts();
  for (auto& ref : bodyMarkers) {
    BodyMarker* marker = ref.get();
    if (!marker) continue;
    MonsterBodyPart* part = marker->relatedPart.get();
    // The marker's role replaces the part's own. If two markers are related to the same part, the
    // later one in bodyMarkers decides its role and attach point. A marker without a part is just
    // hidden.
    if (part) {
      part->bodyPart = marker->bodyPart;
      Attach(*part, *hero, AttachPointOf(marker->bodyPart));
      if (marker->bodyPart == BodyPart::LEFT_ARM || marker->bodyPart == BodyPart::RIGHT_ARM) {
        AddArmsColliders(part->node());
      }
    }
    marker->node()->SetActive(false);
  }
  FinishHero(*hero, maker);
}

void RiggingManager::FinishHero(StickmanDefender& hero, CharacterMaker* maker) {
  if (maker) {
    for (MonsterBodyPart* p : maker->Parts()) {
      // Marked parts are already under the hero and keep their attach points. The rest go to point
      // 1, the torso, with their role unchanged.
      if (!p->node()->IsChildOf(hero.node())) Attach(*p, hero, 1);
      p->node()->SetLayerRecursively(Layers::IndexOf("MainCharacter"));
    }
    maker->MakeCharacterOpaque();
  }
  RemoveMeshColliders(*hero.node());
}

void RiggingManager::AddArmsColliders(Node* arm) {
  // An arm that already has a box keeps it, so marking the same stroke twice does not add another.
  if (!arm || arm->GetComponent<BoxCollider>()) return;
  auto* box = arm->AddComponent<BoxCollider>();
  if (auto* tube = arm->GetComponent<TubeMesh>()) {
    BoundingBox b = tube->bounds();
    box->SetCenter(b.center);
    // A tube measuring 2 by 0.4 by 0.4 gets a box of 3 by 0.6 by 0.6 around the same centre.
    box->SetSize(b.size() * 1.5f);
  }
  arm->SetLayer(Layers::IndexOf("MainCharacter"));
}

BodyMarker* RiggingManager::CreateDragMarker(BodyPart part, Node* parent) {
  Engine* engine = this->engine();
  DrawManager* dm = drawManager ? drawManager.get() : DrawManager::get();
  if (!engine || !dm || dm->markerPrefab.empty()) {
    Log::Warning("(RiggingManager) no marker template to place");
    return nullptr;
  }
  Node* n = engine->Templates().Instantiate(dm->markerPrefab, parent);
  BodyMarker* marker = n ? n->GetComponent<BodyMarker>() : nullptr;
  if (!marker) {
    Log::Warning("(RiggingManager) the marker template " + dm->markerPrefab.name + " has no BodyMarker");
    // An instance without a BodyMarker is of no use and would stay on the screen, so it is removed
    // before giving up.
    if (n) Destroy(n);
    return nullptr;
  }
  // This list is how AssignPartsToCharacter finds the marker later.
  bodyMarkers.push_back(marker);
  glm::vec4 color(1.0f);
  // One role stands for each pair of limbs, since SideOfDroppedMarker can derive the side from a
  // marker's place. Roles without a case stay white.
  switch (part) {
    case BodyPart::HEAD: color = headColor; break;
    case BodyPart::TORSO: color = torsoColor; break;
    case BodyPart::RIGHT_ARM: color = armsColor; break;
    case BodyPart::RIGHT_LEG: color = legsColor; break;
    default: break;
  }
  // A touch takes precedence over the mouse position.
  glm::vec2 pointer = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  if (marker->rTransform) marker->rTransform->SetScreenPosition(pointer);
  marker->Setup(part, color);
  return marker;
}

void RiggingManager::ShowRiggingTutorial(Node* panel) {
  if (!panel) return;
  tutorialPanel = panel;
  // An earlier timer must not close a panel that was opened again. Opened at 0 seconds, closed at
  // 2 and reopened at 3, it would otherwise vanish at 5 instead of 8.
  StopSequence(closeTimer_);
  if (panel->activeSelf()) {
    panel->SetActive(false);
    return;
  }
  panel->SetActive(true);
  closeTimer_ = StartSequence(CloseTutorialLater(panel));
}

Task RiggingManager::CloseTutorialLater(Ref<Node> panel) {
  co_await Wait(tutorialCloseTime);
  // Tested again after the wait, because the panel may have gone or been closed in the meantime.
  if (panel && panel->activeSelf()) panel->SetActive(false);
}

void RiggingManager::HideRiggingTutorial() {
  StopSequence(closeTimer_);
  if (tutorialPanel) tutorialPanel->SetActive(false);
}

}  // namespace ib
